#pragma once
// How other windows open the invoice windows: the job fee window, the main
// window's invoice list, tree and menu. Each shows its window modally,
// except the query, which fills the list it is given and closes.
#include <QStringList>

class QWidget;

namespace vt::spread {
class SpreadGrid;
}

namespace vt::invoices {

// The window of the saved document's kind (a note in the note window, an
// invoice in the invoice window); list (may be null) is the invoice list its
// previous and next commands step through. An AID without a document shows
// "请选择需要修改的发票". False when nothing was shown.
bool ShowInvoice(QWidget *parent, const QString &aid, spread::SpreadGrid *list = nullptr);
// The invoice window on a new invoice of the fees (none: an empty invoice).
void ShowInvoiceForFees(QWidget *parent, const QStringList &feeIds, QWidget *list = nullptr);
// The invoice creation window.
void ShowInvoiceCreation(QWidget *parent, spread::SpreadGrid *list = nullptr);
// The invoice query: fills target (the main window's invoice list).
void ShowInvoiceQuery(QWidget *parent, spread::SpreadGrid *target);
// The invoices of a job ("发票查询"); asks for the job number when empty.
void ShowConsignInvoice(QWidget *parent, const QString &job);

} // namespace vt::invoices
