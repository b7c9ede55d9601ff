/*
 * Drives the FrmBack window against a live PostgreSQL server: it backs up, restores and creates
 * databases by pressing the window's own buttons, then checks both the recorded messages and what
 * the server's catalogs say. Small static helpers open connections of their own, so a result is
 * read independently of the program's shared connection. initTestCase prepares the main database,
 * the login data and a template backup that later tests reuse. Test slots run in the order they
 * are declared and share the main database, so a company name written by one test can be what a
 * later one expects. Extra databases get names derived from the main one and are dropped by the
 * tests that made them.
 */
#include "tests/support/TestMain.h"
#include "client/admin/DatabaseTools.h"
#include "client/admin/FrmBack.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "db/SchemaUpdater.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ProcessWait.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using admin::FrmBack;

class TstFrmBack : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Filled in initTestCase, before any data function or test runs, so data rows may use it too.
    // Tests copy it and change the database or login in the copy; changing it here would redirect
    // the tests that follow.
    db::ConnectionParams mainDb;
    QString templateBackup;

    // The login record is global to the process. The rights cache is reset along with it, because
    // an answer remembered for the previous user would otherwise decide what the new one may do.
    void asUser(const QString &user)
    {
        core::editLogin().userId = user;
        core::ResetRightsCache();
    }

    // Reads through a connection of its own, so it tells what the given database holds even when
    // the program is connected elsewhere. A failed open comes back as text, which matches no
    // expected name and puts the server's message into the test output.
    static QString companyName(const db::ConnectionParams &p)
    {
        db::Connection c;
        if (!c.open(p))
            return QStringLiteral("<no connection: %1>").arg(c.lastError().message);
        return c.scalar(QStringLiteral("SELECT cname FROM inf_baseinf")).toString();
    }

    // Each box's first line: a success may say more below it.
    static QStringList firstLines(const QStringList &texts)
    {
        QStringList out;
        for (const QString &t : texts)
            out << t.section(u'\n', 0, 0);
        return out;
    }

    // True needs both the connection and the statement to succeed; a failed open skips the
    // statement. Each call has its own session, so session settings or temporary tables do not
    // carry over to the next call.
    static bool run(const db::ConnectionParams &p, const QString &sql)
    {
        db::Connection c;
        return c.open(p) && c.execute(sql);
    }

    // PostgreSQL will not drop the database a session is connected to, hence the connection with
    // the server's parameters. IF EXISTS lets a test clear a leftover before creating, and FORCE
    // ends sessions still open on it. The name goes in unquoted, so it must be a plain lower-case
    // identifier. A failed QVERIFY returns from this helper only; the calling test carries on.
    static void dropDatabase(const QString &name)
    {
        db::Connection c;
        QVERIFY(c.open(test::serverParams()));
        QVERIFY(c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
    }

    // Chooses the operation, fills the path and presses OK.
    static void runOption(FrmBack &w, int option, const QString &path)
    {
        // The option has to come first: switching to Option2 empties the path box and switching to
        // Option3 puts the template's path there, so a path typed earlier would be lost.
        w.findChild<QRadioButton *>(QStringLiteral("Option%1").arg(option))->setChecked(true);
        w.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(path);
        w.cmdOK_Click();
    }

    // Fills the connection boxes without touching core::Db(), which stays on its own database. The
    // caller owns the window, and it is never shown; tests reach its controls by object name.
    static std::unique_ptr<FrmBack> windowFor(const db::ConnectionParams &p)
    {
        auto w = std::make_unique<FrmBack>();
        w->setConnectionValues(p.server, p.database, p.login, p.password);
        return w;
    }

private slots:
    // QtTest runs this once before the first test, and a failure here keeps the others from
    // running.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        mainDb = core::Db().params();
        // A user with an empty role code, for the rows of refusals that expect a missing right.
        // The company name set next is the one backupChangeRestoreBringsTheRowBack expects to see
        // again.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NORIGHT', '无权限', '', 1)")));
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = '原来的公司'")));
        // The program reconnects to the account set of the run after a restore.
        core::editLogin().accountSetServer = mainDb.server;
        core::editLogin().accountSetDatabase = mainDb.database;
        core::editLogin().accountSetLogin = mainDb.login;
        core::editLogin().accountSetPassword = mainDb.password;
        asUser(QStringLiteral("ADMIN"));
        // The template backup, as the setup writes it.
        templateBackup = dir.filePath(QStringLiteral("template.backup"));
        QProcess setup;
        // The arguments go to the program as a list, without a shell, so paths with blanks need no
        // quoting. If VT_BIN_DIR does not lead to the program, the wait below fails and prints the
        // process error.
        setup.start(qEnvironmentVariable("VT_BIN_DIR") + QStringLiteral("/vantorra-setup"),
                    {QStringLiteral("--server"), mainDb.server, QStringLiteral("--login"), mainDb.login,
                     QStringLiteral("--template-backup"), templateBackup});
        QVERIFY2(test::waitForExit(setup), qPrintable(setup.errorString()));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
        // Exit code 0 alone would not show that a file was written, and createFromTheTemplate and
        // ownerLoginAskedForOneAction both build databases from it.
        QVERIFY(QFileInfo(templateBackup).size() > 0);
    }

    void opensAsBackupWithAWarning()
    {
        FrmBack w;
        QCOMPARE(w.windowTitle(), QStringLiteral("帐套设置"));
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("Option1"))->isChecked());
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().isEmpty());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblWarn"))->text(), QStringLiteral("警告：\n     必须是管理员才能更改此处设置！"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtPwd"))->echoMode(), QLineEdit::Password);
        // Switching the option rewrites the path box: Option3 suggests the template backup,
        // Option2 clears the box again. Only the end of the path is compared, which leaves the
        // folder open.
        w.findChild<QRadioButton *>(QStringLiteral("Option3"))->setChecked(true);
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().endsWith(admin::templateBackupFileName()));
        w.findChild<QRadioButton *>(QStringLiteral("Option2"))->setChecked(true);
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("Text1"))->text().isEmpty());
    }

    void connectionTest_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("messages");
        // An empty database name means the main database as it is. Success shows in the label
        // alone, so no message is expected; a failure sets the label and also raises one message.
        QTest::newRow("reachable") << QString() << "连接成功！" << 0;
        QTest::newRow("missing database") << "vt_no_such_database" << "连接失败！" << 1;
    }
    void connectionTest()
    {
        QFETCH(QString, database);
        QFETCH(QString, label);
        QFETCH(int, messages);
        db::ConnectionParams p = mainDb;
        if (!database.isEmpty())
            p.database = database;
        auto w = windowFor(p);
        test::MessageRecorder rec;
        w->cmdTest_Click();
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblTestDesc"))->text(), label);
        QCOMPARE(rec.count(), messages);
        // Second half for both rows: with the database name empty the button must ask for input.
        // lastText is used because the missing database row has already recorded a message by now.
        w->findChild<QLineEdit *>(QStringLiteral("txtDatabaseName"))->clear();
        w->cmdTest_Click();
        QCOMPARE(rec.lastText(), QStringLiteral("请输入服务器名称和数据库名称！"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The path is two blanks rather than an empty string, so the row passes only if the window
        // treats blanks as no path.
        QTest::newRow("no path") << "ADMIN" << 1 << "  " << "文件路径不能为空！";
        for (int option = 1; option <= 3; ++option)
            QTest::addRow("no right %d", option) << "NORIGHT" << option << "x.backup"
                                                 << "当前用户没有权限，请联系高级操作员分配权限。";
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(int, option);
        QFETCH(QString, path);
        QFETCH(QString, message);
        asUser(user);
        auto w = windowFor(mainDb);
        test::MessageRecorder rec;
        // A blank path is handed over unchanged. Joined to the temporary folder it would name
        // something and no longer test the empty case.
        runOption(*w, option, path.trimmed().isEmpty() ? path : dir.filePath(path));
        // The whole list is compared, so a refused restore must not ask its question first, and a
        // refused backup must not report a result as well.
        QCOMPARE(rec.texts(), QStringList{message});
        // The login record outlives this test, and the tests after it back up and restore as
        // ADMIN.
        asUser(QStringLiteral("ADMIN"));
    }

    void backupChangeRestoreBringsTheRowBack()
    {
        // The subfolder does not exist yet, so the backup has to create it, and its Chinese name
        // takes a non-ASCII path through to the backup tool.
        const QString file = dir.filePath(QStringLiteral("备份/main.backup"));
        auto w = windowFor(mainDb);
        // Every column of every table and view with its type, and every
        // function with its signature: a restore brings them back exactly.
        const auto structure = [] {
            // core::Db() is asked anew on each call, since the restore between the two calls
            // reconnects the program. System columns (attnum of 0 or less) and dropped columns are
            // left out: they are not part of the structure a dump carries. A failed query gives an
            // empty list.
            QStringList out;
            const auto rs = core::Db().query(QStringLiteral(
                "SELECT c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE n.nspname = 'public' AND a.attnum > 0 AND NOT a.attisdropped "
                "UNION ALL SELECT p.proname || '(' || pg_get_function_arguments(p.oid) || ') ' || "
                "pg_get_function_result(p.oid) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                "WHERE n.nspname = 'public' ORDER BY 1"));
            for (int r = 0; rs && r < rs->recordCount(); ++r)
                out << rs->at(r, 0).toString();
            return out;
        };
        const QStringList before = structure();
        // Shows that the list was really read before it serves as the yardstick: two empty lists
        // would agree with each other. The line picked also has a Chinese column name and an
        // extension type.
        QVERIFY(before.contains(QStringLiteral("vw_expense.提单号 citext")));
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        QCOMPARE(rec.last().icon, ui::Icon::Information);
        QVERIFY(QFileInfo(file).size() > 0);

        // Changed after the backup was taken, so the old name can return only if the restore
        // really replaced the data.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = '改过的公司'")));
        rec.clear();
        runOption(*w, 2, file);
        QCOMPARE(rec.texts().size(), 2); // the question, then the result
        QCOMPARE(rec.texts().last(), QStringLiteral("数据库恢复成功！"));
        // The restore writes a backup of the current database first;
        // restoreRefusedWhenTheSafetyBackupFails covers the case where that cannot be done.
        QVERIFY(QFileInfo(admin::safetyBackupPath(mainDb.database)).size() > 0);
        // The program is connected again, to the restored database.
        QVERIFY(core::IsConnected());
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT cname FROM inf_baseinf")).toString(), QStringLiteral("原来的公司"));
        const QStringList after = structure();
        // Missing lines are gathered so that a failure names them. The size comparison below
        // covers the other direction: with 500 lines before, all of them found again, and 501
        // after, only the size shows the extra one.
        QStringList changed;
        for (const QString &line : before)
            if (!after.contains(line))
                changed << line;
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u'\n')));
        QCOMPARE(after.size(), before.size());
        // The replaced copy, dropped in the background, is gone once that ends.
        admin::PgToolRunner::waitForCleanup();
        // This must follow waitForCleanup, or a drop still running would be counted. The
        // backslashes make the underscores literal, because a bare underscore in LIKE matches any
        // character.
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'vt\\_replaced\\_%'")).toInt(),
                 0);
    }

    // The database's grants as "grantee privilege" lines, PUBLIC included.
    static QStringList databaseGrants(const QString &database)
    {
        db::Connection c;
        if (!c.open(test::serverParams()))
            return {QStringLiteral("<no connection>")};
        // A NULL datacl stands for PostgreSQL's built-in defaults, so acldefault puts them in its
        // place; otherwise a database with untouched grants would seem to have none. Grantee 0 is
        // PUBLIC and has no row in pg_roles, hence the left join and coalesce. Such a database
        // gives "PUBLIC CONNECT" and "PUBLIC TEMPORARY" besides the owner's own lines.
        const auto rs = c.query(QStringLiteral(
                                    "SELECT coalesce(r.rolname, 'PUBLIC') || ' ' || a.privilege_type FROM pg_database d "
                                    "CROSS JOIN LATERAL aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) a "
                                    "LEFT JOIN pg_roles r ON r.oid = a.grantee WHERE d.datname = ? ORDER BY 1"),
                                {database});
        QStringList out;
        for (int r = 0; rs && r < rs->recordCount(); ++r)
            out << rs->at(r, 0).toString();
        return out;
    }

    // What the working login may do in database: connect and read, but
    // neither make a temporary table nor write the version record. A login
    // the setup did not grant cannot connect at all.
    static void checkSetupsGrants(const QString &database, const QString &work, bool workConnects)
    {
        // The stranger's role has to exist on the server beforehand. If it did not, the login
        // would fail for that reason and say nothing about the grants. Roles belong to the whole
        // server, so the one made in restoreKeepsTheSetupsGrants also serves later tests.
        db::ConnectionParams p = test::serverParams(database);
        p.login = QStringLiteral("t_frmback_stranger");
        db::Connection stranger;
        QVERIFY2(!stranger.open(p), qPrintable(database));
        p.login = work;
        db::Connection c;
        QCOMPARE(c.open(p), workConnects);
        if (!workConnects)
            return;
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM inf_user")).isValid());
        // 42501 is PostgreSQL's code for insufficient privilege. Checking it tells a refusal from
        // another failure, such as a missing table or a typing mistake in the statement. The
        // update of the version record assigns a column to itself, so it would change no value
        // even if it were let through.
        QVERIFY(!c.execute(QStringLiteral("CREATE TEMP TABLE bus_accountdetail (accountid text)")));
        QCOMPARE(c.lastError().code, QStringLiteral("42501"));
        QVERIFY(!c.execute(QStringLiteral("UPDATE vt_schema_version SET file = file")));
        QCOMPARE(c.lastError().code, QStringLiteral("42501"));
    }

    void restoreKeepsTheSetupsGrants()
    {
        // CREATE ROLE has no IF NOT EXISTS, hence the block. The role is not dropped at the end,
        // so a later run on the same server finds it already there.
        QVERIFY(run(test::serverParams(), QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_stranger') THEN "
            "CREATE ROLE t_frmback_stranger LOGIN; END IF; END $$")));
        const db::ConnectionParams set = test::freshDatabase(QStringLiteral("_grants"));
        const QString work = set.database + QStringLiteral("_work");
        {
            // The braces end this connection before the window backs up and replaces the database.
            db::Connection c;
            QVERIFY(c.open(set));
            QString why;
            QVERIFY2(schema::grantWorkingRole(c, work, QString(), &why), qPrintable(why));
        }
        const QStringList before = databaseGrants(set.database);
        // The starting point must hold before it can be compared: the working login is admitted by
        // name and PUBLIC is not. Without these two checks, a setup that granted nothing would
        // still equal itself after the restore.
        QVERIFY2(before.contains(work + QStringLiteral(" CONNECT")), qPrintable(before.join(u',')));
        QVERIFY2(!before.join(u',').contains(QStringLiteral("PUBLIC")), qPrintable(before.join(u',')));
        checkSetupsGrants(set.database, work, true);

        auto w = windowFor(set);
        const QString file = dir.filePath(QStringLiteral("grants.backup"));
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        rec.clear();
        runOption(*w, 2, file);
        QCOMPARE(rec.texts().last(), QStringLiteral("数据库恢复成功！"));
        // Both lists are sorted by the query, so comparing them directly also catches a grant that
        // was added, not just one that was lost.
        QCOMPARE(databaseGrants(set.database), before);
        checkSetupsGrants(set.database, work, true);

        // Made from the backup under another name: the working login serves
        // the first account set, so the new database admits its owner only.
        const QString made = set.database + QStringLiteral("_made");
        // Clears what an interrupted run may have left; Option3 refuses a name that already
        // exists.
        dropDatabase(made);
        w->findChild<QLineEdit *>(QStringLiteral("txtDatabaseName"))->setText(made);
        rec.clear();
        runOption(*w, 3, file);
        QCOMPARE(firstLines(rec.texts()), QStringList{QStringLiteral("数据库创建成功！")});
        const QStringList grants = databaseGrants(made);
        QVERIFY2(!grants.join(u',').contains(QStringLiteral("PUBLIC")), qPrintable(grants.join(u',')));
        checkSetupsGrants(made, work, false);
        dropDatabase(made);

        // With the first set gone, a database made from its backup for the
        // account set recorded with that working login admits it with the
        // setup's grants.
        admin::PgToolRunner::waitForCleanup();
        dropDatabase(set.database);
        db::ConnectionParams madeParams = set;
        madeParams.database = made;
        admin::PgToolRunner runner;
        // createDatabase returns an error text, empty on success, so a failure prints its reason
        // here. The last argument is the working login to admit; the owner's login in madeParams
        // does the work.
        QCOMPARE(runner.createDatabase(madeParams, file, work), QString());
        checkSetupsGrants(made, work, true);
        dropDatabase(made);
    }

    // Every right on every object of the database, its columns, functions,
    // schema, the database itself and the default privileges, without the
    // owner's own and the grantor.
    static QString everyRight(const QString &database)
    {
        // Connects to the database itself, because pg_class, pg_proc and most other catalogs read
        // here describe just the current database.
        db::Connection c;
        if (!c.open(test::serverParams(database)))
            return QStringLiteral("<no connection>");
        // The first part lists objects with their owner and access list, the second splits each
        // list into one line per grantee and privilege, such as "relation inf_baseinf
        // t_frmback_reader SELECT". A missing list is replaced by the built-in default, so a
        // function nobody touched shows EXECUTE for PUBLIC, and a revoke that a restore forgets
        // appears as a gained line. Columns without a list of their own are skipped, as they add
        // no rights. A query error is appended to the result, so it cannot pass for an empty list.
        return c.scalar(QStringLiteral(
            "WITH ours AS (SELECT oid FROM pg_namespace WHERE nspname <> 'information_schema' AND nspname !~ '^pg_'),"
            " o (kind, name, owner, acl) AS ("
            " SELECT 'relation', c.oid::regclass::text, c.relowner, coalesce(c.relacl, acldefault('r', c.relowner))"
            "   FROM pg_class c WHERE c.relnamespace IN (SELECT oid FROM ours) AND c.relkind IN ('r', 'p', 'v', 'm', 'S')"
            " UNION ALL SELECT 'column', c.oid::regclass::text || '.' || a.attname, c.relowner, a.attacl"
            "   FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
            "  WHERE c.relnamespace IN (SELECT oid FROM ours) AND a.attacl IS NOT NULL"
            " UNION ALL SELECT 'function', p.oid::regprocedure::text, p.proowner, coalesce(p.proacl, acldefault('f', p.proowner))"
            "   FROM pg_proc p WHERE p.pronamespace IN (SELECT oid FROM ours)"
            " UNION ALL SELECT 'schema', n.nspname, n.nspowner, coalesce(n.nspacl, acldefault('n', n.nspowner))"
            "   FROM pg_namespace n WHERE n.oid IN (SELECT oid FROM ours)"
            " UNION ALL SELECT 'database', d.datname, d.datdba, coalesce(d.datacl, acldefault('d', d.datdba))"
            "   FROM pg_database d WHERE d.datname = current_database()"
            " UNION ALL SELECT 'default ' || d.defaclobjtype::text || ' ' || pg_get_userbyid(d.defaclrole), coalesce(n.nspname, ''),"
            "        d.defaclrole, d.defaclacl"
            "   FROM pg_default_acl d LEFT JOIN pg_namespace n ON n.oid = d.defaclnamespace)"
            "SELECT string_agg(DISTINCT line, E'\\n' ORDER BY line) FROM ("
            " SELECT format('%s %s %s %s%s', o.kind, o.name, coalesce(pg_get_userbyid(nullif(a.grantee, 0)), 'PUBLIC'),"
            "               a.privilege_type, CASE WHEN a.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END) AS line"
            "   FROM o CROSS JOIN LATERAL aclexplode(o.acl) a WHERE a.grantee <> o.owner) x"))
            .toString()
            + c.lastError().message;
    }

    // The rights one list of everyRight has that the other lacks; empty when equal.
    static QString rightsChanged(const QString &before, const QString &after)
    {
        // Compares line by line in both directions: from "a, b" to "b, c" it reports c as gained
        // and a as lost. Each side is cut to 20 lines to keep the output readable. The two
        // headings make the result non-empty whenever the texts differ, which is what callers
        // test.
        if (after == before)
            return {};
        const QStringList b = before.split(u'\n'), a = after.split(u'\n');
        QStringList gained, lost;
        for (const QString &l : a)
            if (!b.contains(l))
                gained << l;
        for (const QString &l : b)
            if (!a.contains(l))
                lost << l;
        return QStringLiteral("gained:\n%1\nlost:\n%2").arg(gained.mid(0, 20).join(u'\n'), lost.mid(0, 20).join(u'\n'));
    }

    // A reporting tool's login, which the setup did not make, reads one
    // table; the working login has the setup's grants. After a restore
    // through the window every role holds exactly the rights it held, right
    // by right; a database made from the backup admits the account set's
    // recorded working login and no other.
    void restoreGivesNoLoginNewRights()
    {
        QVERIFY(run(test::serverParams(), QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_reader') THEN "
            "CREATE ROLE t_frmback_reader LOGIN; END IF; END $$")));
        const db::ConnectionParams set = test::freshDatabase(QStringLiteral("_acl"));
        const QString work = set.database + QStringLiteral("_work");
        {
            db::Connection c;
            QVERIFY(c.open(set));
            QString why;
            QVERIFY2(schema::grantWorkingRole(c, work, QString(), &why), qPrintable(why));
            // One change for each kind of right that everyRight tells apart: database, table,
            // column, function and default privileges. The REVOKE matters as much as the grants,
            // since a function created afresh gives EXECUTE to PUBLIC again. Only one statement
            // holds the %1, and replace() leaves the others as they are, where arg() would warn.
            for (const char *grant : {"GRANT CONNECT, TEMPORARY ON DATABASE %1 TO t_frmback_reader",
                                      "GRANT SELECT ON inf_baseinf TO t_frmback_reader",
                                      "GRANT SELECT (cname) ON inf_user TO t_frmback_reader",
                                      "REVOKE EXECUTE ON FUNCTION vt_set_password(text, text) FROM PUBLIC",
                                      "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO t_frmback_reader"})
                QVERIFY2(c.execute(QString::fromLatin1(grant).replace(QStringLiteral("%1"), set.database)), qPrintable(c.lastError().message));
        }
        const QString before = everyRight(set.database);
        // Makes sure the reader's grant is in the list, so the comparison after the restore has
        // something to lose.
        QVERIFY2(before.contains(QStringLiteral("relation inf_baseinf t_frmback_reader SELECT")), qPrintable(before));

        auto w = windowFor(set);
        const QString file = dir.filePath(QStringLiteral("acl.backup"));
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        rec.clear();
        runOption(*w, 2, file);
        QCOMPARE(rec.texts().last(), QStringLiteral("数据库恢复成功！"));
        const QString changed = rightsChanged(before, everyRight(set.database));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
        // And the reader still only reads.
        db::ConnectionParams p = set;
        // The rights list is checked once more in practice: a real session of the reader can
        // select from its table, and its update is refused for lack of privilege, not for some
        // other error.
        p.login = QStringLiteral("t_frmback_reader");
        {
            db::Connection reader;
            QVERIFY(reader.open(p));
            QVERIFY(reader.scalar(QStringLiteral("SELECT count(*) FROM inf_baseinf")).isValid());
            QVERIFY(!reader.execute(QStringLiteral("UPDATE inf_baseinf SET cname = cname")));
            QCOMPARE(reader.lastError().code, QStringLiteral("42501"));
        }

        // Made from the backup for an account set whose working login is
        // another: the reader's grants in the backup admit it nowhere.
        admin::PgToolRunner::waitForCleanup();
        dropDatabase(set.database);
        const QString made = set.database + QStringLiteral("_made");
        dropDatabase(made);
        db::ConnectionParams madeParams = set;
        madeParams.database = made;
        admin::PgToolRunner runner;
        QCOMPARE(runner.createDatabase(madeParams, file, work), QString());
        // Grantees appear by name on every line, so searching the whole text for the reader covers
        // its table, column, database and default rights at once. The working login must be there,
        // which also rules out an unread list.
        const QString rights = everyRight(made);
        QVERIFY2(!rights.contains(QStringLiteral("t_frmback_reader")), qPrintable(rights));
        QVERIFY2(rights.contains(QStringLiteral("database %1 %2 CONNECT").arg(made, work)), qPrintable(rights));
        p.database = made;
        db::Connection reader;
        QVERIFY(!reader.open(p));
        checkSetupsGrants(made, work, true);
        dropDatabase(made);
    }

    // A backup of an older version restored over an account set of this
    // one, whose reporting login reads one table: the copy is brought up to
    // this structure and every role holds exactly the rights it held, right
    // by right. The update's own grants (the internal schema to every login
    // that connects, the rights of the functions it makes) give no one more.
    // A database made from it gets what one made from a current backup gets.
    void olderBackupRestoredGivesNoLoginNewRights()
    {
        QVERIFY(run(test::serverParams(), QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_reader') THEN "
            "CREATE ROLE t_frmback_reader LOGIN; END IF; END $$")));
        // The older account set: the schema files before the internal
        // schema was given to the working logins.
        constexpr int kOlder = 1250;
        // If the newest schema were not beyond this number, the backup below would not be an older
        // one and the update path would go untested.
        QVERIFY(schema::latestVersion(schema::Stream::Schema) > kOlder);
        const db::ConnectionParams older = test::serverParams(mainDb.database + QStringLiteral("_older"));
        dropDatabase(older.database);
        // template0 is PostgreSQL's unmodified template. Unlike template1 it holds no local
        // additions, and it allows an encoding other than its own.
        QVERIFY(run(test::serverParams(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(older.database)));
        {
            QTemporaryDir files;
            const QString from = qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/db/schema/");
            // The number before the first underscore decides: a file starting with 1250_ is
            // copied, one starting with 1251_ is not. A name without a number there converts to 0
            // and is copied as well.
            for (const QString &name : QDir(from).entryList({QStringLiteral("*.sql")}, QDir::Files))
                if (name.section(u'_', 0, 0).toInt() <= kOlder)
                    QVERIFY(QFile::copy(from + name, files.filePath(name)));
            db::Connection c;
            QVERIFY(c.open(older));
            const schema::UpdateResult r = schema::updateFrom(c, schema::Stream::Schema, files.path());
            // The upper limit proves that the database really stayed behind, and the lower one
            // that files were applied at all; an empty folder must not pass for an older version.
            QVERIFY2(r.ok && r.toVersion > 0 && r.toVersion <= kOlder, qPrintable(r.error));
        }
        const QString file = dir.filePath(QStringLiteral("older.backup"));
        {
            admin::PgToolRunner runner;
            const QString backedUp = runner.backupDatabase(older, file);
            QVERIFY2(backedUp.isEmpty(), qPrintable(backedUp));
        }
        // From here on only the backup file stands for the older version.
        dropDatabase(older.database);

        const db::ConnectionParams set = test::freshDatabase(QStringLiteral("_olderacl"));
        const QString work = set.database + QStringLiteral("_work");
        {
            db::Connection c;
            QVERIFY(c.open(set));
            QString why;
            QVERIFY2(schema::grantWorkingRole(c, work, QString(), &why), qPrintable(why));
            QVERIFY(c.execute(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO t_frmback_reader").arg(set.database)));
            QVERIFY(c.execute(QStringLiteral("GRANT SELECT ON inf_baseinf TO t_frmback_reader")));
        }
        const QString before = everyRight(set.database);
        auto w = windowFor(set);
        test::MessageRecorder rec;
        runOption(*w, 2, file);
        // The result box has to say two things: that the restore worked, and that the backup came
        // from an earlier version.
        QVERIFY2(rec.texts().last().startsWith(QStringLiteral("数据库恢复成功！"))
                     && rec.texts().last().contains(QStringLiteral("备份来自较早的版本")),
                 qPrintable(rec.texts().join(u'\n')));
        {
            db::Connection c;
            QVERIFY(c.open(set));
            // The backup held at most version 1250, so reaching the latest one shows that the
            // restored copy was updated before it was put in place.
            QCOMPARE(schema::currentVersion(c, schema::Stream::Schema), schema::latestVersion(schema::Stream::Schema));
        }
        const QString changed = rightsChanged(before, everyRight(set.database));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));

        // A database made from the older backup gets the setup's grants as
        // one made from a backup of this version does, right by right.
        const QString current = dir.filePath(QStringLiteral("current.backup"));
        {
            admin::PgToolRunner runner;
            QCOMPARE(runner.backupDatabase(set, current), QString());
        }
        admin::PgToolRunner::waitForCleanup();
        dropDatabase(set.database);
        // Through the window, as the account set's working login: the
        // owner's login asked for the one action.
        const auto madeRights = [&](const QString &backup) {
            // Makes a database from the given backup through the window, returns its first message
            // line and its rights as one text, and drops it again. Both calls use the same name,
            // so the results can be compared line by line; the name is replaced by <made> to give
            // the check below a fixed text.
            db::ConnectionParams desk = set;
            desk.database = set.database + QStringLiteral("_made");
            desk.login = work;
            desk.password.clear();
            dropDatabase(desk.database);
            auto w = windowFor(desk);
            // Plays the person at the owner's login dialog and turns down any other dialog.
            // setModalHook hands back the hook that was set before, which is put back once the run
            // is over.
            const auto previous = ui::setModalHook([&](QDialog &d) {
                if (d.objectName() != QLatin1String("frmOwnerLogin"))
                    return int(QDialog::Rejected);
                d.findChild<QLineEdit *>(QStringLiteral("txtOwnerLogin"))->setText(mainDb.login);
                d.findChild<QLineEdit *>(QStringLiteral("txtOwnerPwd"))->setText(mainDb.password);
                return int(QDialog::Accepted);
            });
            test::MessageRecorder said;
            runOption(*w, 3, backup);
            ui::setModalHook(previous);
            // value(0) gives an empty text when nothing was said, so a silent failure shows up in
            // the comparison instead of stopping the program.
            const QString rights = said.texts().value(0).section(u'\n', 0, 0) + u'\n'
                                   + everyRight(desk.database).replace(desk.database, QStringLiteral("<made>"));
            dropDatabase(desk.database);
            return rights;
        };
        const QString fromCurrent = madeRights(current);
        QVERIFY2(fromCurrent.startsWith(QStringLiteral("数据库创建成功！"))
                     && fromCurrent.contains(QStringLiteral("database <made> %1 CONNECT").arg(work)),
                 qPrintable(fromCurrent));
        // The message line is part of both texts, so the two runs must agree on the outcome as
        // well as on each right.
        const QString made = rightsChanged(fromCurrent, madeRights(file));
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }

    // A database the server made (every login may connect) whose table a
    // login was given: after a restore that login still connects, by name
    // now, with no more rights than it had, and no other login connects.
    void restoreKeepsALoginThatCameThroughPublic()
    {
        QVERIFY(run(test::serverParams(), QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_public') THEN "
            "CREATE ROLE t_frmback_public LOGIN; END IF; "
            "IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_stranger') THEN "
            "CREATE ROLE t_frmback_stranger LOGIN; END IF; END $$")));
        const db::ConnectionParams set = test::freshDatabase(QStringLiteral("_public"));
        // Only a table is granted, never CONNECT, so this login can enter solely through PUBLIC.
        // inf_user is chosen because checkSetupsGrants reads that table.
        QVERIFY(run(set, QStringLiteral("GRANT SELECT ON inf_user TO t_frmback_public")));
        QVERIFY(databaseGrants(set.database).join(u',').contains(QStringLiteral("PUBLIC CONNECT")));
        auto w = windowFor(set);
        const QString file = dir.filePath(QStringLiteral("public.backup"));
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        rec.clear();
        runOption(*w, 2, file);
        QCOMPARE(rec.texts().last(), QStringLiteral("数据库恢复成功！"));
        const QStringList grants = databaseGrants(set.database);
        // PUBLIC has lost its entry and the login has CONNECT in its own name. The call below then
        // shows that it gained nothing along the way: the temporary table PUBLIC's default would
        // have allowed is refused.
        QVERIFY2(grants.contains(QStringLiteral("t_frmback_public CONNECT")), qPrintable(grants.join(u',')));
        QVERIFY2(!grants.join(u',').contains(QStringLiteral("PUBLIC")), qPrintable(grants.join(u',')));
        checkSetupsGrants(set.database, QStringLiteral("t_frmback_public"), true);
        db::ConnectionParams p = set;
        p.login = QStringLiteral("t_frmback_public");
        db::Connection c;
        QVERIFY(c.open(p));
        // A query that fails gives an invalid value. inf_role was never granted to this login, so
        // reading it must still fail after the restore.
        QVERIFY(!c.scalar(QStringLiteral("SELECT count(*) FROM inf_role")).isValid());
        c.close();
        admin::PgToolRunner::waitForCleanup();
        dropDatabase(set.database);
    }

    void restoreRefusedWhenTheSafetyBackupFails()
    {
        const QString file = dir.filePath(QStringLiteral("refused.backup"));
        auto w = windowFor(mainDb);
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        // Written after the backup, so finding this name at the end proves that nothing was
        // restored. createFromTheTemplate expects the same name later, so the tests in between
        // must leave the main database's company name alone.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = '不能丢的公司'")));
        // A folder where the safety backup must go: it cannot be written.
        const QString safety = admin::safetyBackupPath(mainDb.database);
        // An earlier restore of the main database has left a file at this path, and mkpath cannot
        // make a folder where a file stands.
        QFile::remove(safety);
        QVERIFY(QDir().mkpath(safety));
        rec.clear();
        runOption(*w, 2, file);
        // Removed before the checks, because a failed check leaves the test at once and the folder
        // would then block the later restores of this database.
        QDir(safety).removeRecursively();
        QCOMPARE(rec.count(), 2);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("恢复前的安全备份失败，数据库未恢复。")), qPrintable(rec.lastText()));
        QVERIFY(!rec.texts().contains(QStringLiteral("数据库恢复成功！")));
        QCOMPARE(companyName(mainDb), QStringLiteral("不能丢的公司"));
    }

    // A desk has the working login only: its backup reads every table, the
    // internal schema's too, and the owner makes a database of it again.
    void workingLoginBacksUp()
    {
        const db::ConnectionParams set = test::freshDatabase(QStringLiteral("_workbackup"));
        const QString work = set.database + QStringLiteral("_work");
        {
            db::Connection c;
            QVERIFY(c.open(set));
            QString why;
            QVERIFY2(schema::grantWorkingRole(c, work, QString(), &why), qPrintable(why));
        }
        QVERIFY(run(set, QStringLiteral("UPDATE inf_baseinf SET cname = '工作登录的备份'")));
        // The same database under the working login: the window backs up with these values, while
        // the owner's remain in set for the steps that need more rights.
        db::ConnectionParams clerk = set;
        clerk.login = work;
        const QString file = dir.filePath(QStringLiteral("working.backup"));
        auto w = windowFor(clerk);
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});

        db::ConnectionParams made = set;
        made.database = set.database + QStringLiteral("_again");
        dropDatabase(made.database);
        admin::PgToolRunner runner;
        // The empty last argument names no working login, so the new database is opened with the
        // owner's values in made.
        QCOMPARE(runner.createDatabase(made, file, QString()), QString());
        QCOMPARE(companyName(made), QStringLiteral("工作登录的备份"));

        // Reading is all it gained there: no write, no call of the schema's own.
        db::Connection c;
        QVERIFY(c.open(clerk));
        QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM vt_internal.settle_check_marks")).isValid());
        QVERIFY(!c.execute(QStringLiteral("DELETE FROM vt_internal.settle_check_marks")));
        QCOMPARE(c.lastError().code, QStringLiteral("42501"));
        // has_function_privilege also counts rights that come through PUBLIC, so 0 means that the
        // login can call none of the internal schema's functions by any route.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM pg_proc WHERE pronamespace = 'vt_internal'::regnamespace "
                                         "AND has_function_privilege(current_user, oid, 'EXECUTE')")).toInt(),
                 0);
        c.close();
        dropDatabase(made.database);
        admin::PgToolRunner::waitForCleanup();
        dropDatabase(set.database);
    }

    // Each row pairs raw output of pg_dump or pg_restore with the text a user should see. No
    // server is involved, so cases that are hard to bring about, such as a full disk, can be
    // covered.
    void failureTexts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("text");
        // The message names the folder, not the file: from /srv/backups/a.backup.part it keeps
        // /srv/backups, as the temporary .part name would mean nothing to the user.
        QTest::newRow("folder not writable")
            << "pg_dump: error: could not open output file \"/srv/backups/a.backup.part\": Permission denied"
            << "无法写入备份文件，请确认文件夹存在且可写、磁盘空间足够：/srv/backups";
        QTest::newRow("login without the right")
            << "pg_dump: error: query failed: ERROR:  permission denied for schema vt_internal"
            << "数据库登录没有执行该操作的权限，操作未完成。";
        QTest::newRow("disk full") << "pg_dump: error: could not write to output file: No space left on device"
                                   << "磁盘空间不足，操作未完成。请清理磁盘后重试。";
        QTest::newRow("damaged") << "pg_restore: error: could not open input file \"/x/y\": did not find magic string"
                                 << "备份文件已损坏、不完整或不是本系统的备份文件，无法使用。";
        // A server that answered and turned the login away is running.
        const QString login = QStringLiteral("数据库登录名或密码不正确，操作未完成。");
        QTest::newRow("owner login unknown")
            << "pg_restore: error: connection to server on socket \"/tmp/pg/.s.PGSQL.5432\" failed: FATAL:  role \"boss\" does not exist"
            << login;
        QTest::newRow("no password given")
            << "pg_restore: error: connection to server at \"db\" (10.0.0.5), port 5432 failed: fe_sendauth: no password supplied"
            << login;
        QTest::newRow("wrong password")
            << "pg_restore: error: connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  password authentication failed for user \"boss\""
            << login;
        // Close to the schema row above, which also says "permission denied", yet it needs another
        // text: here the login was not let into the database at all.
        QTest::newRow("not admitted to the database")
            << "pg_restore: error: connection to server on socket \"/tmp/pg/.s.PGSQL.5432\" failed: FATAL:  permission denied for database \"acct\"\nDETAIL:  User does not have CONNECT privilege."
            << "该登录名无权连接此数据库，操作未完成。";
        // Starts with the same "connection to server on socket" words as the rejected logins
        // above, so those words cannot decide the case. What follows "failed:" does: a FATAL line
        // is an answer from a running server, a missing socket file is not.
        QTest::newRow("server not running")
            << "pg_restore: error: connection to server on socket \"/tmp/pg/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server running locally and accepting connections on that socket?"
            << "无法连接数据库服务器，请确认服务器已启动、网络畅通后重试。";
    }
    void failureTexts()
    {
        QFETCH(QString, lines);
        QFETCH(QString, text);
        QCOMPARE(admin::PgToolRunner::toolFailureText(lines), text);
    }

    void backupTakesTheDatabaseOfTheBoxes()
    {
        // The program stays on its own database; the boxes name another.
        const db::ConnectionParams other = test::freshDatabase(QStringLiteral("_other"));
        // Only this database gets the name, so finding it in the copy made below shows that the
        // backup followed the boxes and not the program's own connection.
        QVERIFY(run(other, QStringLiteral("UPDATE inf_baseinf SET cname = '另一个帐套'")));
        const QString file = dir.filePath(QStringLiteral("other.backup"));
        auto w = windowFor(other);
        test::MessageRecorder rec;
        runOption(*w, 1, file);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        // Made into a new database, the backup holds the other account set.
        db::ConnectionParams made = other;
        made.database = other.database + QStringLiteral("_copy");
        dropDatabase(made.database);
        w->findChild<QLineEdit *>(QStringLiteral("txtDatabaseName"))->setText(made.database);
        rec.clear();
        runOption(*w, 3, file);
        QCOMPARE(firstLines(rec.texts()), QStringList{QStringLiteral("数据库创建成功！")});
        QCOMPARE(companyName(made), QStringLiteral("另一个帐套"));
        dropDatabase(made.database);
        dropDatabase(other.database);
    }

    void createFromTheTemplate_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing") << mainDb.database << "数据库已经存在!";
        // The same database typed in capitals must count as existing too, since unquoted names are
        // folded to lower case by the server.
        QTest::newRow("existing, other case") << mainDb.database.toUpper() << "数据库已经存在!";
        QTest::newRow("new") << "t_tst_frmback_new" << "数据库创建成功！";
        QTest::newRow("not a name") << "x; drop" << "数据库名称无效：x; drop";
    }
    void createFromTheTemplate()
    {
        QFETCH(QString, database);
        QFETCH(QString, message);
        // Runs for each row, so the row that creates this database finds the name free even after
        // an interrupted run.
        dropDatabase(QStringLiteral("t_tst_frmback_new"));
        db::ConnectionParams p = mainDb;
        p.database = database;
        auto w = windowFor(p);
        w->findChild<QRadioButton *>(QStringLiteral("Option3"))->setChecked(true);
        test::MessageRecorder rec;
        runOption(*w, 3, templateBackup);
        QCOMPARE(firstLines(rec.texts()), QStringList{message});
        if (message == QStringLiteral("数据库创建成功！")) {
            // The box says how the new database becomes an account set: the
            // row held the owner, so it admits no working login, and a
            // desk cannot record it with --record-only before the setup
            // gives it one.
            QVERIFY2(rec.lastText().contains(QStringLiteral("尚未录入任何工作站的帐套"))
                         && rec.lastText().contains(QStringLiteral("不能用 --record-only 录入"))
                         && rec.lastText().contains(QStringLiteral("为它建立工作登录名")),
                     qPrintable(rec.lastText()));
            db::Connection c;
            QVERIFY(c.open(p));
            // The template brings its first user along, so one can sign in to the new account set.
            QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM inf_user WHERE userid = 'ADMIN'")).toInt(), 1);
            c.close();
            dropDatabase(database);
        }
        // The existing database was left alone.
        QCOMPARE(companyName(mainDb), QStringLiteral("不能丢的公司"));
    }

    void ownerLoginAskedForOneAction_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("create, owner signs in") << 3 << true << "数据库创建成功！";
        // An empty message stands for a cancelled login dialog, after which no result may be
        // shown.
        QTest::newRow("create, cancelled") << 3 << false << "";
        QTest::newRow("restore, owner signs in") << 2 << true << "数据库恢复成功！";
        QTest::newRow("restore, cancelled") << 2 << false << "";
    }
    void ownerLoginAskedForOneAction()
    {
        QFETCH(int, option);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        // The account set's working login: it may read and write, not
        // replace or create databases.
        QVERIFY(run(test::serverParams(), QStringLiteral(
            "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_frmback_clerk') THEN "
            "CREATE ROLE t_frmback_clerk LOGIN; END IF; END $$")));
        const QString target = QStringLiteral("t_tst_frmback_owner");
        dropDatabase(target);
        db::ConnectionParams clerk = mainDb;
        clerk.login = QStringLiteral("t_frmback_clerk");
        clerk.password = QStringLiteral("clerk-secret");
        clerk.database = target;
        // A restore replaces an existing database, so the owner makes one first. The block keeps
        // that window and its recorder apart from the ones under test, so its success message does
        // not end up in their list.
        if (option == 2) {
            // A database to replace, made from the template by the owner.
            auto owner = windowFor(db::ConnectionParams{mainDb.server, target, mainDb.login, mainDb.password});
            test::MessageRecorder made;
            runOption(*owner, 3, templateBackup);
            QCOMPARE(firstLines(made.texts()), QStringList{QStringLiteral("数据库创建成功！")});
        }
        auto w = windowFor(clerk);
        int asked = 0;
        QString info;
        const auto previous = ui::setModalHook([&](QDialog &d) {
            if (d.objectName() != QLatin1String("frmOwnerLogin"))
                return int(QDialog::Rejected);
            ++asked;
            // The text is copied while the dialog is open, because the dialog may be gone by the
            // time it is checked.
            info = d.findChild<QLabel *>(QStringLiteral("lblOwnerInfo"))->text();
            // The boxes are filled in the cancelled rows as well, so those rows also show that a
            // login typed and then cancelled is not used.
            d.findChild<QLineEdit *>(QStringLiteral("txtOwnerLogin"))->setText(mainDb.login);
            d.findChild<QLineEdit *>(QStringLiteral("txtOwnerPwd"))->setText(mainDb.password);
            return answer ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        test::MessageRecorder rec;
        if (option == 2)
            rec.queueAnswer(ui::Answer::Yes);
        runOption(*w, option, templateBackup);
        // The hook holds references to asked and info, so it must not stay in place after this
        // test returns.
        ui::setModalHook(previous);
        // Signing in once has to cover the whole action, although a restore or a creation takes
        // several steps on the server.
        QCOMPARE(asked, 1);
        QVERIFY2(info.contains(QStringLiteral("不会被保存")), qPrintable(info));
        if (message.isEmpty())
            QCOMPARE(rec.texts().size(), option == 2 ? 1 : 0); // only the restore's question
        else
            QCOMPARE(rec.texts().last().section(u'\n', 0, 0), message);
        // A database made for the row's working login: a desk records it with that login.
        if (option == 3 && answer)
            QVERIFY2(rec.texts().last().contains(QStringLiteral("工作登录名 t_frmback_clerk"))
                         && rec.texts().last().contains(QStringLiteral("--record-only")),
                     qPrintable(rec.texts().last()));
        // The boxes keep the account set's login; the owner's is gone.
        QCOMPARE(w->boxValues().login, clerk.login);
        QCOMPARE(w->boxValues().password, clerk.password);
        db::Connection c;
        QVERIFY(c.open(test::serverParams()));
        // The expected count follows from where each row started. Creating gives 1 when the owner
        // signs in and 0 when cancelled; a restore gives 1 either way, because its database was
        // there from the start.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {target}).toInt(),
                 (answer || option == 2) ? 1 : 0);
        c.close();
        dropDatabase(target);
    }

    void damagedBackupIsNamedAndChangesNothing_data()
    {
        QTest::addColumn<int>("keep"); // bytes of a good backup kept; -1: not a backup at all
        QTest::newRow("not a backup") << -1;
        QTest::newRow("cut in its header") << 40;
        QTest::newRow("cut in its data") << -2; // the table of contents whole, the data cut
    }
    void damagedBackupIsNamedAndChangesNothing()
    {
        QFETCH(int, keep);
        const QString good = dir.filePath(QStringLiteral("good.backup"));
        auto w = windowFor(mainDb);
        test::MessageRecorder rec;
        runOption(*w, 1, good);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        in.close();
        if (keep == -1)
            bytes = "not a backup at all\n";
        else if (keep == -2)
            bytes.chop(bytes.size() / 3);
        else
            bytes.truncate(keep);
        const QString damaged = dir.filePath(QStringLiteral("damaged.backup"));
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        // Differs from the name in the backup, so a restore that got through in part or in full
        // would show in the last comparison.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_baseinf SET cname = '损坏前的公司'")));
        rec.clear();
        runOption(*w, 2, damaged);
        QVERIFY(!rec.texts().contains(QStringLiteral("数据库恢复成功！")));
        // The last message, because the restore's question comes before it.
        const ui::Message shown = rec.messages().last();
        QVERIFY2(shown.text.startsWith(QStringLiteral("备份文件已损坏、不完整或不是本系统的备份文件")), qPrintable(shown.text));
        QVERIFY2(shown.text.endsWith(QStringLiteral("数据库未作任何改动。")), qPrintable(shown.text));
        // Compared without regard to case: neither the tool's name nor its error words may reach
        // the main text of the box.
        for (const char *raw : {"pg_restore", "退出码", "error", "archive"})
            QVERIFY2(!shown.text.contains(QLatin1String(raw), Qt::CaseInsensitive), qPrintable(shown.text));
        // The program's own words stay behind the details button.
        QVERIFY2(shown.detail.contains(QStringLiteral("pg_restore")), qPrintable(shown.detail));
        // A failed restore must also leave the program with a working connection, not just the
        // data unchanged.
        QVERIFY(core::IsConnected());
        QCOMPARE(companyName(mainDb), QStringLiteral("损坏前的公司"));
    }

    void aFailedCreateLeavesNoDatabase()
    {
        const QString garbage = dir.filePath(QStringLiteral("garbage.backup"));
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a backup at all");
        f.close();
        db::ConnectionParams p = mainDb;
        p.database = QStringLiteral("t_tst_frmback_garbage");
        // With the name cleared first, a database found at the end could only come from the failed
        // attempt.
        dropDatabase(p.database);
        auto w = windowFor(p);
        test::MessageRecorder rec;
        runOption(*w, 3, garbage);
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("备份文件已损坏、不完整或不是本系统的备份文件，无法恢复。数据库未创建。"));
        db::Connection c;
        QVERIFY(c.open(test::serverParams()));
        // The query returns no row when the database does not exist, which gives an invalid value.
        QVERIFY(!c.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {p.database}).isValid());
    }
};

// The class is declared in a .cpp file, so the code moc generates for its signals and slots has to
// be included here; without it the program would not link.
VT_TEST_MAIN(TstFrmBack)
#include "tst_frmback.moc"
