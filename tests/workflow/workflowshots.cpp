// Pictures of the flow windows over the demo database for a person to look
// at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/workflowshots
#include "tests/support/DemoShots.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/workflow/FrmSetTask.h"
#include "client/workflow/FrmTDTask.h"
#include "client/workflow/FrmTaskGait.h"
#include "client/workflow/FrmWorkState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

using namespace vt;

// Saves one picture after another, each window in its own block so that it is destroyed before the
// next is built. Returns 1 if the demo database cannot be opened.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!test::openDemoForShots())
        return 1;
    // Taking the smallest number shows the same job on every run over the same data. With no such
    // job the text is empty.
    const QString job = core::Db().scalar(QStringLiteral("SELECT min(ywlsh) FROM a_gzzb WHERE ywlx = '空运出口'")).toString();
    {
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00010020");
        w.TaskID = job;
        test::saveWindowShot(w, QStringLiteral("workstate.png"));
        // Activate() moves BustID to the settlement flow, so both inputs are set again before the
        // history tab is pictured.
        w.BustID = QStringLiteral("00010020");
        w.TaskID = job;
        w.SSTab1->setCurrentIndex(1);
        test::saveWindowShot(w, QStringLiteral("workstate-history.png"));
    }
    {
        workflow::FrmSetTask w;
        w.TVWDB->expandAll();
        // child(4) is the fifth child, hence the check for more than four. Otherwise the picture
        // is taken with no node clicked.
        if (QTreeWidgetItem *n = w.findNode(QStringLiteral("00010020FID")); n && n->childCount() > 4)
            w.NodeClick(n->child(4));
        test::saveWindowShot(w, QStringLiteral("settask.png"));
    }
    {
        workflow::FrmTDTask w;
        w.TVWDB->expandAll();
        if (QTreeWidgetItem *n = w.findNode(QStringLiteral("00010020FID001SID")))
            w.NodeClick(n);
        test::saveWindowShot(w, QStringLiteral("tdtask.png"));
    }
    {
        const QString code = core::Db().scalar(QStringLiteral("SELECT min(code) FROM a_kyywczlc WHERE yx = 1")).toString();
        workflow::FrmTaskGait w;
        // The window is given an existing step, the smallest code with yx = 1, before it is
        // pictured.
        w.IsNew = false;
        w.SCode = code;
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = job;
        test::saveWindowShot(w, QStringLiteral("taskgait.png"));
    }
    return 0;
}
