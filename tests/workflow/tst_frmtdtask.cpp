/*
 * Checks the window that maintains the steps and results of each business, kept in inf_busmanager
 * and shown as a tree. A node key is built level by level: 00010020FID is a business,
 * 00010020FID001SID its step 001 and 00010020FID001SID001001TID a result of that step.
 * NewTaskItem, SaveOperation and DeleteTaskItem go by the node clicked last and either work on its
 * level or refuse. The tests compare the widgets, the recorded messages and the stored rows.
 */
#include "tests/support/TestMain.h"
#include "client/workflow/FrmTDTask.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/workflow/WorkflowTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

class TstFrmTDTask : public QObject {
    Q_OBJECT

    static bool clickNode(workflow::FrmTDTask &w, const QString &key)
    {
        QTreeWidgetItem *n = w.findNode(key);
        if (!n)
            return false;
        w.NodeClick(n);
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    void init()
    {
        test::wfSignIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
        // Both tables are refilled before each test and data row, so codes such as 003 or 002001
        // can be expected whatever ran before.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM inf_busmanager")));
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM inf_busid")));
        // type parts the businesses between the entries of CboBust: three of type 0, one of them
        // stopped by yx 0, and one of type 1.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO inf_busid (code, cname, type, sorder, yx) VALUES ('00010020', '空运出口', 0, 1, 1), "
            "('00010055', '空运出口提单', 0, 2, 1), ('00080005', '空运进口', 1, 1, 1), ('00019999', '停用', 0, 3, 0)")));
        // Step 002 of 00010020 is void but keeps its code, and in 00010055 the sorder runs against
        // the codes; the tests of the tree and of new codes rest on both.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, yx) VALUES "
            "('001', '00010020', '订舱', 1, '核对舱位', 1), ('002', '00010020', '报关', 2, '', 0), "
            "('001001', '00010020', '订舱成功', 1, '', 1), "
            "('001', '00010055', '制单', 2, '', 1), ('002', '00010055', '签单', 1, '', 1), "
            "('001', '00080005', '到货通知', 1, '', 1)")));
    }

    void treeOfType()
    {
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QTreeWidgetItem *root = w.TVWDB->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("(流程,状态)"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), QStringLiteral("【空运出口】"));
        // Only live steps, in their order; results under their step.
        QTreeWidgetItem *export_ = w.findNode(QStringLiteral("00010020FID"));
        QCOMPARE(export_->childCount(), 1);
        QVERIFY(w.findNode(QStringLiteral("00010020FID001SID001001TID")));
        QTreeWidgetItem *bill = w.findNode(QStringLiteral("00010055FID"));
        // 签单 has code 002 but sorder 1, so it comes before 制单.
        QCOMPARE(bill->child(0)->text(0), QStringLiteral("【签单】"));
        w.CboBust->setCurrentIndex(1);
        QCOMPARE(w.TVWDB->topLevelItem(0)->childCount(), 1);
        QVERIFY(w.findNode(QStringLiteral("00080005FID001SID")));
        QVERIFY(rec.isEmpty());
    }

    // Void rows count when the next code is worked out: 00010020 has 001 and the void 002, so a
    // new step gets 003 and the old code is not used again. A result carries its step's code in
    // front: step 002 without results gives 002001, step 001 with 001001 gives 001002.
    void newCodes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::newRow("step after a deleted one") << "00010020FID" << "003";
        QTest::newRow("first result of step 002") << "00010055FID002SID" << "002001";
        QTest::newRow("second result") << "00010020FID001SID" << "001002";
    }

    void newCodes()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, key));
        w.NewTaskItem();
        QCOMPARE(w.TxtCode->text(), code);
        QVERIFY(w.NewMode);
        QVERIFY(rec.isEmpty());
    }

    void newNeedsANode()
    {
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        // Nothing is clicked yet. This message and the one for the root node differ by one
        // character, which tells the two cases apart.
        w.NewTaskItem();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择要添加操作流程！")});
        QVERIFY(clickNode(w, QStringLiteral("Option")));
        rec.clear();
        w.NewTaskItem();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择要添加的操作流程！")});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        QVERIFY(clickNode(w, QStringLiteral("00010020FID001SID001001TID")));
        rec.clear();
        w.NewTaskItem();
        // A result has no level below it, so the command does nothing and gives no message.
        QVERIFY(rec.isEmpty());
        QVERIFY(!w.NewMode);
    }

    void saveNewAndEdit()
    {
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010055FID002SID")));
        w.NewTaskItem();
        w.TxtName->setText(QStringLiteral("o'k 已签"));
        w.TxtNote->setText(QStringLiteral("note"));
        // Index 4 is stored as sorder 5, so this list starts at 1. The texts typed in lower case
        // are stored in capitals, and the straight quote becomes ’.
        w.CboOrder->setCurrentIndex(4);
        QVERIFY(w.SaveOperation());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("任务名称：【O’K 已签】保存成功！")});
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', busid, cname, sorder, bz, yx) FROM inf_busmanager "
                                              "WHERE code = '002001'"))
                     .toString(),
                 QStringLiteral("00010055|O’K 已签|5|NOTE|1"));
        QVERIFY(w.findNode(QStringLiteral("00010055FID002SID002001TID")));
        QVERIFY(!w.NewMode);
        // The window goes on with the step it stored, read again and shown.
        QCOMPARE(w.TVWDB->currentItem(), w.findNode(QStringLiteral("00010055FID002SID002001TID")));
        QCOMPARE(w.TxtNote->text(), QStringLiteral("NOTE"));
        // A click on another node shows that node's row and drops the pending add.
        QVERIFY(clickNode(w, QStringLiteral("00010055FID002SID")));
        // The code 002002 is only offered in the box. Moving to another node ends new mode, so a
        // later save edits that node instead of adding a result.
        w.NewTaskItem();
        QCOMPARE(w.TxtCode->text(), QStringLiteral("002002"));
        QVERIFY(clickNode(w, QStringLiteral("00010020FID001SID")));
        QVERIFY(!w.NewMode);
        // Edit the step 001 of air export.
        QVERIFY(clickNode(w, QStringLiteral("00010020FID001SID")));
        QCOMPARE(w.TxtName->text(), QStringLiteral("订舱"));
        QCOMPARE(w.TxtNote->text(), QStringLiteral("核对舱位"));
        QCOMPARE(w.TxtBUSNAME->text(), QStringLiteral("空运出口"));
        w.TxtDate->setText(QStringLiteral("2h"));
        rec.clear();
        QVERIFY(w.SaveOperation());
        QCOMPARE(test::wfValue(QStringLiteral("SELECT mustdate FROM inf_busmanager WHERE busid = '00010020' AND code = '001'"))
                     .toString(),
                 QStringLiteral("2H"));
        // A second save follows the first without another click.
        w.TxtNote->setText(QStringLiteral("again"));
        QVERIFY(w.SaveOperation());
        // Both values are read, as the second save must not lose the 2H stored by the first.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', mustdate, bz) FROM inf_busmanager "
                                              "WHERE busid = '00010020' AND code = '001'"))
                     .toString(),
                 QStringLiteral("2H|AGAIN"));
    }

    void businessNodeSaveRefused()
    {
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID001SID")));
        // A click on a business fills TxtBUSNAME but leaves the name from the step clicked before
        // in TxtName. The save must go by the node and refuse, or the rename would land on step
        // 001.
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        QCOMPARE(w.TxtBUSNAME->text(), QStringLiteral("空运出口"));
        QCOMPARE(w.TxtName->text(), QStringLiteral("订舱"));
        w.TxtName->setText(QStringLiteral("改名"));
        QVERIFY(!w.SaveOperation());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择业务操作名称！")});
        QCOMPARE(test::wfValue(QStringLiteral("SELECT cname FROM inf_busmanager WHERE busid = '00010020' AND code = '001'"))
                     .toString(),
                 QStringLiteral("订舱"));
    }

    void deleteByLevel()
    {
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID001SID001001TID")));
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.DeleteTaskItem());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统将删除：【订舱成功】")});
        // Refusing the prompt keeps the node chosen, so the delete can be called again without a
        // click; with no answer queued it goes through.
        QVERIFY(w.DeleteTaskItem());
        QCOMPARE(test::wfValue(QStringLiteral("SELECT yx FROM inf_busmanager WHERE code = '001001'")).toInt(), 0);
        QCOMPARE(test::wfValue(QStringLiteral("SELECT yx FROM inf_busmanager WHERE busid = '00010020' AND code = '001'")).toInt(), 1);
        // A business node voids every step and result of the business.
        QVERIFY(clickNode(w, QStringLiteral("00010055FID001SID")));
        QVERIFY(clickNode(w, QStringLiteral("00010055FID")));
        QVERIFY(w.DeleteTaskItem());
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM inf_busmanager WHERE busid = '00010055' AND yx = 1")).toInt(), 0);
        // The business itself is not voided, so its node is still shown, now without children.
        QVERIFY(w.findNode(QStringLiteral("00010055FID")));
        QCOMPARE(w.findNode(QStringLiteral("00010055FID"))->childCount(), 0);
    }

    // A step another desk deleted meanwhile: a second delete says it was
    // done already and writes nothing.
    void secondDeleteIsSaid()
    {
        // init stores step 002 as void; it is made live here so that the window has a node to
        // click.
        QVERIFY(test::wfExec(QStringLiteral("UPDATE inf_busmanager SET yx = 1 WHERE busid = '00010020' AND code = '002'")));
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID002SID")));
        QVERIFY(test::wfExec(QStringLiteral("UPDATE inf_busmanager SET yx = 0, bz = '别处删除' WHERE busid = '00010020' AND code = '002'")));
        QVERIFY(!w.DeleteTaskItem());
        // Two messages: the question whether to delete, then the report that it was already done.
        // The node must leave the tree as well, although this call deleted nothing.
        QCOMPARE(rec.count(), 2);
        QVERIFY2(rec.lastText().endsWith(QStringLiteral("已经删除，未作任何修改。")), qPrintable(rec.lastText()));
        QVERIFY(!w.findNode(QStringLiteral("00010020FID002SID")));
    }

    void commandsNeedTheRight()
    {
        QVERIFY(test::wfLimitedUser({}));
        test::MessageRecorder rec;
        workflow::FrmTDTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        w.CmdNew->click();
        QVERIFY(!w.NewMode);
        // The empty code box shows that the command stopped before offering a code.
        QVERIFY(w.TxtCode->text().isEmpty());
        QVERIFY(rec.isEmpty());
    }
};

VT_TEST_MAIN(TstFrmTDTask)
#include "tst_frmtdtask.moc"
