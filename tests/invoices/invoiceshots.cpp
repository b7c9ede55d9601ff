// Pictures of the invoice windows over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/invoiceshots
#include "tests/support/DemoShots.h"
#include "client/fees/frmFeeYw.h"
#include "client/invoices/DebitNoteWindows.h"
#include "client/invoices/InvoiceLists.h"
#include "client/invoices/InvoicePickers.h"
#include "client/invoices/frmInvoice.h"
#include "client/invoices/frmInvoiceLy.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmInvoice.h"
#include "ui_frmInvoiceExpenseSelect1.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>
#include "ui_frmFeeYw.h"

using namespace vt;

// Each block below builds one window on the stack, fills it by calling its methods directly, saves
// its picture and destroys it before the next block starts. No event loop is run with exec(), so
// nothing here waits for a user.
int main(int argc, char **argv)
{
    // Qt needs the application object before the first widget is built, so this comes ahead of
    // every block.
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        invoices::frmInvoice w;
        invoices::bus_Invoice h;
        bool found = false;
        h.Load(QStringLiteral("9001"), found);
        // The record is handed over before Load(), which has the window show this saved invoice.
        w.objInvoice = h;
        w.Load();
        test::saveWindowShot(w, QStringLiteral("invoice.png"));
        w.ui()->Tab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("invoice-fees.png"));
    }
    {
        invoices::frmInvoice w;
        // Fee numbers instead of a loaded record make this a new invoice; they too must be set
        // before Load().
        w.STLExpenseID = {QStringLiteral("FDME261100042"), QStringLiteral("FDME261100043"), QStringLiteral("FDME261100044")};
        w.Load();
        test::saveWindowShot(w, QStringLiteral("invoice-new.png"));
        // The last fee taken off: the amounts follow the lines at once.
        w.ui()->grdExpense->setActiveCell(1, w.ui()->grdExpense->MaxRows());
        // Works on the row made active just above, so the two calls must stay in this order.
        w.RemoveFee();
        test::saveWindowShot(w, QStringLiteral("invoice-fee-removed.png"));
        w.ui()->Tab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("invoice-fee-removed-block.png"));
    }
    {
        invoices::frmInvoiceExpenseSelect1 w;
        w.cmd_s_Click();
        test::saveWindowShot(w, QStringLiteral("invoice-creation.png"));
    }
    {
        spread::SpreadGrid list;
        // The query window keeps company with a grid declared before it: locals are destroyed in
        // reverse order, so the grid outlives the window.
        invoices::frmInvoiceQuery w(&list);
        test::saveWindowShot(w, QStringLiteral("invoice-query.png"));
    }
    {
        invoices::frmConsignInvoice w;
        w.strYWLSH = QStringLiteral("ME26110002");
        w.LoadList();
        test::saveWindowShot(w, QStringLiteral("invoice-by-job.png"));
    }
    {
        // The demo debit note, a new note of the same job, and the party picker.
        invoices::FrmYwInvoice w;
        invoices::bus_Invoice h;
        bool found = false;
        h.Load(QStringLiteral("9101"), found);
        w.objInvoice = h;
        w.Load();
        test::saveWindowShot(w, QStringLiteral("debitnote.png"));
        w.ui()->Tab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("debitnote-fees.png"));
    }
    {
        invoices::FrmInvoiceConsign w(QStringLiteral("ME26110006"));
        w.loadParties();
        test::saveWindowShot(w, QStringLiteral("debitnote-parties.png"));
        // topLevelItem(0) is null on an empty tree, so without a party the new note and its
        // picture are skipped.
        if (w.List1->topLevelItemCount()) {
            db::DbError error;
            QStringList fees;
            // Column 1 of the first party's row and the picker's own rule choose the fees that the
            // new note starts from.
            invoices::DebitNoteFees(QStringLiteral("ME26110006"), w.List1->topLevelItem(0)->text(1), w.rule, fees, error);
            invoices::FrmYwInvoice n;
            n.STLExpenseID = fees;
            n.Load();
            test::saveWindowShot(n, QStringLiteral("debitnote-new.png"));
        }
    }
    {
        fees::editFeeAccount().context.ConsignCode = QStringLiteral("ME26110006");
        // The hook is a global and is set before the job fee window is built and started, so that
        // the debit note frame can be installed in it.
        fees::JobFeeWindowExtension = [](fees::frmFeeYw &f) { invoices::InstallDebitNoteFrame(f); };
        fees::frmFeeYw w;
        w.start();
        // Tab indexes start at 0, so with five tabs this opens index 4, the last one.
        w.ui()->Tab1->setCurrentIndex(w.ui()->Tab1->count() - 1);
        test::saveWindowShot(w, QStringLiteral("jobfees-notes.png"));
    }
    {
        invoices::frmInvoiceLy w;
        invoices::frmInvoiceLyInput input;
        input.Text1->setText(QStringLiteral("FP2611-0001"));
        // Picked rows are added only when the search returns true.
        if (input.cmd_s_Click())
            w.addPicked(input.picked());
        // The same input window is used again; setText replaces the first number, and the register
        // keeps what was already added.
        input.Text1->setText(QStringLiteral("DN2611-0001"));
        if (input.cmd_s_Click())
            w.addPicked(input.picked());
        test::saveWindowShot(w, QStringLiteral("invoice-register.png"));
    }
    return 0;
}
