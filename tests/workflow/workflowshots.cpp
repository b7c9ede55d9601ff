// Pictures of the flow windows over the demo database for a person to look
// at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/workflowshots
#include "client/core/LoginState.h"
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

namespace {

void workflowShot(QWidget &w, const QString &file)
{
    w.show();
    w.raise();
    w.activateWindow();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    w.grab().save(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(file));
    w.hide();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_TEST_PGHOST") + QLatin1Char(':') + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
    p.login = qEnvironmentVariable("VT_TEST_PGUSER", QStringLiteral("vantorra"));
    p.database = qEnvironmentVariable("VT_SHOTS_DB", QStringLiteral("vantorra_demo"));
    p.password = qEnvironmentVariable("VT_SHOTS_PASSWORD", QStringLiteral("demo-password"));
    core::DbConnection = std::make_unique<db::Connection>();
    if (!core::DbConnection->open(p))
        return 1;
    core::CurrentUserID = QStringLiteral("ADMIN");
    core::CurrentUserName = QStringLiteral("系统管理员");
    core::ResetRightsCache();
    const QString job = core::Db().scalar(QStringLiteral("SELECT min(ywlsh) FROM a_gzzb WHERE ywlx = '空运出口'")).toString();
    {
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00010020");
        w.TaskID = job;
        workflowShot(w, QStringLiteral("workstate.png"));
        w.BustID = QStringLiteral("00010020");
        w.TaskID = job;
        w.SSTab1->setCurrentIndex(1);
        workflowShot(w, QStringLiteral("workstate-history.png"));
    }
    {
        workflow::FrmSetTask w;
        w.TVWDB->expandAll();
        if (QTreeWidgetItem *n = w.findNode(QStringLiteral("00010020FID")); n && n->childCount() > 4)
            w.NodeClick(n->child(4));
        workflowShot(w, QStringLiteral("settask.png"));
    }
    {
        workflow::FrmTDTask w;
        w.TVWDB->expandAll();
        if (QTreeWidgetItem *n = w.findNode(QStringLiteral("00010020FID001SID")))
            w.NodeClick(n);
        workflowShot(w, QStringLiteral("tdtask.png"));
    }
    {
        const QString code = core::Db().scalar(QStringLiteral("SELECT min(code) FROM a_kyywczlc WHERE yx = 1")).toString();
        workflow::FrmTaskGait w;
        w.IsNew = false;
        w.SCode = code;
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = job;
        workflowShot(w, QStringLiteral("taskgait.png"));
    }
    return 0;
}
