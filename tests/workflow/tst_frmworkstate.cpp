/*
 * Drives the state dialog against a test database the way a user would. Each case sets BustID and
 * TaskID, calls Activate() to load the grids, usually picks a row, and where a change is tested
 * chooses a state in Combo1 and calls Confirm(). It then checks the messages recorded and the
 * values stored. The jobs seeded in initTestCase() are shared, so a case that changes one puts it
 * back, while init() empties the change history so that history rows can be counted exactly.
 */
#include "tests/support/TestMain.h"
#include "client/workflow/FrmWorkState.h"
#include "client/workflow/WorkflowRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/workflow/WorkflowTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace vt;

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per table row.
class TstFrmWorkState : public QObject {
    Q_OBJECT

    static QStringList rowNames(workflow::FrmWorkState &w)
    {
        // Column 1 holds the row name and column 2 its state, giving entries such as "工作号=已订舱", or
        // "工作号=" when the state is blank. Grid rows count from 1, so MaxRows() itself is included.
        QStringList names;
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            names << w.fpSpread1->GetText(1, r) + QLatin1Char('=') + w.fpSpread1->GetText(2, r);
        return names;
    }

    // Makes the named row active and then calls the click handler directly, with no mouse event.
    // If no row has that name the active cell stays where it was and the handler still runs, so a
    // misspelt name acts on whatever row was active before.
    static void clickRow(workflow::FrmWorkState &w, const QString &name)
    {
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            if (w.fpSpread1->GetText(1, r) == name)
                w.fpSpread1->setActiveCell(1, r);
        w.StateGridClick();
    }

    // The grid counts columns and rows from 1 and its model from 0, so column 2 of row 1 is read
    // at model row 0, column 1. A cell with no foreground set gives an invalid QColor.
    static QColor foreground(spread::SpreadGrid *g, int col, int row)
    {
        return g->model()->index(row - 1, col - 1).data(Qt::ForegroundRole).value<QColor>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // One job for each kind the cases need. MI001 leaves its bill state NULL, and the sea
        // import case expects no 提单 row for it at all.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, tdztmc, fyztmc, jsztmc) VALUES "
            "('ME001', 'ME001', '海运出口', '已订舱', '未制单', '未输入', '未结算'), "
            "('MI001', 'MI001', '海运进口', '新建', NULL, '费用完成', '发票已开'), "
            "('AE001', 'AE001', '空运出口', '新建', '已制单', '费用完成', '未结算')")));
    }

    // Runs before every test function and again before every data row. The sign-in is repeated
    // because some cases switch to a limited user through wfLimitedUser(), and the history is
    // emptied because later counts, such as one row after one change, start from zero.
    void init()
    {
        test::wfSignIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kygzhztgxjl")));
    }

    void rowsPerJobKind_data()
    {
        // The expected state is always that of the 结算 row, since the dialog opens on it. The "no
        // job row" case has no stored job, yet its flow still yields three rows, all with blank
        // states.
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("state");
        QTest::newRow("sea export") << "ME001" << "00210020"
                                    << QStringList{"工作号=已订舱", "提单=未制单", "费用=未输入", "结算=未结算"} << "未结算";
        QTest::newRow("sea import") << "MI001" << "00280005"
                                    << QStringList{"工作号=新建", "费用=费用完成", "结算=发票已开"} << "发票已开";
        QTest::newRow("bill window") << "AE001" << "00010055"
                                     << QStringList{"工作号=新建", "提单=已制单", "费用=费用完成", "结算=未结算"}
                                     << "未结算";
        QTest::newRow("no job row") << "XX999" << "00280005" << QStringList{"工作号=", "费用=", "结算="} << "";
    }

    void rowsPerJobKind()
    {
        QFETCH(QString, job);
        QFETCH(QString, flow);
        QFETCH(QStringList, rows);
        QFETCH(QString, state);
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = flow;
        w.TaskID = job;
        w.Activate();
        QCOMPARE(rowNames(w), rows);
        // The dialog stands on the settlement row.
        QCOMPARE(w.BustID, workflow::kSettleFlow);
        QCOMPARE(w.Text1->text(), job);
        QCOMPARE(w.Text2->text(), QStringLiteral("结算流程"));
        QCOMPARE(w.Combo1->currentText(), state);
        // BustID has moved on to the settlement flow by now, so openingFlow() is what still tells
        // which flow the caller passed in.
        QCOMPARE(w.openingFlow(), flow);
        QVERIFY(rec.isEmpty());
    }

    // BustID is both the input and the current flow: each click on a row rewrites it, and Text2
    // and Combo1 follow with that flow's name and states.
    void rowClickSwitchesFlow()
    {
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = QStringLiteral("ME001");
        w.Activate();
        clickRow(w, QStringLiteral("提单"));
        QCOMPARE(w.BustID, workflow::kBillFlow);
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("未制单"));
        QCOMPARE(w.Combo1->count(), 3);
        clickRow(w, QStringLiteral("工作号"));
        QCOMPARE(w.BustID, QStringLiteral("00210020"));
        QCOMPARE(w.Text2->text(), QStringLiteral("海运出口业务流程"));
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("已订舱"));
        // Opened from a bill window, the job row still sets the job's own flow.
        workflow::FrmWorkState b;
        b.BustID = workflow::kBillFlow;
        b.TaskID = QStringLiteral("AE001");
        b.Activate();
        clickRow(b, QStringLiteral("工作号"));
        // AE001 is stored as 空运出口, and that kind decides the flow here; the bill flow the dialog
        // was opened with does not.
        QCOMPARE(b.BustID, QStringLiteral("00010020"));
        QVERIFY(rec.isEmpty());
    }

    // Confirms the same change twice: answered No it must leave the stored state alone, and
    // accepted it must update the job and add one history row.
    void confirmWritesStateAndHistory()
    {
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = QStringLiteral("ME001");
        w.Activate();
        // Activate() leaves the dialog on the settlement row, so the job row has to be picked
        // before Combo1 offers the job's own states.
        clickRow(w, QStringLiteral("工作号"));
        w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("已报关")));
        // The queued answer serves the first question only. The second Confirm() gets the
        // recorder's default answer, which lets the change through.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统将保存该业务的状态设置，确信吗？")});
        QCOMPARE(rec.last().title, QStringLiteral("系统提示："));
        QCOMPARE(test::wfValue(QStringLiteral("SELECT gzhztmc FROM a_gzzb WHERE ywlsh = 'ME001'")).toString(),
                 QStringLiteral("已订舱"));
        rec.clear();
        QVERIFY(w.Confirm());
        QCOMPARE(rec.count(), 1);
        QCOMPARE(test::wfValue(QStringLiteral("SELECT gzhztmc FROM a_gzzb WHERE ywlsh = 'ME001'")).toString(),
                 QStringLiteral("已报关"));
        // The history row keeps the flow code, the new state and the user's display name, not the
        // ADMIN login id.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT ywdm || '|' || ztmc || '|' || gxry FROM a_kygzhztgxjl WHERE gzh = 'ME001'"))
                     .toString(),
                 QStringLiteral("00210020|已报关|系统管理员"));
        // The reload stands on the settlement row again and lists the change.
        QCOMPARE(w.BustID, workflow::kSettleFlow);
        QCOMPARE(w.fpSpread1->GetText(2, 1), QStringLiteral("已报关"));
        QCOMPARE(w.fpSpread2->MaxRows(), 1);
        QCOMPARE(w.fpSpread2->GetText(1, 1), QStringLiteral("海运出口业务流程"));
        QCOMPARE(w.fpSpread2->GetText(3, 1), QStringLiteral("已报关"));
        QCOMPARE(w.fpSpread2->GetText(4, 1), QStringLiteral("系统管理员"));
        // The time of the change differs on each run, so only its format is checked.
        QVERIFY(QDateTime::fromString(w.fpSpread2->GetText(5, 1), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        // The fee flow of the same job.
        clickRow(w, QStringLiteral("费用"));
        // The reload went back to the settlement row, hence the click on 费用 above. The history
        // grid then holds two rows, because it lists changes from both flows of the job.
        w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("费用完成")));
        rec.clear();
        QVERIFY(w.Confirm());
        QCOMPARE(test::wfValue(QStringLiteral("SELECT fyztmc FROM a_gzzb WHERE ywlsh = 'ME001'")).toString(),
                 QStringLiteral("费用完成"));
        QCOMPARE(w.fpSpread2->MaxRows(), 2);
        // Puts ME001 back to its seeded states. Later cases rely on them; stateColours(), for one,
        // expects the job row to stand at 已订舱.
        QVERIFY(test::wfExec(QStringLiteral("UPDATE a_gzzb SET gzhztmc = '已订舱', fyztmc = '未输入' WHERE ywlsh = 'ME001'")));
    }

    // The job deleted on another desk while the dialog was open: after the
    // question, the dialog says what it found and writes nothing.
    void jobDeletedElsewhereIsSaid_data()
    {
        // A job can vanish in two ways, with its row gone or with the row kept and sc set to 1.
        // Both must end in the same message.
        QTest::addColumn<QString>("removal");
        QTest::newRow("row removed") << "DELETE FROM a_gzzb WHERE ywlsh = 'MEGONE'";
        QTest::newRow("flagged deleted") << "UPDATE a_gzzb SET sc = 1 WHERE ywlsh = 'MEGONE'";
    }
    void jobDeletedElsewhereIsSaid()
    {
        QFETCH(QString, removal);
        // Uses a job of its own so that the shared ones survive the removal.
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, sc) VALUES "
                                            "('MEGONE', 'MEGONE', '海运出口', '已订舱', 0)")));
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = QStringLiteral("MEGONE");
        w.Activate();
        clickRow(w, QStringLiteral("工作号"));
        w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("已报关")));
        // The removal comes after the job is loaded and a new state chosen, so the dialog holds a
        // job that has since gone and Confirm() has to look at the database again.
        QVERIFY(test::wfExec(removal));
        rec.clear();
        QVERIFY(!w.Confirm());
        // Said before the question: never asked and then refused.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("状态更新失败！该业务（MEGONE）已被其他用户删除，未作任何修改。")});
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_kygzhztgxjl WHERE gzh = 'MEGONE'")).toInt(), 0);
        // Counts zero in both cases: the removed row is not there, and the flagged one must still
        // be at 已订舱.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = 'MEGONE' AND gzhztmc <> '已订舱'")).toInt(),
                 0);
        // Clears the flagged row too, so that the next data row can insert MEGONE again.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'MEGONE'")));
    }

    void rightsRefusals_data()
    {
        // Each refused row grants some letters but lacks the one its name mentions. Rights for the
        // job's own state sit under the job's flow, those for fee and settlement states under
        // 00070005. An empty message means the change is allowed and reaches the question.
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("rights"); // module:string pairs, "," separated
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel without V0") << "ME001" << "工作号" << "已取消" << "00210020:;Z0"
                                           << "当前用户没有分配工作号已取消状态权限！";
        QTest::newRow("job state without Z0") << "ME001" << "工作号" << "已报关" << "00210020:;V0"
                                              << "当前用户没有分配工作号操作状态权限！";
        // AE001 is stored at 费用完成, so this case moves away from that state. That needs Y, even
        // though R, which is needed to reach it, is granted here.
        QTest::newRow("fee done stored without Y") << "AE001" << "费用" << "未输入" << "00070005:;U0;R0,00010020:;F1"
                                                   << "当前用户没有分配费用取消操作状态权限！";
        QTest::newRow("fee done without R") << "ME001" << "费用" << "费用完成" << "00070005:;U0;Y0,00210020:;F1"
                                            << "当前用户没有分配费用操作状态权限！";
        QTest::newRow("settlement without S") << "ME001" << "结算" << "发票已开" << "00070005:;U0;R0;Y0,00210020:;F1"
                                              << "当前用户没有分配结算操作状态权限！";
        QTest::newRow("cancel with V0") << "ME001" << "工作号" << "已取消" << "00210020:;V0" << "";
        QTest::newRow("settlement with S") << "ME001" << "结算" << "发票已开" << "00070005:;S0,00210020:;F1" << "";
    }

    void rightsRefusals()
    {
        QFETCH(QString, job);
        QFETCH(QString, row);
        QFETCH(QString, state);
        QFETCH(QString, rights);
        QFETCH(QString, message);
        QList<QPair<QString, QString>> list;
        // "00070005:;U0;R0,00010020:;F1" becomes two pairs, 00070005 with ";U0;R0" and 00010020
        // with ";F1". The part after the first colon is kept whole, semicolons included.
        for (const QString &part : rights.split(QLatin1Char(',')))
            list << qMakePair(part.section(QLatin1Char(':'), 0, 0), part.section(QLatin1Char(':'), 1));
        QVERIFY(test::wfLimitedUser(list));
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = job;
        w.Activate();
        clickRow(w, row);
        w.Combo1->setCurrentIndex(w.Combo1->findText(state));
        // findText() gives -1 for a state the flow does not list, which would clear the selection,
        // and the case would no longer test the rights.
        QVERIFY(w.Combo1->currentIndex() >= 0);
        const QVariant before = test::wfValue(QStringLiteral("SELECT count(*) FROM a_kygzhztgxjl"));
        rec.clear();
        rec.queueAnswer(ui::Answer::No); // a granted change stops at the question
        // Confirm() returns false whether the change was refused or the question was answered No,
        // so only the recorded text tells the two apart.
        QVERIFY(!w.Confirm());
        if (message.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统将保存该业务的状态设置，确信吗？")});
        } else {
            QCOMPARE(rec.texts(), QStringList{message});
            QCOMPARE(rec.last().icon, ui::Icon::Information);
        }
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_kygzhztgxjl")), before);
    }

    // A state is the job's: a finished or cancelled job is never re-opened,
    // and a job its rule has locked (at 已出运 here) moves, also back to a
    // state that would unlock it, only for a user who may change locked jobs.
    void jobStateAndLockAsked_data()
    {
        // The override lifts the lock alone: AEDONE and AECANC are refused with it as well, for
        // their settlement state too. The lock goes by the state already stored, so AEOPEN may
        // enter 已出运 without the override.
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("message"); // empty: the change goes on to the question
        const QString locked = QStringLiteral("工作号 AELOCK 已被锁定，不能进行此操作！");
        const QString done = QStringLiteral("工作号 AEDONE 的状态为“已结束”，不能进行此操作！");
        const QString cancelled = QStringLiteral("工作号 AECANC 的状态为“已取消”，不能进行此操作！");
        QTest::newRow("locked, back to new") << "AELOCK" << "工作号" << "新建" << false << locked;
        QTest::newRow("locked, fee state") << "AELOCK" << "费用" << "费用完成" << false << locked;
        QTest::newRow("locked, bill state") << "AELOCK" << "提单" << "已签发" << false << locked;
        QTest::newRow("locked, with override") << "AELOCK" << "工作号" << "新建" << true << "";
        QTest::newRow("finished, re-opened") << "AEDONE" << "工作号" << "已订舱" << false << done;
        QTest::newRow("finished, with override") << "AEDONE" << "工作号" << "已订舱" << true << done;
        QTest::newRow("finished, settlement") << "AEDONE" << "结算" << "发票已开" << true << done;
        QTest::newRow("cancelled, re-opened") << "AECANC" << "工作号" << "新建" << false << cancelled;
        QTest::newRow("cancelled, with override") << "AECANC" << "工作号" << "新建" << true << cancelled;
        QTest::newRow("open, into the locking state") << "AEOPEN" << "工作号" << "已出运" << false << "";
    }
    void jobStateAndLockAsked()
    {
        QFETCH(QString, job);
        QFETCH(QString, row);
        QFETCH(QString, state);
        QFETCH(bool, override);
        QFETCH(QString, message);
        // Runs for every data row while the jobs stay in the table, so existing ones are skipped.
        // They keep their seeded states because no case here lets a change through.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO a_gzzb (ywlsh, gzh, ywlx, gzhztmc, tdztmc, fyztmc, jsztmc) VALUES "
            "('AELOCK', 'AELOCK', '空运出口', '已出运', '已制单', '未输入', '未结算'), "
            "('AEDONE', 'AEDONE', '空运出口', '已结束', '已制单', '未输入', '未结算'), "
            "('AECANC', 'AECANC', '空运出口', '已取消', '已制单', '未输入', '未结算'), "
            "('AEOPEN', 'AEOPEN', '空运出口', '已报关', '已制单', '未输入', '未结算') ON CONFLICT DO NOTHING")));
        // Makes 已出运 the locking state by copying its bfsid into skey of the rule under busid 0. A
        // rule already there is overwritten.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO inf_modifyset (busid, stype, skey, bz) SELECT 0, 2, bfsid, '' FROM inf_busiflowstate "
            "WHERE busid = '00010020' AND cname = '已出运' ON CONFLICT (busid) DO UPDATE SET stype = 2, skey = excluded.skey")));
        // Grants the letters that rightsRefusals() shows to be needed, so a refusal here comes
        // from the job's state or its lock. The override is a separate right, U0 under 00090020.
        QList<QPair<QString, QString>> rights{{QStringLiteral("00010020"), QStringLiteral(";Z0;V0")},
                                             {QStringLiteral("00070005"), QStringLiteral(";U0;R0;Y0;S0")}};
        if (override)
            rights << qMakePair(QStringLiteral("00090020"), QStringLiteral(";U0"));
        QVERIFY(test::wfLimitedUser(rights));
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00010020");
        w.TaskID = job;
        w.Activate();
        clickRow(w, row);
        w.Combo1->setCurrentIndex(w.Combo1->findText(state));
        QVERIFY(w.Combo1->currentIndex() >= 0);
        // Joins the four states into one value, so a change to any of them shows. In SQL a single
        // NULL would make the whole result NULL, which is why the seeded jobs fill all four.
        const QVariant before = test::wfValue(QStringLiteral("SELECT gzhztmc || tdztmc || fyztmc || jsztmc FROM a_gzzb WHERE ywlsh = ?"),
                                              {job});
        rec.clear();
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.Confirm());
        // The rule is dropped ahead of the comparisons, because a failed one returns at once and
        // would leave the lock in place for later cases.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM inf_modifyset WHERE busid = 0")));
        if (message.isEmpty()) {
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统将保存该业务的状态设置，确信吗？")});
        } else {
            QCOMPARE(rec.texts(), QStringList{message});
        }
        QCOMPARE(test::wfValue(QStringLiteral("SELECT gzhztmc || tdztmc || fyztmc || jsztmc FROM a_gzzb WHERE ywlsh = ?"), {job}),
                 before);
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_kygzhztgxjl WHERE gzh = ?"), {job}).toInt(), 0);
    }

    void stateColours_data()
    {
        // A missing colour and the window background both fall back to the menu text colour, while
        // a plain value such as 255 comes back unchanged.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null") << QVariant() << qint64(workflow::kSysMenuText);
        QTest::newRow("window background") << QVariant(qint64(-2147483643)) << qint64(workflow::kSysMenuText);
        QTest::newRow("red") << QVariant(qint64(255)) << qint64(255);
    }

    void stateColours()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, expected);
        QVERIFY(test::wfExec(QStringLiteral("UPDATE inf_busiflowstate SET scolor = ? WHERE busid = '00210020' AND cname = '已订舱'"),
                             {stored}));
        QCOMPARE(workflow::GetStateColor(QStringLiteral("已订舱"), QStringLiteral("00210020")), expected);
        // A state name the flow does not have falls back in the same way.
        QCOMPARE(workflow::GetStateColor(QStringLiteral("没有的状态"), QStringLiteral("00210020")),
                 qint64(workflow::kSysMenuText));
        // The grid colours each state from its own flow.
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = QStringLiteral("ME001");
        w.Activate();
        // Column 2 of row 1 is the state of the job row, 已订舱 for ME001, whose colour was set
        // above.
        QCOMPARE(foreground(w.fpSpread1, 2, 1), workflow::StateTextColor(expected));
        QVERIFY(test::wfExec(QStringLiteral("UPDATE inf_busiflowstate SET scolor = NULL WHERE busid = '00210020'")));
    }

    // A flow the dialog does not know still shows the job number but leaves the grid without rows
    // and reports the code.
    void unknownFlow()
    {
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00010030");
        w.TaskID = QStringLiteral("ME001");
        w.Activate();
        QCOMPARE(w.Text1->text(), QStringLiteral("ME001"));
        QCOMPARE(w.fpSpread1->MaxRows(), 0);
        QVERIFY(rec.texts().contains(QStringLiteral("未知的业务流程：00010030")));
    }

    void typingChangesNothing()
    {
        test::MessageRecorder rec;
        workflow::FrmWorkState w;
        w.BustID = QStringLiteral("00210020");
        w.TaskID = QStringLiteral("ME001");
        w.Activate();
        const QString before = w.Combo1->currentText();
        // A combo box that is not editable takes typed letters as a search among its items. No
        // state starts with "xyz", so the selection must stay.
        QTest::keyClicks(w.Combo1, QStringLiteral("xyz"));
        QVERIFY(!w.Combo1->isEditable());
        QVERIFY(w.Combo1->findText(QStringLiteral("xyz")) < 0);
        QCOMPARE(w.Combo1->currentText(), before);
    }
};

VT_TEST_MAIN(TstFrmWorkState)
#include "tst_frmworkstate.moc"
