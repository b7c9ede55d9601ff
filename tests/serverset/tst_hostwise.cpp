// Hostwise: the login of the server-link file shown trimmed, the password
// never shown back, saved intact, tested exactly as it would be saved.
#include "tests/support/TestMain.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "serverset/FrmServerInfo.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using localstore::ServerLink;
using localstore::ServerLinkFile;
using serverset::FrmServerInfo;

// Exercises the Hostwise window against real link files in a temporary folder, without calling
// show on it. A typical test writes a file with newLinkFile, starts a MessageRecorder, builds
// FrmServerInfo on the path, fills the boxes and calls the click handler directly. The outcome is
// then read from the recorder and, through stored, from the file itself. The recorder has to exist
// before the window, since opening a bad file already reports. Functions ending in _data feed the
// rows of the test with the same name, wherever it stands in the class.
class TstHostwise : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Filled once by initTestCase, which QtTest runs before the data functions, so
    // connectionTest_data can already use server.login in its rows.
    db::ConnectionParams server;
    // Shared by the tests and their rows because dir lasts for the whole run; a number used twice
    // would bring back an earlier row's file.
    int fileNo = 0;

    // Counts up before naming, so the first number is 1. A failed write is logged and the path
    // returned all the same, because QVERIFY contains a plain return and cannot stand in a
    // function that returns a value.
    QString newLinkFile(const ServerLink &link)
    {
        const QString path = dir.filePath(QStringLiteral("Server-Link-%1").arg(++fileNo));
        QString why;
        if (!ServerLinkFile(path).write(link, &why))
            qWarning() << why;
        return path;
    }

    // An unreadable file comes back as a link whose login holds the reason, so comparing the login
    // fails with that reason in the output. The password is empty in that case, so a test
    // expecting an empty password must compare the login too, as clearingTheStoredPassword does.
    static ServerLink stored(const QString &path)
    {
        QString why;
        const auto link = ServerLinkFile(path).read(&why);
        return link.value_or(ServerLink{QStringLiteral("<unreadable: %1>").arg(why), {}, {}, {}});
    }

    // Finds the box by object name, so the names used in the tests must match those set in the
    // window. findChild gives null for an unknown name, and the callers use the result directly.
    static QLineEdit *box(FrmServerInfo &w, const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); }

private slots:
    // A failed check here makes QtTest skip the test functions, which would have no folder or no
    // server to work with.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        server = test::serverParams();
        QVERIFY(!server.server.isEmpty());
    }

    void opening_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shownUser");
        QTest::newRow("plain") << "clerk" << "secret" << "clerk";
        // The blanks are in the file itself: the window must trim the login as it shows it, not
        // just as it saves it.
        QTest::newRow("blanks around") << "  clerk  " << " secret " << "clerk";
        QTest::newRow("no password") << "clerk" << "" << "clerk";
    }

    void opening()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, shownUser);
        test::MessageRecorder messages;
        FrmServerInfo w(newLinkFile({login, password, server.server, QStringLiteral("vt_db")}));
        QCOMPARE(w.windowTitle(), QStringLiteral("数据库服务器"));
        QCOMPARE(box(w, "TxtUser")->text(), shownUser);
        QCOMPARE(box(w, "TxtPwd")->text(), QString());
        QCOMPARE(box(w, "TxtPwd")->echoMode(), QLineEdit::Password);
        // Compares two booleans: a placeholder appears exactly when a password is stored. For
        // "secret" both sides are false, for the empty password both are true.
        QCOMPARE(box(w, "TxtPwd")->placeholderText().isEmpty(), password.isEmpty());
        // The second half is needed for the row without a password: every string contains the
        // empty string, so the first half is false there and the test would fail.
        QVERIFY(!box(w, "TxtPwd")->placeholderText().contains(password.trimmed()) || password.isEmpty());
        QVERIFY(messages.isEmpty());
    }

    void saving_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("storedPassword");
        QTest::newRow("trimmed") << "  bob  " << "  pw  " << "bob" << "pw";
        // Quotes of both kinds must come back unchanged; pasted unescaped into the text of an SQL
        // statement, the apostrophe would end the literal early.
        QTest::newRow("apostrophes") << "o'neil" << "pa'ss\"word" << "o'neil" << "pa'ss\"word";
        // saving starts from a file holding old-secret, so that value surviving shows that an
        // empty box means no change, not an empty password.
        QTest::newRow("empty box keeps the password") << "carol" << "" << "carol" << "old-secret";
    }

    // 确定 with no login: refused, the file as it was.
    void savingRefusesAnEmptyLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("empty") << "";
        // Blanks count as no login, so the check for emptiness has to look at the trimmed text.
        QTest::newRow("blanks") << "   ";
    }
    void savingRefusesAnEmptyLogin()
    {
        QFETCH(QString, user);
        const QString path = newLinkFile({QStringLiteral("clerk"), QStringLiteral("old-secret"), server.server,
                                          QStringLiteral("vt_db")});
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        box(w, "TxtUser")->setText(user);
        // A new password is typed as well, so a save that refused the login but still wrote the
        // password would be caught by the last comparison.
        box(w, "TxtPwd")->setText(QStringLiteral("new"));
        w.CmdOk_Click();
        // Comparing the whole list checks the wording and also that exactly one message appeared.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("用户名不能为空，请输入数据库的登录名。")});
        QCOMPARE(stored(path).login, QStringLiteral("clerk"));
        QCOMPARE(stored(path).password, QStringLiteral("old-secret"));
    }

    // Two windows on one file: the later 确定 finds the file changed since
    // it read it and is refused, naming the file; the earlier one's login
    // and password stand.
    // A login the print program does not use when it prints from the
    // program (the account set of the file's database records its own) is
    // said so beside 设置成功; one it uses is plainly set.
    void successSaysWhichLoginPrintsUse_data()
    {
        QTest::addColumn<QString>("setLogin");
        QTest::addColumn<QString>("said");
        QTest::newRow("the set records another login")
            << "office_work" << "设置成功！\n从系统打印帐套“总公司”时，打印程序使用该帐套记录的登录名；此处的登录名只用于单独启动打印程序。";
        // The test types clerk, so this row requires the comparison of the two logins to ignore
        // case.
        QTest::newRow("the set records this login") << "CLERK" << "设置成功！";
        // An account set with an empty login does not count as using another one, so no extra
        // sentence is added.
        QTest::newRow("the set records none") << "" << "设置成功！";
    }
    void successSaysWhichLoginPrintsUse()
    {
        QFETCH(QString, setLogin);
        QFETCH(QString, said);
        const QString path = newLinkFile({QStringLiteral("someone"), QString(), server.server, QStringLiteral("vt_db")});
        const QString sets = dir.filePath(QStringLiteral("Server-Link-sets-%1.db").arg(++fileNo));
        QString why;
        localstore::AccountSet set;
        set.name = QStringLiteral("总公司");
        // Server and database equal those in the link file, so the set describes the very database
        // the window is editing.
        set.server = server.server;
        set.database = QStringLiteral("vt_db");
        set.login = setLogin;
        set.isDefault = true;
        QVERIFY2(localstore::AccountSetFile(sets).replaceAll({set}, &why), qPrintable(why));
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        // Set after the window has opened and before the click, so the account sets have to be
        // looked up while saving, not while loading.
        w.accountSetFile = sets;
        box(w, "TxtUser")->setText(QStringLiteral("clerk"));
        w.CmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{said});
    }

    void laterWindowRefused()
    {
        const QString path = newLinkFile({QStringLiteral("clerk"), QString(), server.server, QStringLiteral("vt_db")});
        test::MessageRecorder messages;
        // Both windows read the file here, before either saves, so late still holds the state from
        // before early's change.
        FrmServerInfo early(path), late(path);
        box(early, "TxtUser")->setText(QStringLiteral("admin2"));
        box(early, "TxtPwd")->setText(QStringLiteral("new-secret"));
        early.CmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置成功！")});
        // Empties the recorder so that the count of 1 below stands for late's message alone.
        messages.clear();
        // None of late's boxes was edited; the save is refused because of the changed file, not
        // because of what was typed.
        late.CmdOk_Click();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("在打开后已被其他用户或窗口修改")), qPrintable(messages.last().text));
        QVERIFY2(messages.last().text.contains(QDir::toNativeSeparators(path)), qPrintable(messages.last().text));
        QCOMPARE(stored(path).login, QStringLiteral("admin2"));
        QCOMPARE(stored(path).password, QStringLiteral("new-secret"));
        // Opened again, it saves.
        messages.clear();
        // Loading again gives late the current file as its new starting point. Its password box is
        // left empty, so new-secret, written by early, must survive this save.
        late.Form_Load();
        box(late, "TxtUser")->setText(QStringLiteral("admin3"));
        late.CmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置成功！")});
        QCOMPARE(stored(path).login, QStringLiteral("admin3"));
        QCOMPARE(stored(path).password, QStringLiteral("new-secret"));
    }

    // A password box left empty writes no password: a row whose password
    // the window never showed keeps it.
    void emptyBoxWritesNoPassword()
    {
        // The window's own row has an empty password; the one worth keeping sits in a second row
        // for another server, added below.
        const QString path = newLinkFile({QStringLiteral("clerk"), QString(), server.server, QStringLiteral("vt_db")});
        {
            // The inner block destroys the query and then the LocalFile before the window opens
            // the same file.
            localstore::LocalFile file(path);
            QString why;
            QVERIFY2(file.open(false, &why), qPrintable(why));
            QSqlQuery q(file.database());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Sys_DataBaseLink (UserID, Pwd, ServerName, DataBaseName) "
                                          "VALUES ('clerk', 'kept-secret', 'other', 'vt_other')")));
        }
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        QCOMPARE(box(w, "TxtPwd")->text(), QString());
        box(w, "TxtUser")->setText(QStringLiteral("clerk2"));
        w.CmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置成功！")});
        localstore::LocalFile file(path);
        QString why;
        QVERIFY2(file.open(false, &why), qPrintable(why));
        QSqlQuery q(file.database());
        // Looks at the second row, not the one the window was built from: its login is expected to
        // change to clerk2 along with the save, while its password stays.
        QVERIFY(q.exec(QStringLiteral("SELECT UserID, Pwd FROM Sys_DataBaseLink WHERE ServerName = 'other'")));
        // A fresh result stands before its first row; without this step value would have nothing
        // to read.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("clerk2"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("kept-secret"));
    }

    // A stored password can be cleared: never shown, so by a choice of its
    // own, offered only while one is stored.
    void clearingTheStoredPassword()
    {
        const QString path = newLinkFile({QStringLiteral("clerk"), QStringLiteral("old-secret"), server.server,
                                          QStringLiteral("vt_db")});
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        auto *clear = w.findChild<QCheckBox *>(QStringLiteral("ChkClearPwd"));
        QVERIFY(clear);
        // isVisibleTo asks whether the box would be visible if the window were; isVisible would be
        // false here because the window is not shown.
        QVERIFY(clear->isVisibleTo(&w));
        // Text typed before the tick must vanish with it, otherwise the save would face both a new
        // password and a request to clear the old one.
        box(w, "TxtPwd")->setText(QStringLiteral("typed"));
        clear->setChecked(true);
        QVERIFY(!box(w, "TxtPwd")->isEnabled());
        QCOMPARE(box(w, "TxtPwd")->text(), QString());
        w.CmdOk_Click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("设置成功！")});
        QCOMPARE(stored(path).password, QString());
        // Also proves that the file was readable, since stored would put its error text into the
        // login and leave the password empty.
        QCOMPARE(stored(path).login, QStringLiteral("clerk"));
        // Nothing stored now: nothing to clear, and the box takes a new one.
        QVERIFY(!clear->isVisibleTo(&w));
        // Same window, not reopened: the save itself has to bring the controls in line with the
        // file.
        QVERIFY(box(w, "TxtPwd")->isEnabled());
        QCOMPARE(box(w, "TxtPwd")->placeholderText(), QString());
        // A second window gets its state from the file alone, so this checks what was saved rather
        // than what the first window remembers.
        FrmServerInfo again(path);
        QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("ChkClearPwd"))->isVisibleTo(&again));
    }

    void saving()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, storedUser);
        QFETCH(QString, storedPassword);
        const QString path = newLinkFile({QStringLiteral("clerk"), QStringLiteral("old-secret"), server.server,
                                          QStringLiteral("vt_db")});
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        box(w, "TxtUser")->setText(user);
        box(w, "TxtPwd")->setText(password);
        w.CmdOk_Click();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("设置成功！"));
        QCOMPARE(messages.last().title, QStringLiteral("提示信息"));
        QCOMPARE(messages.last().icon, ui::Icon::Information);
        const ServerLink link = stored(path);
        QCOMPARE(link.login, storedUser);
        QCOMPARE(link.password, storedPassword);
        // Server and database have no part in the edit and must pass through the save unchanged.
        QCOMPARE(link.server, server.server);
        QCOMPARE(link.database, QStringLiteral("vt_db"));
        // An exact comparison, so one bit for group or others fails it. On Unix Qt reports the
        // current user's rights beside the owner's, which is why mode 600 appears as four flags.
        QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(w.isEnabled());
    }

    void savingIntoAnEmptyTableStoresTheLogin()
    {
        const QString path = newLinkFile({});
        {
            localstore::LocalFile f(path);
            QVERIFY(f.open(false, nullptr));
            QSqlQuery q(f.database());
            // Leaves the table in place but without a row, so an update alone would change nothing
            // and the save has to insert one.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM Sys_DataBaseLink")));
        }
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        QCOMPARE(box(w, "TxtUser")->text(), QString());
        box(w, "TxtUser")->setText(QStringLiteral("dave"));
        box(w, "TxtPwd")->setText(QStringLiteral("pw"));
        w.CmdOk_Click();
        QCOMPARE(messages.lastText(), QStringLiteral("设置成功！"));
        QCOMPARE(stored(path).login, QStringLiteral("dave"));
        QCOMPARE(stored(path).password, QStringLiteral("pw"));
    }

    void missingFile()
    {
        const QString path = dir.filePath(QStringLiteral("no-such-file"));
        test::MessageRecorder messages;
        // The constructor already loads the file, so the first message is there before anything is
        // clicked.
        FrmServerInfo w(path);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, ui::Icon::Critical);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(messages.last().text.contains(QStringLiteral("不存在")));
        QCOMPARE(box(w, "TxtUser")->text(), QString());
        box(w, "TxtUser")->setText(QStringLiteral("bob"));
        w.CmdOk_Click();
        // The recorder is not cleared in between: one message from opening plus one from the save
        // makes 2.
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().icon, ui::Icon::Critical);
        // Checked after the save and again after the connection test, since neither may create the
        // file it failed to find.
        QVERIFY(!QFile::exists(path));
        w.cmdTest_Click();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblTestDesc"))->text(), QStringLiteral("连接失败！"));
        QVERIFY(!QFile::exists(path));
    }

    // A file that is no connection file is named in Chinese, whatever the
    // driver says.
    void garbageFileSpeaksChinese()
    {
        const QString path = dir.filePath(QStringLiteral("garbage"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file exists and can be read, so opening gets past the missing-file case and
            // fails on the content.
            f.write(QByteArray(4096, 'x'));
        }
        // Three Latin letters in a row mark foreign text, while a short form such as ID would
        // pass. The file's own name, garbage, would match too, so these messages cannot quote the
        // path.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]{3,}"));
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        QCOMPARE(messages.count(), 1);
        box(w, "TxtUser")->setText(QStringLiteral("bob"));
        w.CmdOk_Click();
        w.cmdTest_Click();
        // One message each from opening, saving and testing.
        QCOMPARE(messages.count(), 3);
        for (const ui::Message &m : messages.messages()) {
            QVERIFY2(!m.text.contains(latin), qPrintable(m.text));
            QVERIFY2(m.text.contains(QStringLiteral("服务器连接文件")), qPrintable(m.text));
        }
    }

    // The file is made private without following a link: a link, whether
    // to a file or to a folder, is refused and what it points to keeps its
    // mode; the file itself gets 600.
    void linksAreNotFollowed_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("link to a file") << false;
        QTest::newRow("link to a folder") << true;
    }
    void linksAreNotFollowed()
    {
        QFETCH(bool, toFolder);
        const QString target = dir.filePath(toFolder ? QStringLiteral("target-folder") : QStringLiteral("target-file"));
        if (toFolder) {
            QVERIFY(QDir().mkpath(target));
        } else {
            // The target is a proper link file made by the normal writer and then renamed, so a
            // refusal cannot come from its content.
            const QString made = newLinkFile({QStringLiteral("someone"), QString(), server.server, server.database});
            QVERIFY(QFile::rename(made, target));
        }
        // Mode 644 for the file; the folder also gets the execute bits, making 755. The value
        // serves below as the mode to set and as the mask for comparing.
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther
                                        | (toFolder ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions());
        QVERIFY(QFile::setPermissions(target, open));
        const QString link = dir.filePath(toFolder ? QStringLiteral("link-folder") : QStringLiteral("link-file"));
        // QFile::link does not replace an existing name, so a leftover has to go first.
        QFile::remove(link);
        QVERIFY(QFile::link(target, link));
        test::MessageRecorder messages;
        FrmServerInfo w(link);
        box(w, "TxtUser")->setText(QStringLiteral("bob"));
        w.CmdOk_Click();
        // Opening the window may already have reported, so the number is left open and the last
        // message, from the save, is the one judged.
        QVERIFY(messages.count() >= 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("链接")) || messages.last().text.contains(QStringLiteral("文件夹")),
                 qPrintable(messages.last().text));
        // All the bits set above must still be there. This has to come before stored reads the
        // target, because reading a plain file tightens its mode, as the end of this test shows.
        QCOMPARE(QFileInfo(target).permissions() & open, open);
        if (!toFolder)
            QCOMPARE(stored(target).login, QStringLiteral("someone"));
        // A plain file is made private.
        const QString plain = newLinkFile({QStringLiteral("someone"), QString(), server.server, server.database});
        QVERIFY(QFile::setPermissions(plain, open));
        // No window is involved: the read inside stored is what takes the file from the wide mode
        // to a private one.
        QCOMPARE(stored(plain).login, QStringLiteral("someone"));
        // Masking with open drops the extra user flags Qt reports. From 644, or 755 in the folder
        // row, owner read and write remain.
        QCOMPARE(QFileInfo(plain).permissions() & open, QFile::ReadOwner | QFile::WriteOwner);
    }

    void connectionTest_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("refusingDatabase");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        const QString wrongLogin = QStringLiteral("登录名或密码不正确，或该登录名不允许连接此数据库。");
        QTest::newRow("the server's login") << server.login << false << "连接成功！" << QString();
        // The test must trim like the save; with the blanks kept, the login would be a different
        // name to the server.
        QTest::newRow("blanks as the save trims them") << "  " + server.login + "  " << false << "连接成功！" << QString();
        QTest::newRow("unknown login") << "no_such_login_x" << false << "连接失败！" << wrongLogin;
        // As the setup leaves an account set: only the logins it granted connect.
        QTest::newRow("login the database refuses") << "t_hostwise_refused" << true << "连接失败！"
                                                    << "该登录名没有连接此数据库的权限，请数据库管理员授权后再试。";
    }

    void connectionTest()
    {
        QFETCH(QString, user);
        QFETCH(bool, refusingDatabase);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QString database = server.database;
        if (refusingDatabase) {
            // A database of its own, so that withdrawing the right to connect does not touch the
            // one the other rows use.
            const db::ConnectionParams refusing = test::freshDatabase(QStringLiteral("_refusing"));
            db::Connection owner;
            QVERIFY(owner.open(refusing));
            // Roles belong to the whole PostgreSQL server and outlive a single database, so the
            // role may exist from an earlier run. CREATE ROLE has no IF NOT EXISTS, hence the
            // check in a DO block.
            QVERIFY(owner.execute(QStringLiteral(
                "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 't_hostwise_refused') THEN "
                "CREATE ROLE t_hostwise_refused LOGIN; END IF; END $$")));
            // PostgreSQL lets PUBLIC connect to a new database by default; without this the new
            // role would get in and the row would succeed.
            QVERIFY(owner.execute(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(refusing.database)));
            database = refusing.database;
        }
        // The stored login differs from the one typed later, so the result depends on the box. The
        // password box stays empty, which leaves the stored password as the one to connect with.
        const QString path = newLinkFile({QStringLiteral("someone"), server.password, server.server, database});
        // Taken before the window opens, so the comparison at the end covers loading as well as
        // testing.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        test::MessageRecorder messages;
        FrmServerInfo w(path);
        box(w, "TxtUser")->setText(user);
        w.cmdTest_Click();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblTestDesc"))->text(), result);
        if (result == QStringLiteral("连接失败！")) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().icon, ui::Icon::Critical);
            QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
            // In the user's words; the server's own text behind the details.
            QCOMPARE(messages.last().text, message);
            // The server's own text, behind the details.
            QVERIFY2(messages.last().detail.contains(refusingDatabase ? QStringLiteral("permission denied") : user),
                     qPrintable(messages.last().detail));
        } else {
            QVERIFY(messages.isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // a test never writes
        // overrideCursor is null when none is set, so a wait cursor left behind after either
        // outcome fails here.
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the full
// class definition.
VT_TEST_MAIN(TstHostwise)
#include "tst_hostwise.moc"
