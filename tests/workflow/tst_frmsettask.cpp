/*
 * Drives the window for flow states against a fresh database and checks both sides: the widgets,
 * and the rows of inf_busiflowstate read back by SQL. A test finds a node by its key, calls
 * NodeClick to load it into the boxes, edits them and calls SaveFlowState or DeleteFlowState,
 * while a MessageRecorder collects the message texts. The tests share one database and Qt Test
 * runs them in declared order, so a test that stores or renames a state puts it back, voids it or
 * deletes it.
 */
#include "tests/support/TestMain.h"
#include "client/workflow/FrmSetTask.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/workflow/WorkflowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vt;

class TstFrmSetTask : public QObject {
    Q_OBJECT

    static QString stateKey(const QString &flow, const QString &name)
    {
        // The tree keys a state as its bfsid plus SID, so bfsid 12 becomes 12SID and
        // key.chopped(3) gives the number back. Only live rows (nullity = 1) are searched; with
        // none found the key is a bare SID, and with two live rows of one name either may be
        // returned.
        return test::wfValue(QStringLiteral("SELECT bfsid FROM inf_busiflowstate WHERE busid = ? AND cname = ? AND nullity = 1"),
                             {flow, name})
                   .toString()
            + QStringLiteral("SID");
    }

    static bool clickNode(workflow::FrmSetTask &w, const QString &key)
    {
        QTreeWidgetItem *n = w.findNode(key);
        if (!n)
            return false;
        w.NodeClick(n);
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    // Runs before each test and each data row. commandsNeedTheRight leaves LIMITED signed in, and
    // the sign-in here also drops the cached rights, so a test does not inherit those of another
    // user.
    void init() { test::wfSignIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员")); }

    void treeShowsEveryState()
    {
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        QCOMPARE(w.CmboYW->currentText(), QStringLiteral("空运出口"));
        QTreeWidgetItem *flow = w.findNode(QStringLiteral("00010020FID"));
        QVERIFY(flow);
        QCOMPARE(flow->text(0), QStringLiteral("【空运出口业务流程】"));
        QCOMPARE(flow->childCount(), 6);
        // The lowest-order state has its own node and can be edited.
        QCOMPARE(flow->child(0)->text(0), QStringLiteral("【新建】"));
        QVERIFY(clickNode(w, stateKey(QStringLiteral("00010020"), QStringLiteral("新建"))));
        QCOMPARE(w.Text1->text(), QStringLiteral("新建"));
        QCOMPARE(w.Text2->text(), QStringLiteral("空运出口业务流程"));
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("1"));
        QVERIFY(w.Check1->isChecked());
        QCOMPARE(w.Label5->text(), QStringLiteral("在开航日期"));
        w.CmboYW->setCurrentIndex(w.CmboYW->findText(QStringLiteral("空运进口")));
        QCOMPARE(w.Label5->text(), QStringLiteral("在到港日期"));
        QVERIFY(w.findNode(QStringLiteral("00080005FID")));
        w.CmboYW->setCurrentIndex(w.CmboYW->findText(QStringLiteral("海运出口")));
        QCOMPARE(w.Label5->text(), QStringLiteral("在到港日期"));
        QVERIFY(rec.isEmpty());
    }

    // The rows fix what decides a refusal: a reserved state saved under its own name, another
    // state renamed to a reserved name, and a reserved name in flow 00010055, where it is
    // accepted. So the check needs the flow as well as the name.
    void systemStatesRefused_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("refused");
        QTest::newRow("edit 已结束") << "00010020" << "已结束" << "已结束" << true;
        QTest::newRow("rename to 已取消") << "00210020" << "已出运" << "已取消" << true;
        QTest::newRow("other flow") << "00010055" << "已签发" << "已结束" << false;
    }

    void systemStatesRefused()
    {
        QFETCH(QString, flow);
        QFETCH(QString, state);
        QFETCH(QString, newName);
        QFETCH(bool, refused);
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        // The flow's node is in the tree once its business is chosen, so the business name is
        // looked up and selected before the node is searched.
        w.CmboYW->setCurrentIndex(
            w.CmboYW->findText(test::wfValue(QStringLiteral("SELECT mname FROM inf_businessflow WHERE busid = ?"), {flow})
                                   .toString()));
        const QString key = stateKey(flow, state);
        QVERIFY(clickNode(w, key));
        w.Text1->setText(newName);
        QCOMPARE(w.SaveFlowState(), !refused);
        if (refused) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("该状态是系统定义状态，不可以更改")});
            QCOMPARE(test::wfValue(QStringLiteral("SELECT cname FROM inf_busiflowstate WHERE bfsid = ?"), {key.chopped(3)})
                         .toString(),
                     state);
            QVERIFY(clickNode(w, key));
            w.Text1->setText(newName);
            rec.clear();
            QVERIFY(!w.DeleteFlowState());
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("该状态是系统定义状态，不可以删除!")});
            QCOMPARE(test::wfValue(QStringLiteral("SELECT nullity FROM inf_busiflowstate WHERE bfsid = ?"), {key.chopped(3)})
                         .toInt(),
                     1);
        } else {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("状态名称：【") + newName + QStringLiteral("】保存成功！")});
            // Renames the state back, as later tests read the same table by state name.
            QVERIFY(test::wfExec(QStringLiteral("UPDATE inf_busiflowstate SET cname = ? WHERE bfsid = ?"),
                                 {state, key.chopped(3).toInt()}));
        }
    }

    void newStateWithDefaults()
    {
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        QVERIFY(clickNode(w, stateKey(QStringLiteral("00010020"), QStringLiteral("已订舱"))));
        w.NewStateItem();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择相应的功能模块！")});
        QVERIFY(!w.NewMode);
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        rec.clear();
        w.NewStateItem();
        QVERIFY(w.NewMode);
        QCOMPARE(w.Text2->text(), QStringLiteral("空运出口业务流程"));
        QCOMPARE(w.CboYJD->currentIndex(), -1);
        w.Text1->setText(QStringLiteral("已结束"));
        w.Text3->setText(QStringLiteral("o'k note"));
        w.Combo1->setCurrentIndex(7);
        QVERIFY(w.SaveFlowState());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("状态名称：【已结束】保存成功！")});
        QVERIFY(!w.NewMode);
        // Defaults of a state whose flags, colour and warning were left alone: isfirst 0, islast
        // 0, warntype -1 from the empty CboYJD, warntime 0, live. The note arrives as O’K NOTE,
        // upper-cased and with the straight quote replaced by a typographic one. The flow already
        // has a 已结束, so the highest bfsid picks the row just added.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', sorder, isfirst, statedesc, scolor, islast, warntype, "
                                              "warntime, nullity) FROM inf_busiflowstate WHERE busid = '00010020' "
                                              "AND cname = '已结束' ORDER BY bfsid DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("7|0|O’K NOTE|-2147483643|0|-1|0|1"));
        // Two rows share the name: adding a 已结束 is allowed although changing the existing one is
        // refused.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM inf_busiflowstate WHERE busid = '00010020' AND cname = '已结束'"))
                     .toInt(),
                 2);
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM inf_busiflowstate WHERE busid = '00010020' AND sorder = 7")));
    }

    void editWarningAndDelete()
    {
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        w.NewStateItem();
        w.Text1->setText(QStringLiteral("待提货"));
        w.Combo1->setCurrentIndex(9);
        QVERIFY(w.SaveFlowState());
        const QString key = stateKey(QStringLiteral("00010020"), QStringLiteral("待提货"));
        // The window goes on with the state it stored, under its number.
        QCOMPARE(w.TVWDB->currentItem(), w.findNode(key));
        QCOMPARE(w.Text1->text(), QStringLiteral("待提货"));
        QVERIFY(clickNode(w, key));
        // The window is never shown, so isVisible() would be false for its children; isVisibleTo()
        // tells whether the frame would appear together with the window.
        QVERIFY(!w.Frame3->isVisibleTo(&w));
        w.Check2->click();
        QVERIFY(w.Check2->isChecked());
        QVERIFY(w.Frame3->isVisibleTo(&w));
        w.CboYJD->setCurrentIndex(1);
        w.TxtTS->setText(QStringLiteral("abc"));
        rec.clear();
        QVERIFY(!w.SaveFlowState());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请录入有效的预警天数！")});
        w.TxtTS->setText(QStringLiteral("3"));
        // 0x00FF00 is 255 * 256 = 65280, the decimal number expected in scolor and from
        // colorNumber().
        w.setColorNumber(0x00FF00);
        w.Check1->click();
        QVERIFY(w.Check1->isChecked());
        QVERIFY(w.SaveFlowState());
        // Reads isfirst 1, colour 65280, islast 1, warntype 1 and 3 days; warntype is the index in
        // CboYJD, here 1 for 之后.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', isfirst, scolor, islast, warntype, warntime) "
                                              "FROM inf_busiflowstate WHERE bfsid = ?"),
                               {key.chopped(3).toInt()})
                     .toString(),
                 QStringLiteral("1|65280|1|1|3"));
        // The node click shows what was stored.
        QVERIFY(clickNode(w, key));
        QCOMPARE(w.CboYJD->currentText(), QStringLiteral("之后"));
        QCOMPARE(w.TxtTS->text(), QStringLiteral("3"));
        QCOMPARE(w.colorNumber(), qint64(65280));
        rec.clear();
        // Answers the confirmation with No: the prompt is recorded and the call returns false. The
        // second call queues no answer and goes through.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.DeleteFlowState());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统将删除状态：【待提货】")});
        QVERIFY(clickNode(w, key));
        QVERIFY(w.DeleteFlowState());
        // A delete sets nullity to 0. stateKey searches live rows and would not find the state any
        // more, so the key taken before the delete is used.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT nullity FROM inf_busiflowstate WHERE bfsid = ?"), {key.chopped(3).toInt()})
                     .toInt(),
                 0);
        QVERIFY(!w.findNode(key));
    }

    // A state removed from another desk while shown is reported, not "saved".
    void stateGoneMeanwhileIsReported()
    {
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        w.NewStateItem();
        w.Text1->setText(QStringLiteral("待核对"));
        w.Combo1->setCurrentIndex(8);
        QVERIFY(w.SaveFlowState());
        const QString key = stateKey(QStringLiteral("00010020"), QStringLiteral("待核对"));
        QVERIFY(clickNode(w, key));
        // Takes the row away behind the window's back. The tree still holds its node, so the save
        // itself must notice that no row is left to change.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM inf_busiflowstate WHERE bfsid = ?"), {key.chopped(3).toInt()}));
        w.Text3->setText(QStringLiteral("改过"));
        rec.clear();
        QVERIFY(!w.SaveFlowState());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该状态已不存在！\n本次保存未写入。")});
    }

    void commandsNeedTheRight()
    {
        QVERIFY(test::wfLimitedUser({}));
        test::MessageRecorder rec;
        workflow::FrmSetTask w;
        QVERIFY(clickNode(w, QStringLiteral("00010020FID")));
        w.CmdNew->click();
        QVERIFY(!w.NewMode);
        QVERIFY(rec.isEmpty());
        // Replaces the rights of role 2 and signs in again, which empties the rights cache. The
        // same open window must now accept the command, with the flow node still chosen from
        // before.
        QVERIFY(test::wfLimitedUser({{QStringLiteral("00090015"), QStringLiteral(";N0")}}));
        w.CmdNew->click();
        QVERIFY(w.NewMode);
    }
};

VT_TEST_MAIN(TstFrmSetTask)
#include "tst_frmsettask.moc"
