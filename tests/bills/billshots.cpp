// Pictures of the three bill windows over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/billshots
#include "client/bills/FrmGuide.h"
#include "client/bills/FrmGuideSea.h"
#include "client/bills/FrmManifest.h"
#include "client/core/LoginState.h"
#include "client/core/Rights.h"

#include <QApplication>
#include <QDir>
#include <QThread>

using namespace vt;

namespace {

void billShot(QWidget &w, const QString &file)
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
    {
        const QString job = core::Db().scalar(QStringLiteral(
            "SELECT min(ywlsh) FROM a_tdfyxx WHERE ywlsh LIKE 'AE%' AND type1 = 1")).toString();
        bills::FrmGuide w;
        w.JRLX = 1;
        w.XJobCode = job;
        w.start();
        billShot(w, QStringLiteral("frmguide.png"));
    }
    {
        const QString job = core::Db().scalar(QStringLiteral(
            "SELECT min(ywlsh) FROM a_tdfyxx WHERE ywlsh LIKE 'ME%' AND type1 = 0")).toString();
        bills::FrmGuideSea w;
        w.JRLX = 1;
        w.XJobCode = job;
        w.start();
        billShot(w, QStringLiteral("frmguidesea.png"));
    }
    {
        bills::FrmManifest w;
        w.JRLX = 1;
        w.XJobCode = QStringLiteral("PB2611001");
        w.start();
        billShot(w, QStringLiteral("frmmanifest.png"));
    }
    return 0;
}
