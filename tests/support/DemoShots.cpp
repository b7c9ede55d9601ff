/*
 * Signs in to the demo database and saves pictures of single windows or of the whole screen.
 * openDemoForShots sets up the shared login that windows built afterwards read; the two save
 * functions let the event loop run for a while before they take the picture.
 */
#include "tests/support/DemoShots.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QThread>
#include <QWidget>

namespace vt::test {

bool openDemoForShots()
{
    db::ConnectionParams p;
    p.server = qEnvironmentVariable("VT_TEST_PGHOST") + QLatin1Char(':')
               + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
    p.login = qEnvironmentVariable("VT_TEST_PGUSER", QStringLiteral("vantorra"));
    p.database = qEnvironmentVariable("VT_SHOTS_DB", QStringLiteral("vantorra_demo"));
    p.password = qEnvironmentVariable("VT_SHOTS_PASSWORD", QStringLiteral("demo-password"));
    // The connection goes into the shared login before it is opened. If opening fails, it stays
    // there unopened and the user fields are not set.
    core::editLogin().connection = std::make_unique<db::Connection>();
    if (!core::login().connection->open(p))
        return false;
    core::editLogin().userId = QStringLiteral("ADMIN");
    core::editLogin().userName = QStringLiteral("系统管理员");
    // Done after the user is set, so that rights cached for an earlier user are not applied to
    // this one.
    core::ResetRightsCache();
    return true;
}

void saveWindowShot(QWidget &w, const QString &file)
{
    w.show();
    w.raise();
    w.activateWindow();
    // Layouts and queued fills finish over a few turns of the event loop.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    // grab() draws only this widget and its children, so a dialog lying over it does not appear.
    w.grab().save(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(file));
    w.hide();
}

void saveScreenShot(const QString &file)
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    // Without a primary screen no file is written. Window id 0 stands for the whole screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QDir(qEnvironmentVariable("VT_SHOTS_DIR", QStringLiteral("."))).filePath(file));
}

} // namespace vt::test
