// Pictures of the bill-window parts over the demo database for a person to
// look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/billpartsshots
#include "client/billparts/BillOperationPage.h"
#include "client/billparts/FrmOtherCharge.h"
#include "client/billparts/FrmTdModeSelect1.h"
#include "client/core/LoginState.h"
#include "client/core/Rights.h"
#include "platform/spread/SpreadGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QThread>

using namespace vt;

namespace {

void billPartShot(QWidget &w, const QString &file)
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
        billparts::FrmTdModeSelect1 w;
        w.SUserID = QStringLiteral("WT001");
        w.LoadForm();
        w.AddressRowClicked(2);
        billPartShot(w, QStringLiteral("addresspicker.png"));
    }
    {
        billparts::FrmOtherCharge w;
        const char *const rows[][2] = {{"AWC", "50"}, {"MYC", "120.5"}};
        for (const auto &r : rows) {
            w.MenuContainerAdd->trigger();
            w.Grid2->SetText(1, w.Grid2->MaxRows(), QString::fromUtf8(r[0]));
            w.Grid2->SetText(2, w.Grid2->MaxRows(), QString::fromUtf8(r[1]));
        }
        billPartShot(w, QStringLiteral("othercharge.png"));
    }
    {
        const QString job =
            core::Db().scalar(QStringLiteral("SELECT min(ywdh) FROM a_kyywczlc WHERE ywlx = '00010055'")).toString();
        billparts::BillOperationPage w([job] { return job; });
        w.resize(900, 300);
        w.Refill();
        billPartShot(w, QStringLiteral("operationrecords.png"));
    }
    return 0;
}
