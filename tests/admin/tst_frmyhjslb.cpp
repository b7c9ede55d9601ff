/*
 * Checks the window that lists users and roles: what its two grids show, which commands open which
 * editor, and how deletions are confirmed, refused or carried out. The window reads its rows from
 * the database when it is built, and its commands act on the active row of fpSpread1 for users and
 * fpSpread2 for roles. Modal windows are caught by a hook that notes their object names, and
 * message boxes by a recorder that also gives the answers. A deletion changes a flag in the row
 * and does not remove it, so the tests read the flag back by SQL.
 */
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "client/admin/AdminRoutines.h"
#include "client/admin/FrmYHJSLB.h"
#include "client/core/PopupMenu.h"
#include "client/mainwindow/AdminUserOpeners.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace vt;
using admin::FrmYHJSLB;

// All slots work on one database and run in the order declared. deleteRoleTakesItsRightsAndMenus
// withdraws role 5 for good, so a slot that needs that role has to stand before it. init resets
// the noted windows and the signed-in user, but not the tables.
class TstFrmYHJSLB : public QObject {
    Q_OBJECT

    // Windows opened modally while a test runs, by object name.
    QStringList m_opened;

    // Grid rows count from 1, as row 0 holds the headings. An empty grid gives an empty list.
    static QStringList column(spread::SpreadGrid *grid, int col)
    {
        QStringList texts;
        for (int r = 1; r <= grid->MaxRows(); ++r)
            texts << grid->GetText(col, r);
        return texts;
    }

    // Gives 0 when the text is not there. That is the heading's row number and never a data row,
    // so callers can test for absence with it.
    static int rowOf(spread::SpreadGrid *grid, int col, const QString &text)
    {
        for (int r = 1; r <= grid->MaxRows(); ++r) {
            if (grid->GetText(col, r) == text)
                return r;
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // 0102 is withdrawn but still has a user, and 02 lies outside ADMIN's department 01.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_depart (code, zwjc, cname, yx) VALUES ('01', '上海', '上海总公司', 1), "
            "('0101', '操作部', '上海操作部', 1), ('0102', '旧部门', '撤销的部门', 0), ('02', '北京', '北京分公司', 1)")));
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = '01' WHERE userid = 'ADMIN'")));
        // Role 6 is withdrawn. It may not appear in the role grid, yet a user who still holds it
        // has to show its name.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_role (codeid, cname, ename, bz, yx) VALUES (5, '操作员', 'OPERATOR', '日常操作', 1), "
            "(6, '停用角色', NULL, NULL, 0)")));
        QVERIFY(test::grantModule(5, QStringLiteral("00100005")));
        // Of these, OPER and OLDDEP belong in ADMIN's list. GONE has nullity 0, which marks a
        // deleted user, and BJUSER sits in 0201, outside department 01.
        QVERIFY(test::exec(QStringLiteral(
            "INSERT INTO inf_user (userid, cname, depid, rolecode, rydm, nullity) VALUES "
            "('OPER', '操作甲', '0101', '5;6;', 'OP', 1), ('OLDDEP', '旧人', '0102', '1;', NULL, 1), "
            "('GONE', '离职', '0101', '5;', NULL, 0), ('BJUSER', '北京人', '0201', '5;', NULL, 1)")));
        mainwindow::registerAdminUserOpeners();
        // Without the hook a modal window would wait for input and the test would hang. Each one
        // is noted by name and closed as rejected, so the command that opened it goes on as after
        // a cancel.
        ui::setModalHook([this](QDialog &d) {
            m_opened << d.objectName();
            return int(QDialog::Rejected);
        });
    }

    // Qt Test calls this before each test function and each data row, so m_opened holds only what
    // the current one opened, and a slot that ended early as another user does no harm to the
    // next.
    void init()
    {
        m_opened.clear();
        test::signIn(QStringLiteral("ADMIN"));
    }

    void grids()
    {
        FrmYHJSLB w;
        QCOMPARE(w.fpSpread1->MaxCols(), 5);
        // The arguments of GetText are column, then row; row 0 gives the heading.
        QCOMPARE(w.fpSpread1->GetText(1, 0), QStringLiteral("登陆用户名"));
        QCOMPARE(w.fpSpread1->GetText(5, 0), QStringLiteral("用户角色"));
        QCOMPARE(w.fpSpread1->ColWidth(5), 30.0);
        // The names come in alphabetical order, with neither GONE nor BJUSER among them.
        QCOMPARE(column(w.fpSpread1, 1), (QStringList{"ADMIN", "OLDDEP", "OPER"}));
        const int oper = rowOf(w.fpSpread1, 1, QStringLiteral("OPER"));
        QCOMPARE(w.fpSpread1->GetText(3, oper), QStringLiteral("上海操作部"));
        QCOMPARE(w.fpSpread1->GetText(4, oper), QStringLiteral("OP"));
        // The stored codes 5;6; are shown as names in the same form, a semicolon after each, and
        // the withdrawn role 6 is named as well.
        QCOMPARE(w.fpSpread1->GetText(5, oper), QStringLiteral("操作员;停用角色;"));
        // A withdrawn department still gives its full name for the users left in it.
        QCOMPARE(w.fpSpread1->GetText(3, rowOf(w.fpSpread1, 1, QStringLiteral("OLDDEP"))), QStringLiteral("撤销的部门"));

        // The hidden first column carries the role's code, which is how the tests find a role's
        // row.
        QVERIFY(w.fpSpread2->ColHidden(1));
        QCOMPARE(w.fpSpread2->GetText(2, 0), QStringLiteral("角色中文名称"));
        QCOMPARE(column(w.fpSpread2, 1), (QStringList{"1", "5"}));
        QCOMPARE(column(w.fpSpread2, 3), (QStringList{"Administrator", "OPERATOR"}));

        // A current user without a department sees no users.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = NULL WHERE userid = 'ADMIN'")));
        // Loads the user grid again while ADMIN has no department. The department is put back
        // before the count is compared, as a failing QCOMPARE would leave the slot with ADMIN
        // still changed.
        w.SearchData1();
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET depid = '01' WHERE userid = 'ADMIN'")));
        QCOMPARE(w.fpSpread1->MaxRows(), 0);
    }

    void commandsOpenTheEditors()
    {
        FrmYHJSLB w;
        // The commands ending in 1 belong to the users, those ending in 2 to the roles.
        w.findChild<QAction *>(QStringLiteral("YNew1"))->trigger();
        w.findChild<QAction *>(QStringLiteral("YNew2"))->trigger();
        QCOMPARE(m_opened, (QStringList{"FrmUserSet", "FrmRole_ModeSet"}));
        // Without an active row the properties commands do nothing.
        m_opened.clear();
        w.UserProperties();
        w.RoleProperties();
        QVERIFY(m_opened.isEmpty());
        // setActiveCell takes column, then row. Each grid keeps its own active row, so both have
        // to be set before the two commands run.
        w.fpSpread1->setActiveCell(1, 1);
        w.fpSpread2->setActiveCell(2, 1);
        w.findChild<QAction *>(QStringLiteral("tModify1"))->trigger();
        w.findChild<QAction *>(QStringLiteral("tModify2"))->trigger();
        QCOMPARE(m_opened, (QStringList{"FrmUserSet", "FrmRole_ModeSet"}));
        QCOMPARE(w.findChild<QAction *>(QStringLiteral("tDrop1"))->toolTip(), QStringLiteral("修改"));
    }

    void keysAndPopupMenus()
    {
        FrmYHJSLB w;
        w.show();
        // Key events reach the shortcuts only of a window that is really on screen and active,
        // hence the wait and the activation before the key is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(m_opened, QStringList{"FrmCreateDep"});

        // The user grid's pop-up menu runs the chosen command.
        QString chosen = QStringLiteral("&2、删除用户   Del");
        QStringList shown;
        // The runner replaces the display of the menu: it notes the entries and returns the one
        // whose text equals chosen, or null when there is none. It reads chosen by reference, so
        // changing that variable later picks another entry with the same runner. The former runner
        // is kept to be put back.
        const auto previous = core::cPopupMenu::setRunner([&](QMenu &menu, const QPoint &) -> QAction * {
            QAction *pick = nullptr;
            shown.clear();
            for (QAction *a : menu.actions()) {
                if (!a->isSeparator())
                    shown << a->text();
                if (a->text() == chosen)
                    pick = a;
            }
            return pick;
        });
        test::MessageRecorder rec;
        // The answer No lets the question be seen while the user stays for the slots that follow.
        rec.queueAnswer(ui::Answer::No);
        // The Qt model counts from 0 where the grid counts from 1, so this is the cell of the
        // first user in column 1. The menu is asked for at its centre, so that there is a row
        // under the pointer.
        const QRect cell = w.fpSpread1->visualRect(w.fpSpread1->model()->index(0, 0));
        emit w.fpSpread1->customContextMenuRequested(cell.center());
        QCOMPARE(shown, (QStringList{"&1、新建用户   Ins", "&2、删除用户   Del", "&3、用户属性   Opt", "&3、退出      Ext"}));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除该用户吗？")});
        chosen = QStringLiteral("&3、退出      Ext");
        // The role grid's menu goes through the same runner, and its exit entry has to close the
        // whole window.
        emit w.fpSpread2->customContextMenuRequested(QPoint(5, 5));
        core::cPopupMenu::setRunner(previous);
        QVERIFY(!w.isVisible());

        // The first window is closed by now, so Alt+X needs a new one.
        FrmYHJSLB again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.activateWindow();
        QTest::keyClick(&again, Qt::Key_X, Qt::AltModifier);
        QVERIFY(!again.isVisible());
    }

    void deleteUser()
    {
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, depid, nullity) VALUES ('TEMP', '临时', '01', 1)")));
        FrmYHJSLB w;
        test::MessageRecorder rec;
        // With no row chosen there is nothing to ask about, so not even the question may appear.
        w.DeleteUser(); // no active row
        QVERIFY(rec.isEmpty());
        const int row = rowOf(w.fpSpread1, 1, QStringLiteral("TEMP"));
        w.fpSpread1->setActiveCell(1, row);
        rec.queueAnswer(ui::Answer::No);
        w.findChild<QAction *>(QStringLiteral("tDrop1"))->trigger();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除该用户吗？")});
        QCOMPARE(rec.last().buttons, ui::Buttons::YesNo);
        QCOMPARE(test::value(QStringLiteral("SELECT nullity FROM inf_user WHERE userid = 'TEMP'")).toInt(), 1);
        // No answer is queued this time, and the recorder then lets the question pass as
        // confirmed. The active row is still TEMP's, since the refused deletion left the grid as
        // it was.
        rec.clear();
        w.DeleteUser();
        QCOMPARE(rec.count(), 1);
        // The row is still in the table with nullity 0; the list no longer shows it.
        QCOMPARE(test::value(QStringLiteral("SELECT nullity FROM inf_user WHERE userid = 'TEMP'")).toInt(), 0);
        QCOMPARE(rowOf(w.fpSpread1, 1, QStringLiteral("TEMP")), 0);
    }

    // 删除 of a user and 删除角色 act on the row as the list shows it: one
    // another desk renamed since is named and kept; one it removed is said.
    void deleteActsOnWhatIsShown_data()
    {
        // "otherDesk" is the statement run behind the window's back, "said" a part of the message
        // expected, and "live" the flag the row must have in the end: 1 when it is kept, 0 when
        // the other desk had already removed it.
        QTest::addColumn<bool>("role");
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("live");
        QTest::newRow("user renamed") << false << "UPDATE inf_user SET cname = '改名' WHERE userid = 'TEMP2'" << "用户全称" << "1";
        QTest::newRow("user removed") << false << "UPDATE inf_user SET nullity = 0 WHERE userid = 'TEMP2'" << "已被其他用户删除"
                                      << "0";
        QTest::newRow("role renamed") << true << "UPDATE inf_role SET cname = '改名角色' WHERE codeid = 77" << "角色中文名称"
                                      << "1";
    }
    void deleteActsOnWhatIsShown()
    {
        QFETCH(bool, role);
        QFETCH(QString, otherDesk);
        QFETCH(QString, said);
        QFETCH(QString, live);
        // Clears what an earlier data row may have left when it stopped at a failing check; the
        // inserts below would otherwise meet the same ids again.
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_user WHERE userid = 'TEMP2'")));
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_role WHERE codeid = 77")));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, depid, nullity) VALUES ('TEMP2', '临时二', '01', 1)")));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (77, '临时角色', 1)")));
        FrmYHJSLB w;
        w.show();
        spread::SpreadGrid *g = role ? w.fpSpread2 : w.fpSpread1;
        // Column 1 holds the key in both grids, the login name or the hidden role code, so the
        // lookup does not depend on the name that is about to change.
        const int row = rowOf(g, 1, role ? QStringLiteral("77") : QStringLiteral("TEMP2"));
        QVERIFY(row > 0);
        g->setActiveCell(2, row);
        {
            // The change is made on a connection of its own, after the window has loaded its rows
            // and before the deletion. The window therefore still shows the old name, which is the
            // case under test.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        test::MessageRecorder rec;
        // The question is answered Yes so that the deletion goes on to the point where it compares
        // the row with what was shown.
        rec.queueAnswer(ui::Answer::Yes);
        if (role) // 删除角色
            w.DeleteRole();
        else
            w.DeleteUser();
        QVERIFY2(rec.lastText().contains(said), qPrintable(rec.texts().join(u'|')));
        // The flag is read first and compared only after the rows are deleted, so a mismatch
        // leaves neither TEMP2 nor role 77 behind. A leftover role would also break the role list
        // expected in deleteRoleTakesItsRightsAndMenus.
        const QString stored = test::value(role ? QStringLiteral("SELECT yx FROM inf_role WHERE codeid = 77")
                                                : QStringLiteral("SELECT nullity FROM inf_user WHERE userid = 'TEMP2'"))
                                   .toString();
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_user WHERE userid = 'TEMP2'")));
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_role WHERE codeid = 77")));
        QCOMPARE(stored, live);
    }

    void administratorsAreKept()
    {
        // OLDDEP came with the administrator role. Taking it away leaves ADMIN as the only one who
        // holds it.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET rolecode = '5;' WHERE userid = 'OLDDEP'")));
        FrmYHJSLB w;
        test::MessageRecorder rec;
        // The only administrator.
        w.fpSpread1->setActiveCell(1, rowOf(w.fpSpread1, 1, QStringLiteral("ADMIN")));
        w.DeleteUser();
        // The question comes first and the refusal after it, so the rule is applied to a deletion
        // that was already confirmed.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要删除该用户吗？"), admin::kLastAdminText}));
        // With a second administrator it is his own access that is kept.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET rolecode = '1;' WHERE userid = 'OLDDEP'")));
        rec.clear();
        w.fpSpread1->setActiveCell(1, rowOf(w.fpSpread1, 1, QStringLiteral("ADMIN")));
        w.DeleteUser();
        QCOMPARE(rec.lastText(), admin::kSelfLockText);
        QCOMPARE(test::value(QStringLiteral("SELECT nullity FROM inf_user WHERE userid = 'ADMIN'")).toInt(), 1);
        // The user has to remain in the list as well as in the table.
        QVERIFY(rowOf(w.fpSpread1, 1, QStringLiteral("ADMIN")) > 0);
        // The administrator role itself.
        rec.clear();
        w.fpSpread2->setActiveCell(2, rowOf(w.fpSpread2, 1, QStringLiteral("1")));
        w.DeleteRole();
        QCOMPARE(rec.lastText(), admin::kLastAdminText);
        QCOMPARE(test::value(QStringLiteral("SELECT yx FROM inf_role WHERE codeid = 1")).toInt(), 1);
        // A refused deletion may not have taken the role's rights away either.
        QVERIFY(test::value(QStringLiteral("SELECT count(*) FROM inf_qxtemp WHERE roleid = 1")).toInt() > 0);
    }

    // Follows one role from use to removal: its holder has the right and the menu entry, the role
    // is deleted, and a new sign-in and main window give him neither.
    void deleteRoleTakesItsRightsAndMenus()
    {
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, depid, rolecode, nullity) VALUES ('HOLDER', '持有人', '01', '5;', 1)")));
        test::signIn(QStringLiteral("HOLDER"));
        QVERIFY(core::HasCmdRight(QStringLiteral("00100005"), QStringLiteral("F3")));
        {
            // The block ends this main window before the role is deleted. The menu is checked
            // again below on a new window, built after the sign-in. The id 100005 is the module
            // code 00100005 read as a number.
            mainwindow::MDIFrmMain main;
            QVERIFY(main.menuAction(100005));
        }
        test::signIn(QStringLiteral("ADMIN"));
        FrmYHJSLB w;
        w.fpSpread2->setActiveCell(2, rowOf(w.fpSpread2, 1, QStringLiteral("5")));
        test::MessageRecorder rec;
        rec.queueAnswer(ui::Answer::No);
        w.findChild<QAction *>(QStringLiteral("tDrop2"))->trigger();
        // The question names the role, so the text depends on the row that is active.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除角色名称为：操作员吗？")});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        QCOMPARE(test::value(QStringLiteral("SELECT yx FROM inf_role WHERE codeid = 5")).toInt(), 1);
        w.DeleteRole();
        // Role 6 was never live and role 77 is cleaned up by its own test, so the administrator
        // role is all that remains.
        QCOMPARE(column(w.fpSpread2, 1), QStringList{"1"});
        QCOMPARE(test::value(QStringLiteral("SELECT yx FROM inf_role WHERE codeid = 5")).toInt(), 0);
        // The rights of the role must no longer be live, while the rows of inf_qxtemp for it must
        // be gone altogether.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role_mode WHERE rolecodeid = 5 AND yx = 1")).toInt(), 0);
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_qxtemp WHERE roleid = 5")).toInt(), 0);
        // The user still names the role, which shows by its name.
        QCOMPARE(w.fpSpread1->GetText(5, rowOf(w.fpSpread1, 1, QStringLiteral("HOLDER"))), QStringLiteral("操作员;"));
        // Signing in anew gives HOLDER rights read after the deletion. He still has code 5 in his
        // own row, so it is the withdrawn role that no longer counts.
        test::signIn(QStringLiteral("HOLDER"));
        QVERIFY(!core::HasCmdRight(QStringLiteral("00100005"), QStringLiteral("F3")));
        mainwindow::MDIFrmMain main;
        QVERIFY(!main.menuAction(100005));
        test::signIn(QStringLiteral("ADMIN"));
    }

    void openingNeedsTheRight_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("administrator") << "ADMIN" << QStringList{} << QStringList{"FrmYHJSLB"};
        // OPER names roles 5 and 6, and by now neither is live. The refusal has to come before the
        // window is opened, which is why the list of opened windows is empty.
        QTest::newRow("operator") << "OPER" << QStringList{core::kNoRightText} << QStringList{};
    }
    void openingNeedsTheRight()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, opened);
        test::signIn(user);
        test::MessageRecorder rec;
        admin::OpenUsersAndRoles(nullptr);
        QCOMPARE(rec.texts(), messages);
        QCOMPARE(m_opened, opened);
    }

    void systemMenuOpensTheWindows()
    {
        mainwindow::MDIFrmMain main;
        test::MessageRecorder rec;
        // Commands are run by their menu id and open their windows in the same order. A missing
        // right would show as a recorded message.
        for (int id : {50010, 50035, 109})
            main.executeCommand(id);
        QVERIFY(rec.isEmpty());
        QCOMPARE(m_opened, (QStringList{"FrmYHJSLB", "FrmCreateDep", "FrmModiPassWord"}));
        m_opened.clear();
        QVERIFY(main.menuAction(50010));
        // The menu entry has to lead to the same window as the id given directly.
        main.menuAction(50010)->trigger();
        QCOMPARE(m_opened, QStringList{"FrmYHJSLB"});
    }
};

VT_TEST_MAIN(TstFrmYHJSLB)
#include "tst_frmyhjslb.moc"
