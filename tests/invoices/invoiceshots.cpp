// Pictures of the invoice windows over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/invoiceshots
#include "tests/support/DemoShots.h"
#include "client/invoices/InvoiceLists.h"
#include "client/invoices/InvoicePickers.h"
#include "client/invoices/frmInvoice.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmInvoice.h"
#include "ui_frmInvoiceExpenseSelect1.h"

#include <QApplication>
#include <QTabWidget>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    {
        invoices::frmInvoice w;
        invoices::bus_Invoice h;
        bool found = false;
        h.Load(QStringLiteral("9001"), found);
        w.objInvoice = h;
        w.Load();
        test::saveWindowShot(w, QStringLiteral("invoice.png"));
        w.ui()->Tab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("invoice-fees.png"));
    }
    {
        invoices::frmInvoice w;
        w.STLExpenseID = {QStringLiteral("FDME261100042"), QStringLiteral("FDME261100043"), QStringLiteral("FDME261100044")};
        w.Load();
        test::saveWindowShot(w, QStringLiteral("invoice-new.png"));
    }
    {
        invoices::frmInvoiceExpenseSelect1 w;
        w.cmd_s_Click();
        test::saveWindowShot(w, QStringLiteral("invoice-creation.png"));
    }
    {
        spread::SpreadGrid list;
        invoices::frmInvoiceQuery w(&list);
        test::saveWindowShot(w, QStringLiteral("invoice-query.png"));
    }
    {
        invoices::frmConsignInvoice w;
        w.strYWLSH = QStringLiteral("ME26110002");
        w.LoadList();
        test::saveWindowShot(w, QStringLiteral("invoice-by-job.png"));
    }
    return 0;
}
