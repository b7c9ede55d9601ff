#pragma once
// Process-wide finance settings, fixed at login right after the connection
// opens, and the fee-state guards the fee, invoice and settlement windows use.
#include <QString>

class QWidget;

namespace vt::core {

// The finance parameters of the account set. LoadFinanceParameters owns
// them (it fills them at login, right after the connection opens); the
// Save*Date routines below keep the date criteria they store in step.
// Everything else reads them through finance().
struct FinanceParameters {
    qint16 feeQuantityMode = 0;
    bool allowChangeConfirmedFee = false;
    qint16 unconfirmedFeeAuditMode = 0; // 0 refuse, 1 allow, 2 ask
    qint16 requireConfirmedFee = 0;
    qint16 requireAuditedFee = 0;
    QString invoiceSearchDateCaption;
    QString feeSelectDateCaption;
    QString feeSelect1DateCaption;
    QString feeSelect2DateCaption;
};

// The parameters, for reading.
const FinanceParameters &finance();
// The parameters, for their owner (and the tests that stand in for it).
FinanceParameters &editFinance();

bool LoadFinanceParameters();
// Whether the audit of a fee that operations has not confirmed may go on.
bool ConfirmUnconfirmedFeeAudit();
// Whether the fee state of the job allows changes.
bool CheckFeeState(const QString &jobNumber, int flag);
// Disables the window's command buttons, except those named in keepList,
// when the job's fee state forbids changes.
void DisableCommandButtons(QWidget *window, const QString &keepList, const QString &jobNumber, int flag);
// The disabling step of DisableCommandButtons: every command button of
// the window whose name does not occur in the keep list (all of them for an
// empty list).
void DisableCommandButtonsExcept(QWidget *window, const QString &keepList);

// Store a query window's last chosen date criterion in sys_account; the
// first four also make it the criterion of the run (finance()).
bool SaveInvoiceSearchDate(const QString &caption);
bool SaveInvoiceExpenseSelectDate(const QString &caption);
bool SaveInvoiceExpenseSelect1Date(const QString &caption);
bool SaveInvoiceExpenseSelect2Date(const QString &caption);
bool SaveExpenseHistoryDate(const QString &caption);

} // namespace vt::core
