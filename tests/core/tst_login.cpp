/*
 * Runs the login window from typed user to open main window against a test database, with the
 * refusals, connection failures and the end of the program. The main window is built and read for
 * the typed user while the password is still being checked, and is finished only if the check
 * passes. initTestCase installs callbacks that record these steps, attempt clears the records and
 * presses OK, and the tests compare what was recorded. Database, account-set file and session are
 * shared between the tests, so a change not put back is seen by those that follow.
 */
#include "tests/support/TestMain.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Rights.h"
#include "client/core/Session.h"
#include "client/core/StartUp.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/auth/PasswordHash.h"
#include "platform/localstore/AccountSetFile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReplyCutter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WidgetCheck.h"

#include <QLabel>
#include <QMenuBar>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QRegularExpression>
#include <QtTest>

#include <sodium.h>

using namespace vt;

// Counts the show events of the windows it watches.
class ShowCounter : public QObject {
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        // False lets the event go on to the window, so counting does not change what happens.
        return false;
    }
};

class TstLogin : public QObject {
    Q_OBJECT
    db::ConnectionParams dbParams;
    // Separate from the session's connection, so the test can read and change rows while the login
    // has no connection or a broken one.
    db::Connection admin;
    // A guarded pointer, which turns null when the window is deleted. The list of built windows
    // relies on the same to show that a refused window is gone.
    QPointer<QWidget> lastMain;
    // The main windows the factory built during the last attempt.
    QList<QPointer<QWidget>> built;
    // What each window held when its user's data was about to be read.
    QStringList readyFound;
    QStringList readFound;
    ShowCounter builtShows;
    // The server stops between the password check and the main window's read.
    std::unique_ptr<test::ReplyCutter> cutter;
    // Looked at by the read callback below, and set just while serverGoneBeforeMainWindowRead
    // runs.
    bool stopServerBeforeRead = false;

    void writeAccountSet(const db::ConnectionParams &p)
    {
        QString why;
        // A failed check here leaves this helper and not the calling test, which goes on with the
        // failure already recorded.
        QVERIFY2(test::writeDefaultAccountSet(p, &why), qPrintable(why));
    }

    // Types into a fresh login window and presses OK; returns the window
    // while it is still open, or nullptr once it has closed.
    QPointer<core::FrmLogin> attempt(const QString &user, const QString &password, QWidget **mainWindow = nullptr)
    {
        QPointer<core::FrmLogin> w = new core::FrmLogin();
        w->show();
        w->findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(user);
        w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(password);
        // The records are emptied before the click, so what a test finds afterwards comes from
        // this attempt alone.
        lastMain = nullptr;
        built.clear();
        readyFound.clear();
        readFound.clear();
        builtShows.shows = 0;
        // The connection lasts as long as the login window. A test that presses OK again on the
        // window returned here still finds the new main window in lastMain.
        connect(w, &core::FrmLogin::loggedIn, this, [this](QWidget *m) { lastMain = m; });
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QCoreApplication::processEvents();
        if (mainWindow)
            *mainWindow = lastMain;
        // A window that is hidden but not yet deleted counts as closed as well.
        return (w && w->isVisible()) ? w : nullptr;
    }

private slots:
    void initTestCase()
    {
        // The callbacks are given in the order build, finish, read, but they run as build, read,
        // finish. A refused password ends the sequence after the read.
        core::setMainWindowFactory(
            [this] {
                auto *m = new mainwindow::MDIFrmMain(mainwindow::MDIFrmMain::FrameOnly{});
                // Watched from the moment it is built, so even a brief showing during the check is
                // counted.
                m->installEventFilter(&builtShows);
                built << m;
                return m;
            },
            [this](QWidget *w) {
                // Once the check passed: the menus were read meanwhile, the
                // checked user's name not yet.
                auto *m = static_cast<mainwindow::MDIFrmMain *>(w);
                // Two flags: the menu bar has entries, and the status panel already names the
                // user. "1|0" thus means read but not yet named, which is the state expected here.
                readyFound << QStringLiteral("%1|%2")
                                  .arg(m->menuBar()->actions().isEmpty() ? 0 : 1)
                                  .arg(m->statusPanel(2)->text() == QStringLiteral("当前用户：王操作"));
                m->openForUser();
            },
            [this](QWidget *w) {
                // During the check: the bare frame, then what the typed user would see.
                auto *m = static_cast<mainwindow::MDIFrmMain *>(w);
                // Two counts, menu entries and top-level tree items, taken before the read. "0|0"
                // is the bare frame.
                readFound << QStringLiteral("%1|%2")
                                 .arg(m->menuBar()->actions().size())
                                 .arg(m->findChild<QTreeWidget *>()->topLevelItemCount());
                // Stopped right before the read, so the password check has had its connection
                // while the read that follows finds no server.
                if (stopServerBeforeRead)
                    cutter->stopServer();
                return m->readForUser();
            });
        dbParams = test::freshDatabase();
        QVERIFY(!dbParams.server.isEmpty());
        QVERIFY(admin.open(dbParams));
        // One hash serves two users, so the withdrawn one is refused although the right password
        // is typed.
        const QString h = auth::hashPassword(QStringLiteral("Secret1"));
        // Four cases for the password check: a live user with a hash, a withdrawn one (nullity 0)
        // with the same hash, one whose password is NULL, and one whose password is kept in clear.
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_user (userid, cname, password, nullity) VALUES"
                                             " ('wang', '王操作', ?, 1), ('gone', '离职', ?, 0), ('nopwd', '无密码', NULL, 1),"
                                             " ('legacy', '旧密码', 'OLDPW', 1)"),
                              {h, h}));
        core::editLogin().accountSetFile = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Server-Link.db"));
        writeAccountSet(dbParams);
        // Leaving the program must not end the test process, so the exit handler does nothing
        // unless a test sets its own.
        core::setExitHandler([] {});
    }

    void cleanup()
    {
        test::deleteTopLevelWindows();
        // Each attempt thus has to open its own connection from the account-set file, which
        // connectionFailures depends on.
        core::editLogin().connection.reset();
    }

    void userCheck_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("right password") << "wang" << "Secret1" << true;
        // Blanks around both entries are dropped and case is ignored, for the user ID as well as
        // the password.
        QTest::newRow("other case and blanks") << "  WANG " << "  sECRET1  " << true;
        QTest::newRow("wrong password") << "wang" << "Secret2" << false;
        QTest::newRow("withdrawn user") << "gone" << "Secret1" << false;
        QTest::newRow("unknown user") << "nobody" << "Secret1" << false;
        // A missing password is not an empty one: typing nothing must not match NULL.
        QTest::newRow("null password, empty typed") << "nopwd" << "" << false;
        QTest::newRow("injection as user") << "' or '1'='1" << "x" << false;
        // Pasted into the statement, this text would add a made-up row for the check to match. It
        // has to be looked up as an ordinary user ID and not found.
        QTest::newRow("injection with union") << "x' union select 'wang','h','n' --" << "h" << false;
        QTest::newRow("injection as password") << "wang" << "' or '1'='1" << false;
    }
    void userCheck()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        test::MessageRecorder rec;
        QWidget *main = nullptr;
        const auto w = attempt(user, password, &main);
        if (succeeds) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.lastText()));
            QVERIFY(!w);
            QVERIFY(main);
            QCOMPARE(core::login().userName, QStringLiteral("王操作"));
            // The session gets the ID trimmed but in the case typed: "  WANG " becomes "WANG",
            // although the table holds it in lower case.
            QCOMPARE(core::login().userId, user.trimmed());
            QCOMPARE(core::login().password, password.trimmed());
            QVERIFY(core::login().localServer);
            QCOMPARE(core::login().accountSetName, QStringLiteral("测试帐套"));
            // The last user ID is kept as typed, blanks included.
            QCOMPARE(core::FrmLogin::lastUserId(), user);
            // The window built during the check is the one shown, with the user.
            QCOMPARE(built.size(), 1);
            auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(main);
            QVERIFY(frame);
            // The same object, not just the same type: the login must not build a second window
            // after the check.
            QCOMPARE(built.first().data(), main);
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->statusPanel(2)->text(), QStringLiteral("当前用户：王操作"));
            // Built bare, then read for the typed user while the password
            // was checked; named only after.
            QCOMPARE(readFound, QStringList{QStringLiteral("0|0")});
            QCOMPARE(readyFound, QStringList{QStringLiteral("1|0")});
            QVERIFY(!frame->menuBar()->actions().isEmpty());
        } else {
            QVERIFY(w);
            QVERIFY(!main);
            // A main window was built while the password was checked, for a
            // known user or not, and is gone again without ever being shown.
            QCOMPARE(built.size(), 1);
            QVERIFY(!built.first());
            QCOMPARE(builtShows.shows, 0);
            // It was read for the typed user meanwhile, but never finished.
            QCOMPARE(readFound.size(), 1);
            QVERIFY(readyFound.isEmpty());
            for (QWidget *t : QApplication::topLevelWidgets())
                QVERIFY(!qobject_cast<mainwindow::MDIFrmMain *>(t));
            // The session never got the user.
            QCOMPARE(core::login().userName, user.trimmed());
            QCOMPARE(rec.count(), 1);
            // The same text for a wrong password, an unknown user and a withdrawn one, so the box
            // does not tell which of them it was.
            QCOMPARE(rec.last().text, QStringLiteral("用户信息不对！\n"));
            QCOMPARE(rec.last().icon, ui::Icon::Critical);
            QCOMPARE(rec.last().title, QStringLiteral("系统提示"));
            // The connecting text does not stay after a refused login.
            QVERIFY(w->findChild<QLabel *>(QStringLiteral("Label1"))->isHidden());
            QVERIFY(w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->isEnabled());
        }
    }

    // The window read for the typed user during the check leaves nothing
    // behind when the password is wrong: no window, no message of its own,
    // no name, no last user, no rights kept for the session, no write.
    void wrongPasswordLeavesNothing()
    {
        // A known earlier value, so a last user ID written by the refused attempt would show.
        core::FrmLogin::storeLastUserId(QStringLiteral("before"));
        // Kept for the comparison below: a refused attempt must not write to the stored password.
        const QVariant storedHash =
            admin.scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'wang'"));
        // The user has no role during the attempt. Had the read kept that state for the session,
        // the role given further down would not be seen and HasCmdRight would fail.
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_user SET rolecode = NULL WHERE userid = 'wang'")));
        test::MessageRecorder rec;
        QWidget *main = nullptr;
        QVERIFY(attempt(QStringLiteral("wang"), QStringLiteral("Secret2"), &main));
        QVERIFY(!main);
        QCOMPARE(readFound.size(), 1);
        QVERIFY(readyFound.isEmpty());
        QCOMPARE(built.size(), 1);
        QVERIFY(!built.first());
        QCOMPARE(builtShows.shows, 0);
        for (QWidget *t : QApplication::topLevelWidgets()) {
            QVERIFY(!qobject_cast<mainwindow::MDIFrmMain *>(t));
            // The login window is the one window that may still be visible.
            QVERIFY(!t->isVisible() || qobject_cast<core::FrmLogin *>(t));
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("用户信息不对！\n")});
        // After a refusal userName holds the typed ID; the real name is put there after a
        // successful check.
        QCOMPARE(core::login().userName, QStringLiteral("wang"));
        QCOMPARE(core::FrmLogin::lastUserId(), QStringLiteral("before"));
        QCOMPARE(admin.scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'wang'")), storedHash);
        // Rights given now are seen at once: none were kept from the attempt.
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_user SET rolecode = '1' WHERE userid = 'wang'")));
        QVERIFY(core::HasCmdRight(QStringLiteral("00020005"), QStringLiteral("Z")));
        QVERIFY(admin.execute(QStringLiteral("UPDATE inf_user SET rolecode = NULL WHERE userid = 'wang'")));
        // The call to HasCmdRight may have kept the rights of the role just taken away again, so
        // they are dropped before the next test.
        core::ResetRightsCache();
    }

    void lastUserIdOnlyAfterSuccess()
    {
        core::FrmLogin::storeLastUserId(QStringLiteral("before"));
        test::MessageRecorder rec;
        attempt(QStringLiteral("wang"), QStringLiteral("wrong"));
        QCOMPARE(core::FrmLogin::lastUserId(), QStringLiteral("before"));
        // The next login window starts with it.
        core::FrmLogin w;
        // The constructor has already filled the field from the stored ID, so the text can be
        // checked before the window is shown.
        auto *user = w.findChild<QLineEdit *>(QStringLiteral("txtUser"));
        QCOMPARE(user->text(), QStringLiteral("before"));
        // Offered selected, with the focus: another ID typed replaces it.
        w.show();
        // Focus is asked for once the window is really on screen; before that the answer would
        // depend on timing.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.focusWidget(), user);
        QCOMPARE(user->selectedText(), QStringLiteral("before"));
        // The typed letters replace the selected text. Without the selection the field would hold
        // both IDs run together.
        QTest::keyClicks(user, QStringLiteral("caozuo"));
        QCOMPARE(user->text(), QStringLiteral("caozuo"));
        // Read through a QSettings object of its own: typing an ID does not store it, so the
        // earlier one is still there.
        QCOMPARE(QSettings(QStringLiteral("QdxLogin"), QStringLiteral("QdxLogin")).value(QStringLiteral("XX1/XX2")).toString(),
                 QStringLiteral("before"));
    }

    void storedPasswordIsNotClearText()
    {
        const QString stored = admin.scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'wang'")).toString();
        // This prefix names the Argon2id variant, so the column holds a hash and not the password.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        // Case is ignored because the check ignores it too: the password in any case would be as
        // good as the typed one.
        QVERIFY(!stored.contains(QStringLiteral("SECRET1"), Qt::CaseInsensitive));
        // Two hashes of one password differ (salted).
        QVERIFY(auth::hashPassword(QStringLiteral("Secret1")) != auth::hashPassword(QStringLiteral("Secret1")));
    }

    void clearTextPasswordIsReplacedByItsHash()
    {
        test::MessageRecorder rec;
        // No window returned means the login closed, so a password kept in clear still signs in,
        // with blanks and in another case.
        QVERIFY(!attempt(QStringLiteral("legacy"), QStringLiteral(" oldpw ")));
        QVERIFY(rec.isEmpty());
        const QString stored = admin.scalar(QStringLiteral("SELECT password FROM inf_user WHERE userid = 'legacy'")).toString();
        // The successful login itself replaced the stored text; nothing else in this test writes
        // to the row.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(auth::verifyPassword(QStringLiteral("OLDPW"), stored, false));
    }

    // Every check costs one slow hash check, whatever is stored: a
    // password kept in clear answers in the time of a hashed one.
    void everyCheckTakesOneHashCheck_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("storedIsNull");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("rehash");
        QTest::newRow("clear, wrong") << "oldpw" << false << "x" << false << false;
        QTest::newRow("clear, wrong of equal length") << "oldpw" << false << "oldpx" << false << false;
        // The one kind of match that asks for a new hash: the stored text is in clear and was
        // typed correctly. A wrong entry must not ask for it, since it would be hashed in place of
        // the real password.
        QTest::newRow("clear, right in other case") << "oldpw" << false << " OLDPW " << true << true;
        // NULL is passed as a flag of its own, because the next row has an empty stored text with
        // the opposite outcome: empty matches empty, NULL matches nothing.
        QTest::newRow("null") << QString() << true << "x" << false << false;
        QTest::newRow("empty in clear, typed empty") << "" << false << "" << true << true;
        QTest::newRow("hash, wrong") << auth::hashPassword(QStringLiteral("pw")) << false << "x" << false << false;
        QTest::newRow("hash, right") << auth::hashPassword(QStringLiteral("pw")) << false << "PW" << true << false;
    }
    void everyCheckTakesOneHashCheck()
    {
        QFETCH(QString, stored);
        QFETCH(bool, storedIsNull);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QFETCH(bool, rehash);
        (void)auth::dummyHash();
        // dummyHash is called before the counter is read, so whatever it costs stays out of the
        // difference.
        const int before = auth::slowCheckCount();
        // Starts as the opposite of what is expected, so verifyPassword has to set it in every
        // case, also when nothing matches.
        bool needsRehash = !rehash;
        QCOMPARE(auth::verifyPassword(typed, stored, storedIsNull, &needsRehash), matches);
        QCOMPARE(needsRehash, rehash);
        // Exactly one, also for the clear and NULL rows, which have no stored hash of their own to
        // check.
        QCOMPARE(auth::slowCheckCount() - before, 1);
    }

    // Hashes written by the hashing library itself (earlier versions of the
    // program) keep verifying, and new ones are what that library writes
    // with the same parameters.
    void libraryHashesVerify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // libsodium has to be initialised before its other functions are used. It returns 1 when
        // that was done already and -1 on failure, hence the comparison with 0.
        QVERIFY(sodium_init() >= 0);
        // Hashes the password in upper case without blanks, the form in which typed ones are
        // compared; " pw " is expected to match it. On failure it returns an empty text, which the
        // prefix check in libraryHashesVerify then catches.
        auto libraryHash = [](unsigned long long ops, size_t mem, int alg) {
            char out[crypto_pwhash_STRBYTES];
            if (crypto_pwhash_str_alg(out, "PW", 2, ops, mem, alg) != 0)
                return QString();
            return QString::fromLatin1(out);
        };
        const QString interactive = libraryHash(crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                                crypto_pwhash_ALG_ARGON2ID13);
        QTest::newRow("interactive, right") << interactive << " pw " << true;
        QTest::newRow("interactive, wrong") << interactive << "px" << false;
        // 3 passes and 8 MiB (8 shifted left by 20 bits is 8388608 bytes) differ from the
        // interactive costs, so the check has to take the costs from the stored text.
        QTest::newRow("other costs") << libraryHash(3, 8u << 20, crypto_pwhash_ALG_ARGON2ID13) << "PW" << true;
        // Another variant, whose text begins with $argon2i$; the variant too has to be read from
        // the stored text.
        QTest::newRow("argon2i") << libraryHash(3, 16u << 20, crypto_pwhash_ALG_ARGON2I13) << "pw" << true;
        QString damaged = interactive;
        // Swaps in a character that is sure to differ: A, or B where A already stands. The last
        // but one is changed because the last carries spare bits: 32 bytes take 43 characters of 6
        // bits, 258 for 256.
        damaged[damaged.size() - 2] = damaged.at(damaged.size() - 2) == u'A' ? u'B' : u'A';
        QTest::newRow("damaged") << damaged << "pw" << false;
        // Still begins like a hash, but its final part is 10 characters short; the part that is
        // left must not be enough to match.
        QTest::newRow("cut short") << interactive.left(interactive.size() - 10) << "pw" << false;
        // The inner search finds the last $, the outer one the $ before it, where the salt begins.
        // Joining what stands before the salt to the last part leaves the form
        // $argon2id$v=..$m=..,t=..,p=..$hash.
        QTest::newRow("salt missing") << interactive.left(interactive.lastIndexOf(u'$', interactive.lastIndexOf(u'$') - 1))
                                             + interactive.mid(interactive.lastIndexOf(u'$'))
                                      << "pw" << false;
    }
    void libraryHashesVerify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        // Makes sure the row really tests a hash: an empty text or one in clear would be compared
        // in another way.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2")));
        QCOMPARE(auth::verifyPassword(typed, stored, false), matches);
    }
    void newHashesAreTheLibrarysForm()
    {
        const QByteArray ours = auth::hashPassword(QStringLiteral(" pw ")).toLatin1();
        // m counts KiB, so 65536 is 64 MiB. With t=2 these are libsodium's interactive limits,
        // which the call to needs_rehash below confirms.
        QVERIFY(ours.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
        // The library returns 0 for a match. It is given "PW" although " pw " was hashed, so
        // hashPassword has to trim and turn to upper case first.
        QCOMPARE(crypto_pwhash_str_verify(ours.constData(), "PW", 2), 0);
        QVERIFY(crypto_pwhash_str_verify(ours.constData(), "PX", 2) != 0);
        QCOMPARE(crypto_pwhash_str_needs_rehash(ours.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        // The memory prepared ahead serves checks and is given back.
        auth::preparePasswordChecks();
        QVERIFY(auth::verifyPassword(QStringLiteral("pw"), QString::fromLatin1(ours), false));
        auth::releasePreparedMemory();
        // The same check once more after the memory was given back: preparing may help a check but
        // must not be a condition for it.
        QVERIFY(auth::verifyPassword(QStringLiteral("pw"), QString::fromLatin1(ours), false));
        QVERIFY(!auth::verifyPassword(QStringLiteral("px"), QString::fromLatin1(ours), false));
    }

    void mainFrameCaptionAndStatus()
    {
        test::MessageRecorder rec;
        QWidget *main = nullptr;
        // The returned window is ignored here; a refused login shows in the null frame checked
        // next.
        attempt(QStringLiteral("wang"), QStringLiteral("Secret1"), &main);
        auto *frame = qobject_cast<mainwindow::MDIFrmMain *>(main);
        QVERIFY(frame);
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->windowTitle().isEmpty());
        QCOMPARE(frame->statusPanel(1)->text(), QStringLiteral("当前帐套：测试帐套 当前操作：货代业务操作"));
        QCOMPARE(frame->statusPanel(2)->text(), QStringLiteral("当前用户：王操作"));
        // Without the module head row the panel ends after its label.
        QVERIFY(admin.execute(QStringLiteral("DELETE FROM inf_modehead WHERE code = 'HYCZ'")));
        // Fills the panel again without a new login, so the missing row has to be noticed by a
        // fresh read.
        frame->ShowCaptionAndStatus();
        QCOMPARE(frame->statusPanel(1)->text(), QStringLiteral("当前帐套：测试帐套 当前操作："));
        // Values without column names follow the table's own column order. The row is put back
        // because the panel text of later logins is built from it.
        QVERIFY(admin.execute(QStringLiteral("INSERT INTO inf_modehead VALUES ('HYCZ', '货代业务操作')")));
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("reason");
        // An empty server, database or login keeps the working value of dbParams, so each row
        // breaks one thing.
        QTest::newRow("no such database") << QString() << "no_such_db" << QString() << true
                                          << "数据库服务器上没有数据库 no_such_db，请管理员检查本机帐套设置的数据库名称。";
        QTest::newRow("no such login") << QString() << QString() << "t_no_such_login" << true
                                       << "数据库服务器上没有登录名 t_no_such_login，请管理员检查本机帐套设置的登录名。";
        QTest::newRow("server unreachable") << "/nonexistent/socket:5432" << QString() << QString() << true
                                            << "/nonexistent/socket";
        QTest::newRow("no account-set file") << QString() << QString() << QString() << false << "未找到帐套文件";
    }
    void connectionFailures()
    {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QFETCH(QString, login);
        QFETCH(bool, fileExists);
        QFETCH(QString, reason);
        db::ConnectionParams p = dbParams;
        if (!server.isEmpty())
            p.server = server;
        if (!database.isEmpty())
            p.database = database;
        if (!login.isEmpty())
            p.login = login;
        writeAccountSet(p);
        // Written first and then removed, so the missing file is the one cause of this row's
        // failure.
        if (!fileExists)
            QFile::remove(core::login().accountSetFile);
        test::MessageRecorder rec;
        const auto w = attempt(QStringLiteral("wang"), QStringLiteral("Secret1"));
        QVERIFY(w);
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("连接数据库失败！！！\n")), qPrintable(rec.lastText()));
        // The heading alone is not enough, a reason has to follow it.
        QVERIFY(rec.last().text.size() > QStringLiteral("连接数据库失败！！！\n").size());
        QVERIFY2(rec.last().text.contains(reason), qPrintable(rec.lastText()));
        // Chinese only: the server's own lines are for the log.
        static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        // One Chinese character is enough for a line, so a path or a database name inside a
        // Chinese sentence passes, while a line wholly in English fails.
        for (const QString &line : rec.last().text.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(chinese.match(line).hasMatch(), qPrintable(rec.lastText()));
        QCOMPARE(rec.last().icon, ui::Icon::Critical);
        QVERIFY(w->findChild<QLabel *>(QStringLiteral("Label1"))->isHidden());
        // The window stays usable: with the account set put right, OK works.
        writeAccountSet(dbParams);
        // The recorder starts again from zero, so the second attempt is judged by its own
        // messages.
        rec.clear();
        w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))->setText(QStringLiteral("Secret1"));
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QCOMPARE(rec.count(), 0);
        QVERIFY(!w->isVisible());
    }

    // The server stops once the password is checked, before the main
    // window reads what the user may reach: one box, no main window, the
    // login open to try again.
    void serverGoneBeforeMainWindowRead()
    {
        // A member and not a local, because the read callback installed in initTestCase has to
        // reach it.
        cutter = std::make_unique<test::ReplyCutter>();
        QVERIFY(cutter->ok());
        // The login now reaches the database through the cutter, while admin keeps its direct
        // connection.
        writeAccountSet(cutter->through(dbParams));
        // Runs however the test ends, so the next one gets the direct account set and a server
        // that is not stopped.
        const auto restore = qScopeGuard([this] {
            stopServerBeforeRead = false;
            writeAccountSet(dbParams);
        });
        stopServerBeforeRead = true;
        test::MessageRecorder rec;
        QWidget *main = nullptr;
        const auto w = attempt(QStringLiteral("wang"), QStringLiteral("Secret1"), &main);
        QVERIFY(w);
        QVERIFY(!main);
        QVERIFY2(rec.count() == 1, qPrintable(rec.texts().join(u'|')));
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("无法连接数据库服务器")), qPrintable(rec.lastText()));
        // Unlike after a wrong password, a main window may still exist here, as long as it is not
        // visible.
        for (QWidget *t : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<mainwindow::MDIFrmMain *>(t) || !t->isVisible());
        QVERIFY(w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->isEnabled());
        // The server back, the same window signs in.
        stopServerBeforeRead = false;
        // The flag is cleared before the second click, otherwise the read callback would stop the
        // server again.
        cutter->startServer();
        rec.clear();
        w->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        QCoreApplication::processEvents();
        QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
        QVERIFY(lastMain);
    }

    void noDefaultAccountSet()
    {
        // Name, server and database are filled in, but the set is not marked as default, which is
        // what the login looks for.
        localstore::AccountSet s;
        s.name = QStringLiteral("非默认");
        s.server = dbParams.server;
        s.database = dbParams.database;
        QString why;
        // Replaces the whole content of the file, so the default set written by initTestCase is
        // gone until the end of this test.
        QVERIFY(localstore::AccountSetFile(core::login().accountSetFile).replaceAll({s}, &why));
        test::MessageRecorder rec;
        QVERIFY(attempt(QStringLiteral("wang"), QStringLiteral("Secret1")));
        QCOMPARE(rec.lastText(), QStringLiteral("连接数据库失败！！！\n帐套文件中没有默认帐套"));
        writeAccountSet(dbParams);
    }

    void cancelEndsTheRun()
    {
        test::MessageRecorder rec;
        QWidget *main = nullptr;
        // A real login first, so that there is a connection and a filled session for the cancel to
        // clear.
        attempt(QStringLiteral("wang"), QStringLiteral("Secret1"), &main);
        QVERIFY(core::IsConnected());
        bool ended = false;
        // The handler refers to a local variable and therefore has to be replaced before this test
        // returns.
        core::setExitHandler([&ended] { ended = true; });
        auto *w = new core::FrmLogin();
        w->show();
        // Both texts are planted by hand, because an empty value afterwards proves nothing if it
        // was empty before.
        core::editPicked().code = QStringLiteral("x");
        core::editLogin().sharedSqlText = QStringLiteral("y");
        w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(ended);
        QVERIFY(!core::login().connection);
        const core::LoginSession &session = core::login();
        for (const QString *s : {&session.userId, &session.userName, &session.password, &core::picked().code,
                                 &session.sharedSqlText, &session.accountSetName, &session.dateFormat,
                                 &session.connectionText})
            QVERIFY(s->isEmpty());
        // The account-set values stay as they were.
        QCOMPARE(core::login().accountSetDatabase, dbParams.database);
        // Covers the main window of the first login as well as the cancelled login window.
        for (QWidget *tl : QApplication::topLevelWidgets())
            QVERIFY(!tl->isVisible());
        core::setExitHandler([] {});
        // Set anew so that the tests after this one find the account-set file, whatever the exit
        // did to the session.
        core::editLogin().accountSetFile = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Server-Link.db"));
    }

    void exitBeforeAnyConnection()
    {
        // Leaving has to work without a connection too: the session is still emptied and the exit
        // handler still called.
        core::editLogin().connection.reset();
        bool ended = false;
        core::setExitHandler([&ended] { ended = true; });
        core::editLogin().userId = QStringLiteral("someone");
        core::ExitProgram();
        QVERIFY(ended);
        QVERIFY(core::login().userId.isEmpty());
        core::setExitHandler([] {});
        core::editLogin().accountSetFile = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Server-Link.db"));
    }
};

VT_TEST_MAIN(TstLogin)
#include "tst_login.moc"
