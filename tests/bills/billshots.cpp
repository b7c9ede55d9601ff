// Pictures of the three bill windows over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/billshots
#include "tests/support/DemoShots.h"
#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/bills/FrmManifest.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/FrmConsign.h"
#include "client/mainwindow/BillOpeners.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QTabBar>
#include <QDir>
#include <QThread>
#include <cstdio>

using namespace vt;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    // The windows as the program shows them, with their parts wired.
    mainwindow::registerBillOpeners();
    {
        const QString job = core::Db().scalar(QStringLiteral(
            "SELECT min(ywlsh) FROM a_tdfyxx WHERE ywlsh LIKE 'AE%' AND type1 = 1")).toString();
        bills::FrmGuide w;
        w.JRLX = 1;
        w.XJobCode = job;
        w.start();
        test::saveWindowShot(w, QStringLiteral("frmguide.png"));
        // The operation records of the job's bills.
        if (auto *tabs = w.findChild<QTabBar *>(QStringLiteral("TabStrip1")))
            tabs->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("frmguide-records.png"));
    }
    {
        const QString job = core::Db().scalar(QStringLiteral(
            "SELECT min(ywlsh) FROM a_tdfyxx WHERE ywlsh LIKE 'ME%' AND type1 = 0")).toString();
        bills::FrmGuideSea w;
        w.JRLX = 1;
        w.XJobCode = job;
        w.start();
        test::saveWindowShot(w, QStringLiteral("frmguidesea.png"));
    }
    {
        // The job window after its sea bill was saved: the bill's figures in
        // the job as the job keeps them (a whole count stays whole).
        const QString job = core::Db().scalar(QStringLiteral(
            "SELECT min(ywlsh) FROM a_tdfyxx WHERE ywlsh LIKE 'ME%' AND type1 = 0")).toString();
        const auto said = ui::setMessageSink([](const ui::Message &m) {
            std::printf("%s\n", qPrintable(m.text));
            return ui::Answer::Ok;
        });
        bills::FrmGuideSea b;
        b.JRLX = 1;
        b.XJobCode = job;
        b.start();
        b.runToolCommand(QStringLiteral("CmdOk"));
        jobs::FrmConsign w(jobs::JobFlavour::Consign);
        w.SDFM.Tag = QStringLiteral("00210020");
        w.IsNew = false;
        w.XJobCode = job;
        w.start();
        w.resize(1280, 720);
        test::saveWindowShot(w, QStringLiteral("frmconsign-after-bill-save.png"));
        ui::setMessageSink(said);
    }
    {
        bills::FrmManifest w;
        w.JRLX = 1;
        w.XJobCode = QStringLiteral("PB2611001");
        w.start();
        test::saveWindowShot(w, QStringLiteral("frmmanifest.png"));
    }
    return 0;
}
