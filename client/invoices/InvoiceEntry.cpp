/*
 * Opens the invoice windows for other parts of the client: each function sets the window's fields,
 * loads it where needed and runs it modally, so the windows can be owned locally.
 */
#include "client/invoices/InvoiceEntry.h"

#include "client/core/ErrorReport.h"
#include "client/invoices/InvoicePickers.h"
#include "client/invoices/frmInvoice.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace vt::invoices {

bool ShowInvoice(QWidget *parent, const QString &aid, spread::SpreadGrid *list)
{
    bus_Invoice header;
    bool found = false;
    // A blank AID skips the read, so found stays false and the user gets the same prompt as for an
    // AID without a document.
    if (!aid.trimmed().isEmpty() && !header.Load(aid, found)) {
        core::ShowRecordError(header);
        return false;
    }
    if (!found) {
        ui::showMessage(QStringLiteral("请选择需要修改的发票"), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // A note opened from the invoice list keeps its note words and quantity:
    // it opens in the note window.
    std::unique_ptr<frmInvoice> w = IsNoteHeader(header) ? std::make_unique<FrmYwInvoice>(parent)
                                                         : std::make_unique<frmInvoice>(parent);
    w->grd = list;
    w->objInvoice = header;
    w->Load();
    ui::runModal(*w);
    return true;
}

void ShowInvoiceForFees(QWidget *parent, const QStringList &feeIds, QWidget *list)
{
    frmInvoice w(parent);
    // Gives null for a missing list and for a widget that is not a SpreadGrid; the invoice then
    // opens without a list.
    w.grd = qobject_cast<spread::SpreadGrid *>(list);
    w.STLExpenseID = feeIds;
    w.Load();
    ui::runModal(w);
}

void ShowInvoiceCreation(QWidget *parent, spread::SpreadGrid *list)
{
    frmInvoiceExpenseSelect1 w(parent);
    w.invoiceList = list;
    ui::runModal(w);
}

} // namespace vt::invoices
