/*
 * Changes a password through the window and then tries to log in with the old and the new one.
 * Before each test and data row init rebuilds the account PWUSER with the password "old", signs it
 * in and puts the same password into the session's login data. The window's messages are caught by
 * a recorder, and loginWith is the independent proof of which password the database now accepts.
 */
#include "tests/support/TestMain.h"
#include "client/admin/FrmModiPassWord.h"
#include "client/core/Session.h"
#include "platform/auth/PasswordHash.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QLineEdit>
#include <QtTest>

using namespace vt;

class TstFrmModiPassWord : public QObject {
    Q_OBJECT

    static bool loginWith(const QString &password)
    {
        // Overwrites the password in the shared session, so a test that calls this leaves the last
        // tried password behind; init sets it back to "old".
        core::editLogin().password = password.trimmed();
        return core::CheckLoginUser();
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void init()
    {
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_user WHERE userid = 'PWUSER'")));
        // Stored as a hash, the form in which the login check expects it; the user is deleted
        // first because an earlier row may have changed the password.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, password, nullity) VALUES ('PWUSER', '改密', ?, 1)"),
                           {auth::hashPassword(QStringLiteral("old"))}));
        test::signIn(QStringLiteral("PWUSER"));
        core::editLogin().password = QStringLiteral("old");
    }

    void messages_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::newRow("wrong old") << "olx" << "new" << "new" << "旧密码录入错误！" << false;
        // The window compares the old password with its blanks, whereas loginWith trims before it
        // checks.
        QTest::newRow("old with trailing blank") << "old " << "new" << "new" << "旧密码录入错误！" << false;
        QTest::newRow("confirmation differs") << "old" << "new" << "neu" << "新密码与确认密码录入不一致！" << false;
        // Letter case doesn't count, neither for the old password nor between the new one and its
        // confirmation.
        QTest::newRow("old in other case") << "OLD" << "new" << "new" << "密码更改成功！" << true;
        QTest::newRow("confirmation in other case") << "old" << "new" << "NEW" << "密码更改成功！" << true;
        QTest::newRow("empty new password") << "old" << "" << "" << "新密码不能为空！" << false;
        // Two blanks get the same refusal as an empty field.
        QTest::newRow("blank new password") << "old" << "  " << "  " << "新密码不能为空！" << false;
    }
    void messages()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        admin::FrmModiPassWord w;
        QCOMPARE(w.Text1->text(), QStringLiteral("PWUSER"));
        QVERIFY(w.Text2->text().isEmpty() && w.Text3->text().isEmpty() && w.Text4->text().isEmpty());
        QCOMPARE(w.Text2->echoMode(), QLineEdit::Password);
        w.Text2->setText(oldPassword);
        w.Text3->setText(newPassword);
        w.Text4->setText(confirm);
        test::MessageRecorder rec;
        w.CmdOK->click();
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        // Success is information, a refusal a warning.
        QCOMPARE(rec.last().icon, changed ? ui::Icon::Information : ui::Icon::Warning);
        // Exactly one of the two passwords must work: after a change only "new", after a refusal
        // only "old".
        QCOMPARE(loginWith(QStringLiteral("new")), changed);
        QCOMPARE(loginWith(QStringLiteral("old")), !changed);
    }

    void nextLoginNeedsTheNewPassword()
    {
        admin::FrmModiPassWord w;
        w.Text2->setText(QStringLiteral("old"));
        w.Text3->setText(QStringLiteral("s3cret"));
        w.Text4->setText(QStringLiteral("s3cret"));
        test::MessageRecorder rec;
        QVERIFY(w.ChangePassword());
        const QString stored = test::value(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'PWUSER'")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        // Looks for the upper-case spelling too, since the login ignores case and a password kept
        // in readable form could have been folded.
        QVERIFY(!stored.contains(QStringLiteral("S3CRET")));
        // A second change in the same run asks for the password now stored.
        w.Text2->setText(QStringLiteral("old"));
        w.Text3->setText(QStringLiteral("x"));
        w.Text4->setText(QStringLiteral("x"));
        QVERIFY(!w.ChangePassword());
        QCOMPARE(rec.lastText(), QStringLiteral("旧密码录入错误！"));
        QVERIFY(!loginWith(QStringLiteral("old")));
        QVERIFY(loginWith(QStringLiteral("S3CRET")));
        // The blanks are removed by loginWith, so this reaches the check as "s3cret".
        QVERIFY(loginWith(QStringLiteral(" s3cret ")));
    }
};

VT_TEST_MAIN(TstFrmModiPassWord)
#include "tst_frmmodipassword.moc"
