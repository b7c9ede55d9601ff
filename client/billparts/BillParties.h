#pragma once
// The four parties of a bill (shipper, consignee, notify party, agent) and
// the long text blocks printed on it.
#include <QString>

class QWidget;

namespace vt::billparts {

// The customer's first bill address (lowest number); "" for an empty code,
// a customer without addresses, or a failed query (its text is shown).
QString cmnGetTDAddress(const QString &customerCode);

// The address button of a party block: "请选择客户信息！" without a
// customer code; otherwise the customer's bill-address picker. True, and
// the block replaced, when an address was accepted; a closed picker leaves
// the block as it was.
bool PickPartyAddress(QWidget *parent, const QString &partyCode, QString &block);

// The long-text editor on a text block (goods, marks, total line, remark,
// and the party blocks of the sea window). True, text replaced, when
// confirmed.
bool EditBillText(QWidget *parent, QString &text);

// A consignee chosen by name from the shipper's related customers: the
// customer code of the name and that customer's first bill address; both
// empty when the name names no customer.
void ChooseConsignee(const QString &name, QString &code, QString &block);

} // namespace vt::billparts
