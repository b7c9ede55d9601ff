/*
 * Takes a lock file named after the display, records the run's file paths and formats in the login
 * session, then opens the login window. The lock comes first, so a second start on the same
 * display changes no session data and opens no window. The session is filled before the window is
 * created, so its constructor already finds the values there.
 */
#include "client/core/StartUp.h"

#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace vt::core {

QString instanceLockPath()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = QStringLiteral("default");
    // The display name becomes part of a file name, so other characters turn into underscores:
    // ":0" gives "vantorra-_0.lock".
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/vantorra-") + display + QStringLiteral(".lock");
}

bool StartUpMain()
{
    // Held for the life of the process; the system releases it at exit.
    static std::unique_ptr<QLockFile> instanceLock;
    if (!instanceLock) {
        auto lock = std::make_unique<QLockFile>(instanceLockPath());
        // Zero turns off expiry by age; a long-running instance does not lose its lock to a
        // newcomer.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            ui::showMessage(QStringLiteral("程序正在运行，请检查窗口是否被最小化。"), ui::Icon::Warning);
            return false;
        }
        // Stored only once locked, so after a failed try a later call tries again.
        instanceLock = std::move(lock);
    }
    LoginSession &session = editLogin();
    session.templatePathFile = localstore::dataFolder() + QStringLiteral("/DYMBLJ.db");
    session.accountSetFile = localstore::AccountSetFile::defaultPath();
    session.dateFormat = QStringLiteral("yyyy-MM-dd");
    session.timeFormat = QStringLiteral("hh:mm:ss");
    auto *login = new FrmLogin();
    login->show();
    return true;
}

} // namespace vt::core
