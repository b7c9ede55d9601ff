#pragma once
// Process-wide finance settings, fixed at login right after the connection
// opens, and the fee-state guards the fee, invoice and settlement windows use.
#include <QString>

class QWidget;

namespace vt::core {

inline qint16 FeeQuantityMode = 0;
inline bool AllowChangeConfirmedFee = false;
inline qint16 UnconfirmedFeeAuditMode = 0; // 0 refuse, 1 allow, 2 ask
inline qint16 RequireConfirmedFee = 0;
inline qint16 RequireAuditedFee = 0;
inline QString InvoiceSearchDateCaption;
inline QString FeeSelectDateCaption;
inline QString FeeSelect1DateCaption;
inline QString FeeSelect2DateCaption;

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

// Store a query window's last chosen date criterion in sys_account.
bool SaveInvoiceSearchDate(const QString &caption);
bool SaveInvoiceExpenseSelectDate(const QString &caption);
bool SaveInvoiceExpenseSelect1Date(const QString &caption);
bool SaveInvoiceExpenseSelect2Date(const QString &caption);
bool SaveExpenseHistoryDate(const QString &caption);

} // namespace vt::core
