// Hostwise: the login of the server-link file shown trimmed, the password
// never shown back, saved intact, tested exactly as it would be saved.
#include "platform/localstore/LocalFile.h"
#include "platform/localstore/ServerLinkFile.h"
#include "serverset/FrmServerInfo.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace vt;
using localstore::ServerLink;
using localstore::ServerLinkFile;
using serverset::FrmServerInfo;

class TstHostwise : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    db::ConnectionParams server;
    int fileNo = 0;

    QString newLinkFile(const ServerLink &link)
    {
        const QString path = dir.filePath(QStringLiteral("Server-Link-%1").arg(++fileNo));
        QString why;
        if (!ServerLinkFile(path).write(link, &why))
            qWarning() << why;
        return path;
    }

    static ServerLink stored(const QString &path)
    {
        QString why;
        const auto link = ServerLinkFile(path).read(&why);
        return link.value_or(ServerLink{QStringLiteral("<unreadable: %1>").arg(why), {}, {}, {}});
    }

    static QLineEdit *box(FrmServerInfo &w, const char *name) { return w.findChild<QLineEdit *>(QLatin1String(name)); }

private slots:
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
        QCOMPARE(box(w, "TxtPwd")->placeholderText().isEmpty(), password.isEmpty());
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
        QTest::newRow("apostrophes") << "o'neil" << "pa'ss\"word" << "o'neil" << "pa'ss\"word";
        QTest::newRow("empty box keeps the password") << "carol" << "" << "carol" << "old-secret";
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
        QCOMPARE(link.server, server.server);
        QCOMPARE(link.database, QStringLiteral("vt_db"));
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
        FrmServerInfo w(path);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().icon, ui::Icon::Critical);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(messages.last().text.contains(QStringLiteral("不存在")));
        QCOMPARE(box(w, "TxtUser")->text(), QString());
        box(w, "TxtUser")->setText(QStringLiteral("bob"));
        w.CmdOk_Click();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().icon, ui::Icon::Critical);
        QVERIFY(!QFile::exists(path));
        w.cmdTest_Click();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblTestDesc"))->text(), QStringLiteral("连接失败！"));
        QVERIFY(!QFile::exists(path));
    }

    void connectionTest_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("result");
        QTest::newRow("the server's login") << server.login << "连接成功！";
        QTest::newRow("blanks as the save trims them") << "  " + server.login + "  " << "连接成功！";
        QTest::newRow("unknown login") << "no_such_login_x" << "连接失败！";
    }

    void connectionTest()
    {
        QFETCH(QString, user);
        QFETCH(QString, result);
        const QString path = newLinkFile({QStringLiteral("someone"), server.password, server.server, server.database});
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
            QVERIFY(messages.last().text.contains(QStringLiteral("no_such_login_x")));
        } else {
            QVERIFY(messages.isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before); // a test never writes
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TstHostwise)
#include "tst_hostwise.moc"
