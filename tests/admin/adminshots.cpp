// Pictures of the account-set, backup, company and export windows over a
// database for a person to look at; not a test CTest runs:
//   VT_SHOTS_DIR=/tmp/shots VT_TEST_PGHOST=... VT_SHOTS_DB=vantorra_demo \
//     xvfb-run -s "-screen 0 1280x720x24" env QT_QPA_PLATFORM=xcb build/bin/adminshots
#include "client/admin/FrmBack.h"
#include "client/admin/FrmExp.h"
#include "client/admin/FrmUnitInf.h"
#include "client/admin/FrmZTSZ.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

using namespace vt;

namespace {

// Saves a picture of the whole screen, not of the widget alone, so the window has to be on top and
// painted before the grab.
void adminShot(QWidget &w, const QString &file)
{
    w.show();
    w.raise();
    w.activateWindow();
    // Showing a window only queues its events. Twenty rounds of 25 ms give the window system at
    // least half a second, and the events are handled in between.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(file));
    w.hide();
}

} // namespace

// The connection, the user and the account-set file are set up before the windows that use them
// are built. The exit code is 1 when the database cannot be opened.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    db::ConnectionParams p;
    // The server is given as host:port, so host db1 with no port set becomes db1:5432.
    p.server = qEnvironmentVariable("VT_TEST_PGHOST") + QLatin1Char(':') + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
    p.login = qEnvironmentVariable("VT_TEST_PGUSER", QStringLiteral("vantorra"));
    p.database = qEnvironmentVariable("VT_SHOTS_DB", QStringLiteral("vantorra_demo"));
    p.password = QStringLiteral("demo-password");
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p))
        return 1;
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::ResetRightsCache();

    localstore::AccountSet demo{QStringLiteral("演示帐套"), p.server, p.database, p.login, p.password, true, false, {}};
    localstore::AccountSet voucher{QStringLiteral("凭证帐套"), p.server, QStringLiteral("vantorra_voucher"), QStringLiteral("finance"),
                                   QStringLiteral("another"), false, true, {}};
    // The file lies in the temporary directory, which is deleted when main returns, so a real
    // account-set file is not touched.
    core::editLogin().accountSetFile = dir.filePath(QStringLiteral("Server-Link.db"));
    QString why;
    localstore::AccountSetFile(core::login().accountSetFile).replaceAll({demo, voucher}, &why);

    admin::FrmZTSZ sets;
    sets.Sp1()->setActiveCell(1, 1);
    adminShot(sets, QStringLiteral("frmztsz.png"));
    admin::FrmBack back;
    // The fields are filled before the test button's handler is called, so the picture shows the
    // window after a connection test with these values.
    back.setConnectionValues(p.server, p.database, p.login, p.password);
    back.cmdTest_Click();
    adminShot(back, QStringLiteral("frmback.png"));
    admin::FrmUnitInf company;
    adminShot(company, QStringLiteral("frmunitinf.png"));
    admin::FrmExp transfer;
    adminShot(transfer, QStringLiteral("frmexp.png"));
    return 0;
}
