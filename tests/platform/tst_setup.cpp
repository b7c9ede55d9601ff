// The setup program and the schema updater at the edges an office meets:
// names, setups running at once, a damaged account-set file, files and
// databases of other program versions, the working login.
#include "tests/support/TestMain.h"
#include "db/SchemaUpdater.h"
#include "platform/db/Connection.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "platform/localstore/TemplatePathFile.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;

namespace {
// Result of one run of the setup program. The tests judge a run by its exit code and by text found
// in its output.
struct SetupRun {
    // Stays -1 when the process crashed or could not be judged, so such a run cannot pass for a
    // success, which is 0.
    int exitCode = -1;
    QString output;
};

// Arguments that name the server, the owner's login and the database to set up. The list comes
// back by value, so a test appends its own options with <<. No password option is among them.
QStringList setupServerArgs(const QString &database)
{
    const db::ConnectionParams p = test::serverParams();
    return {QStringLiteral("--server"), p.server, QStringLiteral("--login"), p.login, QStringLiteral("--database"), database};
}

// Starts the setup and returns at once, without waiting. The caller owns the process and must hand
// it to finishSetup, which deletes it; setupsAtOnceShareOneDatabase depends on this split to have
// several running together.
QProcess *startSetup(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    auto *p = new QProcess;
    p->setProcessEnvironment(env);
    // Standard error is merged into standard output, so one readAll gives refusals and normal
    // messages alike, in a single text to search.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"), args);
    return p;
}

// Waits for the process, collects its exit code and output, then deletes it. The pointer must not
// be used afterwards.
SetupRun finishSetup(QProcess *p)
{
    SetupRun r;
    test::waitForExit(*p);
    // QProcess gives a meaningful exitCode only after a normal exit; a crash is mapped to -1
    // instead.
    r.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    r.output = QString::fromUtf8(p->readAll());
    delete p;
    return r;
}

// Runs the setup from start to end and blocks until it is done. A changed environment reaches the
// child alone: this process keeps its own, so default paths computed here stay as they were.
SetupRun runSetup(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    return finishSetup(startSetup(args, env));
}

// Update files for the updater to read from a folder.
bool writeFiles(const QTemporaryDir &dir, const QList<std::pair<QString, QByteArray>> &files)
{
    // An invalid temporary folder has no usable path, and the files would land somewhere else.
    if (!dir.isValid())
        return false;
    for (const auto &[name, sql] : files) {
        QFile f(dir.filePath(name));
        // The size is compared as well, so a short write counts as a failure. The file closes at
        // the end of each round, which flushes it before the updater reads the folder.
        if (!f.open(QIODevice::WriteOnly) || f.write(sql) != sql.size())
            return false;
    }
    return true;
}
} // namespace

// Runs the real setup program as a child process and calls the schema updater directly, then looks
// at the results through database connections and the workstation files. Most tests take a fresh
// database with a suffix of their own, but the files at the default paths are shared, so a test
// must write the state it reads there instead of trusting what an earlier one left.
class TstSetup : public QObject {
    Q_OBJECT
    db::Connection server;

    // Names of the databases that match the pattern, ignoring case. This finds a second database
    // that differs in case alone: with both VtMixed_Case and vtmixed_case on the server, the list
    // has two entries. An underscore in the pattern is LIKE's wildcard for one character.
    QStringList databasesLike(const QString &pattern)
    {
        QStringList names;
        const auto rs = server.query(QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) LIKE lower(?) ORDER BY 1"),
                                     {pattern});
        if (rs)
            for (int r = 0; r < rs->recordCount(); ++r)
                names << rs->at(r, 0).toString();
        return names;
    }

    void dropDatabase(const QString &name)
    {
        // The quotes keep the name's case, without which PostgreSQL would fold VtMixed_Case to
        // vtmixed_case and drop another database. FORCE ends sessions still connected, and IF
        // EXISTS lets a test call this before its first run as well as after.
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }

private slots:
    // Qt Test runs this once before the other tests and skips them if it fails, so a missing
    // server or program shows up here as one failure.
    void initTestCase()
    {
        // Set before a test asks for a default path, since Qt builds per-application folders from
        // this name. The second desk's folder below, vantorra/ under XDG_DATA_HOME, has to agree
        // with it.
        QCoreApplication::setApplicationName(QStringLiteral("vantorra"));
        // An empty server name means there is no test server to use. The tests check the
        // parameters from freshDatabase in the same way.
        QVERIFY(!test::serverParams().server.isEmpty());
        QVERIFY(server.open(test::serverParams()));
        // Checked here because a missing program would otherwise surface as -1 and an empty output
        // in the tests that start it.
        QVERIFY(QFile::exists(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup")));
    }

    void mixedCaseNameIsFoundAgain()
    {
        const QString name = QStringLiteral("VtMixed_Case");
        // An earlier run that stopped half-way may have left the database standing, and the first
        // setup must be the one that creates it.
        dropDatabase(name);
        SetupRun r = runSetup(setupServerArgs(name));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // The search ignores case but this comparison does not: a database made as vtmixed_case
        // would be found and still fail here, as would two databases.
        QCOMPARE(databasesLike(name), QStringList{name});
        // Run again it finds the same database and leaves no other behind.
        r = runSetup(setupServerArgs(name));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QCOMPARE(databasesLike(name), QStringList{name});
        db::Connection c;
        db::ConnectionParams p = test::serverParams(name);
        QVERIFY2(c.open(p), qPrintable(c.lastError().message));
        // Finding the database again is not enough; it must also stand at the newest schema
        // version this program knows.
        QCOMPARE(schema::currentVersion(c, schema::Stream::Schema), schema::latestVersion(schema::Stream::Schema));
        c.close();
        dropDatabase(name);
    }

    // Starts four setups for one name before waiting for the first. Only one of them can create
    // the database, so the others must cope with finding it made, or being made, and still end
    // with 0.
    void setupsAtOnceShareOneDatabase()
    {
        const QString name = QStringLiteral("vt_four_at_once");
        dropDatabase(name);
        QList<QProcess *> running;
        for (int i = 0; i < 4; ++i)
            running << startSetup(setupServerArgs(name));
        // Waiting in starting order loses nothing: a process that ends early keeps its exit code
        // and its output until its turn comes.
        for (QProcess *p : running) {
            const SetupRun r = finishSetup(p);
            QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        }
        db::Connection c;
        QVERIFY(c.open(test::serverParams(name)));
        // Four updaters ran against one database, and the recorded version must come out the same
        // as after a single run.
        QCOMPARE(schema::currentVersion(c, schema::Stream::Schema), schema::latestVersion(schema::Stream::Schema));
        c.close();
        dropDatabase(name);
    }

    // Each row gives a source for --copy-from and the text that the refusal must contain, so a
    // refusal for some other reason fails the test.
    void badCopySourceIsRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("says");
        // Put unquoted into a statement, this name would end it and begin a second one. It must be
        // turned down as a name.
        QTest::newRow("statement in name") << "vt_template; DROP DATABASE postgres" << "invalid database name";
        // A dot separates schema and table in SQL, and a database name has no such qualifier.
        QTest::newRow("qualified") << "public.vt_template" << "invalid database name";
        // Well formed, so it passes the check of the name and is refused because no such database
        // exists.
        QTest::newRow("missing") << "vt_no_such_source" << "not found";
        // Must stay equal to the target name in the test below, or this row would test a missing
        // source instead.
        QTest::newRow("itself") << "vt_copy_target" << "names the database being created";
    }
    void badCopySourceIsRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, says);
        const QString name = QStringLiteral("vt_copy_target");
        // With the target gone beforehand, the empty list at the end shows that the refused run
        // created nothing.
        dropDatabase(name);
        const SetupRun r = runSetup(setupServerArgs(name) << QStringLiteral("--copy-from") << from);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(says), qPrintable(r.output));
        QVERIFY(databasesLike(name).isEmpty());
    }

    // The target is there before the setup starts, so copying a template onto it would mean
    // replacing a database that may hold data. The setup must stop and say so.
    void copyOntoExistingDatabaseIsRefused()
    {
        const auto p = test::freshDatabase(QStringLiteral("_copyonto"));
        QVERIFY(!p.server.isEmpty());
        const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--copy-from") << QStringLiteral("vt_template"));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(QStringLiteral("exists already")), qPrintable(r.output));
    }

    void emptyAccountSetFileIsRepaired()
    {
        const auto p = test::freshDatabase(QStringLiteral("_accountset"));
        QVERIFY(!p.server.isEmpty());
        // The child inherits this process's environment, so both are taken to mean the same file
        // by the default path.
        const QString path = localstore::AccountSetFile::defaultPath();
        // Starts from no file at all, so the zero-length one made next holds nothing of an earlier
        // test's account sets.
        QFile::remove(path);
        {
            // The inner scope closes the file before it is read here and by the setup.
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        QString unreadable;
        // Establishes the damage first: if the reader took an empty file, the run below would
        // repair nothing and prove nothing.
        QVERIFY(!localstore::AccountSetFile(path).readAll(&unreadable));
        const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--account-set") << QStringLiteral("主帐套"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QString why;
        // Read back through the same class that rejected the file above, so the repair counts only
        // if the content can be read again.
        const auto set = localstore::AccountSetFile(path).defaultAccountSet(&why);
        QVERIFY2(set, qPrintable(why));
        QCOMPARE(set->name, QStringLiteral("主帐套"));
        QCOMPARE(set->database, p.database);
    }

    // Sets up two account sets without naming a working login and follows the logins the setup
    // chose: first their names, then what they may connect to, then the switch back to the owner.
    void eachAccountSetGetsItsOwnWorkingLogin()
    {
        const auto a = test::freshDatabase(QStringLiteral("_set_a"));
        const auto b = test::freshDatabase(QStringLiteral("_set_b"));
        QVERIFY(!a.server.isEmpty() && !b.server.isEmpty());
        QString why;
        // Runs the setup for one account set and returns the default set of the workstation file,
        // which is the one just recorded. It reports failure by an empty optional because QVERIFY
        // returns without a value and so cannot stand in a lambda that has a result. A failed run
        // prints its output as a warning; a file that cannot be read leaves its reason in why.
        const auto made = [&](const db::ConnectionParams &p, const QString &name) -> std::optional<localstore::AccountSet> {
            const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--account-set") << name);
            if (r.exitCode != 0) {
                qWarning("%s", qPrintable(r.output));
                return std::nullopt;
            }
            return localstore::AccountSetFile(localstore::AccountSetFile::defaultPath()).defaultAccountSet(&why);
        };
        const auto setA = made(a, QStringLiteral("甲帐套"));
        QVERIFY2(setA, qPrintable(why));
        const auto setB = made(b, QStringLiteral("乙帐套"));
        QVERIFY2(setB, qPrintable(why));
        // The login is derived from the database name in lower case: a database Abc would get
        // abc_work. Different databases thus lead to different logins.
        QCOMPARE(setA->login, a.database.toLower() + QStringLiteral("_work"));
        QCOMPARE(setB->login, b.database.toLower() + QStringLiteral("_work"));
        QVERIFY(setA->login != a.login);
        // Each set's login works in its own database and is refused by the other's.
        for (const auto &[own, other, login] : {std::tuple{a, b, setA->login}, std::tuple{b, a, setB->login}}) {
            // A copy, because the login and later the database are changed in it.
            db::ConnectionParams p = own;
            p.login = login;
            db::Connection mine;
            QVERIFY2(mine.open(p), qPrintable(mine.lastError().message));
            // Reading a table shows that the login has rights inside its own database and not
            // merely the right to connect.
            QVERIFY(mine.scalar(QStringLiteral("SELECT count(*) FROM inf_user")).isValid());
            // Only the database changes, with login and server as before, so the refusal can only
            // come from the other set's database.
            p.database = other.database;
            db::Connection theirs;
            QVERIFY(!theirs.open(p));
        }
        // The owner stays the signing-in login only when asked for.
        const SetupRun owner = runSetup(setupServerArgs(a.database) << QStringLiteral("--account-set") << QStringLiteral("甲帐套")
                                                                    << QStringLiteral("--owner-signs-in"));
        QVERIFY2(owner.exitCode == 0, qPrintable(owner.output));
        const auto setOwner = localstore::AccountSetFile(localstore::AccountSetFile::defaultPath()).defaultAccountSet(&why);
        QVERIFY2(setOwner, qPrintable(why));
        // Running the setup again for the same set replaces the login recorded earlier, abandoning
        // the _work login in the file.
        QCOMPARE(setOwner->login, a.login);
    }

    // A second desk records a standing account set with the working login
    // the administrator hands it: no owner login, nothing in the database
    // changed, and a login the database does not admit is refused.
    void secondDeskRecordsWithTheWorkingLogin()
    {
        const auto p = test::freshDatabase(QStringLiteral("_second_desk"));
        QVERIFY(!p.server.isEmpty());
        // The first run names no working login, so this has to follow the setup's own rule: the
        // database name in lower case plus _work.
        const QString work = p.database.toLower() + QStringLiteral("_work");
        const SetupRun first = runSetup(setupServerArgs(p.database) << QStringLiteral("--account-set") << QStringLiteral("总部"));
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        db::Connection owner;
        QVERIFY(owner.open(p));
        // Puts the recorded version numbers into one text such as 1,2,3, ordered by number so that
        // two readings can be compared. There is no filter on the stream, so a row added to any
        // stream shows up.
        const auto versions = [&] {
            return owner.scalar(QStringLiteral("SELECT string_agg(version::text, ',' ORDER BY version) FROM vt_schema_version"))
                .toString();
        };
        // Taken after the first setup has finished, so a later difference could only come from the
        // second desk's runs.
        const QString before = versions();

        QTemporaryDir desk;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Stands in for a second workstation: the child keeps its files under this folder, while
        // the default path in this process still means the first desk's file.
        env.insert(QStringLiteral("XDG_DATA_HOME"), desk.path());
        // Put together by hand instead of with setupServerArgs, because the second desk must
        // manage without --login.
        const QStringList args{QStringLiteral("--server"), p.server, QStringLiteral("--database"), p.database,
                               QStringLiteral("--account-set"), QStringLiteral("总部"), QStringLiteral("--record-only")};
        // The list is copied since << appends to its left side and the same arguments serve the
        // later runs too.
        const SetupRun recorded = runSetup(QStringList(args) << QStringLiteral("--working-login") << work, env);
        QVERIFY2(recorded.exitCode == 0, qPrintable(recorded.output));
        QString why;
        // Only the file's name is taken from the default path; the folder in front of it is the
        // second desk's.
        const QString fileName = QFileInfo(localstore::AccountSetFile::defaultPath()).fileName();
        const auto set = localstore::AccountSetFile(desk.filePath(QStringLiteral("vantorra/") + fileName)).defaultAccountSet(&why);
        QVERIFY2(set, qPrintable(why));
        QCOMPARE(set->login, work);
        QCOMPARE(set->database, p.database);
        // Recording a set on a desk is purely local: no update was applied, so the versions read
        // as they did.
        QCOMPARE(versions(), before);

        // The login is tried before it is recorded. One that the server does not know would
        // otherwise leave the desk with a file that cannot open anything.
        const SetupRun stranger = runSetup(QStringList(args) << QStringLiteral("--working-login") << QStringLiteral("t_no_such_clerk"),
                                           env);
        QVERIFY(stranger.exitCode != 0);
        QVERIFY2(stranger.output.contains(QStringLiteral("t_no_such_clerk cannot sign in")), qPrintable(stranger.output));
        // The bare arguments, without any working login: there is no fallback to the owner or to a
        // derived name.
        const SetupRun noLogin = runSetup(args, env);
        QVERIFY(noLogin.exitCode != 0);
        QVERIFY2(noLogin.output.contains(QStringLiteral("--record-only needs --working-login")), qPrintable(noLogin.output));
        // The owner's login is no desk's daily login: refused, the desk's
        // file left naming the working login.
        const SetupRun ownerLogin = runSetup(QStringList(args) << QStringLiteral("--working-login") << p.login, env);
        QVERIFY(ownerLogin.exitCode != 0);
        QVERIFY2(ownerLogin.output.contains(QStringLiteral("owns the structure")), qPrintable(ownerLogin.output));
        // Read after three refused runs, so it shows that none of them touched the entry the first
        // one wrote.
        const auto kept = localstore::AccountSetFile(desk.filePath(QStringLiteral("vantorra/") + fileName)).defaultAccountSet(&why);
        QVERIFY2(kept, qPrintable(why));
        QCOMPARE(kept->login, work);
    }

    // Without a working login the owner signs in, and no other login may
    // connect or make temporary tables: the grants a restore leaves too.
    void ownerSignsInAdmitsNoOtherLogin()
    {
        const auto p = test::freshDatabase(QStringLiteral("_owner_only"));
        QVERIFY(!p.server.isEmpty());
        db::Connection admin;
        QVERIFY(admin.open(test::serverParams()));
        // Roles belong to the whole server and outlive the databases of a test run, so this one is
        // created only when it is missing. It is given no grants, which makes it a measure of what
        // any login may do.
        QVERIFY(admin.execute(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = "
                                             "'t_setup_stranger') THEN CREATE ROLE t_setup_stranger LOGIN; END IF; END $$")));
        // Asks the server whether the stranger holds the given right on the test database,
        // counting what comes through PUBLIC. The question goes through the admin connection, so
        // the stranger need not be able to connect.
        const auto privilege = [&](const char *kind) {
            return admin.scalar(QStringLiteral("SELECT has_database_privilege('t_setup_stranger', ?, ?)"),
                                {p.database, QString::fromLatin1(kind)});
        };
        QVERIFY(privilege("CONNECT").toBool()); // a database as the server makes it
        const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--account-set") << QStringLiteral("所有者帐套")
                                                                << QStringLiteral("--owner-signs-in"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // PostgreSQL gives PUBLIC both CONNECT and TEMPORARY on a new database. The setup has to
        // take both away, since a login without grants of its own would keep them that way.
        QVERIFY(!privilege("CONNECT").toBool());
        QVERIFY(!privilege("TEMPORARY").toBool());
        db::ConnectionParams stranger = p;
        stranger.login = QStringLiteral("t_setup_stranger");
        db::Connection c;
        QVERIFY(!c.open(stranger));
        // The same connection object now opens for the owner, which shows that the server can be
        // reached and that the stranger was turned down for its login.
        QVERIFY(c.open(p));
    }

    void workingLoginWithoutPasswordIsRefused()
    {
        // The owner signs in with a password: the working login must have one too.
        const auto p = test::freshDatabase(QStringLiteral("_nopass"));
        QVERIFY(!p.server.isEmpty());
        QProcess *run = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password travels in the environment and only the variable's name stands on the
        // command line, where other processes could read it.
        env.insert(QStringLiteral("VT_OWNER_PW"), QStringLiteral("owner secret"));
        run->setProcessEnvironment(env);
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"),
                   setupServerArgs(p.database) << QStringLiteral("--password-env") << QStringLiteral("VT_OWNER_PW")
                                               << QStringLiteral("--account-set") << QStringLiteral("无密码"));
        const SetupRun r = finishSetup(run);
        // The exact code matters here: 2 for a missing option, where newerDatabaseIsRefused
        // expects 1.
        QCOMPARE(r.exitCode, 2);
        // The message must name the option that is lacking, so the administrator knows what to
        // add.
        QVERIFY2(r.output.contains(QStringLiteral("--working-password-env")), qPrintable(r.output));
        // Output ends up on screens and in logs, so the owner's password must not be repeated in
        // it.
        QVERIFY(!r.output.contains(QStringLiteral("owner secret")));
    }

    void newerDatabaseIsRefused()
    {
        const auto p = test::freshDatabase(QStringLiteral("_newer"));
        QVERIFY(!p.server.isEmpty());
        const int latest = schema::latestVersion(schema::Stream::Schema);
        {
            // The scope closes this connection before the setup opens its own.
            db::Connection c;
            QVERIFY(c.open(p));
            // Makes the database look as if a later program had updated it: with a latest version
            // of 40, the row says 41. No file of that name is needed, because the number alone
            // must lead to the refusal.
            QVERIFY(c.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES ('schema', ?, 'later.sql')"),
                              {latest + 1}));
        }
        const SetupRun r = runSetup(setupServerArgs(p.database));
        QCOMPARE(r.exitCode, 1);
        // The expected text comes from the function in schema, so it can be reworded there without
        // changing this test. It names both versions.
        QVERIFY2(r.output.contains(schema::newerDatabaseText(latest + 1, latest)), qPrintable(r.output));
    }

    // Defaults the working login sets on its own role change nothing the
    // program computes with: every connection sets those values itself, and
    // the time zone comes from the account set's record. The setup names
    // the defaults it finds.
    void workingLoginRoleDefaultsChangeNothing()
    {
        const auto p = test::freshDatabase(QStringLiteral("_roledefaults"));
        QVERIFY(!p.server.isEmpty());
        // Built from the database name, so that the role belongs to this test's database and does
        // not meet the one-login-for-one-set rule.
        const QString role = p.database + QStringLiteral("_clerk");
        // The first run comes before any defaults are set and must give no warning; the run at the
        // end uses the same arguments and must give one.
        SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--working-login") << role);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(!r.output.contains(QStringLiteral("role defaults")), qPrintable(r.output));
        db::ConnectionParams clerkParams = p;
        clerkParams.login = role;
        {
            db::Connection clerk;
            QVERIFY2(clerk.open(clerkParams), qPrintable(clerk.lastError().message));
            // Each setting would spoil normal work if it took hold: another search path or zone,
            // read-only transactions, limits of one millisecond. A role may change its own
            // defaults, but they apply to sessions opened afterwards, so this session still runs
            // the whole list unharmed.
            for (const char *set : {"search_path = 'evil'", "TimeZone = 'Pacific/Kiritimati'", "default_transaction_read_only = on",
                                    "statement_timeout = '1ms'", "lock_timeout = '1ms'",
                                    "default_transaction_isolation = 'serializable'", "idle_in_transaction_session_timeout = '1ms'"})
                QVERIFY2(clerk.execute(QStringLiteral("ALTER ROLE %1 SET %2").arg(role, QString::fromLatin1(set))),
                         qPrintable(clerk.lastError().message));
            // The record is the owner's to change.
            QVERIFY(!clerk.execute(QStringLiteral("UPDATE vt_account_set_session SET timezone = 'Pacific/Kiritimati'")));
        }
        // Runs at the end of the test even when a check returns early. The role outlives the test,
        // and its one-millisecond limits would otherwise meet a later run that uses the same name.
        const auto resetRole = qScopeGuard([&] { server.execute(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(role)); });
        db::Connection owner;
        QVERIFY(owner.open(p));
        const QString zone = owner.scalar(QStringLiteral("SELECT timezone FROM vt_account_set_session")).toString();
        // Before comparing the clerk with the record, this makes sure that the record agrees with
        // the zone in which the owner's session computes.
        QCOMPARE(zone, owner.scalar(QStringLiteral("SHOW TimeZone")).toString());

        db::Connection clerk;
        // A new session, and so the first to start with the role's defaults.
        QVERIFY2(clerk.open(clerkParams), qPrintable(clerk.lastError().message));
        QString why;
        // Called before the zone is compared: it brings the session to the zone recorded for the
        // account set.
        QVERIFY2(schema::applyAccountSetSession(clerk, &why), qPrintable(why));
        // PostgreSQL searches temporary tables first unless pg_temp is listed. Naming it last
        // keeps a temporary table from hiding a real one of the same name.
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW search_path")).toString(), QStringLiteral("public,pg_temp"));
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW TimeZone")).toString(), zone);
        // The date is where a wrong zone does harm. Kiritimati is 14 hours ahead of UTC: at 12:00
        // UTC on the 1st it is already the 2nd there, and a document would get the wrong day.
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT localtimestamp(0)::date::text")).toString(),
                 owner.scalar(QStringLiteral("SELECT localtimestamp(0)::date::text")).toString());
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW default_transaction_isolation")).toString(), QStringLiteral("read committed"));
        // Zero means no limit in PostgreSQL, in place of the role's one millisecond.
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("0"));
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("0"));
        // Here a limit is wanted, but the program's own and not the role's: a transaction left
        // idle is ended after ten minutes.
        QCOMPARE(clerk.scalar(QStringLiteral("SHOW idle_in_transaction_session_timeout")).toString(), QStringLiteral("10min"));
        {
            // The settings are now tested by their effect: the insert would fail in a read-only
            // transaction.
            db::Transaction tx(clerk);
            QVERIFY(tx.started());
            QVERIFY2(clerk.execute(QStringLiteral("INSERT INTO inf_role (cname, yx) VALUES (?, 1)"), {QStringLiteral("默认值之后")}),
                     qPrintable(clerk.lastError().message));
            // Sleeps 50 ms inside one statement, fifty times the limit the role asked for, so it
            // would be cancelled if that limit were in force. The function yields one row, hence
            // the count of 1.
            QCOMPARE(clerk.scalar(QStringLiteral("SELECT count(*) FROM pg_sleep(0.05)")).toInt(), 1);
            QVERIFY(tx.commit());
        }
        // Counted through the owner's connection, which can see the row only because it was
        // committed.
        QCOMPARE(owner.scalar(QStringLiteral("SELECT count(*) FROM inf_role WHERE cname = '默认值之后'")).toInt(), 1);

        // The defaults are reported as a warning and do not stop the setup, so the exit code is
        // still 0.
        r = runSetup(setupServerArgs(p.database) << QStringLiteral("--working-login") << role);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(QStringLiteral("warning: working login %1 carries role defaults").arg(role)), qPrintable(r.output));
        QVERIFY2(r.output.contains(QStringLiteral("TimeZone=Pacific/Kiritimati")), qPrintable(r.output));
    }

    // The zone is recorded only as a name the server takes, written as it
    // stands; the setup says it with its offset, sign as people write it.
    void timeZoneIsChecked_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("refusal"); // empty: taken
        // The text expected after a zone is taken. Rows that are refused leave it empty and the
        // test does not look at it.
        QTest::addColumn<QString>("said");
        QTest::newRow("a name") << "Asia/Shanghai" << "" << "Asia/Shanghai (UTC+08:00)";
        // A zone behind UTC checks the minus sign. Neither this zone nor Shanghai keeps summer
        // time today, so the expected offsets hold throughout the year.
        QTest::newRow("west of UTC") << "America/Bogota" << "" << "America/Bogota (UTC-05:00)";
        // The blank is not trimmed away: a name is stored exactly as given or refused.
        QTest::newRow("trailing blank") << "Asia/Shanghai " << "前后有空格" << "";
        // In a POSIX zone a plus counts westwards, so UTC+8 is eight hours behind UTC, sixteen
        // hours away from what someone in China would mean by it.
        QTest::newRow("POSIX offset") << "UTC+8" << "正负号与习惯相反" << "";
        QTest::newRow("bare offset") << "+08:00" << "正负号与习惯相反" << "";
        // It has the form of a zone name, so only the server's own list of zones can tell that it
        // does not exist.
        QTest::newRow("unknown") << "Asia/Atlantis" << "不是数据库服务器认识的时区名称" << "";
        QTest::newRow("empty") << "" << "不能为空" << "";
    }
    void timeZoneIsChecked()
    {
        QFETCH(QString, zone);
        QFETCH(QString, refusal);
        QFETCH(QString, said);
        const auto p = test::freshDatabase(QStringLiteral("_zone"));
        QVERIFY(!p.server.isEmpty());
        db::Connection owner;
        QVERIFY(owner.open(p));
        // Kept for the refused rows, where the record must come out as it was.
        const QString before = owner.scalar(QStringLiteral("SELECT timezone FROM vt_account_set_session")).toString();
        const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--time-zone") << zone);
        // The owner's connection was open before the setup ran; a new statement still sees what
        // the setup has committed since.
        const QString stored = owner.scalar(QStringLiteral("SELECT timezone FROM vt_account_set_session")).toString();
        // An empty refusal marks the rows whose zone is to be taken.
        if (refusal.isEmpty()) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.output));
            QVERIFY2(r.output.contains(QStringLiteral("time zone of the account set: ") + said), qPrintable(r.output));
            QCOMPARE(stored, zone);
        } else {
            QVERIFY2(r.exitCode != 0 && r.output.contains(refusal), qPrintable(r.output));
            QCOMPARE(stored, before);
            // Written past the setup, the database refuses it the same way.
            QVERIFY(!owner.execute(QStringLiteral("UPDATE vt_account_set_session SET timezone = ?"), {zone}));
            // The database must give the same reason as the setup, so the rule holds for whoever
            // writes the record directly.
            QVERIFY2(owner.lastError().message.contains(refusal), qPrintable(owner.lastError().message));
        }
    }

    // Walks through the rights of a working login from the clerk's own connection: what it may
    // read and write, and what must stay with the owner or go through the server's functions. The
    // steps build on each other in one database, so their order matters.
    void workingLoginGetsReadAndWrite()
    {
        const auto p = test::freshDatabase(QStringLiteral("_working"));
        QVERIFY(!p.server.isEmpty());
        const QString role = p.database + QStringLiteral("_clerk");
        // The demo data supplies the users and roles that the checks below read, and the account
        // set lets the recorded login be compared.
        const SetupRun r = runSetup(setupServerArgs(p.database) << QStringLiteral("--demo") << QStringLiteral("--working-login")
                                                                << role << QStringLiteral("--account-set")
                                                                << QStringLiteral("演示帐套"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QString why;
        const auto set = localstore::AccountSetFile(localstore::AccountSetFile::defaultPath()).defaultAccountSet(&why);
        QVERIFY2(set, qPrintable(why));
        // A login named by --working-login is recorded as it stands, in place of the derived _work
        // name.
        QCOMPARE(set->login, role);
        db::ConnectionParams clerkParams = p;
        clerkParams.login = role;
        db::Connection clerk;
        QVERIFY2(clerk.open(clerkParams), qPrintable(clerk.lastError().message));
        QVERIFY(clerk.scalar(QStringLiteral("SELECT count(*) FROM inf_user")).toInt() > 1);
        // The demo administrator sees the clients' contact details.
        for (const QString &module : {QStringLiteral("00210020"), QStringLiteral("00010020")})
            QVERIFY(clerk.scalar(QStringLiteral("SELECT cmdcode FROM inf_role_mode WHERE rolecodeid = 1 AND modecode = ?"), {module})
                        .toString()
                        .contains(QStringLiteral(";C0")));
        // Every demo role that saves a business's jobs saves that business's
        // bills too, and no other business's.
        QCOMPARE(clerk.scalar(QStringLiteral(
                     "SELECT count(*) FROM inf_role r CROSS JOIN (VALUES ('00010020', '00010055'), ('00210020', '00210055')) "
                     "AS p (jobmode, billmode) WHERE r.yx = 1 AND EXISTS (SELECT 1 FROM inf_role_mode j WHERE "
                     "j.rolecodeid = r.codeid AND j.yx = 1 AND j.modecode = p.jobmode AND j.cmdcode LIKE '%;N0%') "
                     "AND NOT EXISTS (SELECT 1 FROM inf_role_mode b WHERE "
                     "b.rolecodeid = r.codeid AND b.yx = 1 AND b.modecode = p.billmode AND b.cmdcode LIKE '%;N0%')"))
                     .toInt(),
                 0);
        // The count above would also be 0 if no role could save anything. This names one role and
        // its exact result: had it the other business's bills too, the text would read
        // 00010055,00210055.
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT string_agg(b.modecode, ',' ORDER BY b.modecode) FROM inf_role r "
                                             "JOIN inf_role_mode b ON b.rolecodeid = r.codeid WHERE r.cname = '海运操作' "
                                             "AND b.modecode IN ('00010055', '00210055') AND b.cmdcode LIKE '%;N0%'"))
                     .toString(),
                 QStringLiteral("00210055"));
        QVERIFY2(clerk.execute(QStringLiteral("INSERT INTO inf_role (cname, yx) VALUES (?, 1)"), {QStringLiteral("临时")}),
                 qPrintable(clerk.lastError().message));
        // Writing rows comes from grants, but dropping a table takes its ownership, which the
        // clerk does not have.
        QVERIFY(!clerk.execute(QStringLiteral("DROP TABLE inf_role CASCADE")));
        // The version record is read, never written, by the working login;
        // logins not granted may not connect at all.
        QVERIFY(clerk.scalar(QStringLiteral("SELECT count(*) FROM vt_schema_version")).toInt() > 0);
        QVERIFY(!clerk.execute(QStringLiteral("DELETE FROM vt_schema_version")));
        QVERIFY(!clerk.execute(QStringLiteral("UPDATE vt_schema_version SET version = 0")));
        // PostgreSQL accepts public here for the rights that everyone holds. The clerk connects by
        // its own grant, so taking this one away does not lock it out.
        QVERIFY(!clerk.scalar(QStringLiteral("SELECT has_database_privilege('public', current_database(), 'CONNECT')"))
                     .toBool());
        QVERIFY(!clerk.execute(QStringLiteral("CREATE TABLE intruder (n integer)")));
        // A table a later update adds is granted too.
        {
            // The owner creates the table after the setup has granted its rights. A grant on
            // existing tables would not reach it, so the insert below needs rights that cover the
            // owner's future tables as well.
            db::Connection own;
            QVERIFY(own.open(p));
            QVERIFY(own.execute(QStringLiteral("CREATE TABLE later_table (id integer GENERATED BY DEFAULT AS IDENTITY, n integer)")));
        }
        QVERIFY2(clerk.execute(QStringLiteral("INSERT INTO later_table (n) VALUES (?)"), {1}), qPrintable(clerk.lastError().message));
        // Up to date, the clerk's update changes nothing and needs no owner right.
        const auto u = schema::update(clerk);
        // With nothing to apply, the updater must not attempt a change that only the owner may
        // make, or a clerk could not start the program.
        QVERIFY2(u.ok, qPrintable(u.error));
        // The owner as working login would make the split pointless.
        const SetupRun same = runSetup(setupServerArgs(p.database) << QStringLiteral("--working-login") << p.login);
        // The owner holds the rights over the structure, which the working login is meant to lack.
        QVERIFY(same.exitCode != 0);

        // Passwords are written through the server's function only, and as
        // a password hash; the other columns of a user stay writable.
        QVERIFY(!clerk.execute(QStringLiteral("UPDATE inf_user SET password = 'x' WHERE userid = 'ADMIN'")));
        // Sets the column to its own value: the right is tested and the data stays the same.
        // Together with the refusal above it shows that the right to update goes by column.
        QVERIFY2(clerk.execute(QStringLiteral("UPDATE inf_user SET tel = tel WHERE userid = 'ADMIN'")),
                 qPrintable(clerk.lastError().message));
        for (const QString &refused : {QString(), QStringLiteral("plain text")})
            QVERIFY(!clerk.execute(QStringLiteral("SELECT vt_set_password('ADMIN', ?)"), {refused}));
        // A complete hash in the usual argon2id notation, so the function has no ground to refuse
        // it as it does the two values above.
        const QString hash = QStringLiteral(
            "$argon2id$v=19$m=65536,t=2,p=1$KtzjH3wyPHwmDrsDgxj3yw$El/5XIm0p2gd9uYE9D9/ukhPS42TDF4IgWgdpEKKYKw");
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT vt_set_password('ADMIN', ?)"), {hash}).toInt(), 1);
        // Read back unchanged: the function stores the hash as it was handed over.
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'ADMIN'")).toString(), hash);
        // A period's state moves through the period functions only; a
        // voucher's save may still lock its period's row.
        QVERIFY(!clerk.execute(QStringLiteral("UPDATE f_kjq SET jz = 0")));
        // Deleting a period and calling the reopening function directly would be other ways round
        // its state, so they are closed to the clerk as well.
        QVERIFY(!clerk.execute(QStringLiteral("DELETE FROM f_kjq")));
        QVERIFY(!clerk.execute(QStringLiteral("SELECT f_kjq_reopen_locked(min(kjq), 'x', 'y') FROM f_kjq")));
        // Creating a year is open to the clerk through the function. The year lies far ahead, so
        // its periods are not among those already there, and the count below expects exactly
        // twelve.
        QVERIFY2(clerk.execute(QStringLiteral("SELECT f_kjq_create_year(2041)")), qPrintable(clerk.lastError().message));
        QCOMPARE(clerk.scalar(QStringLiteral("SELECT count(*) FROM f_kjq WHERE kjq LIKE '2041%'")).toInt(), 12);
        // A row lock lasts until its transaction ends, so the lock is taken inside an explicit
        // one.
        QVERIFY(clerk.begin());
        // PostgreSQL allows FOR SHARE only to a login that may update at least one column of the
        // table. Taking away every update right on f_kjq would therefore protect jz and also stop
        // vouchers from being saved.
        QVERIFY2(clerk.query(QStringLiteral("SELECT jz FROM f_kjq WHERE kjq = '204101' FOR SHARE")),
                 qPrintable(clerk.lastError().message));
        // Releases the lock; nothing was changed that would need a commit.
        clerk.rollback();
        // No other database of the server.
        for (const QString &other : {QStringLiteral("postgres"), QStringLiteral("template1")}) {
            // Server and login stay the same and only the database changes, so each refusal is
            // about that database.
            db::ConnectionParams there = clerkParams;
            there.database = other;
            db::Connection c;
            QVERIFY2(!c.open(there), qPrintable(other));
        }
    }

    void oneWorkingLoginForTwoAccountSetsIsRefused()
    {
        const auto a = test::freshDatabase(QStringLiteral("_share_a"));
        const auto b = test::freshDatabase(QStringLiteral("_share_b"));
        QVERIFY(!a.server.isEmpty() && !b.server.isEmpty());
        // Named after the first database but given to both sets, in this order, so the second
        // setup is the one that has to refuse.
        const QString role = a.database + QStringLiteral("_both");
        const SetupRun first = runSetup(setupServerArgs(a.database) << QStringLiteral("--working-login") << role);
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        const SetupRun second = runSetup(setupServerArgs(b.database) << QStringLiteral("--working-login") << role);
        QVERIFY(second.exitCode != 0);
        QVERIFY2(second.output.contains(QStringLiteral("每个帐套须有自己的工作登录名")), qPrintable(second.output));
        // Nothing of the second set was granted to it.
        QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) a "
                                              "JOIN pg_roles r ON r.oid = a.grantee WHERE d.datname = ? AND r.rolname = ?"),
                               {b.database, role})
                     .toInt(),
                 0);
        // Set up again for its own set, it is still fine.
        const SetupRun again = runSetup(setupServerArgs(a.database) << QStringLiteral("--working-login") << role);
        // The rule is about a second account set: the same pair of set and login may be set up as
        // often as needed.
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    }

    // A refused setup leaves no database of its own behind and every
    // workstation file as it was, whether refused before anything was made
    // or while writing the files.
    void refusedSetupLeavesNothingBehind_data()
    {
        // Chooses the point of failure: true uses a login that belongs to another set, false lets
        // the login pass and makes writing the files fail.
        QTest::addColumn<bool>("shareLogin");
        QTest::addColumn<QString>("says");
        QTest::newRow("login of another set") << true << QStringLiteral("每个帐套须有自己的工作登录名");
        QTest::newRow("print link unwritable") << false << QStringLiteral("这是一个文件夹");
    }
    void refusedSetupLeavesNothingBehind()
    {
        QFETCH(bool, shareLogin);
        QFETCH(QString, says);
        const auto a = test::freshDatabase(QStringLiteral("_kept"));
        QVERIFY(!a.server.isEmpty());
        const QString role = a.database + QStringLiteral("_w");
        // A successful setup comes first, so the workstation files hold an account set that the
        // refused run could damage.
        const SetupRun first = runSetup(setupServerArgs(a.database) << QStringLiteral("--working-login") << role
                                                                    << QStringLiteral("--account-set") << QStringLiteral("甲帐套"));
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        const QString linkPath = localstore::ServerLinkFile::defaultPath();
        // Removes the folder that the second row puts in the link file's place, also after a
        // failed check. In the first row the path is an ordinary file, which rmdir leaves alone.
        const auto putLinkBack = qScopeGuard([&] { QDir().rmdir(linkPath); });
        if (!shareLogin) {
            // A folder under the file's name cannot be opened for writing, whatever rights the
            // user has, so the setup fails at this file and not earlier.
            QVERIFY(QFile::remove(linkPath));
            QVERIFY(QDir().mkdir(linkPath));
        }
        const QStringList files = {localstore::AccountSetFile::defaultPath(), linkPath, localstore::TemplatePathFile::defaultPath()};
        // Reads the three files in the order of the list. What cannot be opened gets a fixed mark,
        // so the folder in the link file's place compares equal before and after.
        auto contents = [&] {
            QList<QByteArray> out;
            for (const QString &path : files) {
                QFile f(path);
                out << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable"));
            }
            return out;
        };
        const QList<QByteArray> before = contents();
        // Makes sure there is something to lose: two empty readings would be equal and show
        // nothing.
        QVERIFY(!before.constFirst().isEmpty());

        const QString name = a.database + QStringLiteral("_new");
        dropDatabase(name);
        // The first row takes the login of the standing set. The second gets a login of its own,
        // so the unwritable link is the only reason left to refuse.
        const QString secondRole = shareLogin ? role : name + QStringLiteral("_w");
        const SetupRun refused = runSetup(setupServerArgs(name) << QStringLiteral("--working-login") << secondRole
                                                                << QStringLiteral("--account-set") << QStringLiteral("乙帐套"));
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.output.contains(says), qPrintable(refused.output));
        // The setup had to create this database before it could fill it, so after a late failure
        // it must also have removed it.
        QVERIFY2(databasesLike(name).isEmpty(), qPrintable(refused.output));
        const QList<QByteArray> after = contents();
        // Compared one by one so that a failure names the file that changed.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(after.at(i) == before.at(i), qPrintable(files.at(i)));
        QString why;
        const auto set = localstore::AccountSetFile(files.constFirst()).defaultAccountSet(&why);
        QVERIFY2(set, qPrintable(why));
        // The standing set is still the default, and not the one whose setup was refused.
        QCOMPARE(set->database, a.database);
    }

    void workingRoleNameIsChecked_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("statement") << "x; DROP ROLE vantorra";
        // The name is o"neil: a double quote would end a quoted identifier too early.
        QTest::newRow("quote") << "o\"neil";
        QTest::newRow("empty") << "";
    }
    void workingRoleNameIsChecked()
    {
        QFETCH(QString, role);
        QString why;
        // Calls the function itself and not the setup program, so the check is shown to sit where
        // the role is granted and holds for other callers too.
        QVERIFY(!schema::grantWorkingRole(server, role, QString(), &why));
        QVERIFY(why.contains(QStringLiteral("无效的登录名")));
    }

    void oneNumberTwoFilesIsRefused()
    {
        QTemporaryDir dir;
        // Two files claim number 2. The updater could not tell which of them a recorded version 2
        // stands for.
        QVERIFY(writeFiles(dir, {{QStringLiteral("0001_first.sql"), "CREATE TABLE one_a (n integer);"},
                                 {QStringLiteral("0002_second.sql"), "CREATE TABLE two_a (n integer);"},
                                 {QStringLiteral("0002_other.sql"), "CREATE TABLE two_b (n integer);"}}));
        const auto p = test::freshDatabase(QStringLiteral("_dupfiles"));
        QVERIFY(!p.server.isEmpty());
        db::Connection c;
        QVERIFY(c.open(p));
        // The demo stream counts its versions apart from the schema's, so the small numbers used
        // here are new to the database whatever its schema version is.
        const auto r = schema::updateFrom(c, schema::Stream::Demo, dir.path());
        QVERIFY(!r.ok);
        // Both names must appear, since the administrator has to decide which of the two gets
        // another number.
        QVERIFY2(r.error.contains(QStringLiteral("0002_other.sql")) && r.error.contains(QStringLiteral("0002_second.sql")),
                 qPrintable(r.error));
        // File 1 is in order and still was not run: the numbers are checked for the whole folder
        // before the first file. to_regclass gives null for an unknown table instead of an error.
        QCOMPARE(c.scalar(QStringLiteral("SELECT to_regclass('one_a') IS NULL")).toBool(), true);
        // With the numbers put right, every file is applied.
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("0002_other.sql")), dir.filePath(QStringLiteral("0003_other.sql"))));
        const auto again = schema::updateFrom(c, schema::Stream::Demo, dir.path());
        QVERIFY2(again.ok, qPrintable(again.error));
        // The version reached is the highest number applied, here 3 after the rename.
        QCOMPARE(again.toVersion, 3);
    }

    // A file that fails part-way is reported by its first error, whichever
    // statement of the file it was, and none of its statements stay.
    void failingFileNamesFirstError_data()
    {
        // The rows differ in where the file breaks: at its first statement, after others have
        // succeeded, or inside a DO block.
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("says");
        QTest::newRow("first statement") << QByteArray("SELECT 1 / 0; CREATE TABLE upd_b (n integer);") << "division by zero";
        // The third statement fails, after a table and a row were made. Both must be undone, and
        // upd_c after it must not appear.
        QTest::newRow("later statement")
            << QByteArray("CREATE TABLE upd_b (n integer);\nINSERT INTO upd_b VALUES (1);\nINSERT INTO upd_missing VALUES (2);\n"
                          "CREATE TABLE upd_c (n integer);")
            << "upd_missing";
        QTest::newRow("in a block") << QByteArray("CREATE TABLE upd_b (n integer);\n"
                                                  "DO $$ BEGIN RAISE EXCEPTION 'upd stops here'; END $$;\n"
                                                  "CREATE TABLE upd_c (n integer);")
                                    << "upd stops here";
    }
    void failingFileNamesFirstError()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // The first file is sound, so the test can tell undoing the broken file from undoing the
        // whole update.
        QVERIFY(writeFiles(dir, {{QStringLiteral("0001_first.sql"), "CREATE TABLE upd_a (n integer);"},
                                 {QStringLiteral("0002_breaks.sql"), sql}}));
        const auto p = test::freshDatabase(QStringLiteral("_failfile"));
        QVERIFY(!p.server.isEmpty());
        db::Connection c;
        QVERIFY(c.open(p));
        const auto r = schema::updateFrom(c, schema::Stream::Demo, dir.path());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("0002_breaks.sql")) && r.error.contains(says), qPrintable(r.error));
        // 25P02 is PostgreSQL's code for commands refused because their transaction has already
        // failed. Seeing it would mean that a later statement's error had covered the real one.
        QVERIFY2(!r.error.contains(QStringLiteral("25P02")) && !r.error.contains(QStringLiteral("aborted")), qPrintable(r.error));
        // The result tells how far the update came even though it failed: file 1 was kept. The
        // next line asks the database for the same number.
        QCOMPARE(r.toVersion, 1);
        QCOMPARE(schema::currentVersion(c, schema::Stream::Demo), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT to_regclass('upd_a') IS NOT NULL")).toBool(), true);
        // The breaking file creates this table before it fails in two of the three rows, so its
        // absence shows the rollback.
        QCOMPARE(c.scalar(QStringLiteral("SELECT to_regclass('upd_b') IS NULL")).toBool(), true);
        // The connection carries on: the failed file's transaction is gone.
        QCOMPARE(c.scalar(QStringLiteral("SELECT 2")).toInt(), 2);
    }

    // What the files say to the administrator (RAISE NOTICE) comes back in
    // the order they ran, early files' English in Chinese; the server's own
    // notices do not, nor what a file that failed said.
    void filesSayTheirNotices()
    {
        QTemporaryDir dir;
        // Dropping a table that does not exist makes the server itself send a notice, which must
        // not be reported. The block then speaks at two levels, NOTICE and INFO, and both must
        // come back.
        QVERIFY(writeFiles(dir, {{QStringLiteral("0001_first.sql"),
                                  "DROP TABLE IF EXISTS notice_none;\nCREATE TABLE notice_a (n integer);\n"
                                  "DO $$ BEGIN RAISE NOTICE '帐单 % 已核对', 7; RAISE INFO '帐单 8 已核对'; END $$;"},
                                 {QStringLiteral("0002_second.sql"),
                                  "DO $$ BEGIN RAISE NOTICE 'bus_gzhwj keeps scans without their document'; "
                                  "RAISE NOTICE 'notice_a keeps rows without their job'; END $$;"},
                                 {QStringLiteral("0003_fails.sql"),
                                  "DO $$ BEGIN RAISE NOTICE '不应出现'; END $$;\nSELECT 1 / 0;"}}));
        const auto p = test::freshDatabase(QStringLiteral("_notices"));
        QVERIFY(!p.server.isEmpty());
        db::Connection c;
        QVERIFY(c.open(p));
        // Remembered because the updater may change what the session receives while it collects
        // the notices.
        const QString level = c.scalar(QStringLiteral("SHOW client_min_messages")).toString();
        const auto r = schema::updateFrom(c, schema::Stream::Demo, dir.path());
        QVERIFY(!r.ok);
        // The third file failed, but the notices of the two that stayed must still be in the
        // result.
        QCOMPARE(r.toVersion, 2);
        // The first text has its % filled with 7. The two English ones come back in Chinese with
        // their table names kept, and differ by what they say is kept: scans or rows. The third
        // file's notice is absent, as its work was undone.
        QCOMPARE(r.notices, (QStringList{QStringLiteral("帐单 7 已核对"), QStringLiteral("帐单 8 已核对"),
                                         QStringLiteral("表 bus_gzhwj 中有些扫描件所属的单证已不存在，这些扫描件已保留：请核对。"),
                                         QStringLiteral("表 notice_a 中有些行所属的业务已不存在，这些行已保留：请核对。")}));
        // The session takes what it took before.
        QCOMPARE(c.scalar(QStringLiteral("SHOW client_min_messages")).toString(), level);
    }
};

// Stands after the class because it needs the complete type. The moc file is included below since
// a class with Q_OBJECT in a .cpp file has no header from which its meta-object code could be
// built.
VT_TEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
