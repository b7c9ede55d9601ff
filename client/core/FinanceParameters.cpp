/*
 * Holds the finance settings of the running program in one shared object and applies them to
 * windows. LoadFinanceParameters fills the object, finance() reads it and editFinance() changes
 * the same instance. The save functions at the end store date captions through Sys_Account, most
 * of them updating the shared object first.
 */
#include "client/core/FinanceParameters.h"

#include "client/core/LoginSession.h"
#include "client/core/SettingsRecords.h"
#include "platform/ui/Messages.h"

#include <QPushButton>
#include <QWidget>

namespace vt::core {

namespace {
FinanceParameters &parameters()
{
    static FinanceParameters p;
    return p;
}
} // namespace

const FinanceParameters &finance() { return parameters(); }
FinanceParameters &editFinance() { return parameters(); }

bool LoadFinanceParameters()
{
    // Sets fixed values and reads no database; calling it again overwrites captions changed since.
    FinanceParameters &p = parameters();
    p.feeQuantityMode = 2;
    p.allowChangeConfirmedFee = true;
    p.unconfirmedFeeAuditMode = 0;
    p.invoiceSearchDateCaption = QStringLiteral("领用日期");
    p.feeSelectDateCaption = QStringLiteral("操作日期");
    p.feeSelect1DateCaption = QStringLiteral("录入日期");
    p.feeSelect2DateCaption = QString();
    p.requireConfirmedFee = 0;
    p.requireAuditedFee = 1;
    return true;
}

bool ConfirmUnconfirmedFeeAudit()
{
    // Mode 1 lets the audit go on silently, 2 leaves it to the clerk, and 0 refuses with a
    // message. Any other value refuses without one.
    switch (finance().unconfirmedFeeAuditMode) {
    case 1:
        return true;
    case 2:
        return ui::askYesNo(QStringLiteral("该费用还未经业务确认,是否继续审核?"), QStringLiteral("提示"));
    case 0:
        ui::showMessage(QStringLiteral("该费用还未经业务确认,不能审核"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    default:
        return false;
    }
}

bool CheckFeeState(const QString &, int)
{
    return true;
}

void DisableCommandButtons(QWidget *window, const QString &keepList, const QString &jobNumber, int flag)
{
    if (window && !CheckFeeState(jobNumber, flag))
        DisableCommandButtonsExcept(window, keepList);
}

void DisableCommandButtonsExcept(QWidget *window, const QString &keepList)
{
    if (!window)
        return;
    // The search is recursive, so buttons inside nested panels and frames are disabled too.
    const auto buttons = window->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        // A name that occurs anywhere in the keep list keeps its button.
        if (keepList.isEmpty() || !keepList.contains(b->objectName()))
            b->setEnabled(false);
    }
}

namespace {
bool saveDateCriterion(int column, const QString &caption)
{
    // Checked first, so that a missing connection gets its own message and no write is tried.
    if (!IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::None, QString());
        return false;
    }
    Sys_Account settings;
    if (!settings.SaveCaption(column, caption)) {
        ui::showMessage(settings.lastError().message, ui::Icon::None, QString());
        return false;
    }
    return true;
}
} // namespace

bool SaveInvoiceSearchDate(const QString &caption)
{
    // The caption takes effect in this program before the write, and stays in effect when the
    // write returns false.
    parameters().invoiceSearchDateCaption = caption;
    return saveDateCriterion(Sys_Account::InvoiceSearchCol, caption);
}
bool SaveInvoiceExpenseSelectDate(const QString &caption)
{
    parameters().feeSelectDateCaption = caption;
    return saveDateCriterion(Sys_Account::ExpenseSelectCol, caption);
}
bool SaveInvoiceExpenseSelect1Date(const QString &caption)
{
    parameters().feeSelect1DateCaption = caption;
    return saveDateCriterion(Sys_Account::ExpenseSelect1Col, caption);
}
bool SaveInvoiceExpenseSelect2Date(const QString &caption)
{
    parameters().feeSelect2DateCaption = caption;
    return saveDateCriterion(Sys_Account::ExpenseSelect2Col, caption);
}
bool SaveExpenseHistoryDate(const QString &caption)
{
    // This caption has no copy in the shared parameters; it is only stored.
    return saveDateCriterion(Sys_Account::ExpenseHistoryCol, caption);
}

} // namespace vt::core
