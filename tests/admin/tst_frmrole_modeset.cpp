/*
 * Tests the role window from the ticked areas and moved tree nodes down to the stored rights. A
 * grant goes into inf_qxtemp as soon as a node is moved; SaveRole then writes the role, its areas
 * in inf_role_qy and one rights string per module in inf_role_mode, which HasCmdRight and the
 * menus depend on. The tests cover that path, saves that collide or fail halfway, and the database
 * functions that carry old rights over to new letters. They share one database, so a test that
 * alters modules, triggers or the administrator puts them back.
 */
#include "tests/support/TestMain.h"
#include "client/admin/AdminRoutines.h"
#include "client/admin/FrmRole_ModeSet.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "ui_FrmRole_ModeSet.h"

#include <QtTest>

using namespace vt;
using admin::FrmRole_ModeSet;

// Tree keys are built from the module code, the scope digit, the command letter and an ending:
// 001000053FFOR is command F in scope 3 of module 00100005. 001000053TID is the scope above it,
// 00100005SID the whole module, 0011FID a group and Option the root. The stored strings turn the
// pair round, so the same right reads ;F3 there.
class TstFrmRoleModeSet : public QObject {
    Q_OBJECT

    static void tickArea(FrmRole_ModeSet &w, const QString &code)
    {
        // Finds the area by the code in column 2, while the check box sits in column 0. It only
        // adds a tick: other ticks stay, and an unknown code changes nothing.
        for (int i = 0; i < w.form()->ListView1->topLevelItemCount(); ++i) {
            if (w.form()->ListView1->topLevelItem(i)->text(2) == code)
                w.form()->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
    }

    static bool move(FrmRole_ModeSet &w, bool grant, const QString &key)
    {
        // TVWDB2 holds what can still be granted and TVWDB1 what the role has; Cmd1 and Cmd2 act
        // on the current node of their tree. True means that the node was there and the button was
        // clicked, not that the grant succeeded, so the tests check the result themselves.
        QTreeWidget *tree = grant ? w.form()->TVWDB2 : w.form()->TVWDB1;
        QTreeWidgetItem *node = FrmRole_ModeSet::findNode(tree, key);
        if (!node)
            return false;
        tree->setCurrentItem(node);
        (grant ? w.form()->Cmd1 : w.form()->Cmd2)->click();
        return true;
    }

    // A saved role with the given name and area 01; its id.
    static int newRole(const QString &name)
    {
        // Role id 0 together with true opens the window for a new role; SaveRole fills in
        // SRoleCodeID. The recorder lives only in this function and takes the success message, so
        // callers don't find it among their own. A failed save gives 0.
        FrmRole_ModeSet w(true, 0);
        w.form()->txtCName->setText(name);
        tickArea(w, QStringLiteral("01"));
        test::MessageRecorder rec;
        return w.SaveRole() ? w.SRoleCodeID : 0;
    }

    static QString rights(int role, const QString &module)
    {
        // Keeps three cases apart: a rights string, a row whose string is NULL because nothing is
        // granted, and no row at all.
        const QVariant v = test::value(
            QStringLiteral("SELECT coalesce(cmdcode, 'NULL') FROM inf_role_mode WHERE rolecodeid = ? AND modecode = ?"),
            {role, module});
        return v.isValid() ? v.toString() : QStringLiteral("<no row>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // Of these four the window offers only 01 and 02: the department 0101 below Shanghai and
        // the withdrawn 03 are left out.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) VALUES ('01', '上海', 1), "
                                          "('0101', '操作部', 1), ('02', '北京', 1), ('03', '撤销', 0)")));
        test::signIn(QStringLiteral("ADMIN"));
    }

    // Follows one role from the empty window to a saved name, single scopes, a whole module and
    // back to nothing.
    void newRoleSavesAndGrantsScopes()
    {
        FrmRole_ModeSet w(true, 0);
        QCOMPARE(w.form()->ListView1->topLevelItemCount(), 2);
        QVERIFY(FrmRole_ModeSet::findNode(w.form()->TVWDB2, QStringLiteral("001000053FFOR")));
        QCOMPARE(w.form()->TVWDB1->topLevelItem(0)->childCount(), 0);
        // The rights tab opens only after the first save.
        w.form()->SSTab1->setCurrentIndex(1);
        // The window puts the tab back to 0 as long as the role is unsaved: grants are stored
        // under the role's id, which doesn't exist yet.
        QCOMPARE(w.form()->SSTab1->currentIndex(), 0);

        w.form()->txtCName->setText(QStringLiteral("运价员"));
        w.form()->txtEName->setText(QStringLiteral("rate clerk"));
        // Ticked in reverse on purpose; the stored string must still read ;01;02, so it follows
        // the list and not the order of the clicks.
        tickArea(w, QStringLiteral("02"));
        tickArea(w, QStringLiteral("01"));
        QSignalSpy saved(&w, &FrmRole_ModeSet::saved);
        test::MessageRecorder rec;
        w.form()->CmdOK->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功！")});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        QCOMPARE(saved.count(), 1);
        // From here on the window edits an existing role, which is what opens the rights tab
        // below.
        QVERIFY(!w.IsNew);
        const int id = w.SRoleCodeID;
        // Id 1 belongs to the administrator role, so a new role must come out above it.
        QVERIFY(id > 1);
        // The English name was typed in small letters and is stored in capitals.
        QCOMPARE(test::value(QStringLiteral("SELECT ename FROM inf_role WHERE codeid = ?"), {id}).toString(),
                 QStringLiteral("RATE CLERK"));
        QCOMPARE(test::value(QStringLiteral("SELECT qy FROM inf_role_qy WHERE rolecodeid = ?"), {id}).toString(),
                 QStringLiteral(";01;02"));
        w.form()->SSTab1->setCurrentIndex(1);
        QCOMPARE(w.form()->SSTab1->currentIndex(), 1);

        // Find under the scopes 1 and 3 of one module.
        QVERIFY(move(w, true, QStringLiteral("001000051FFOR")));
        QVERIFY(move(w, true, QStringLiteral("001000053FFOR")));
        QVERIFY(FrmRole_ModeSet::findNode(w.form()->TVWDB1, QStringLiteral("001000053FFOR")));
        // The scope node above the command has to appear in the granted tree as well, or the
        // command would have nothing to hang on.
        QVERIFY(FrmRole_ModeSet::findNode(w.form()->TVWDB1, QStringLiteral("001000053TID")));
        QVERIFY(!FrmRole_ModeSet::findNode(w.form()->TVWDB2, QStringLiteral("001000051FFOR")));
        // Scope 2 of the same command was not moved and must stay on offer.
        QVERIFY(FrmRole_ModeSet::findNode(w.form()->TVWDB2, QStringLiteral("001000052FFOR")));
        // Grants are stored at once; the strings only at the save.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_qxtemp WHERE roleid = ?"), {id}).toInt(), 2);
        // The row exists since the first save, but its string is still NULL although two grants
        // are already stored.
        QCOMPARE(rights(id, QStringLiteral("00100005")), QStringLiteral("NULL"));
        rec.clear();
        QVERIFY(w.SaveRole());
        // The save gathers the two grants of the module into one string, letter before scope.
        QCOMPARE(rights(id, QStringLiteral("00100005")), QStringLiteral(";F1;F3"));
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role_mode WHERE rolecodeid = ? AND cmdcode IS NOT NULL"), {id}).toInt(), 1);
        // Every entry of inf_mode has a row for the role, granted or not; only the one with grants
        // carries a string.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role_mode WHERE rolecodeid = ?"), {id}),
                 test::value(QStringLiteral("SELECT count(*) FROM inf_mode")));

        // A whole module, then the root of the granted tree.
        QVERIFY(move(w, true, QStringLiteral("00090005SID")));
        QVERIFY(w.SaveRole());
        // Moving a module node takes all its commands along. The string lists type 0 first and
        // then the scopes 1 to 3, with the letters in order inside a type.
        QCOMPARE(rights(id, QStringLiteral("00090005")), QStringLiteral(";D0;E0;M0;N0;P0;F1;F2;F3"));
        // Withdrawing the root takes back everything. The rows stay in inf_role_mode and only
        // their strings return to NULL.
        QVERIFY(move(w, false, QStringLiteral("Option")));
        QCOMPARE(w.form()->TVWDB1->topLevelItem(0)->childCount(), 0);
        QVERIFY(w.SaveRole());
        QCOMPARE(rights(id, QStringLiteral("00090005")), QStringLiteral("NULL"));
        QCOMPARE(rights(id, QStringLiteral("00100005")), QStringLiteral("NULL"));
    }

    // Two desks on one role: B changes the information areas and saves; A,
    // opened earlier, changes only the remark and saves: B's areas stay.
    // Both changing the areas: the later save names the field and writes
    // nothing.
    void staleWindowKeepsAnotherDesksAreas()
    {
        const int id = newRole(QStringLiteral("两台角色"));
        QVERIFY(id > 0);
        // Both windows are opened before either saves, so each has read ;01 as the areas of the
        // role.
        FrmRole_ModeSet a(false, id);
        FrmRole_ModeSet b(false, id);
        tickArea(b, QStringLiteral("02"));
        test::MessageRecorder rec;
        QVERIFY(b.SaveRole());
        a.form()->txtNotes->setText(QStringLiteral("a desk"));
        QVERIFY(a.SaveRole());
        // Reads name, remark and areas in one go, so each comparison below also shows that the
        // fields nobody meant to change are untouched.
        const auto stored = [id] {
            return test::value(QStringLiteral("SELECT concat_ws('|', r.cname, r.bz, q.qy) FROM inf_role r "
                                              "JOIN inf_role_qy q ON q.rolecodeid = r.codeid WHERE r.codeid = ?"),
                               {id})
                .toString();
        };
        // A still shows only 01 ticked, yet its save leaves ;01;02 alone because A never changed
        // the areas. The remark is stored in capitals.
        QCOMPARE(stored(), QStringLiteral("两台角色|A DESK|;01;02"));

        // The second round starts with ;01;02 in both windows: C removes 02 and saves ;01, then D
        // removes 01 and would save ;02.
        FrmRole_ModeSet c(false, id);
        FrmRole_ModeSet d(false, id);
        for (int i = 0; i < c.form()->ListView1->topLevelItemCount(); ++i)
            if (c.form()->ListView1->topLevelItem(i)->text(2) == QLatin1String("02"))
                c.form()->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        QVERIFY(c.SaveRole());
        for (int i = 0; i < d.form()->ListView1->topLevelItemCount(); ++i)
            if (d.form()->ListView1->topLevelItem(i)->text(2) == QLatin1String("01"))
                d.form()->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        // The remark alone would collide with nobody; it is changed to show that a refused save
        // doesn't write the harmless fields either.
        d.form()->txtNotes->setText(QStringLiteral("not written"));
        rec.clear();
        QVERIFY(!d.SaveRole());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("信息区域")), qPrintable(rec.lastText()));
        QCOMPARE(stored(), QStringLiteral("两台角色|A DESK|;01"));

        // Withdrawn on another desk: a stale save is refused, not written.
        FrmRole_ModeSet e(false, id);
        // Withdrawing sets yx to 0 and keeps the row, so an UPDATE by id would still find it; the
        // save has to look at yx to notice.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_role SET yx = 0 WHERE codeid = ?"), {id}));
        e.form()->txtNotes->setText(QStringLiteral("into a withdrawn role"));
        rec.clear();
        QVERIFY(!e.SaveRole());
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("该角色已被其他用户删除！")), qPrintable(rec.lastText()));
        // Same text as before: the remark typed in E did not reach the withdrawn role.
        QCOMPARE(stored(), QStringLiteral("两台角色|A DESK|;01"));
    }

    void rootGrantsEverythingAndWithdrawnCommandsStayOut()
    {
        const int id = newRole(QStringLiteral("全能"));
        QVERIFY(id > 0);
        // Both withdrawals come before the window is opened, because the trees are filled from the
        // tables at that time.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_modecmd SET yx = 0 WHERE modecode = '00100015' AND cmdkey = 'D'")));
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_mode SET yx = 0 WHERE code = '0011'")));
        FrmRole_ModeSet w(false, id);
        QCOMPARE(w.form()->txtCName->text(), QStringLiteral("全能"));
        // Only area 01 was ticked by newRole, so the first item must load checked and the second
        // unchecked.
        QCOMPARE(w.form()->ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
        QCOMPARE(w.form()->ListView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
        QVERIFY(!FrmRole_ModeSet::findNode(w.form()->TVWDB2, QStringLiteral("001000150DFOR")));
        QVERIFY(!FrmRole_ModeSet::findNode(w.form()->TVWDB2, QStringLiteral("0011FID")));
        // The root stands for all that is on offer, which leaves the other tree without children.
        QVERIFY(move(w, true, QStringLiteral("Option")));
        QCOMPARE(w.form()->TVWDB2->topLevelItem(0)->childCount(), 0);
        test::MessageRecorder rec;
        QVERIFY(w.SaveRole());
        // The string has no D0, since command D was withdrawn before the grant; the other commands
        // of the module are all there.
        QCOMPARE(rights(id, QStringLiteral("00100015")), QStringLiteral(";E0;I0;K0;M0;N0;P0;F1;F2;F3"));
        // Module 00110005 itself was not touched. It gets no rights because its group 0011 is
        // withdrawn, but still has its row.
        QCOMPARE(rights(id, QStringLiteral("00110005")), QStringLiteral("NULL"));
        QCOMPARE(rights(id, QStringLiteral("00050035")), QStringLiteral(";A0;D0;E0;M0;N0;P0;F1;F2;F3"));
        // The other tests use the same database and expect the complete set of modules and
        // commands.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_modecmd SET yx = 1 WHERE modecode = '00100015'")));
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_mode SET yx = 1 WHERE code = '0011'")));
    }

    void noAreaWritesNothing()
    {
        // The number of roles is compared before and after, so even a role without a name or areas
        // would be noticed.
        const QVariant roles = test::value(QStringLiteral("SELECT count(*) FROM inf_role"));
        FrmRole_ModeSet w(true, 0);
        w.form()->txtCName->setText(QStringLiteral("无区域"));
        test::MessageRecorder rec;
        QVERIFY(!w.SaveRole());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择信息区域！")});
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role")), roles);
        // No name: nothing at all.
        w.form()->txtCName->clear();
        // With an area ticked the missing name is the only reason left. This case is refused
        // silently, whereas a missing area has its own message.
        tickArea(w, QStringLiteral("01"));
        rec.clear();
        QVERIFY(!w.SaveRole());
        QVERIFY(rec.isEmpty());
    }

    // Lets the database raise an error in the middle of a save, first for an existing role and
    // then for a new one, and checks that nothing of the save remains.
    void failureInsideTheRebuildRollsBack()
    {
        const int id = newRole(QStringLiteral("回滚"));
        QVERIFY(id > 0);
        FrmRole_ModeSet w(false, id);
        QVERIFY(move(w, true, QStringLiteral("00100005SID")));
        test::MessageRecorder rec;
        QVERIFY(w.SaveRole());
        // The string of a successful save, kept as the state that the failed one has to return to.
        const QString before = rights(id, QStringLiteral("00100005"));
        QVERIFY(before.startsWith(QLatin1Char(';')));
        QVERIFY(test::exec(QStringLiteral(
            "CREATE FUNCTION t_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "RAISE EXCEPTION 'injected failure'; END $$")));
        // Fires only when a row receives a string, so the save gets as far as the rebuild before
        // it fails. Module 00090005 already has a row with NULL, and the grant below turns that
        // into an UPDATE with a value.
        QVERIFY(test::exec(QStringLiteral("CREATE TRIGGER t_fail BEFORE UPDATE ON inf_role_mode FOR EACH ROW "
                                          "WHEN (new.cmdcode IS NOT NULL) EXECUTE FUNCTION t_fail()")));
        QVERIFY(move(w, true, QStringLiteral("00090005SID")));
        // The new name belongs to the same save, so it must disappear together with the strings.
        w.form()->txtCName->setText(QStringLiteral("改了名"));
        rec.clear();
        QVERIFY(!w.SaveRole());
        // A single message with the database's own text; a success message after it would make
        // two.
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("injected failure")));
        // Names, rows and strings are as before the save.
        QCOMPARE(test::value(QStringLiteral("SELECT cname FROM inf_role WHERE codeid = ?"), {id}).toString(), QStringLiteral("回滚"));
        QCOMPARE(rights(id, QStringLiteral("00100005")), before);
        QCOMPARE(rights(id, QStringLiteral("00090005")), QStringLiteral("NULL"));

        // A new role that fails leaves no role behind and stays new.
        const QVariant roles = test::value(QStringLiteral("SELECT count(*) FROM inf_role"));
        FrmRole_ModeSet fresh(true, 0);
        fresh.form()->txtCName->setText(QStringLiteral("失败的新角色"));
        tickArea(fresh, QStringLiteral("01"));
        // Uses the same failing function, this time on the area row of a new role, which needs the
        // role's id and so comes after the role itself.
        QVERIFY(test::exec(QStringLiteral("CREATE TRIGGER t_fail_qy BEFORE INSERT ON inf_role_qy FOR EACH ROW EXECUTE FUNCTION t_fail()")));
        rec.clear();
        QVERIFY(!fresh.SaveRole());
        QVERIFY(!rec.texts().contains(QStringLiteral("系统保存成功！")));
        // If the window took itself for saved here, the next attempt would update a role that
        // doesn't exist instead of inserting it.
        QVERIFY(fresh.IsNew);
        QCOMPARE(fresh.SRoleCodeID, 0);
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role")), roles);
        // The triggers go before the function, because PostgreSQL refuses to drop a function that
        // a trigger still uses. Left in place they would make the saves of later tests fail.
        QVERIFY(test::exec(QStringLiteral("DROP TRIGGER t_fail ON inf_role_mode")));
        QVERIFY(test::exec(QStringLiteral("DROP TRIGGER t_fail_qy ON inf_role_qy")));
        QVERIFY(test::exec(QStringLiteral("DROP FUNCTION t_fail()")));
    }

    // The rights strings are a cache of the grants that no window edits: a
    // save that changes no grant writes no row, a new grant writes only its
    // module's row, and a module no longer listed loses its row.
    void rebuildWritesOnlyTheRowsThatDiffer()
    {
        const int id = newRole(QStringLiteral("缓存"));
        QVERIFY(id > 0);
        FrmRole_ModeSet w(false, id);
        test::MessageRecorder rec;
        QVERIFY(move(w, true, QStringLiteral("00100005SID")));
        QVERIFY(w.SaveRole());
        // A row for a module code that the module list doesn't have, with a string in it, as the
        // leftover that the next save must remove.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                                          "VALUES (?, '99999999', ';F1', 1)"),
                           {id}));
        // Maps each module to the xmin of its row, the id of the transaction that wrote this
        // version. An UPDATE changes it even when the value stays the same, so a needless write
        // shows up although the strings look equal. An entry "00090005:812" is split into the
        // module and 812.
        const auto versions = [id] {
            QMap<QString, QString> out;
            const QStringList rows =
                test::value(QStringLiteral("SELECT string_agg(modecode || ':' || xmin::text, ',') FROM inf_role_mode "
                                           "WHERE rolecodeid = ?"),
                            {id})
                    .toString()
                    .split(u',');
            for (const QString &r : rows)
                out.insert(r.section(u':', 0, 0), r.section(u':', 1));
            return out;
        };
        auto before = versions();
        QVERIFY(before.contains(QStringLiteral("99999999")));
        QVERIFY(w.SaveRole());
        // The expected result is the earlier state without the leftover row: that one deleted, and
        // no other row written.
        before.remove(QStringLiteral("99999999"));
        QCOMPARE(versions(), before);

        QVERIFY(move(w, true, QStringLiteral("00090005SID")));
        QVERIFY(w.SaveRole());
        const auto after = versions();
        // Equal size means that the new grant reused the module's row and added none.
        QCOMPARE(after.size(), before.size());
        QStringList written;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                written << it.key();
        // Only the module that was granted has a new row version; the rest kept the one from
        // before.
        QCOMPARE(written, QStringList{QStringLiteral("00090005")});
        QCOMPARE(rights(id, QStringLiteral("00090005")), QStringLiteral(";D0;E0;M0;N0;P0;F1;F2;F3"));
    }

    void newRoleKeepsItsOwnId()
    {
        // Another workstation's role arrives between the insert and the rebuild.
        QVERIFY(test::exec(QStringLiteral(
            "CREATE FUNCTION t_other() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF new.cname = '并发甲' THEN INSERT INTO inf_role (cname, yx) VALUES ('并发乙', 1); END IF; "
            "RETURN NULL; END $$")));
        // The inner insert fires the trigger again, but its name is 并发乙, so the IF ends it there.
        // PostgreSQL ignores the return value of an AFTER row trigger, hence RETURN NULL does no
        // harm to the insert.
        QVERIFY(test::exec(QStringLiteral("CREATE TRIGGER t_other AFTER INSERT ON inf_role FOR EACH ROW EXECUTE FUNCTION t_other()")));
        const int id = newRole(QStringLiteral("并发甲"));
        QVERIFY(test::exec(QStringLiteral("DROP TRIGGER t_other ON inf_role")));
        // The window must hold the id of the row it inserted itself, found here by its name.
        QCOMPARE(id, test::value(QStringLiteral("SELECT codeid FROM inf_role WHERE cname = '并发甲'")).toInt());
        const int other = test::value(QStringLiteral("SELECT codeid FROM inf_role WHERE cname = '并发乙'")).toInt();
        // The foreign role has the higher id, so taking the highest id after the insert would have
        // picked the wrong one.
        QVERIFY(other > id);
        QCOMPARE(test::value(QStringLiteral("SELECT qy FROM inf_role_qy WHERE rolecodeid = ?"), {id}).toString(), QStringLiteral(";01"));
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role_qy WHERE rolecodeid = ?"), {other}).toInt(), 0);
        // Neither areas nor rights strings may have landed on the role of the other workstation.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_role_mode WHERE rolecodeid = ?"), {other}).toInt(), 0);
    }

    void roleWithoutAreaRowGetsOne()
    {
        // Written directly into inf_role, so this role has no row in inf_role_qy, unlike one saved
        // by the window.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (900, '旧角色', 1)")));
        FrmRole_ModeSet w(false, 900);
        // Opening the window is enough to create the row; nothing is saved here. The brackets tell
        // an empty string, which gives [], from NULL or a missing row, which give no text.
        QCOMPARE(test::value(QStringLiteral("SELECT '[' || qy || ']' FROM inf_role_qy WHERE rolecodeid = 900")).toString(),
                 QStringLiteral("[]"));
    }

    void grantReachesMenuAndRightsAtOnce()
    {
        // A module of its own, added after the administrator role got its rights, so ADMIN can't
        // hold it yet and gains it only through the new role.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_mode (code, cname) VALUES ('0099', '测试组'), ('00990001', '测试模块')")));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_modecmd (modecode, type, cmdkey, cmdname) VALUES ('00990001', 3, 'F', '查询')")));
        const int id = newRole(QStringLiteral("菜单"));
        QVERIFY(id > 0);
        // Role lists are ids that each end in a semicolon; ADMIN then holds role 1 and the new
        // one.
        const QString held = QString::number(id) + QLatin1Char(';');
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('MENUUSER', '菜单用户', ?, 1)"),
                           {held}));
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET rolecode = '1;' || ? WHERE userid = 'ADMIN'"), {held}));
        test::signIn(QStringLiteral("MENUUSER"));
        {
            mainwindow::MDIFrmMain main;
            // The menu is addressed by the module code as a number, so 00100005 becomes 100005.
            // The block closes this main window before the user changes.
            QVERIFY(!main.menuAction(100005));
        }
        test::signIn(QStringLiteral("ADMIN"));
        QVERIFY(!core::HasCmdRight(QStringLiteral("00990001"), QStringLiteral("F3"))); // read and kept
        {
            FrmRole_ModeSet w(false, id);
            QVERIFY(move(w, true, QStringLiteral("00100005SID")));
            QVERIFY(move(w, true, QStringLiteral("00990001SID")));
            test::MessageRecorder rec;
            QVERIFY(w.SaveRole());
        }
        // The change applies at once in this run ...
        QVERIFY(core::HasCmdRight(QStringLiteral("00990001"), QStringLiteral("F3")));
        // ... and the user's menus have the item once they are built again.
        test::signIn(QStringLiteral("MENUUSER"));
        // MENUUSER holds nothing but the new role, so this right can come only from the grant
        // saved above.
        QVERIFY(core::HasCmdRight(QStringLiteral("00100005"), QStringLiteral("F3")));
        mainwindow::MDIFrmMain main;
        QVERIFY(main.menuAction(100005));
        // Takes the extra role from ADMIN again, since the later tests sign in with this account.
        QVERIFY(test::exec(QStringLiteral("UPDATE inf_user SET rolecode = '1;' WHERE userid = 'ADMIN'")));
        test::signIn(QStringLiteral("ADMIN"));
    }

    void contactRightCanBeGranted_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("sea jobs") << "00210020";
        QTest::newRow("air export jobs") << "00010020";
    }
    void contactRightCanBeGranted()
    {
        QFETCH(QString, module);
        // The job window shows the client's contact, phone and fax only to
        // holders of C; the command exists so that a role can be given it.
        QCOMPARE(test::value(QStringLiteral("SELECT cmdname FROM inf_modecmd WHERE modecode = ? AND type = 0 AND cmdkey = 'C' AND yx = 1"),
                             {module}).toString(),
                 QStringLiteral("查看委托单位联系方式"));
        // The module is part of the role and user names, so the two data rows don't meet each
        // other's records.
        const int id = newRole(QStringLiteral("联系方式") + module);
        QVERIFY(id > 0);
        const QString user = QStringLiteral("CUSER") + module;
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES (?, '联系', ?, 1)"),
                           {user, QString::number(id) + QLatin1Char(';')}));
        test::signIn(user);
        // A fresh role has no rights, which proves that the later success comes from the grant.
        QVERIFY(!core::HasCmdRight(module, QStringLiteral("C")));
        test::signIn(QStringLiteral("ADMIN"));
        {
            FrmRole_ModeSet w(false, id);
            // Contact is command C with type 0, so for the sea jobs the key is 002100200CFOR and
            // the stored entry ;C0.
            QVERIFY(move(w, true, module + QStringLiteral("0CFOR")));
            test::MessageRecorder rec;
            QVERIFY(w.SaveRole());
        }
        QVERIFY(rights(id, module).contains(QStringLiteral(";C0")));
        test::signIn(user);
        QVERIFY(core::HasCmdRight(module, QStringLiteral("C")));
        test::signIn(QStringLiteral("ADMIN"));
    }

    // Payable confirmation and the audit cancels of the fee list are rights
    // of their own, shown by their names, apart from the list's query,
    // delete and export.
    void feeListRightsShownByTheirNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("apartKey");
        QTest::addColumn<QString>("apartName");
        QTest::newRow("confirm own") << "1Q" << "【确认应付本人】" << "1F" << "【查询】";
        QTest::newRow("confirm department") << "2Q" << "【确认应付本部门】" << "2F" << "【查询】";
        QTest::newRow("confirm all") << "3Q" << "【确认应付全部】" << "3F" << "【查询】";
        QTest::newRow("cancel receivable audit") << "0T" << "【取消审核应收】" << "0D" << "【删除】";
        QTest::newRow("cancel payable audit") << "0W" << "【取消审核应付】" << "0E" << "【导出】";
    }
    void feeListRightsShownByTheirNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, apartKey);
        QFETCH(QString, apartName);
        // A new role has nothing granted, so all commands on offer are in TVWDB2 and no save is
        // needed to read their names.
        FrmRole_ModeSet w(true, 0);
        const QString module = QStringLiteral("00070005");
        // "1Q" becomes 000700051QFOR: scope digit first, then the letter, as in the other tree
        // keys.
        QTreeWidgetItem *node = FrmRole_ModeSet::findNode(w.form()->TVWDB2, module + key + QStringLiteral("FOR"));
        QVERIFY(node);
        QCOMPARE(node->text(0), name);
        QTreeWidgetItem *apart = FrmRole_ModeSet::findNode(w.form()->TVWDB2, module + apartKey + QStringLiteral("FOR"));
        QVERIFY(apart);
        QCOMPARE(apart->text(0), apartName);
    }

    // A role that could confirm payables through the query's letter, or
    // cancel audits through the list's delete and export letters, keeps
    // exactly that; a role without them gains nothing.
    void feeListRightsCarriedOver_data()
    {
        QTest::addColumn<QString>("carry");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString confirm = QStringLiteral("carry_payable_confirm_right");
        const QString cancel = QStringLiteral("carry_fee_cancel_audit_right");
        // Each scope of F brings the same scope of Q: ;F3 gains ;Q3, and ;F1;F2 gains ;Q1;Q2. The
        // rest of the string stays as it was and the new entries go to the end.
        QTest::newRow("query of all") << confirm << ";F3" << ";F3;Q3";
        QTest::newRow("own and department") << confirm << ";A1;F1;F2" << ";A1;F1;F2;Q1;Q2";
        QTest::newRow("no query") << confirm << ";N0;A3" << ";N0;A3";
        // Running the function on a role that has already been carried over must not add the entry
        // twice.
        QTest::newRow("confirm carried already") << confirm << ";F2;Q2" << ";F2;Q2";
        // D0 brings T0 and E0 brings W0, independently of each other, as the next row shows with
        // E0 alone.
        QTest::newRow("delete and export") << cancel << ";A0;D0;E0;F3" << ";A0;D0;E0;F3;T0;W0";
        QTest::newRow("export only") << cancel << ";B0;E0" << ";B0;E0;W0";
        // The audit cancels follow only the unscoped letters with type 0, so D1 and E3 bring
        // nothing.
        QTest::newRow("scoped D and E") << cancel << ";D1;E3;F3" << ";D1;E3;F3";
        QTest::newRow("cancel carried already") << cancel << ";D0;T0" << ";D0;T0";
    }
    void feeListRightsCarriedOver()
    {
        QFETCH(QString, carry);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const int role = newRole(QStringLiteral("费用列表") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(role > 0);
        const QString module = QStringLiteral("00070005");
        QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_qxtemp WHERE roleid = ?"), {role}));
        // newRole's save has already left a row for this module, so the insert turns into an
        // update of its string.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (?, ?, ?, 1)"
                                          " ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode"),
                           {role, module, before}));
        // Builds the grants that match the string, as the two must agree before the function runs.
        // The semicolon in the search makes ;F3 match from the start of an entry.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT c.codeid, ? FROM inf_modecmd c"
                                          " WHERE c.modecode = ? AND position(';' || c.cmdkey || c.type IN ?) > 0"),
                           {role, module, before}));
        // A function name can't be passed as a bound parameter and goes into the statement as
        // text, so it is first held to the two expected names.
        QVERIFY(carry == u"carry_payable_confirm_right" || carry == u"carry_fee_cancel_audit_right");
        QVERIFY(test::exec(QStringLiteral("SELECT %1()").arg(carry)));
        QCOMPARE(rights(role, module), after);
        // The grants must have been carried over along with the string, or the next save would
        // rebuild it without the new rights. The table has no order of its own, so both sides are
        // sorted: ;N0;A3 is compared as A3, N0.
        QCOMPARE(test::value(QStringLiteral("SELECT string_agg(';' || c.cmdkey || c.type, '' ORDER BY c.cmdkey, c.type)"
                                            "  FROM inf_qxtemp q JOIN inf_modecmd c ON c.codeid = q.cmdcodeid"
                                            " WHERE q.roleid = ? AND c.modecode = ?"),
                             {role, module})
                     .toString()
                     .split(u';', Qt::SkipEmptyParts),
                 [&] {
                     QStringList parts = after.split(u';', Qt::SkipEmptyParts);
                     std::sort(parts.begin(), parts.end());
                     return parts;
                 }());
    }

    void administratorRoleCannotLoseTheUsersWindow()
    {
        FrmRole_ModeSet w(false, 1);
        // An area is ticked so that a missing one can't be the reason for the refusal.
        tickArea(w, QStringLiteral("01"));
        // Module 00050010 is the users' window; move returning true also shows that role 1 had it
        // until now.
        QVERIFY(move(w, false, QStringLiteral("00050010SID")));
        test::MessageRecorder rec;
        QVERIFY(!w.SaveRole());
        QCOMPARE(rec.texts(), QStringList{admin::kLastAdminText});
        // The stored string must still contain M0, so the refused save didn't touch the
        // administrator's rights.
        QVERIFY(rights(1, QStringLiteral("00050010")).contains(QStringLiteral("M0")));
        // Granting the module again in the same window removes the reason for the refusal, and the
        // save then succeeds, leaving role 1 with the module.
        QVERIFY(move(w, true, QStringLiteral("00050010SID")));
        QVERIFY(w.SaveRole());
    }
};

VT_TEST_MAIN(TstFrmRoleModeSet)
#include "tst_frmrole_modeset.moc"
