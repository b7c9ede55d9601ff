#include "client/core/Session.h"
#include "platform/db/ServerErrorText.h"

#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/UserAccountRecord.h"
#include "db/SchemaUpdater.h"
#include "platform/auth/PasswordHash.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QWidget>
#include <future>

namespace vt::core {

bool ConnectDatabase(QString *errorText)
{
    // Every attempt builds a new connection; the previous one is closed first.
    LoginSession &session = editLogin();
    session.connection = std::make_unique<db::Connection>(QStringLiteral("vt_main"));
    const db::ConnectionParams params{session.accountSetServer, session.accountSetDatabase, session.accountSetLogin,
                                      session.accountSetPassword};
    session.connectionText = params.describe();
    auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        session.connection.reset();
        return false;
    };
    if (!session.connection->open(params))
        return fail(db::SignInRefusalText(params.login, params.database, session.connection->lastError().message));
    // A database ahead of the program is refused; one behind it is brought
    // up to date when the login may change the structure, else an
    // administrator runs the setup. A current one needs no change at all.
    const schema::VersionCheck v = schema::checkVersion(*session.connection);
    switch (v.state) {
    case schema::VersionState::Unreadable:
        return fail(v.error);
    case schema::VersionState::Ahead:
        return fail(schema::newerDatabaseText(v.database, v.program));
    case schema::VersionState::Behind: {
        const schema::UpdateResult r = schema::update(*session.connection);
        if (r.permissionDenied)
            return fail(schema::needsAdministratorText(v.database, v.program));
        if (!r.ok)
            return fail(QStringLiteral("数据库结构升级失败：") + r.error);
        break;
    }
    case schema::VersionState::Current:
        break;
    }
    QString why;
    if (!schema::applyAccountSetSession(*session.connection, &why))
        return fail(why);
    // Rights are read afresh for the user who signs in now.
    ResetRightsCache();
    LoadFinanceParameters();
    return true;
}

bool CheckLoginUser(QString *errorText, const std::function<void()> &meanwhile)
{
    if (!IsConnected())
        return false;
    if (!auth::passwordLibrariesLoaded()) {
        // No password can be checked: no one signs in. Shown here, like a
        // database error.
        const QString why = auth::passwordLibrariesMissingText();
        ui::showMessage(why, ui::Icon::Critical);
        if (errorText)
            *errorText = why;
        return false;
    }
    auto rs = Db().query(QStringLiteral("SELECT userid, password, cname FROM inf_user WHERE userid = ? AND nullity = 1"),
                         {core::login().userId});
    if (!rs) {
        // Shown here; the caller shows nothing more when errorText is set.
        const QString why = Db().lastError().message;
        ui::showMessage(QStringLiteral("用户信息验证未通过！\n") + why, ui::Icon::Critical);
        if (errorText)
            *errorText = why;
        return false;
    }
    // An unknown user is checked against a hash of no one's password, as
    // slowly as a wrong password, so the answer does not tell whether the
    // user exists.
    const bool known = !rs->eof() && !rs->isNull(QStringLiteral("password"));
    const QString typed = core::login().password;
    const QString stored = known ? rs->text(QStringLiteral("password")) : auth::dummyHash();
    struct Outcome {
        bool matches = false;
        bool rehash = false;
    };
    auto check = [typed, stored] {
        Outcome o;
        o.matches = auth::verifyPassword(typed, stored, false, &o.rehash);
        return o;
    };
    Outcome outcome;
    if (meanwhile) {
        // The check is pure computation on copies; any failure of the thread
        // counts as a wrong password.
        std::future<Outcome> pending;
        try {
            pending = std::async(std::launch::async, check);
        } catch (...) {
        }
        meanwhile();
        try {
            outcome = pending.valid() ? pending.get() : check();
        } catch (...) {
            outcome = {};
        }
    } else {
        outcome = check();
    }
    if (!known || !outcome.matches)
        return false;
    core::editLogin().userName = rs->text(QStringLiteral("cname"));
    if (outcome.rehash) {
        // A password still kept in clear is replaced by its hash; the login
        // goes on whether or not that write succeeds.
        Inf_UserAccount user;
        user.SetPassword(rs->text(QStringLiteral("userid")), core::login().password);
    }
    return true;
}

namespace {
ExitHandler &exitHandlerRef()
{
    static ExitHandler handler = [] { QCoreApplication::exit(0); };
    return handler;
}
} // namespace

ExitHandler setExitHandler(ExitHandler handler)
{
    ExitHandler previous = std::move(exitHandlerRef());
    exitHandlerRef() = std::move(handler);
    return previous;
}

void ExitProgram()
{
    if (auto &connection = editLogin().connection) {
        connection->close();
        connection.reset();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        w->hide();
        w->deleteLater();
    }
    editLogin().clearAtExit();
    editPicked().code.clear();
    editPicked().text.clear();
    exitHandlerRef()();
}

} // namespace vt::core
