/*
 * Checks the window that edits the file of account sets, and the login window that offers them.
 * Each test starts from a freshly written file of two sets, edits the grid as a user would, and
 * reads the file again from disk to see what was saved. The first set points to the test database
 * and can be reached, while the second carries the voucher flag and must keep it through a save.
 * Rights come from the signed-in user, so a user without roles is used to see the commands
 * disabled.
 */
#include "tests/support/TestMain.h"
#include "client/admin/FrmZTSZ.h"
#include "client/core/FrmLogin.h"
#include "client/core/LoginSession.h"
#include "client/core/PopupMenu.h"
#include "client/core/Rights.h"
#include "platform/localstore/AccountSetFile.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest>

using namespace vt;
using admin::FrmZTSZ;

// The file lies in a temporary directory that goes away with this object. Its path is also put
// into the login data, through which the windows under test find it.
class TstFrmZTSZ : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Set in initTestCase and the same for the whole run; init replaces the file's content, not
    // its path.
    QString path;
    db::ConnectionParams dbParams;

    // Two sets that differ in each field. Passwords with a dash and a colon, the voucher flag and
    // cJSJ are there to show whether a value is lost or cut on its way through the file. It uses
    // dbParams, so the database has to be connected first.
    QList<localstore::AccountSet> sample() const
    {
        localstore::AccountSet a;
        a.name = QStringLiteral("总公司");
        a.server = dbParams.server;
        a.database = dbParams.database;
        a.login = dbParams.login;
        a.password = QStringLiteral("secret-one");
        a.isDefault = true;
        localstore::AccountSet b;
        b.name = QStringLiteral("凭证帐套");
        b.server = QStringLiteral("db.example:5433");
        b.database = QStringLiteral("vt_voucher");
        b.login = QStringLiteral("finance");
        b.password = QStringLiteral("pz:pass");
        b.isVoucherDb = true;
        b.cJSJ = QStringLiteral("2");
        return {a, b};
    }

    // Opens the file anew on each call, so it shows what was written and not what a window holds.
    // A file that cannot be read gives an empty list, which fails the size checks of the callers.
    QList<localstore::AccountSet> fileRows() const
    {
        QString why;
        const auto rows = localstore::AccountSetFile(path).readAll(&why);
        return rows ? *rows : QList<localstore::AccountSet>{};
    }

    // Puts all fields of all sets into one text, one line for each set, so that two states of the
    // file can be compared at once and a difference is readable in the test's output.
    static QString describe(const QList<localstore::AccountSet> &sets)
    {
        QStringList out;
        for (const auto &s : sets)
            out << QStringList{s.name, s.server, s.database, s.login, s.password, QString::number(s.isDefault),
                               QString::number(s.isVoucherDb), s.cJSJ}
                       .join(QLatin1Char('|'));
        return out.join(QLatin1Char('\n'));
    }

    // Changes the user without a real login. The rights cache has to be reset with it, or rights
    // found for the former user could still be used.
    void asUser(const QString &user)
    {
        core::editLogin().userId = user;
        core::ResetRightsCache();
    }

    // Runs the row menu of the active row and picks the entry at position.
    static void chooseMenu(FrmZTSZ &w, int position)
    {
        // position counts from 1 over all entries of the menu, not over the numbers in their
        // texts: the entry labelled &2 is reached with 3. A position past the end gives null, as
        // if nothing had been picked.
        const auto previous = core::cPopupMenu::setRunner([position](QMenu &menu, const QPoint &) -> QAction * {
            return menu.actions().value(position - 1);
        });
        w.showRowMenu();
        // The menu has been dealt with when showRowMenu returns, so the former runner can be put
        // back at once.
        core::cPopupMenu::setRunner(previous);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        dbParams = core::Db().params();
        // An empty role list leaves this user without any role from which a right could come.
        QVERIFY(core::Db().execute(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('NORIGHT', '无权限', '', 1)")));
        path = dir.filePath(QStringLiteral("Server-Link.db"));
        core::editLogin().accountSetFile = path;
    }

    // Runs before each test function and each data row, so saves and deletions of one do not reach
    // the next. Tests that need other sets write the file again before they open a window.
    void init()
    {
        asUser(QStringLiteral("ADMIN"));
        QString why;
        QVERIFY2(localstore::AccountSetFile(path).replaceAll(sample(), &why), qPrintable(why));
    }

    void listsTheFileWithMaskedPasswords()
    {
        FrmZTSZ w;
        QCOMPARE(w.windowTitle(), QStringLiteral("帐套设置"));
        spread::SpreadGrid *g = w.Sp1();
        QCOMPARE(g->MaxRows(), 2);
        QCOMPARE(g->GetText(0, 0), QStringLiteral("序号"));
        QCOMPARE(g->GetText(FrmZTSZ::ColLogin, 0), QStringLiteral("服务器登陆用户名"));
        QCOMPARE(g->GetText(FrmZTSZ::ColName, 2), QStringLiteral("凭证帐套"));
        QCOMPARE(g->GetText(FrmZTSZ::ColVoucher, 2), QStringLiteral("1"));
        QCOMPARE(g->GetText(FrmZTSZ::ColDefault, 1), QStringLiteral("1"));
        // What the grid shows of a password: the same dots whatever it is.
        auto *d = dynamic_cast<QStyledItemDelegate *>(g->itemDelegateForColumn(FrmZTSZ::ColPassword - 1));
        QVERIFY(d);
        // The model itself still holds the password; only its display is masked. The password in
        // row 2, pz:pass, has seven characters and shows as eight dots, so the dots do not give
        // its length.
        const QString shown = d->displayText(g->model()->index(1, FrmZTSZ::ColPassword - 1).data(), QLocale());
        QCOMPARE(shown, QString(8, QChar(0x25CF)));
        QCOMPARE(d->displayText(QStringLiteral("another"), QLocale()), shown);
        // Column 4 of the model is the grid's column 5, the password. The unique_ptr deletes the
        // editor before the window that is its parent goes, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(d->createEditor(g->viewport(), QStyleOptionViewItem(), g->model()->index(0, 4)));
        auto *box = qobject_cast<QLineEdit *>(editor.get());
        QVERIFY(box);
        QCOMPARE(box->echoMode(), QLineEdit::Password);
    }

    void saveRefusesAGapAndKeepsTheFile_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << int(FrmZTSZ::ColName) << "请录入帐套名称";
        QTest::newRow("login") << int(FrmZTSZ::ColLogin) << "请录入服务器登陆用户名";
        QTest::newRow("database") << int(FrmZTSZ::ColDatabase) << "请录入数据库名称";
        QTest::newRow("server") << int(FrmZTSZ::ColServer) << "请录入服务器名称";
        QTest::newRow("password") << int(FrmZTSZ::ColPassword) << "请录入服务器登陆密码";
    }
    void saveRefusesAGapAndKeepsTheFile()
    {
        QFETCH(int, col);
        QFETCH(QString, message);
        const QString before = describe(fileRows());
        FrmZTSZ w;
        // A good change in row 1 goes with the gap in row 3. If rows were written one by one, the
        // new name would be in the file although the save was refused.
        w.Sp1()->SetText(FrmZTSZ::ColName, 1, QStringLiteral("改名"));
        w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(w.Sp1()->MaxRows(), 3);
        const QStringList values = {QStringLiteral("新帐套"), QStringLiteral("u"), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("p")};
        // The columns from name to password are 1 to 5, so values[c - 1] belongs to column c. The
        // column under test gets two blanks, which have to count as empty.
        for (int c = FrmZTSZ::ColName; c <= FrmZTSZ::ColPassword; ++c)
            w.Sp1()->SetText(c, 3, c == col ? QStringLiteral("  ") : values[c - 1]);
        test::MessageRecorder rec;
        w.Cmd2_Click();
        QCOMPARE(rec.texts(), QStringList{message});
        // Neither the new row nor the new name in row 1 may have reached the file.
        QCOMPARE(describe(fileRows()), before);
    }

    void saveWritesEveryRowWithItsVoucherFlag()
    {
        FrmZTSZ w;
        w.Sp1()->SetText(FrmZTSZ::ColDatabase, 1, QStringLiteral("vt_other"));
        w.Command1_Click();
        // The quote and the semicolon in the password have to come back unchanged, and the server
        // is given as a path with a port.
        const QStringList values = {QStringLiteral("分公司"), QStringLiteral("fen"), QStringLiteral("vt_fen"), QStringLiteral("/tmp:5432"), QStringLiteral("p'w;d")};
        for (int c = FrmZTSZ::ColName; c <= FrmZTSZ::ColPassword; ++c)
            w.Sp1()->SetText(c, 3, values[c - 1]);
        test::MessageRecorder rec;
        w.Cmd2_Click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功，请继续！")});
        const auto rows = fileRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].database, QStringLiteral("vt_other"));
        QCOMPARE(rows[0].password, QStringLiteral("secret-one"));
        // This test never touches row 2. Its voucher flag and cJSJ therefore have to be carried
        // through the save, which writes the whole list again.
        QVERIFY(rows[1].isVoucherDb);
        QCOMPARE(rows[1].cJSJ, QStringLiteral("2"));
        QCOMPARE(rows[2].password, QStringLiteral("p'w;d"));
        // A row added by hand starts with neither flag.
        QVERIFY(!rows[2].isDefault && !rows[2].isVoucherDb);
        // The file contains passwords, so neither the group nor others may read it after a save.
        // Permissions other than these two are masked out.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void oneDefaultAtATime()
    {
        FrmZTSZ w;
        w.Sp1()->setActiveCell(FrmZTSZ::ColName, 2);
        test::MessageRecorder rec;
        // Row 1 is the default in the file, so the choice has to clear its mark as well as set the
        // one in row 2.
        chooseMenu(w, 3); // "&2、默认数据库连接"
        QCOMPARE(w.Sp1()->GetText(FrmZTSZ::ColDefault, 1), QStringLiteral("0"));
        QCOMPARE(w.Sp1()->GetText(FrmZTSZ::ColDefault, 2), QStringLiteral("1"));
        // Ticking a box as the user does moves the default too.
        QAbstractItemModel *m = w.Sp1()->model();
        // A click on a check box reaches the model as Qt::CheckStateRole, a different way from
        // SetText or the menu. The one-default rule must hold on this way too.
        QVERIFY(m->setData(m->index(0, FrmZTSZ::ColDefault - 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(w.Sp1()->GetText(FrmZTSZ::ColDefault, 1), QStringLiteral("1"));
        QCOMPARE(w.Sp1()->GetText(FrmZTSZ::ColDefault, 2), QStringLiteral("0"));
        w.Cmd2_Click();
        const auto rows = fileRows();
        QVERIFY(rows[0].isDefault);
        QVERIFY(!rows[1].isDefault);
        QVERIFY(rec.texts().contains(QStringLiteral("系统保存成功，请继续！")));
    }

    void testConnection_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // An empty database name leaves the one already in row 1, which can be reached. The
        // password is only required to be there: "any" is enough for this connection.
        QTest::newRow("reachable") << QString() << "any" << "服务器测试连接成功！";
        QTest::newRow("no such database") << "vt_no_such_database" << "any" << "服务器测试连接失败！";
        QTest::newRow("no password") << QString() << "" << "请录入服务器登陆密码";
    }
    void testConnection()
    {
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, message);
        FrmZTSZ w;
        if (!database.isEmpty())
            w.Sp1()->SetText(FrmZTSZ::ColDatabase, 1, database);
        // The values are put into the grid and never saved, so the connection is tried with what
        // the row shows and not with the file.
        w.Sp1()->SetText(FrmZTSZ::ColPassword, 1, password);
        w.Sp1()->setActiveCell(FrmZTSZ::ColName, 1);
        test::MessageRecorder rec;
        chooseMenu(w, 1); // "&1、测试连接"
        QCOMPARE(rec.texts(), QStringList{message});
    }

    void deleteRemovesEveryRowOfThatName()
    {
        // The third set shares its name with the first but has another database, so the test can
        // tell deletion by name from deletion by row.
        auto sets = sample();
        sets << sets[0];
        sets.last().isDefault = false;
        sets.last().database = QStringLiteral("vt_copy");
        QString why;
        QVERIFY(localstore::AccountSetFile(path).replaceAll(sets, &why));
        FrmZTSZ w;
        QCOMPARE(w.Sp1()->MaxRows(), 3);
        w.Sp1()->setActiveCell(FrmZTSZ::ColName, 1);
        test::MessageRecorder rec;
        // The first attempt is answered No and has to leave both the file and the grid with three
        // rows.
        rec.queueAnswer(ui::Answer::No);
        w.Cmd1_Click();
        QCOMPARE(fileRows().size(), 3);
        QCOMPARE(w.Sp1()->MaxRows(), 3);
        w.Cmd1_Click(); // answered Yes
        QCOMPARE(rec.texts().last(),
                 QStringLiteral("确实要删除该帐套信息吗？在删除该帐套信息前，请先删除该帐套所对应的数据库。"));
        const auto rows = fileRows();
        // One confirmed deletion takes both sets called 总公司 out of the file. The grid still has
        // two rows at this point, so its row count cannot be used to tell how many sets the file
        // holds.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].name, QStringLiteral("凭证帐套"));
        QCOMPARE(w.Sp1()->MaxRows(), 2);
    }

    void withoutRightOnlyCancel()
    {
        asUser(QStringLiteral("NORIGHT"));
        FrmZTSZ w;
        // Adding, deleting and saving are all closed to this user. findChild would give null for a
        // wrong object name and the test would crash there, so the names have to match the form.
        for (const char *name : {"Command1", "Cmd1", "Cmd2"})
            QVERIFY(!w.findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("Cmd3"))->isEnabled());
    }

    void loginOffersTheAccountSets()
    {
        auto sets = sample();
        // The second set is moved to the server that answers, under a database that does not
        // exist. A failed login can then only come from the chosen set, as the default one would
        // connect.
        sets[1].isDefault = false;
        sets[1].server = dbParams.server;
        sets[1].database = QStringLiteral("vt_no_such_database");
        QString why;
        QVERIFY(localstore::AccountSetFile(path).replaceAll(sets, &why));
        auto *login = new core::FrmLogin();
        auto *combo = login->findChild<QComboBox *>(QStringLiteral("CboZT"));
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("凭证帐套"));
        // The set marked as default is selected at the start, not simply the last one used.
        QCOMPARE(combo->currentText(), QStringLiteral("总公司"));
        // It opens whole on its screen, in the middle of it.
        login->show();
        const QRect room = login->screen()->availableGeometry();
        QVERIFY2(room.contains(login->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(login->frameGeometry().x())
                                                                       .arg(login->frameGeometry().y())
                                                                       .arg(login->frameGeometry().width())
                                                                       .arg(login->frameGeometry().height())));
        // A centre is a whole number, so an odd difference in width can put the two one pixel
        // apart.
        QVERIFY(qAbs(login->geometry().center().x() - room.center().x()) <= 1);
        // The login connects to the chosen set, not to the default one.
        combo->setCurrentIndex(1);
        test::MessageRecorder rec;
        login->CmdOK_Click();
        QCOMPARE(rec.count(), 1);
        // The further text depends on the database server's own error, so only the beginning is
        // compared.
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("连接数据库失败！！！")), qPrintable(rec.lastText()));
        // The name of the chosen set is kept in the login data even though the connection failed.
        QCOMPARE(core::login().accountSetName, QStringLiteral("凭证帐套"));
        delete login;
    }
};

// As the class sits in a .cpp file, its moc output is included after this line.
VT_TEST_MAIN(TstFrmZTSZ)
#include "tst_frmztsz.moc"
