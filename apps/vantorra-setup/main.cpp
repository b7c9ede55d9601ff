// Creates or brings up to date an account-set database and records it in the
// workstation's account-set file. Used by the set-up and test scripts.
#include "client/admin/DatabaseTools.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerErrorText.h"
#include "platform/db/SqlIdentifier.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/localstore/TemplatePathFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextStream>

using namespace vt;

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

bool fail(const QString &what)
{
    err() << "vantorra-setup: " << what << Qt::endl;
    return false;
}

bool validDatabaseName(const QString &name)
{
    return db::isPlainIdentifier(name) && !name.contains(QLatin1Char('.'));
}

// A checked name as the server must see it: quoted, so that a mixed-case
// name is created as written and found again under it.
QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The server's maintenance database, where databases are created and dropped.
db::ConnectionParams maintenanceParams(db::ConnectionParams target)
{
    target.database = QStringLiteral("postgres");
    return target;
}

// Serialises setups that create databases on one server.
constexpr qint64 kCreateLock = 0x76746372656174; // arbitrary, fixed

// Creates the database when the server lacks it; `from` names a template.
// `created` tells whether this setup made it.
bool ensureDatabase(const db::ConnectionParams &target, bool recreate, const QString &from = QString(),
                    bool *created = nullptr)
{
    if (created)
        *created = false;
    if (!validDatabaseName(target.database))
        return fail(QStringLiteral("invalid database name: %1 (letters, digits and _ only, not starting with a digit)")
                        .arg(target.database));
    if (!from.isEmpty() && !validDatabaseName(from))
        return fail(QStringLiteral("invalid database name for --copy-from: %1").arg(from));
    if (!from.isEmpty() && from == target.database)
        return fail(QStringLiteral("--copy-from names the database being created: %1").arg(from));
    db::Connection c;
    if (!c.open(maintenanceParams(target)))
        return fail(QStringLiteral("cannot reach the server: %1").arg(c.lastError().message));
    // Setups running at once on one server take turns: the second finds
    // the database the first created instead of failing on a duplicate.
    if (!c.execute(QStringLiteral("SELECT pg_advisory_lock(?)"), {kCreateLock}))
        return fail(c.lastError().message);
    const auto unlock = qScopeGuard([&c] { c.execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kCreateLock}); });
    if (recreate && !c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(target.database))))
        return fail(c.lastError().message);
    const QVariant exists = c.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {target.database});
    if (!exists.isValid() && c.lastError().isError())
        return fail(c.lastError().message);
    if (exists.isValid()) {
        if (!from.isEmpty())
            return fail(QStringLiteral("database %1 exists already; it was not copied from %2 (use --recreate to replace it)")
                            .arg(target.database, from));
        return true;
    }
    if (!from.isEmpty()) {
        const QVariant source = c.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {from});
        if (!source.isValid())
            return fail(QStringLiteral("database to copy from not found: %1").arg(from));
    }
    QString sql = QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(quotedName(target.database));
    if (!from.isEmpty())
        sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quotedName(target.database), quotedName(from));
    if (!c.execute(sql)) {
        if (c.lastError().code == QLatin1String("42P04")) // made meanwhile by a setup on another machine
            return true;
        return fail(c.lastError().message);
    }
    if (created)
        *created = true;
    // No login reaches the new database until the setup grants its own: the
    // structure's files give rights to the logins that can connect.
    if (!c.execute(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(quotedName(target.database))))
        return fail(c.lastError().message);
    return true;
}

bool dropDatabase(const db::ConnectionParams &target)
{
    db::Connection c;
    if (!c.open(maintenanceParams(target))
        || !c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(target.database))))
        return fail(QStringLiteral("database %1 could not be removed: %2").arg(target.database, c.lastError().message));
    return true;
}

// The checks a working login needs no database for, made before one is
// created: a refused setup leaves nothing behind.
bool workingLoginAllowed(const db::ConnectionParams &target, const db::ConnectionParams &working)
{
    if (working.login.isEmpty())
        return true;
    if (working.login == target.login)
        return fail(QStringLiteral("--working-login must differ from --login (the owner)"));
    db::Connection c;
    if (!c.open(maintenanceParams(target)))
        return fail(QStringLiteral("cannot reach the server: %1").arg(c.lastError().message));
    if (const QString refused = schema::workingRoleRefusal(c, working.login, target.database); !refused.isEmpty())
        return fail(QStringLiteral("working login %1: %2").arg(working.login, refused));
    return true;
}

// Defaults the working login set on its own role apply to every desk's
// session unless the program sets the value itself; it sets those it
// computes with, and the rest are named here for an administrator to remove.
void warnRoleDefaults(db::Connection &c, const QString &role)
{
    QString why;
    const auto defaults = schema::roleDefaults(c, role, &why);
    if (!defaults) {
        err() << "warning: the role defaults of working login " << role << " cannot be read: " << why << Qt::endl;
        return;
    }
    if (defaults->isEmpty())
        return;
    err() << "warning: working login " << role << " carries role defaults: " << defaults->join(QStringLiteral(", "))
          << Qt::endl
          << "  The program sets search_path, TimeZone, read-only, isolation and timeouts at every connect; remove the "
             "defaults with ALTER ROLE "
          << role << " [IN DATABASE ...] RESET ALL (as a superuser or a login with CREATEROLE)." << Qt::endl;
}

// Records the account set's time zone when one is named, and says the zone
// the desks will read with its offset from UTC, sign as people write it.
bool recordTimeZone(db::Connection &c, const QString &zone)
{
    QString why;
    if (!zone.isNull() && !schema::setAccountSetZone(c, zone, &why))
        return fail(QStringLiteral("--time-zone: ") + why);
    const auto rs = c.query(QStringLiteral(
        "SELECT s.timezone, to_char(now() AT TIME ZONE s.timezone - now() AT TIME ZONE 'UTC', 'HH24:MI'), "
        "now() AT TIME ZONE s.timezone < now() AT TIME ZONE 'UTC' FROM vt_account_set_session s"));
    if (!rs || rs->eof())
        return fail(c.lastError().message);
    const QString offset = rs->value(1).toString().remove(QLatin1Char('-'));
    err() << "time zone of the account set: " << rs->value(0).toString() << " (UTC"
          << (rs->value(2).toBool() ? "-" : "+") << offset << ")" << Qt::endl;
    return true;
}

// An upgrade under a working desk would leave that desk's program, the
// previous one, saving under its own rules: the sessions of the database are
// named, and the upgrade waits for them unless the administrator has them
// ended. A database that needs no upgrade is left to its desks.
bool desksSignedOut(db::Connection &c, bool endSessions)
{
    const schema::VersionCheck v = schema::checkVersion(c);
    if (v.state != schema::VersionState::Behind || v.database == 0)
        return true;
    // Another login's address and start time are shown to members of
    // pg_read_all_stats, which a login with CREATEROLE may take itself up to
    // PostgreSQL 15; without it they are listed as not shown.
    c.execute(QStringLiteral("DO $$ BEGIN IF NOT pg_has_role(current_user, 'pg_read_all_stats', 'USAGE') THEN "
                             "GRANT pg_read_all_stats TO CURRENT_USER; END IF; END $$"));
    QString why;
    const auto sessions = schema::otherSessions(c, &why);
    if (!sessions)
        return fail(QStringLiteral("the sessions of the database cannot be read: ") + why);
    if (sessions->isEmpty())
        return true;
    const QString database = c.params().database;
    err() << "the structure of " << database << " is " << v.database << ", this program's " << v.program << "; "
          << sessions->size() << " other session(s) are signed in to it:" << Qt::endl;
    for (const schema::OtherSession &s : *sessions)
        err() << "  login " << s.login << ", from "
              << (s.address.isEmpty() ? QStringLiteral("(a local socket or not shown)") : s.address) << ", program "
              << (s.application.isEmpty() ? QStringLiteral("(none given)") : s.application) << ", since "
              << (s.since.isEmpty() ? QStringLiteral("(not shown)") : s.since) << Qt::endl;
    if (!endSessions)
        return fail(QStringLiteral("every desk must close the previous program before the upgrade (a desk still running "
                                   "it would go on saving under its rules); the database is unchanged. Run the setup "
                                   "again when they have, or add --end-sessions to end the sessions listed (their "
                                   "unsaved work is lost)"));
    if (!admin::PgToolRunner::takeSessionEndingRight(c) || !admin::PgToolRunner::endOtherSessions(c, database, &why))
        return fail(QStringLiteral("the sessions listed cannot be ended (the database is unchanged): the owner needs "
                                   "pg_signal_backend (GRANT pg_signal_backend TO %1;), or the desks close the program")
                        .arg(c.params().login));
    err() << "the sessions listed were ended: those desks close the previous program and start this one" << Qt::endl;
    return true;
}

// What setting the working login's password given by --working-password-env
// does, told before it is set: a login that already signs in with it keeps
// it; one that is refused it has it changed, and every desk that recorded
// the old one is locked out until its record is updated. Empty when no
// password is given.
QString workingPasswordNote(db::Connection &owner, const db::ConnectionParams &working)
{
    if (working.password.isEmpty())
        return {};
    const QVariant exists = owner.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {working.login});
    if (exists.isValid() && exists.toInt() == 0)
        return QStringLiteral("working login %1 created with the password given").arg(working.login);
    const QString others = QStringLiteral(": every other desk, and the print program there, signs in again only after its "
                                          "recorded password is updated (the setup with --record-only on that desk, or "
                                          "帐套设置 in the program)");
    db::Connection probe;
    if (probe.open(working)) {
        // A server that signs the login in from here without checking its
        // password (trust) cannot tell the two apart.
        db::ConnectionParams wrong = working;
        wrong.password = working.password + QStringLiteral(" (not it)");
        db::Connection unchecked;
        if (unchecked.open(wrong))
            return QStringLiteral("the password of working login %1 was set to the one given; the server does not check "
                                  "it for connections from here, so whether it changed cannot be told. If it did")
                       .arg(working.login)
                   + others;
        return QStringLiteral("working login %1 keeps its password (the one given is the one it has)").arg(working.login);
    }
    if (db::IsCredentialRefusal(probe.lastError().message))
        return QStringLiteral("the password of working login %1 was CHANGED to the one given").arg(working.login) + others;
    return QStringLiteral("the password of working login %1 was set to the one given; whether it differed could not be "
                          "checked (%2). If it did")
               .arg(working.login, probe.lastError().message)
           + others;
}

// Bills and statements older releases stored without a currency: the
// upgrade fills their lines by the lines' rule, so their amounts change.
// Read before the upgrade (id -> words and amount) and named after it.
const char *const kDocumentsWithoutCurrency =
    "SELECT '帐单 ' || a.accountid || '（结算单位 ' || a.balanceco || '）', a.accountid::text, 'b', "
    "to_char(a.accountamount, 'FM999,999,999,990.00') FROM bus_account a WHERE btrim(a.accountcurr) = '' AND a.delflag = 0 "
    "UNION ALL SELECT '对帐单 ' || a.accountid || '（结算单位 ' || a.balanceco || '）', a.accountid::text, 's', "
    "to_char(a.accountamount, 'FM999,999,999,990.00') FROM bus_statementaccount a WHERE btrim(a.accountcurr) = '' "
    "AND a.delflag = 0 ORDER BY 1";

// Its fees still without a rate: they stay out of its amount.
const char *const kFeesWithoutRate =
    "SELECT string_agg(format('费用 %s（%s %s）', e.expenseid, e.expensecurrid, "
    "to_char(e.expensesum, 'FM999,999,999,990.00')), '、' ORDER BY e.expenseid) "
    "FROM (SELECT expenseid FROM bus_accountdetail WHERE ? AND accountid = ? AND bdelflag = 0 "
    "UNION SELECT expenseid FROM bus_statementaccountdetail WHERE NOT ? AND accountid = ? AND bdelflag = 0) d "
    "JOIN bus_expense e ON e.expenseid = d.expenseid WHERE e.rate = 0 AND e.expensesum <> 0";

void nameDocumentsWithoutCurrency(db::Connection &c, const std::optional<db::Recordset> &before)
{
    for (int r = 0; before && r < before->recordCount(); ++r) {
        const bool bill = before->at(r, 2).toString() == QLatin1String("b");
        const QVariant id = before->at(r, 1);
        const QVariant after = c.scalar(
            bill ? QStringLiteral("SELECT to_char(accountamount, 'FM999,999,999,990.00') || '，核销金额 ' || "
                                  "to_char(round(writtenoff, 2), 'FM999,999,999,990.00') FROM vw_accountsums WHERE accountid = ?")
                 : QStringLiteral("SELECT to_char(accountamount, 'FM999,999,999,990.00') FROM bus_statementaccount "
                                  "WHERE accountid = ?"),
            {id});
        const QString left = c.scalar(QString::fromUtf8(kFeesWithoutRate), {bill, id, bill, id}).toString();
        err() << before->at(r, 0).toString() << "由旧版本保存，没有币种：各费用按其汇率折合本位币计入，金额 "
              << before->at(r, 3).toString() << " → " << after.toString() << "。"
              << (left.isEmpty() ? QStringLiteral("请核对后为它选择币种。")
                                 : left + QStringLiteral("没有汇率，仍未计入：请设置汇率后核对。"))
              << Qt::endl;
    }
}

// What the files applied said for the administrator, each on its line.
void sayNotices(const schema::UpdateResult &r)
{
    for (const QString &n : r.notices)
        err() << n << Qt::endl;
}

bool updateDatabase(const db::ConnectionParams &target, bool demo, const db::ConnectionParams &working = {},
                    const QString &timeZone = QString(), bool endSessions = false)
{
    db::Connection c;
    if (!c.open(target))
        return fail(c.lastError().message);
    if (!desksSignedOut(c, endSessions))
        return false;
    const schema::VersionCheck v = schema::checkVersion(c);
    const std::optional<db::Recordset> withoutCurrency =
        v.state == schema::VersionState::Behind && v.database > 0 ? c.query(QString::fromUtf8(kDocumentsWithoutCurrency))
                                                                  : std::nullopt;
    schema::UpdateResult r = schema::update(c, schema::Stream::Schema);
    if (!r.ok)
        return fail(r.error);
    err() << "schema " << r.fromVersion << " -> " << r.toVersion << Qt::endl;
    sayNotices(r);
    nameDocumentsWithoutCurrency(c, withoutCurrency);
    if (!recordTimeZone(c, timeZone))
        return false;
    if (demo) {
        r = schema::update(c, schema::Stream::Demo);
        if (!r.ok)
            return fail(r.error);
        err() << "demo rows " << r.fromVersion << " -> " << r.toVersion << Qt::endl;
        sayNotices(r);
    }
    if (!working.login.isEmpty()) {
        QString why;
        const QString passwordNote = workingPasswordNote(c, working);
        if (!schema::grantWorkingRole(c, working.login, working.password, &why))
            return fail(QStringLiteral("working login %1: %2").arg(working.login, why));
        err() << "working login " << working.login << " may read and write the tables" << Qt::endl;
        if (!passwordNote.isEmpty())
            err() << passwordNote << Qt::endl;
        warnRoleDefaults(c, working.login);
    } else {
        // The owner signs in: no other login connects or makes temporary
        // tables, as a restore leaves it too.
        QString why;
        if (!schema::secureAccountSet(c, {}, &why))
            return fail(why);
    }
    // A restore from the program ends the desks' sessions before it swaps
    // the database in.
    if (!admin::PgToolRunner::takeSessionEndingRight(c))
        err() << "warning: login " << target.login
              << " may not end the desks' sessions, so a restore is refused while a desk is signed in. "
                 "A superuser runs once: GRANT pg_signal_backend TO "
              << target.login << ";" << Qt::endl;
    return true;
}

// The working login an account set gets when none is named: its database's
// name with "_work", lower case as the server folds names.
QString defaultWorkingLogin(const QString &database)
{
    return (database + QStringLiteral("_work")).toLower().left(63);
}

// Writes the backup that "new account set" restores: a database with the
// schema and its seed rows, dumped and dropped again.
bool writeTemplateBackup(db::ConnectionParams target, const QString &file)
{
    target.database = QStringLiteral("vt_template_backup");
    if (!ensureDatabase(target, true) || !updateDatabase(target, false))
        return false;
    admin::PgToolRunner runner;
    const QString error = runner.backupDatabase(target, file);
    dropDatabase(target);
    if (!error.isEmpty())
        return fail(error);
    err() << "template backup written to " << file << Qt::endl;
    return true;
}

// A workstation file as it was before the setup wrote it.
struct KeptFile {
    QString path;
    bool existed = false;
    QByteArray bytes;
};

// The files as they are; nullopt when one cannot be read (nothing is
// written then). What is not a plain file is left out: the files' writers
// refuse it.
std::optional<QList<KeptFile>> keepFiles(const QStringList &paths)
{
    QList<KeptFile> kept;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isSymLink() || (info.exists() && !info.isFile()))
            continue;
        KeptFile k{path, info.exists(), {}};
        if (k.existed) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
                return std::nullopt;
            }
            k.bytes = f.readAll();
        }
        kept << k;
    }
    return kept;
}

void putBack(const QList<KeptFile> &kept)
{
    for (const KeptFile &k : kept) {
        if (!k.existed) {
            QFile::remove(k.path);
            continue;
        }
        QSaveFile f(k.path);
        if (!f.open(QIODevice::WriteOnly) || f.write(k.bytes) != k.bytes.size() || !f.commit()
            || !QFile::setPermissions(k.path, QFile::ReadOwner | QFile::WriteOwner))
            fail(QStringLiteral("cannot put back %1: %2").arg(k.path, f.errorString()));
    }
}

// Records the database as the default account set and the print program's
// server link. Either every file is written or each is put back as it was.
bool writeWorkstationFiles(const QString &setName, const db::ConnectionParams &target, const db::ConnectionParams &daily)
{
    const QString pathFile = localstore::TemplatePathFile::defaultPath();
    const auto kept = keepFiles({localstore::AccountSetFile::defaultPath(), localstore::ServerLinkFile::defaultPath(), pathFile});
    if (!kept)
        return false;
    auto undo = qScopeGuard([&kept] { putBack(*kept); });
    localstore::AccountSet set;
    set.name = setName;
    set.server = target.server;
    set.database = target.database;
    set.login = daily.login;
    set.password = daily.password;
    set.isDefault = true;
    localstore::AccountSetFile file;
    QString why;
    if (!file.save(set, &why))
        return fail(why);
    // The print program signs in with the same login and, started by
    // hand, opens this database.
    localstore::ServerLinkFile link;
    if (!link.write({daily.login, daily.password, target.server, target.database}, &why))
        return fail(why);
    if (!localstore::writeDatabaseLinkPath(pathFile, QStringLiteral("Server-Link"), &why))
        return fail(why);
    std::optional<localstore::TemplatePathRow> root;
    if (!localstore::TemplatePathFile(pathFile).readFirst(&root, &why))
        return fail(why);
    if (!root && !localstore::TemplatePathFile(pathFile).write({2, std::nullopt}, &why))
        return fail(why);
    undo.dismiss();
    err() << "account set '" << set.name << "' written to " << file.path() << Qt::endl;
    err() << "print program's server link written to " << link.path() << Qt::endl;
    return true;
}

// Another desk of an account set that already stands: the working login the
// administrator hands to the desk is all it needs. The database is checked
// (it admits the login and its structure is this program's) and left as it
// is; only the desk's files are written.
bool recordOnly(const QString &setName, const db::ConnectionParams &working)
{
    if (working.login.isEmpty())
        return fail(QStringLiteral("--record-only needs --working-login (the owner's password stays with the administrator)"));
    db::Connection c;
    if (!c.open(working))
        return fail(QStringLiteral("the working login %1 cannot sign in to %2: %3")
                        .arg(working.login, working.database, c.lastError().message));
    // The desk's daily login may read and write, never change the
    // structure: the owner (or a superuser) is not recorded as one.
    const QVariant owns = c.scalar(QStringLiteral(
        "SELECT r.rolsuper OR d.datdba = r.oid OR EXISTS (SELECT 1 FROM pg_class k WHERE k.relowner = r.oid "
        "AND k.relnamespace = 'public'::regnamespace) FROM pg_roles r, pg_database d "
        "WHERE r.rolname = current_user AND d.datname = current_database()"));
    if (!owns.isValid())
        return fail(c.lastError().message);
    if (owns.toBool())
        return fail(QStringLiteral("%1 owns the structure of %2 (or is a superuser): a desk records the account set's "
                                   "working login, which the administrator hands it, never the owner's")
                        .arg(working.login, working.database));
    const schema::VersionCheck v = schema::checkVersion(c);
    switch (v.state) {
    case schema::VersionState::Current:
        break;
    case schema::VersionState::Behind:
        return fail(QStringLiteral("the database's structure is %1, this program's %2: run the setup with the owner's "
                                   "login once (on any desk) first")
                        .arg(v.database)
                        .arg(v.program));
    case schema::VersionState::Ahead:
        return fail(QStringLiteral("the database (%1) is newer than this program (%2): install the newer program")
                        .arg(v.database)
                        .arg(v.program));
    case schema::VersionState::Unreadable:
        return fail(QStringLiteral("the database is not an account set of this program: ") + v.error);
    }
    c.close();
    return writeWorkstationFiles(setName, working, working);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantorra"));
    db::SetSessionProgramName(db::kSetupProgramName);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates or updates a Vantorra account-set database."));
    p.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Host or socket folder, with :port."), QStringLiteral("server"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."), QStringLiteral("name"));
    const QCommandLineOption login(QStringLiteral("login"), QStringLiteral("Database login."), QStringLiteral("login"));
    const QCommandLineOption passwordEnv(QStringLiteral("password-env"),
                                         QStringLiteral("Environment variable that holds the login's password."),
                                         QStringLiteral("var"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Add the demo rows."));
    const QCommandLineOption accountSet(QStringLiteral("account-set"),
                                        QStringLiteral("Record the database as this default account set."),
                                        QStringLiteral("name"));
    const QCommandLineOption copyFrom(QStringLiteral("copy-from"),
                                      QStringLiteral("Create the database as a copy of this one."), QStringLiteral("name"));
    const QCommandLineOption workingLogin(QStringLiteral("working-login"),
                                          QStringLiteral("Create or keep this login for daily work: it may read and write "
                                                         "the tables but not change the structure. The account set uses it."),
                                          QStringLiteral("login"));
    const QCommandLineOption workingPasswordEnv(QStringLiteral("working-password-env"),
                                                QStringLiteral("Environment variable that holds the working login's password."),
                                                QStringLiteral("var"));
    const QCommandLineOption ownerSignsIn(QStringLiteral("owner-signs-in"),
                                          QStringLiteral("With --account-set and no --working-login: record the owner login "
                                                         "instead of the account set's own working login."));
    const QCommandLineOption endSessions(
        QStringLiteral("end-sessions"),
        QStringLiteral("When the structure is to be upgraded while other sessions (desks) are signed in to the "
                       "database: end them first instead of refusing (their unsaved work is lost)."));
    const QCommandLineOption recreate(QStringLiteral("recreate"), QStringLiteral("Drop the database first."));
    const QCommandLineOption testTemplate(QStringLiteral("template-for-tests"),
                                          QStringLiteral("Build the test template databases (vt_template, and vt_template_demo with the demo rows) on the server named by VT_TEST_PGHOST, VT_TEST_PGPORT and VT_TEST_PGUSER."));
    const QCommandLineOption templateBackup(QStringLiteral("template-backup"),
                                            QStringLiteral("Write the backup a new account set is created from."),
                                            QStringLiteral("file"));
    const QCommandLineOption timeZone(QStringLiteral("time-zone"),
                                      QStringLiteral("The account set's time zone, a zone name such as Asia/Shanghai "
                                                     "(the desks' today and the day of every rate)."),
                                      QStringLiteral("zone"));
    const QCommandLineOption recordOnlyOption(
        QStringLiteral("record-only"),
        QStringLiteral("With --account-set and --working-login: record an account set that already stands on this "
                       "workstation, signing in with the working login only (no owner login, no change to the database)."));
    p.addOptions({server, database, login, passwordEnv, workingLogin, workingPasswordEnv, ownerSignsIn, demo, accountSet, copyFrom,
                  recreate, timeZone, endSessions, recordOnlyOption, testTemplate, templateBackup});
    p.process(app);

    db::ConnectionParams target;
    if (p.isSet(testTemplate)) {
        target.server = qEnvironmentVariable("VT_TEST_PGHOST") + QLatin1Char(':') + qEnvironmentVariable("VT_TEST_PGPORT", QStringLiteral("5432"));
        target.login = qEnvironmentVariable("VT_TEST_PGUSER");
        target.database = QStringLiteral("vt_template");
        if (qEnvironmentVariableIsEmpty("VT_TEST_PGHOST"))
            return fail(QStringLiteral("VT_TEST_PGHOST is not set; run the tests through scripts/test.sh")) ? 0 : 1;
        // Beside it, its copy with the demo rows: the tests that work on the
        // demo account set copy it instead of each loading the rows again.
        db::ConnectionParams demoTarget = target;
        demoTarget.database = QStringLiteral("vt_template_demo");
        return ensureDatabase(target, true) && updateDatabase(target, false)
                       && ensureDatabase(demoTarget, true, target.database) && updateDatabase(demoTarget, true)
                   ? 0
                   : 1;
    }

    target.server = p.value(server);
    target.database = p.value(database);
    target.login = p.value(login);
    if (p.isSet(passwordEnv))
        target.password = qEnvironmentVariable(p.value(passwordEnv).toUtf8().constData());
    if (p.isSet(templateBackup)) {
        if (target.server.isEmpty())
            return fail(QStringLiteral("--server is required")) ? 0 : 2;
        return writeTemplateBackup(target, p.value(templateBackup)) ? 0 : 1;
    }
    if (target.server.isEmpty() || target.database.isEmpty())
        return fail(QStringLiteral("--server and --database are required")) ? 0 : 2;

    db::ConnectionParams working = target;
    working.login = p.value(workingLogin);
    if (p.isSet(recordOnlyOption)) {
        if (!p.isSet(accountSet))
            return fail(QStringLiteral("--record-only needs --account-set")) ? 0 : 2;
        working.password = p.isSet(workingPasswordEnv)
                               ? qEnvironmentVariable(p.value(workingPasswordEnv).toUtf8().constData())
                               : QString();
        return recordOnly(p.value(accountSet), working) ? 0 : 1;
    }
    // An account set gets a working login of its own unless one is named,
    // so the desks of one set cannot sign in to another's database.
    if (working.login.isEmpty() && p.isSet(accountSet) && !p.isSet(ownerSignsIn))
        working.login = defaultWorkingLogin(target.database);
    working.password = p.isSet(workingPasswordEnv)
                           ? qEnvironmentVariable(p.value(workingPasswordEnv).toUtf8().constData())
                           : QString();
    // A server that asks the owner for a password asks the working login for
    // one too: none is made up here, where no other desk could learn it.
    if (!working.login.isEmpty() && working.password.isEmpty() && !target.password.isEmpty())
        return fail(QStringLiteral("the working login %1 needs a password: name its variable with --working-password-env "
                                   "(or choose --owner-signs-in)")
                        .arg(working.login))
                   ? 0
                   : 2;
    if (!workingLoginAllowed(target, working))
        return 1;
    bool created = false;
    if (!ensureDatabase(target, p.isSet(recreate), p.value(copyFrom), &created))
        return 1;
    // A setup that fails from here removes the database it created.
    auto removeCreated = qScopeGuard([&] {
        if (created && dropDatabase(target))
            err() << "database " << target.database << " removed again" << Qt::endl;
    });
    if (!updateDatabase(target, p.isSet(demo), working, p.isSet(timeZone) ? p.value(timeZone) : QString(),
                        p.isSet(endSessions)))
        return 1;
    // The office signs in with the working login when there is one.
    if (p.isSet(accountSet) && !writeWorkstationFiles(p.value(accountSet), target, working.login.isEmpty() ? target : working))
        return 1;
    removeCreated.dismiss();
    return 0;
}
