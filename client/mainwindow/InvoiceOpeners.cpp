#include "client/mainwindow/InvoiceOpeners.h"

#include "client/core/SpreadCellRoutines.h"
#include "client/fees/frmFeeYw.h"
#include "client/invoices/DebitNoteWindows.h"
#include "client/invoices/InvoiceEntry.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "client/mainwindow/ModuleCodes.h"
#include "platform/spread/SpreadGrid.h"

namespace vt::mainwindow {

void registerInvoiceOpeners()
{
    namespace mc = modules;
    const auto creation = [](MDIFrmMain &main) { invoices::ShowInvoiceCreation(&main, main.Grid()); };
    const auto query = [](MDIFrmMain &main) {
        // The query fills the invoice list: show it first.
        if (main.ListObjectName() != mc::InvoiceList)
            main.selectTreeNode(treekeys::InvoiceList);
        invoices::ShowInvoiceQuery(&main, main.Grid());
    };
    const auto byJob = [](MDIFrmMain &main) { invoices::ShowConsignInvoice(&main, QString()); };
    MDIFrmMain::setMenuHandler(70060, creation);
    MDIFrmMain::setMenuHandler(70065, query);
    MDIFrmMain::setMenuHandler(70070, byJob);
    // The register of collected invoice forms, beside the invoice commands.
    MDIFrmMain::setMenuHandler(70090, [](MDIFrmMain &main) { invoices::ShowInvoiceRegister(&main); });
    // The job fee window shows the job's debit and credit notes in a frame of its own.
    fees::JobFeeWindowExtension = [](fees::frmFeeYw &w) { invoices::InstallDebitNoteFrame(w); };
    MDIFrmMain::setListCommandHandler(mc::InvoiceList, 100, creation);
    MDIFrmMain::setListCommandHandler(mc::InvoiceList, 121, query);
    MDIFrmMain::setListCommandHandler(mc::InvoiceList, 0, [](MDIFrmMain &main) {
        spread::SpreadGrid *g = main.Grid();
        const QString aid = core::GetSpreadCellByField(g, g->ActiveRow(), QStringLiteral("AID")).trimmed();
        invoices::ShowInvoice(&main, aid, g);
    });
}

} // namespace vt::mainwindow
