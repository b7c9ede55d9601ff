/*
 * Fills the party and text blocks of a bill by passing the work to the customer lookups, the
 * address picker and the text editor.
 */
#include "client/billparts/BillParties.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/basedata/FrmBZ.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "platform/ui/Messages.h"

namespace vt::billparts {

QString cmnGetTDAddress(const QString &customerCode)
{
    // The binders already read a customer's first address; one query for both.
    basedata::clsActorOperatorNew reader;
    return reader.cmnGetTDAddress(customerCode);
}

bool PickPartyAddress(QWidget *parent, const QString &partyCode, QString &block)
{
    if (partyCode.isEmpty()) {
        ui::showMessage(QStringLiteral("请选择客户信息！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // The picker writes to a local, so the caller's block changes after an accepted choice and not
    // before.
    QString address;
    if (!PickCustomerBillAddress(parent, partyCode, address))
        return false;
    block = address;
    return true;
}

bool EditBillText(QWidget *parent, QString &text) { return basedata::FrmBZ::edit(text, parent); }

void ChooseConsignee(const QString &name, QString &code, QString &block)
{
    code = basedata::GetActorIDByName(name);
    // Uses the code just looked up, so the order matters. Both outputs are overwritten even when
    // the name is unknown.
    block = cmnGetTDAddress(code);
}

} // namespace vt::billparts
