// Pictures of the bill-window parts over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/billpartsshots
#include "tests/support/DemoShots.h"
#include "client/billparts/BillOperationPage.h"
#include "client/billparts/FrmOtherCharge.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QThread>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without the demo database there is nothing to draw, so the program ends with 1 before any
    // window is built.
    if (!test::openDemoForShots())
        return 1;
    {
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("WT001");
        w.LoadForm();
        // Clicking row 2 puts that address in the text box, so the picture shows the picker with a
        // choice made.
        w.AddressRowClicked(2);
        test::saveWindowShot(w, QStringLiteral("addresspicker.png"));
    }
    {
        billparts::FrmOtherCharge w;
        const char *const rows[][2] = {{"AWC", "50"}, {"MYC", "120.5"}};
        for (const auto &r : rows) {
            // The trigger appends an empty row at the end, so MaxRows() is then the number of the
            // row to fill.
            w.MenuContainerAdd->trigger();
            w.Grid2->SetText(1, w.Grid2->MaxRows(), QString::fromUtf8(r[0]));
            w.Grid2->SetText(2, w.Grid2->MaxRows(), QString::fromUtf8(r[1]));
        }
        test::saveWindowShot(w, QStringLiteral("othercharge.png"));
    }
    {
        // min() gives the same job on every run over the same data, which keeps the pictures
        // comparable.
        const QString job =
            core::Db().scalar(QStringLiteral("SELECT min(ywdh) FROM a_kyywczlc WHERE ywlx = '00010055'")).toString();
        billparts::BillOperationPage w([job] { return job; });
        w.resize(900, 300);
        // The page stays empty until Refill() is called, so this must come before the picture is
        // taken.
        w.Refill();
        test::saveWindowShot(w, QStringLiteral("operationrecords.png"));
    }
    return 0;
}
