// A session as an office meets it: a working login that does not own the
// database, a database of another program version, a server that ends the
// session, rights withdrawn while the program runs.
#include "tests/support/TestMain.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/core/Session.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "db/SchemaUpdater.h"
#include "platform/auth/PasswordHash.h"
#include "platform/localstore/AccountSetFile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;

namespace {
// Ends every session of the database but the caller's, as a server
// restart does.
bool sessionEndAll(db::Connection &admin, const QString &database)
{
    // The second argument makes pg_terminate_backend wait up to 5000 ms for a session to end, so
    // the caller does not go on while one is still closing. Leaving out pg_backend_pid() keeps the
    // calling connection alive. The result tells only whether the statement ran; the answer for a
    // single session is not read.
    return admin.execute(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                        "WHERE datname = ? AND pid <> pg_backend_pid()"),
                         {database});
}
} // namespace

// The test functions share one database, made in initTestCase(), with two users: wang holds role 1
// and li holds role 7. The program signs in through its own login window, while admin changes and
// checks the database from outside. A test that alters shared rows puts them back with a
// qScopeGuard, because a failing QVERIFY returns at once and the tests after it would meet the
// altered state.
class TstSession : public QObject {
    Q_OBJECT
    db::ConnectionParams owner;
    // Same server and database as owner; only the login differs, named after the database with
    // "_work" added.
    db::ConnectionParams working;
    // Stays open between tests as the owner, so the server counts it as one more signed-in
    // session. A test that needs the database to itself must close it, and must open it again for
    // the tests that follow.
    db::Connection admin;
    // Set by the loggedIn signal. As a QPointer it turns null by itself when the window is
    // deleted, so no stale window is handed out.
    QPointer<QWidget> lastMain;
    // No message box may block the run; the tests look at their own.
    std::unique_ptr<test::MessageRecorder> background;

    // Replaces the whole list of account sets, named 帐套1, 帐套2 and so on in the order given. A
    // defaultIndex outside the list leaves no set marked as default. A failed QVERIFY2 here marks
    // the test as failed but returns only from this helper, so the calling test still runs on.
    void writeAccountSets(const QList<db::ConnectionParams> &list, int defaultIndex = 0)
    {
        QList<localstore::AccountSet> sets;
        for (int i = 0; i < list.size(); ++i) {
            localstore::AccountSet s;
            s.name = QStringLiteral("帐套%1").arg(i + 1);
            s.server = list[i].server;
            s.database = list[i].database;
            s.login = list[i].login;
            s.isDefault = i == defaultIndex;
            sets << s;
        }
        QString why;
        QVERIFY2(localstore::AccountSetFile(core::login().accountSetFile).replaceAll(sets, &why), qPrintable(why));
    }

    // Signs in through the login window; the main window, or null when the
    // login window stayed open.
    QWidget *signIn(const QString &user, const QString &password)
    {
        // The window gets no parent and is not deleted here; cleanup() clears the top-level
        // windows after the test. The account sets must be written before this, as they decide
        // which database is signed in to.
        auto *w = new core::FrmLogin();
        w->show();
        w->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(user);
        w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(password);
        // Cleared before the click, so that a refused login yields null and not the window of an
        // earlier sign-in.
        lastMain = nullptr;
        connect(w, &core::FrmLogin::loggedIn, this, [this](QWidget *m) { lastMain = m; });
        // click() runs the connected slots before it returns. The processEvents() after it lets
        // queued work finish before the result is read.
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QCoreApplication::processEvents();
        return lastMain;
    }

    // Adds only the record of a version, with a made-up file name; the structure stays as it is.
    bool addVersionRow(int version)
    {
        return admin.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES ('schema', ?, 'later.sql')"),
                             {version});
    }

private slots:
    // Runs once, before the first test. The working role is granted by the owner's connection, so
    // admin must be open by then.
    void initTestCase()
    {
        // The main window comes in two steps: the factory builds the bare frame, then the second
        // function loads it for the user who signed in. The static_cast holds because the factory
        // makes nothing but MDIFrmMain.
        core::setMainWindowFactory([] { return new mainwindow::MDIFrmMain(mainwindow::MDIFrmMain::FrameOnly{}); },
                                   [](QWidget *w) { static_cast<mainwindow::MDIFrmMain *>(w)->loadForUser(); });
        // Replaces the exit handler with one that does nothing, so that an exit requested through
        // it cannot end the test run.
        core::setExitHandler([] {});
        background = std::make_unique<test::MessageRecorder>();
        owner = test::freshDatabase();
        QVERIFY(!owner.server.isEmpty());
        QVERIFY(admin.open(owner));
        QString why;
        working = owner;
        working.login = owner.database + QStringLiteral("_work");
        QVERIFY2(schema::grantWorkingRole(admin, working.login, QString(), &why), qPrintable(why));
        // One hash serves both users, so wang and li sign in with the same password.
        const QString h = auth::hashPassword(QStringLiteral("Secret1"));
        // Role 7 holds a single right row: item 00210020 with the commands F3 and N0.
        // loginReadsRightsAfresh() takes N0 away and expects F3 to stay.
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (7, '查询', 1)")));
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES "
                                             "(7, '00210020', ';F3;N0', 1)")));
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_user (userid, cname, password, rolecode, nullity) VALUES"
                                             " ('wang', '王操作', ?, '1;', 1), ('li', '李查询', ?, '7;', 1)"),
                              {h, h}));
        // The same path is used by writeAccountSets(). It must be set before the first test writes
        // its sets.
        core::editLogin().accountSetFile = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Server-Link.db"));
    }

    // Runs after each test function and after each data row. The windows go first, while the
    // connection they may still use exists; then the connection is dropped, so the next sign-in
    // starts without one. loginReadsRightsAfresh() also calls it directly to sign out halfway.
    void cleanup()
    {
        test::deleteTopLevelWindows();
        core::editLogin().connection.reset();
    }

    void workingLoginReachesMainWindow()
    {
        writeAccountSets({working});
        test::MessageRecorder rec;
        QWidget *main = signIn(QStringLiteral("wang"), QStringLiteral("Secret1"));
        QVERIFY2(main, qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(core::Db().params().login, working.login);
        auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(main);
        QVERIFY(frame);
        QVERIFY(!frame->menuItemTexts().isEmpty());
        // Reloads with the working login's rights; a right missing from the grant would show up as
        // a message in rec.
        frame->ComboState_Change();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        // Reads and writes, but never changes the structure.
        QVERIFY(core::Db().execute(QStringLiteral("UPDATE inf_user SET email = ? WHERE userid = 'wang'"), {QStringLiteral("w@x.cn")}));
        QVERIFY(!core::Db().execute(QStringLiteral("CREATE TABLE t_intruder (n integer)")));
        // 42501 is PostgreSQL's code for insufficient privilege. Checking it proves that the
        // CREATE TABLE failed for want of rights and not through a lost connection or a mistake in
        // the statement.
        QCOMPARE(core::Db().lastError().code, QStringLiteral("42501"));
    }

    void databaseAheadIsRefused_data()
    {
        // The owner has the rights to change the structure, the working login has not; both must
        // be refused with the same text.
        QTest::addColumn<bool>("asOwner");
        QTest::newRow("owner") << true;
        QTest::newRow("working login") << false;
    }
    void databaseAheadIsRefused()
    {
        QFETCH(bool, asOwner);
        const int latest = schema::latestVersion(schema::Stream::Schema);
        QVERIFY(addVersionRow(latest + 1));
        // Made right after the insert, so the row goes on every way out. A row left behind would
        // make the later sign-ins fail, since the database would still look newer than the
        // program.
        const auto undo = qScopeGuard([&] { admin.execute(QStringLiteral("DELETE FROM vt_schema_version WHERE version = ?"), {latest + 1}); });
        writeAccountSets({asOwner ? owner : working});
        test::MessageRecorder rec;
        QVERIFY(!signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("连接数据库失败！！！\n") + schema::newerDatabaseText(latest + 1, latest));
        // Nothing was applied or recorded over it.
        QCOMPARE(admin.scalar(QStringLiteral("SELECT max(version) FROM vt_schema_version")).toInt(), latest + 1);
        // Calls the updater directly, without the login window: it must refuse by itself and give
        // the same explanation. If the newest known version were 12, the row would say 13 and both
        // texts would name 13 and 12.
        const auto r = schema::update(admin);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, schema::newerDatabaseText(latest + 1, latest));
    }

    void databaseBehindNeedsAdministrator()
    {
        // Makes the database look one step old by removing the record of the latest version, while
        // the structure itself stays. The file name is read first, because the guard needs it to
        // put the same row back.
        const int latest = schema::latestVersion(schema::Stream::Schema);
        const QString file = admin.scalar(QStringLiteral("SELECT file FROM vt_schema_version WHERE stream = 'schema' AND version = ?"),
                                          {latest}).toString();
        QVERIFY(!file.isEmpty());
        QVERIFY(admin.execute(QStringLiteral("DELETE FROM vt_schema_version WHERE stream = 'schema' AND version = ?"), {latest}));
        const auto undo = qScopeGuard([&] {
            admin.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES ('schema', ?, ?)"),
                          {latest, file});
        });
        // Read after the delete, so it is the version the login will find. Taking it from the
        // database avoids assuming that version numbers follow each other without gaps.
        const int before = schema::currentVersion(admin, schema::Stream::Schema);
        writeAccountSets({working});
        test::MessageRecorder rec;
        QVERIFY(!signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("连接数据库失败！！！\n") + schema::needsAdministratorText(before, latest));
    }

    // The owner's login would upgrade the structure, but another desk is
    // signed in (this test's own owner connection): it is named and nothing
    // is applied.
    void databaseBehindWithDesksSignedInIsNotUpgraded()
    {
        const int latest = schema::latestVersion(schema::Stream::Schema);
        const QString file = admin.scalar(QStringLiteral("SELECT file FROM vt_schema_version WHERE stream = 'schema' AND version = ?"),
                                          {latest}).toString();
        QVERIFY(!file.isEmpty());
        QVERIFY(admin.execute(QStringLiteral("DELETE FROM vt_schema_version WHERE stream = 'schema' AND version = ?"), {latest}));
        // Should the login upgrade after all, the row is already back when the guard runs; ON
        // CONFLICT DO NOTHING then passes over the duplicate.
        const auto undo = qScopeGuard([&] {
            admin.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES ('schema', ?, ?) "
                                         "ON CONFLICT DO NOTHING"),
                          {latest, file});
        });
        const int before = schema::currentVersion(admin, schema::Stream::Schema);
        writeAccountSets({owner});
        test::MessageRecorder rec;
        QVERIFY(!signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QCOMPARE(rec.count(), 1);
        const QString said = rec.lastText();
        // Only three parts of the text are checked: the two versions, the login name of the desk
        // that stands in the way, and the request to leave the old program. The desk named is
        // admin, which signed in as owner.
        QVERIFY2(said.contains(QStringLiteral("数据库结构需要从 %1 升级到 %2").arg(before).arg(latest))
                     && said.contains(QStringLiteral("登录名 %1，").arg(owner.login)) && said.contains(QStringLiteral("退出旧版程序")),
                 qPrintable(said));
        // The version has not moved, so the refusal came before anything was recorded.
        QCOMPARE(schema::currentVersion(admin, schema::Stream::Schema), before);
    }

    // The owner's login upgrades a database no other desk is signed in to,
    // and what the upgrade's files said for the administrator is shown once
    // he is in (here a notice raised as the version is recorded).
    void upgradeAtLoginSaysItsNotices()
    {
        const int latest = schema::latestVersion(schema::Stream::Schema);
        const QString file = admin.scalar(QStringLiteral("SELECT file FROM vt_schema_version WHERE stream = 'schema' AND version = ?"),
                                          {latest}).toString();
        QVERIFY(!file.isEmpty());
        QVERIFY(admin.execute(QStringLiteral(
            "CREATE FUNCTION t_say_version() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE NOTICE '发票 FP-OLD（付款单位 甲）由旧版本保存，没有币种'; RETURN NEW; END $$")));
        // The trigger fires when a version row is inserted, which puts the notice inside the
        // upgrade itself. The delete below does not fire it.
        QVERIFY(admin.execute(QStringLiteral("CREATE TRIGGER t_say_version AFTER INSERT ON vt_schema_version "
                                             "FOR EACH ROW EXECUTE FUNCTION t_say_version()")));
        QVERIFY(admin.execute(QStringLiteral("DELETE FROM vt_schema_version WHERE stream = 'schema' AND version = ?"), {latest}));
        const int before = schema::currentVersion(admin, schema::Stream::Schema);
        // The order matters. admin may still be closed if the test failed early, so it is opened
        // first. The trigger goes before the function, which PostgreSQL will not drop while a
        // trigger depends on it, and before the insert, which would otherwise raise the notice
        // again.
        const auto undo = qScopeGuard([&] {
            if (!admin.isOpen())
                admin.open(owner);
            admin.execute(QStringLiteral("DROP TRIGGER IF EXISTS t_say_version ON vt_schema_version"));
            admin.execute(QStringLiteral("DROP FUNCTION IF EXISTS t_say_version()"));
            admin.execute(QStringLiteral("INSERT INTO vt_schema_version (stream, version, file) VALUES ('schema', ?, ?) "
                                         "ON CONFLICT DO NOTHING"),
                          {latest, file});
        });
        // No other desk: this test's own connection signs out too.
        admin.close();
        writeAccountSets({owner});
        test::MessageRecorder rec;
        QWidget *main = signIn(QStringLiteral("wang"), QStringLiteral("Secret1"));
        QVERIFY2(main, qPrintable(rec.texts().join(QLatin1Char('\n'))));
        // Exactly one box, and the main window is there as well: the notice informs the
        // administrator without stopping the login.
        QCOMPARE(rec.count(), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("数据库结构已从 %1 升级到 %2，升级时说明如下，请管理员核对：\n"
                                                "发票 FP-OLD（付款单位 甲）由旧版本保存，没有币种")
                                     .arg(before)
                                     .arg(latest));
        // Opened again to check the recorded version, and because the following tests expect admin
        // to be open.
        QVERIFY(admin.open(owner));
        QCOMPARE(schema::currentVersion(admin, schema::Stream::Schema), latest);
    }

    void listReloadAfterServerEndedSession()
    {
        writeAccountSets({working});
        auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QVERIFY(frame);
        test::MessageRecorder rec;
        QVERIFY(sessionEndAll(admin, owner.database));
        // The program still takes itself for connected, since it has sent nothing since the server
        // ended the session. The reload below is the first to meet the dead connection, and must
        // recover without a message.
        QVERIFY(core::IsConnected());
        frame->ComboState_Change();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(core::Db().scalar(QStringLiteral("SELECT cname FROM inf_user WHERE userid = ?"), {QStringLiteral("wang")}).toString(),
                 QStringLiteral("王操作"));
        QVERIFY(admin.isOpen());
    }

    void serverAwayGivesOneClearMessage()
    {
        writeAccountSets({working});
        auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QVERIFY(frame);
        // The database goes away under the program, then comes back.
        db::Connection maintenance;
        // A separate connection, because PostgreSQL does not rename a database from a session
        // inside it, nor while other sessions are connected to it. That is also why the sessions
        // are ended and admin is closed before the rename.
        QVERIFY(maintenance.open(test::serverParams()));
        const QString away = owner.database + QStringLiteral("_away");
        // Clears away what an aborted earlier run may have left, as the rename fails if the name
        // is taken.
        QVERIFY(maintenance.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(away)));
        QVERIFY(sessionEndAll(maintenance, owner.database));
        admin.close();
        // True while the database bears the other name. The guard renames it back only then, and
        // opens admin afterwards in either case, since the database must have its own name for
        // that. Being declared after maintenance, the guard runs while that connection still
        // exists.
        bool renamed = false;
        const auto comeBack = qScopeGuard([&] {
            if (renamed)
                maintenance.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(away, owner.database));
            admin.open(owner);
        });
        renamed = maintenance.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(owner.database, away));
        QVERIFY2(renamed, qPrintable(maintenance.lastError().message));
        {
            // This recorder ends with its block, so the one made after the database is back starts
            // empty.
            test::MessageRecorder rec;
            frame->ComboState_Change();
            QCOMPARE(rec.count(), 1);
            QVERIFY2(rec.lastText().contains(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
        }
        QVERIFY(maintenance.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(away, owner.database)));
        // Cleared only once the rename back has succeeded; if it fails, the guard tries once more.
        renamed = false;
        test::MessageRecorder rec;
        frame->ComboState_Change();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
    }

    void loginReadsRightsAfresh()
    {
        writeAccountSets({owner});
        QVERIFY(signIn(QStringLiteral("li"), QStringLiteral("Secret1")));
        QVERIFY(core::HasCmdRight(QStringLiteral("00210020"), QStringLiteral("N0")));
        // Withdrawn at another desk: it holds until the next login at the latest.
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_role_mode SET cmdcode = ';F3' WHERE rolecodeid = 7")));
        const auto undo = qScopeGuard([&] { admin.execute(QStringLiteral("UPDATE inf_role_mode SET cmdcode = ';F3;N0' WHERE rolecodeid = 7")); });
        // Signs out in the middle of the test, so that the second sign-in has to read the rights
        // from the database again.
        cleanup();
        QVERIFY(signIn(QStringLiteral("li"), QStringLiteral("Secret1")));
        test::MessageRecorder rec;
        QVERIFY(!core::HasCmdRight(QStringLiteral("00210020"), QStringLiteral("N0")));
        QVERIFY(core::HasCmdRight(QStringLiteral("00210020"), QStringLiteral("F3")));
    }

    void disabledUserLosesMenus()
    {
        writeAccountSets({owner});
        auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QVERIFY(frame);
        QVERIFY(!frame->menuItemTexts().isEmpty());
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_user SET nullity = 0 WHERE userid = 'wang'")));
        const auto undo = qScopeGuard([&] { admin.execute(QStringLiteral("UPDATE inf_user SET nullity = 1 WHERE userid = 'wang'")); });
        // Drops the rights already read for wang, who is still signed in. Without it the answers
        // below could come from the time before the user was disabled.
        core::ResetRightsCache();
        test::MessageRecorder rec;
        // A second window is built for the same user and checked straight after construction: no
        // menus, and an empty tree.
        mainwindow::MDIFrmMain again;
        QVERIFY(again.menuItemTexts().isEmpty());
        QVERIFY(again.treeKeys().isEmpty());
        QVERIFY(!core::HasCmdRight(QStringLiteral("00210020"), QStringLiteral("F")));
    }

    void mainWindowWithoutConnection()
    {
        // Sets up a user without a connection, a state the login window does not produce here. The
        // main window must come up empty and report the closed connection.
        core::editLogin().connection.reset();
        core::editLogin().userId = QStringLiteral("wang");
        test::MessageRecorder rec;
        mainwindow::MDIFrmMain w;
        QVERIFY(w.menuItemTexts().isEmpty());
        QVERIFY(rec.texts().contains(QStringLiteral("数据库连接未打开")));
    }

    void databaseErrorAtCheckShowsOneBox()
    {
        writeAccountSets({working});
        // The login can still connect but cannot read the users. The failure therefore falls in
        // the user check and carries that step's heading, not the one for a failed connection.
        QVERIFY(admin.execute(QStringLiteral("REVOKE SELECT ON inf_user FROM %1").arg(working.login)));
        const auto undo = qScopeGuard([&] { admin.execute(QStringLiteral("GRANT SELECT ON inf_user TO %1").arg(working.login)); });
        test::MessageRecorder rec;
        QVERIFY(!signIn(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("用户信息验证未通过！\n")), qPrintable(rec.lastText()));
        // Longer than the heading alone, so a reason must follow it.
        QVERIFY(rec.lastText().size() > QStringLiteral("用户信息验证未通过！\n").size());
    }

    void unknownUserCostsAHashCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("wrong password") << "wang";
        QTest::newRow("unknown user") << "nobody";
    }
    void unknownUserCostsAHashCheck()
    {
        QFETCH(QString, user);
        writeAccountSets({owner});
        // The counter runs on through the whole program, so only the difference counts. A wrong
        // password and an unknown name must both cost one slow check and give the same text;
        // neither the answer nor its delay then tells which names exist.
        const int before = auth::slowCheckCount();
        test::MessageRecorder rec;
        QVERIFY(!signIn(user, QStringLiteral("Wrong")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("用户信息不对！\n")});
        QCOMPARE(auth::slowCheckCount() - before, 1);
    }

    void comboOffersTheAccountSets()
    {
        // Index 1 makes the second set, 帐套2 with the working login, the default. Choosing index 0
        // afterwards must lead to the owner's login, which shows that the choice in the list wins
        // over the default.
        writeAccountSets({owner, working}, 1);
        // Does the steps of signIn() by hand, because the set has to be chosen between showing the
        // window and pressing the button.
        QPointer<core::FrmLogin> w = new core::FrmLogin();
        w->show();
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("CboZT"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QStringLiteral("帐套2"));
        // The set chosen in the list is the one signed in to.
        combo->setCurrentIndex(0);
        w->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("wang"));
        w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("Secret1"));
        test::MessageRecorder rec;
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
        QCOMPARE(core::Db().params().login, owner.login);
    }
};

VT_TEST_MAIN(TstSession)
#include "tst_session.moc"
