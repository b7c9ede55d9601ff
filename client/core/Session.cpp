#include "client/core/Session.h"
#include "platform/db/ServerErrorText.h"

#include "client/core/FinanceParameters.h"
#include "client/core/LoginSession.h"
#include "client/core/StandingCommit.h"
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

namespace {

// A login that may change the structure does not upgrade it under the desks
// still signed in to the database (they run the previous program, which
// would go on saving under its rules): they are named, and nothing is
// changed. Empty when the upgrade may go on (or is not this login's to make).
QString desksStillSignedIn(db::Connection &c, const schema::VersionCheck &v)
{
    const QVariant owns = c.scalar(QStringLiteral(
        "SELECT pg_has_role(current_user, relowner, 'USAGE') FROM pg_class WHERE oid = 'vt_schema_version'::regclass"));
    if (!owns.toBool())
        return {};
    QString why;
    const auto sessions = schema::otherSessions(c, &why);
    if (!sessions)
        return QStringLiteral("无法读取数据库的其他连接：") + why;
    if (sessions->isEmpty())
        return {};
    QStringList lines{QStringLiteral("数据库结构需要从 %1 升级到 %2，但还有 %3 个其他连接登录在该数据库上：")
                          .arg(v.database)
                          .arg(v.program)
                          .arg(sessions->size())};
    const QString unknown = QStringLiteral("（未显示）");
    for (const schema::OtherSession &o : *sessions)
        lines << QStringLiteral("  登录名 %1，地址 %2，程序 %3，自 %4 起")
                     .arg(o.login, o.address.isEmpty() ? unknown : o.address,
                          o.application.isEmpty() ? unknown : o.application, o.since.isEmpty() ? unknown : o.since);
    lines << QStringLiteral("请各工作站先退出旧版程序，再登录升级；数据库未作任何改动。");
    return lines.join(QLatin1Char('\n'));
}

// What the upgrade's files said (documents to check, rows kept), for the
// administrator, under the versions it went between.
QString upgradeNoticesText(const schema::UpdateResult &r)
{
    if (r.notices.isEmpty())
        return {};
    return QStringLiteral("数据库结构已从 %1 升级到 %2，升级时说明如下，请管理员核对：\n").arg(r.fromVersion).arg(r.toVersion)
        + r.notices.join(QLatin1Char('\n'));
}

} // namespace

bool ConnectDatabase(QString *errorText, QString *upgradeSaid)
{
    // Every attempt builds a new connection; the previous one is closed first.
    LoginSession &session = editLogin();
    session.connection = std::make_unique<db::Connection>(QStringLiteral("vt_main"));
    TellMessagesOfStandingCommits();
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
        if (const QString busy = desksStillSignedIn(*session.connection, v); !busy.isEmpty())
            return fail(busy);
        const schema::UpdateResult r = schema::update(*session.connection);
        if (r.permissionDenied)
            return fail(schema::needsAdministratorText(v.database, v.program));
        if (!r.ok)
            return fail(QStringLiteral("数据库结构升级失败：") + r.error);
        if (upgradeSaid)
            *upgradeSaid = upgradeNoticesText(r);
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
