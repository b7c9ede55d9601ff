/*
 * Drives the department window the way a clerk would, by clicking tree nodes and buttons and
 * filling boxes, and compares the messages shown, the tree and the rows of inf_depart with what is
 * expected. The database connection and the ADMIN sign-in are set up once, while inf_depart is
 * emptied before each test function, so a test starts without departments and inserts what it
 * needs. A MessageRecorder collects the message texts and supplies queued answers to questions.
 * The helper draw() holds the common path: click a node, press the new button, read the code
 * offered.
 */
#include "tests/support/OtherDesk.h"
#include "tests/support/TestMain.h"
#include "client/admin/FrmCreateDep.h"
#include "client/admin/UserRecords.h"
#include "ui_FrmCreateDep.h"
#include "tests/admin/AdminTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;

// QtTest runs the private slots in the order they are declared: initTestCase once, init before
// each test function and before each data row. draw() stands outside the slots section, so it is
// not taken for a test.
class TstFrmCreateDep : public QObject {
    Q_OBJECT

    static QString draw(admin::FrmCreateDep &w, const QString &key, test::MessageRecorder &rec)
    {
        // A missing node comes back as a text that matches no code, so the caller's comparison
        // fails and shows the reason where clicking a null node could crash.
        QTreeWidgetItem *node = w.findNode(key);
        if (!node)
            return QStringLiteral("<no node>");
        w.NodeClick(node);
        // Messages from selecting the node are dropped, so what the caller finds in rec comes from
        // the new button alone.
        rec.clear();
        w.form()->CmdNew->click();
        return w.form()->TxtCode->text();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        test::signIn(QStringLiteral("ADMIN"));
    }

    // The next code depends on the rows already stored, so a department left over from another
    // test would shift the expected codes.
    void init() { QVERIFY(test::exec(QStringLiteral("DELETE FROM inf_depart"))); }

    void newCodes()
    {
        test::MessageRecorder rec;
        {
            admin::FrmCreateDep w;
            QCOMPARE(draw(w, QStringLiteral("Root"), rec), QStringLiteral("01"));
            QVERIFY(rec.isEmpty());
        }
        // A code takes two digits per level, so 010101 lies below 0101, which lies below 01. Rows
        // with yx = 0 are withdrawn departments; here they hold the highest code at three places,
        // to show that they still count when a code is drawn.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) VALUES ('01', '总部', 1), "
                                          "('0101', '操作', 1), ('0102', '撤销', 0), ('010101', '三', 1), "
                                          "('010102', '撤销三', 0), ('01010101', '四', 1), ('03', '旧', 0)")));
        admin::FrmCreateDep w;
        // The highest code below 01 is 0102. It is withdrawn, yet the draw goes on to 0103.
        QCOMPARE(draw(w, QStringLiteral("01"), rec), QStringLiteral("0103"));
        QCOMPARE(draw(w, QStringLiteral("0101"), rec), QStringLiteral("010103"));
        // Top level: 01 and 03 exist, so the draw gives 04. The gap at 02 is not filled.
        QCOMPARE(draw(w, QStringLiteral("Root"), rec), QStringLiteral("04"));
        QCOMPARE(draw(w, QStringLiteral("010101"), rec), QStringLiteral("01010102"));
        // An eight-digit code is the fourth and last level. No child code is offered and the code
        // box ends up empty.
        QCOMPARE(draw(w, QStringLiteral("01010101"), rec), QString());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("不能再添加下一级部门设置！")});
        w.form()->TxtZWJC->setText(QStringLiteral("五级"));
        rec.clear();
        // The short name is filled in, so it is the empty code box left by the failed draw that
        // makes the save refuse.
        QVERIFY(!w.SaveDepartment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择相应的部门级别！")});
        // Nothing selected.
        w.form()->TVWDB1->setCurrentItem(nullptr);
        rec.clear();
        // The button is pressed directly here because draw() would click a node first.
        w.form()->CmdNew->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择部门名称")});
    }

    void saveAndWithdraw()
    {
        test::MessageRecorder rec;
        admin::FrmCreateDep w;
        QCOMPARE(draw(w, QStringLiteral("Root"), rec), QStringLiteral("01"));
        w.form()->TxtEName->setText(QStringLiteral("head office"));
        // The refused save keeps the draft: the English name typed above is still there for the
        // second save, which stores it as HEAD OFFICE.
        QVERIFY(!w.SaveDepartment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请录入中文简称")});
        w.form()->TxtZWJC->setText(QStringLiteral("总部"));
        // Lower case and an apostrophe in one value: the row must hold O'BRIEN, which shows both
        // the change to capitals and that the quote gets through the SQL.
        w.form()->TxtBZ->setPlainText(QStringLiteral("o'brien"));
        rec.clear();
        QVERIFY(w.SaveDepartment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功！")});
        QVERIFY(!w.NewMode);
        QCOMPARE(test::value(QStringLiteral("SELECT ename || '|' || bz FROM inf_depart WHERE code = '01'")).toString(),
                 QStringLiteral("HEAD OFFICE|O'BRIEN"));
        // Drawing below 01 works in the same window, so the save has already put the new
        // department into the tree.
        QCOMPARE(draw(w, QStringLiteral("01"), rec), QStringLiteral("0101"));
        w.form()->TxtZWJC->setText(QStringLiteral("操作部"));
        QVERIFY(w.SaveDepartment());
        QVERIFY(w.findNode(QStringLiteral("0101")));
        QCOMPARE(w.findNode(QStringLiteral("0101"))->text(0), QStringLiteral("0101【操作部】"));

        // Changing a department keeps its code.
        w.NodeClick(w.findNode(QStringLiteral("0101")));
        QCOMPARE(w.form()->TxtZWJC->text(), QStringLiteral("操作部"));
        // The surrounding spaces must be gone from the stored value.
        w.form()->TxtTEL->setText(QStringLiteral(" 021-1 "));
        QVERIFY(w.SaveDepartment());
        QCOMPARE(test::value(QStringLiteral("SELECT tel FROM inf_depart WHERE code = '0101'")).toString(),
                 QStringLiteral("021-1"));
        // Still two rows after three successful saves: the third one updated 0101 and did not
        // insert.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_depart")).toInt(), 2);

        // Withdrawing the parent hides it and its subtree; the rows stay.
        w.NodeClick(w.findNode(QStringLiteral("01")));
        rec.clear();
        // One answer is queued, for the first click. The second click finds the queue empty, and
        // the recorder's own answer then lets the withdrawal go ahead.
        rec.queueAnswer(ui::Answer::No);
        w.form()->CmdDel->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("确实要删除该部门吗？")});
        QVERIFY(w.findNode(QStringLiteral("01")));
        rec.clear();
        w.form()->CmdDel->click();
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要删除该部门吗？"), QStringLiteral("系统删除成功！")}));
        QVERIFY(!w.findNode(QStringLiteral("01")));
        QVERIFY(!w.findNode(QStringLiteral("0101")));
        // Two rows exist and one still has yx = 1: the parent alone is marked. The child vanishes
        // from the tree because its parent is hidden, not because its own row changed.
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_depart WHERE yx = 1")).toInt(), 1);
        // A withdrawn code is never drawn again.
        QCOMPARE(draw(w, QStringLiteral("Root"), rec), QStringLiteral("02"));
    }

    // One window is carried through the whole test, so each step starts from the rows and the mode
    // the step before it left behind.
    void clickLeavesNewModeAndRootShowsRow00()
    {
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, cname, yx) VALUES "
                                          "('01', '总部', '总部全称', 1), ('02', '分部', '分部全称', 1)")));
        test::MessageRecorder rec;
        admin::FrmCreateDep w;
        QCOMPARE(draw(w, QStringLiteral("01"), rec), QStringLiteral("0101"));
        // The draft for 0101 is open at this point. Clicking another department drops it and loads
        // that department's row.
        w.NodeClick(w.findNode(QStringLiteral("02")));
        QVERIFY(!w.NewMode);
        QCOMPARE(w.form()->TxtCode->text(), QStringLiteral("02"));
        // Saving now changes department 02; it never inserts a second 02.
        QVERIFY(w.SaveDepartment());
        QCOMPARE(test::value(QStringLiteral("SELECT count(*) FROM inf_depart")).toInt(), 2);
        // The root shows row 00 when there is one and leaves the fields otherwise.
        w.NodeClick(w.findNode(QStringLiteral("Root")));
        QCOMPARE(w.form()->TxtCname->text(), QStringLiteral("分部全称"));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, cname, yx) VALUES ('00', '公司', '公司全称', 1)")));
        // Row 00 was inserted after the window was built, so the full name can appear only because
        // the click reads the database again.
        w.NodeClick(w.findNode(QStringLiteral("Root")));
        QCOMPARE(w.form()->TxtCname->text(), QStringLiteral("公司全称"));
        QVERIFY(!w.findNode(QStringLiteral("00")));

        // The code drawn at 新建 taken by another desk before this save:
        // the next free code under the same parent, the typed details kept,
        // and the clerk told which code the department got.
        w.NodeClick(w.findNode(QStringLiteral("Root")));
        w.form()->CmdNew->click();
        QCOMPARE(w.form()->TxtCode->text(), QStringLiteral("03"));
        // This insert plays the other desk: the code box still says 03 while the table now has a
        // 03.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) VALUES ('03', '别人', 1)")));
        w.form()->TxtZWJC->setText(QStringLiteral("我的"));
        w.form()->TxtTEL->setText(QStringLiteral("021-3"));
        rec.clear();
        QVERIFY(w.SaveDepartment());
        // The second line of the message gives both codes, the one that was shown and the one
        // saved: 03 was taken, so the draw moved on to 04.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功！\n部门编码 03 已被其他用户使用，本部门的编码为 04。")});
        QCOMPARE(test::value(QStringLiteral("SELECT zwjc FROM inf_depart WHERE code = '03'")).toString(), QStringLiteral("别人"));
        QCOMPARE(test::value(QStringLiteral("SELECT zwjc || '|' || tel FROM inf_depart WHERE code = '04'")).toString(),
                 QStringLiteral("我的|021-3"));
        // A code the clerk typed is the clerk's: refused in words, the typed
        // details left in the boxes.
        w.NodeClick(w.findNode(QStringLiteral("Root")));
        w.form()->CmdNew->click();
        // Overwriting the box makes the code the clerk's own choice. Unlike the drawn 03 above, it
        // is not exchanged for a free one.
        w.form()->TxtCode->setText(QStringLiteral("03"));
        w.form()->TxtZWJC->setText(QStringLiteral("又一个"));
        rec.clear();
        QVERIFY(!w.SaveDepartment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("部门编码已存在，请重新新增！")});
        QCOMPARE(w.form()->TxtZWJC->text(), QStringLiteral("又一个"));
        QCOMPARE(test::value(QStringLiteral("SELECT zwjc FROM inf_depart WHERE code = '03'")).toString(), QStringLiteral("别人"));
    }

    // Two desks on one department: B changes the phone and saves; A, opened
    // earlier, changes only the fax and saves: B's phone stays. A field both
    // changed refuses the later save naming it; a department B withdrew is
    // refused, and a second withdrawal says it was done already.
    void twoDesksKeepEachOthersChanges()
    {
        // The values differ between rows and between fields, so a joined text such as 333|944
        // shows at once which value was written where.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, tel, fax, yx) VALUES "
                                          "('01', '总部', '111', '911', 1), ('02', '分部', '222', '922', 1)")));
        test::MessageRecorder rec;
        // b is another desk's window.
        admin::FrmCreateDep a;
        // The window is returned by pointer because it has to be constructed inside atSecondDesk.
        // Its saves and its withdrawal are run through the same wrapper.
        auto bp = test::atSecondDesk([] { return std::make_unique<admin::FrmCreateDep>(); });
        admin::FrmCreateDep &b = *bp;
        // Both windows load 01 before either one saves. A therefore still shows the phone 111
        // after B has stored 333.
        a.NodeClick(a.findNode(QStringLiteral("01")));
        b.NodeClick(b.findNode(QStringLiteral("01")));
        b.form()->TxtTEL->setText(QStringLiteral("333"));
        QVERIFY(test::atSecondDesk([&] { return b.SaveDepartment(); }));
        a.form()->TxtFax->setText(QStringLiteral("944"));
        rec.clear();
        QVERIFY(a.SaveDepartment());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统保存成功！")});
        // Had A's save written its whole form, the phone would be back at 111. The result 333|944
        // shows that the field A left alone was not written.
        QCOMPARE(test::value(QStringLiteral("SELECT tel || '|' || fax FROM inf_depart WHERE code = '01'")).toString(),
                 QStringLiteral("333|944"));

        // Both change the phone: the later save names the field, writes nothing.
        b.NodeClick(b.findNode(QStringLiteral("01")));
        a.NodeClick(a.findNode(QStringLiteral("01")));
        b.form()->TxtTEL->setText(QStringLiteral("555"));
        QVERIFY(test::atSecondDesk([&] { return b.SaveDepartment(); }));
        a.form()->TxtTEL->setText(QStringLiteral("666"));
        // The short name is in conflict with nobody. It must still stay unwritten, because a
        // refused save may not store half of the form.
        a.form()->TxtZWJC->setText(QStringLiteral("不该写入"));
        rec.clear();
        QVERIFY(!a.SaveDepartment());
        QCOMPARE(rec.count(), 1);
        QVERIFY2(rec.lastText().contains(QStringLiteral("电话")), qPrintable(rec.lastText()));
        QVERIFY(!rec.lastText().contains(QStringLiteral("成功")));
        QCOMPARE(test::value(QStringLiteral("SELECT zwjc || '|' || tel FROM inf_depart WHERE code = '01'")).toString(),
                 QStringLiteral("总部|555"));

        // B withdraws 02; A's stale save and its own withdrawal are refused.
        a.NodeClick(a.findNode(QStringLiteral("02")));
        b.NodeClick(b.findNode(QStringLiteral("02")));
        rec.clear();
        test::atSecondDesk([&] { b.form()->CmdDel->click(); });
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要删除该部门吗？"), QStringLiteral("系统删除成功！")}));
        a.form()->TxtTEL->setText(QStringLiteral("777"));
        rec.clear();
        QVERIFY(!a.SaveDepartment());
        QVERIFY2(rec.lastText().startsWith(QStringLiteral("该部门已被其他用户删除！")), qPrintable(rec.lastText()));
        // The phone stays 222 and yx stays 0, so the stale save neither changed the row nor
        // brought the department back.
        QCOMPARE(test::value(QStringLiteral("SELECT tel || '|' || yx FROM inf_depart WHERE code = '02'")).toString(),
                 QStringLiteral("222|0"));
        a.form()->TVWDB1->setCurrentItem(a.findNode(QStringLiteral("02")));
        rec.clear();
        a.form()->CmdDel->click();
        // The question still comes first. That the department is gone is reported after the clerk
        // agrees, and the node then leaves A's tree too.
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要删除该部门吗？"), admin::kDepartmentGone}));
        QVERIFY(!a.findNode(QStringLiteral("02")));
    }

    void exitAsksInNewMode()
    {
        test::MessageRecorder rec;
        admin::FrmCreateDep w;
        w.show();
        w.NodeClick(w.findNode(QStringLiteral("Root")));
        w.form()->CmdNew->click();
        // The queued No keeps the window open. The second click has no queued answer, and the
        // recorder's own one lets the window close.
        rec.queueAnswer(ui::Answer::No);
        w.form()->CmdExit->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：确实要退出该模块吗？")});
        QVERIFY(w.isVisible());
        w.form()->CmdExit->click();
        QVERIFY(!w.isVisible());
    }

    void rightsEnableTheCommands_data()
    {
        QTest::addColumn<QString>("cmdcode");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("A granted") << ";A0" << true;
        QTest::newRow("other letters only") << ";N0;M0;F3" << false;
    }
    void rightsEnableTheCommands()
    {
        QFETCH(QString, cmdcode);
        QFETCH(bool, enabled);
        // init clears inf_depart and nothing else, so the rights row of the first data row is
        // still there for the second. The upsert replaces its cmdcode.
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (77, '00050035', ?, 1) "
                                          "ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode"),
                           {cmdcode}));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_user (userid, cname, rolecode, nullity) VALUES ('DEPUSER', '部门', '77;', 1) "
                                          "ON CONFLICT (userid) DO NOTHING")));
        QVERIFY(test::exec(QStringLiteral("INSERT INTO inf_depart (code, zwjc, yx) VALUES ('01', '总部', 1)")));
        // The rights that count are those of the user signed in while the window is constructed.
        // ADMIN is signed in again before the checks, because a failing QCOMPARE leaves the
        // function at once and would hand DEPUSER to the next test.
        test::signIn(QStringLiteral("DEPUSER"));
        admin::FrmCreateDep w;
        test::signIn(QStringLiteral("ADMIN"));
        // New, save and withdraw depend on the same letter A. The exit button has to work without
        // it.
        QCOMPARE(w.form()->CmdNew->isEnabled(), enabled);
        QCOMPARE(w.form()->CmdOk->isEnabled(), enabled);
        QCOMPARE(w.form()->CmdDel->isEnabled(), enabled);
        QVERIFY(w.form()->CmdExit->isEnabled());
        // Reading needs no right.
        QVERIFY(w.findNode(QStringLiteral("01")));
    }
};

// A class with Q_OBJECT defined in a .cpp needs its moc output included after the definition,
// which is what the line below does.
VT_TEST_MAIN(TstFrmCreateDep)
#include "tst_frmcreatedep.moc"
