// Creates or brings up to date an account-set database and records it in the
// workstation's account-set file. Used by the set-up and test scripts.
#include "client/admin/DatabaseTools.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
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
    if (!zone.isNull()) {
        const QVariant refusal = c.scalar(QStringLiteral("SELECT vt_time_zone_refusal(?)"), {zone});
        if (!refusal.isValid())
            return fail(c.lastError().message);
        if (!refusal.toString().isEmpty())
            return fail(QStringLiteral("--time-zone: ") + refusal.toString());
        if (!c.execute(QStringLiteral("UPDATE vt_account_set_session SET timezone = ?"), {zone}))
            return fail(c.lastError().message);
    }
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

bool updateDatabase(const db::ConnectionParams &target, bool demo, const db::ConnectionParams &working = {},
                    const QString &timeZone = QString())
{
    db::Connection c;
    if (!c.open(target))
        return fail(c.lastError().message);
    schema::UpdateResult r = schema::update(c, schema::Stream::Schema);
    if (!r.ok)
        return fail(r.error);
    err() << "schema " << r.fromVersion << " -> " << r.toVersion << Qt::endl;
    if (!recordTimeZone(c, timeZone))
        return false;
    if (demo) {
        r = schema::update(c, schema::Stream::Demo);
        if (!r.ok)
            return fail(r.error);
        err() << "demo rows " << r.fromVersion << " -> " << r.toVersion << Qt::endl;
    }
    if (!working.login.isEmpty()) {
        QString why;
        if (!schema::grantWorkingRole(c, working.login, working.password, &why))
            return fail(QStringLiteral("working login %1: %2").arg(working.login, why));
        err() << "working login " << working.login << " may read and write the tables" << Qt::endl;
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
                  recreate, timeZone, recordOnlyOption, testTemplate, templateBackup});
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
    if (!updateDatabase(target, p.isSet(demo), working, p.isSet(timeZone) ? p.value(timeZone) : QString()))
        return 1;
    // The office signs in with the working login when there is one.
    if (p.isSet(accountSet) && !writeWorkstationFiles(p.value(accountSet), target, working.login.isEmpty() ? target : working))
        return 1;
    removeCreated.dismiss();
    return 0;
}
