/*
 * Checks the window that records one step of a job, with steps and results offered from
 * inf_busmanager and the record kept in a_kyywczlc. A test sets IsNew, SBustID and, where needed,
 * SCode and DJCode before LoadForm or show() fills the boxes; Confirm then stores, and Tag tells
 * the outcome, 1 for saved and 2 for cancelled. Several tests change or delete rows between load
 * and Confirm, as a second desk would, and check the message and what is left in the table. The
 * tables are shared by the whole run, so the order of the tests matters.
 */
#include "tests/support/TestMain.h"
#include "client/workflow/FrmTaskGait.h"
#include "client/core/DatePicker.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/workflow/WorkflowTestSupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;

class TstFrmTaskGait : public QObject {
    Q_OBJECT

    static void pickStep(workflow::FrmTaskGait &w, const QString &name)
    {
        // Setting the index from code is no user's pick, so StepClick is called by hand. newRow
        // expects one message from one pick, so the step's handling must not run twice.
        w.CboYWMCDM->setCurrentIndex(w.CboYWMCDM->findText(name));
        w.StepClick();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        test::wfSignIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO inf_busid (code, cname, type, sorder, yx) VALUES ('00010020', '空运出口', 0, 1, 1), "
            "('00010055', '空运出口提单', 0, 2, 1) ON CONFLICT DO NOTHING")));
        // A three-digit code is a step, and six digits are a result under the step named by the
        // first three: 001002 belongs to 001. The rows also cover a step without results (002), a
        // voided result (001003) and code 001 in two businesses, so a code identifies a step only
        // together with its busid.
        QVERIFY(test::wfExec(QStringLiteral(
            "INSERT INTO inf_busmanager (code, busid, cname, sorder, bz, yx) VALUES "
            "('001', '00010020', '订舱', 1, '核对舱位', 1), ('002', '00010020', '报关', 2, '', 1), "
            "('001001', '00010020', '订舱成功', 1, '', 1), ('001002', '00010020', '舱位不足', 2, '', 1), "
            "('001003', '00010020', '作废结果', 3, '', 0), ('001', '00010055', '制单', 1, '', 1) "
            "ON CONFLICT DO NOTHING")));
    }

    void newRow()
    {
        // A step belongs to a stored job.
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) "
                                            "VALUES ('AE26110001', 'AE26110001', '空运出口', 0) ON CONFLICT DO NOTHING")));
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = true;
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = QStringLiteral("AE26110001");
        w.LoadForm();
        QCOMPARE(w.windowTitle(), QStringLiteral("空运出口流程管理"));
        QCOMPARE(w.TxtCZRY->text(), QStringLiteral("系统管理员"));
        QCOMPARE(w.stepCodes(), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
        // The list checked after the next pick holds a single message, so this refusal must be
        // silent.
        QVERIFY(!w.Confirm()); // nothing chosen
        pickStep(w, QStringLiteral("报关"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请设置该操作的执行结果！")});
        // 报关 has no results, which gives the message and an empty list; without a result the step
        // cannot be confirmed.
        QCOMPARE(w.CboCZJGDM->count(), 0);
        QVERIFY(!w.Confirm());
        pickStep(w, QStringLiteral("订舱"));
        QCOMPARE(w.Text1->toPlainText(), QStringLiteral("核对舱位"));
        // 001003 is missing because its yx is 0. Index 1, chosen next, is therefore 001002.
        QCOMPARE(w.resultCodes(), (QStringList{QStringLiteral("001001"), QStringLiteral("001002")}));
        w.CboCZJGDM->setCurrentIndex(1);
        w.DTPCZRQ->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(15, 4, 5)));
        w.TxtQKSM->setText(QStringLiteral("o'k"));
        rec.clear();
        QVERIFY(w.Confirm());
        QCOMPARE(w.Tag, QStringLiteral("1"));
        QVERIFY(rec.isEmpty());
        // Reads the table without a WHERE, so the new row must be the only one; no earlier test
        // stores any. ywdh comes from DJCode, ywlx from SBustID, and the remark is upper-cased
        // with its quote replaced.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, "
                                              "to_char(czrq, 'YYYY-MM-DD HH24:MI:SS'), yx) FROM a_kyywczlc"))
                     .toString(),
                 QStringLiteral("AE26110001|00010020|001|001002|系统管理员|O’K|2026-03-05 15:04:05|1"));
        QVERIFY(test::wfValue(QStringLiteral("SELECT code FROM a_kyywczlc")).toString().startsWith(QStringLiteral("LC")));
    }

    void editRow_data()
    {
        QTest::addColumn<QString>("business");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("same business") << "00010020" << true;
        QTest::newRow("other business") << "00010055" << false;
    }

    void editRow()
    {
        QFETCH(QString, business);
        QFETCH(bool, enabled);
        // The test runs once for each data row and inserts LC0001 with no conflict clause, so the
        // table is emptied first.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kyywczlc")));
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE1', 'AE1', '空运出口', 0) "
                                            "ON CONFLICT DO NOTHING")));
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx) "
                                            "VALUES ('LC0001', 'AE1', '00010020', '001', '001002', '小王', '备注', "
                                            "'2026-01-02 13:14:15', 1)")));
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = false;
        w.SCode = QStringLiteral("LC0001");
        // SBustID is the business the window is opened for, while the record carries its own ywlx
        // 00010020. When they differ, the record is still shown in full but OK is disabled.
        w.SBustID = business;
        w.DJCode = QStringLiteral("AE1");
        w.LoadForm();
        QCOMPARE(w.CmdOK->isEnabled(), enabled);
        // The row's own business gives the steps.
        QCOMPARE(w.CboYWMCDM->currentText(), QStringLiteral("订舱"));
        QCOMPARE(w.CboCZJGDM->currentText(), QStringLiteral("舱位不足"));
        // Name and time come from the record, not from the signed-in user and the clock as for a
        // new step.
        QCOMPARE(w.TxtCZRY->text(), QStringLiteral("小王"));
        QCOMPARE(w.DTPCZRQ->dateTime(), QDateTime(QDate(2026, 1, 2), QTime(13, 14, 15)));
        QCOMPARE(w.TxtQKSM->text(), QStringLiteral("备注"));
        if (!enabled)
            return;
        w.CboCZJGDM->setCurrentIndex(0);
        QVERIFY(w.Confirm());
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', ywdh, ywlx, czjgdm) FROM a_kyywczlc WHERE code = 'LC0001'"))
                     .toString(),
                 QStringLiteral("AE1|00010020|001001"));
    }

    // The step deleted on another desk (with its job) while the window was
    // open: the save says so and writes nothing.
    void editOfADeletedStepIsSaid()
    {
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kyywczlc")));
        // No a_gzzb row is stored for AE2, so step and job are both absent when Confirm runs; the
        // message expected names the step.
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx) "
                                            "VALUES ('LC0002', 'AE2', '00010020', '001', '001002', '小王', '备注', "
                                            "'2026-01-02 13:14:15', 1)")));
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = false;
        w.SCode = QStringLiteral("LC0002");
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = QStringLiteral("AE2");
        w.LoadForm();
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kyywczlc WHERE code = 'LC0002'")));
        w.CboCZJGDM->setCurrentIndex(0);
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存失败！该操作记录已不存在，可能已被其他用户删除，未作任何修改。")});
        QVERIFY(w.Tag != QLatin1String("1"));
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_kyywczlc")).toInt(), 0);
    }

    // A new step for a job another desk deleted while the window was open
    // is refused, not stored for no job.
    void newStepForADeletedJob()
    {
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) "
                                            "VALUES ('AEGONE', 'AEGONE', '空运出口', 0)")));
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = true;
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = QStringLiteral("AEGONE");
        w.LoadForm();
        pickStep(w, QStringLiteral("订舱"));
        w.CboCZJGDM->setCurrentIndex(0);
        // The job goes after the step and its result are chosen, so only a check made during
        // Confirm can catch it.
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'AEGONE'")));
        rec.clear();
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存失败！该工作号已被其他用户删除，操作记录未保存。")});
        QVERIFY(w.Tag != QLatin1String("1"));
        QCOMPARE(test::wfValue(QStringLiteral("SELECT count(*) FROM a_kyywczlc WHERE ywdh = 'AEGONE'")).toInt(), 0);
    }

    void editMissingRow()
    {
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = false;
        // With no record under SCode the window opens on the defaults of a new step: no step
        // chosen, the signed-in user, and the present time, checked to within an hour.
        w.SCode = QStringLiteral("NONE");
        w.SBustID = QStringLiteral("00010020");
        w.LoadForm();
        QCOMPARE(w.CboYWMCDM->currentIndex(), -1);
        QCOMPARE(w.TxtCZRY->text(), QStringLiteral("系统管理员"));
        QVERIFY(qAbs(w.DTPCZRQ->dateTime().secsTo(QDateTime::currentDateTime())) < 3600);
    }

    // Two desks on one step: desk A opens the step editor, desk B (a
    // committed second connection) changes the step, desk A presses 确认.
    // Only the boxes desk A changed are written, against the step as
    // loaded; a field both changed, a step voided or its job deleted is
    // refused, naming it; an untouched confirm changes no row.
    void twoDesks_data()
    {
        QTest::addColumn<QString>("otherDesk");
        QTest::addColumn<QString>("who");   // desk A's 录入人员, empty: untouched
        QTest::addColumn<QString>("said");  // the refusal, empty: saved
        QTest::addColumn<QString>("stored");
        const QString note = QStringLiteral("UPDATE a_kyywczlc SET qksm = 'B说明' WHERE code = 'LC0007'");
        QTest::newRow("both stand") << note << "小李" << "" << "001|001002|小李|B说明|2026-01-02 13:14:15|1";
        // Desk B wrote czry first, so its 小张 stays and 小李 is not stored; the refusal names the
        // field.
        QTest::newRow("same field") << "UPDATE a_kyywczlc SET czry = '小张' WHERE code = 'LC0007'" << "小李"
                                    << "以下内容已被其他用户修改：录入人员" << "001|001002|小张|备注|2026-01-02 13:14:15|1";
        QTest::newRow("voided") << "UPDATE a_kyywczlc SET yx = 0 WHERE code = 'LC0007'" << "小李"
                                << "该操作记录已被其他用户作废" << "001|001002|小王|备注|2026-01-02 13:14:15|0";
        QTest::newRow("job deleted") << "DELETE FROM a_gzzb WHERE ywlsh = 'AE7'" << "小李"
                                     << "该工作号已被其他用户删除" << "001|001002|小王|备注|2026-01-02 13:14:15|1";
        // Without a row the final query gives an empty text, which is what the last column
        // expects.
        QTest::newRow("step deleted") << "DELETE FROM a_kyywczlc WHERE code = 'LC0007'" << "小李"
                                      << "该操作记录已不存在" << "";
        QTest::newRow("untouched") << note << "" << "" << "001|001002|小王|B说明|2026-01-02 13:14:15|1";
        QTest::newRow("untouched, no date stored") << "UPDATE a_kyywczlc SET czrq = NULL WHERE code = 'LC0007'" << ""
                                                   << "" << "001|001002|小王|备注||1";
    }
    void twoDesks()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, who);
        QFETCH(QString, said);
        QFETCH(QString, stored);
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kyywczlc WHERE code = 'LC0007'")));
        // The job is added again because the "job deleted" row removes it; the conflict clause
        // covers the data rows that find it still there.
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE7', 'AE7', '空运出口', 0) "
                                            "ON CONFLICT DO NOTHING")));
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx) "
                                            "VALUES ('LC0007', 'AE7', '00010020', '001', '001002', '小王', '备注', "
                                            "'2026-01-02 13:14:15', 1)")));
        // The row's name steers the test: a tag containing "no date" runs the update before the
        // window opens and leaves out the second desk. Renaming that row would change the path
        // taken.
        const bool noDate = QString::fromUtf8(QTest::currentDataTag()).contains(QLatin1String("no date"));
        if (noDate) // the step stored without a date before desk A opens it
            QVERIFY(test::wfExec(otherDesk));
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = false;
        w.SCode = QStringLiteral("LC0007");
        w.SBustID = QStringLiteral("00010020");
        w.DJCode = QStringLiteral("AE7");
        // LoadForm is not called here: showing the window has to fill it, and the check of TxtCZRY
        // below depends on that.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.TxtCZRY->text(), QStringLiteral("小王"));
        if (!noDate) {
            // A second connection has its own session, so desk A can see this change only once it
            // is committed.
            db::Connection other;
            QVERIFY(other.open(core::Db().params()));
            QVERIFY2(other.execute(otherDesk), qPrintable(other.lastError().message));
        }
        // xmin is PostgreSQL's id of the transaction that wrote this row version, and an UPDATE
        // makes a new version even when it writes equal values. Read after desk B's change and
        // before desk A's click, it shows whether an untouched confirm wrote at all.
        const QString version = test::wfValue(QStringLiteral("SELECT xmin::text FROM a_kyywczlc WHERE code = 'LC0007'")).toString();
        if (!who.isEmpty())
            w.TxtCZRY->setText(who);
        QTest::mouseClick(w.CmdOK, Qt::LeftButton);
        if (said.isEmpty()) {
            QVERIFY2(rec.isEmpty(), qPrintable(rec.texts().join(u'|')));
            QCOMPARE(w.Tag, QStringLiteral("1"));
        } else {
            QVERIFY2(rec.lastText().contains(said), qPrintable(rec.texts().join(u'|')));
            QVERIFY(w.Tag != QLatin1String("1"));
        }
        // concat_ws skips NULLs, so without coalesce a missing date would lose its place and give
        // 备注|1 instead of 备注||1. For "both stand" the result holds 小李 from desk A and B说明 from
        // desk B.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', ywmcdm, czjgdm, czry, qksm, "
                                              "coalesce(to_char(czrq, 'YYYY-MM-DD HH24:MI:SS'), ''), yx) "
                                              "FROM a_kyywczlc WHERE code = 'LC0007'"))
                     .toString(),
                 stored);
        // Nothing the clerk changed: not even the row's version moves.
        if (who.isEmpty())
            QCOMPARE(test::wfValue(QStringLiteral("SELECT xmin::text FROM a_kyywczlc WHERE code = 'LC0007'")).toString(), version);
    }

    // A step stored without a date shows none (never the clock's time, which
    // no two windows show alike), and a save of another box stores none.
    void noDateShowsBlank()
    {
        QVERIFY(test::wfExec(QStringLiteral("DELETE FROM a_kyywczlc WHERE code = 'LC0008'")));
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES ('AE8', 'AE8', '空运出口', 0) "
                                            "ON CONFLICT DO NOTHING")));
        QVERIFY(test::wfExec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx, ywmcdm, czjgdm, czry, qksm, czrq, yx) "
                                            "VALUES ('LC0008', 'AE8', '00010020', '001', '001002', '小王', '备注', NULL, 1)")));
        test::MessageRecorder rec;
        const auto open = [](workflow::FrmTaskGait &w) {
            w.IsNew = false;
            w.SCode = QStringLiteral("LC0008");
            w.SBustID = QStringLiteral("00010020");
            w.DJCode = QStringLiteral("AE8");
            w.LoadForm();
        };
        workflow::FrmTaskGait a;
        open(a);
        // The picker cannot hold an empty value, so a marker date stands for no date and its text
        // is blank.
        QCOMPARE(a.DTPCZRQ->date(), core::clsDTCtl::emptyMarker());
        QCOMPARE(a.DTPCZRQ->text().trimmed(), QString());
        // Longer than a second, so two windows that fell back to the clock would show different
        // times and fail the comparison below.
        QTest::qWait(1100);
        workflow::FrmTaskGait b;
        open(b);
        QCOMPARE(b.DTPCZRQ->dateTime(), a.DTPCZRQ->dateTime());
        a.TxtQKSM->setText(QStringLiteral("新说明"));
        QVERIFY(a.Confirm());
        // NULL is turned into a word because concat_ws would leave it out. The record must still
        // have no date although the note was saved.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT concat_ws('|', qksm, coalesce(czrq::text, 'NULL')) FROM a_kyywczlc "
                                              "WHERE code = 'LC0008'"))
                     .toString(),
                 QStringLiteral("新说明|NULL"));
        // A date the clerk empties is stored as none.
        QVERIFY(test::wfExec(QStringLiteral("UPDATE a_kyywczlc SET czrq = '2026-01-02 13:14:15' WHERE code = 'LC0008'")));
        workflow::FrmTaskGait c;
        open(c);
        QCOMPARE(c.DTPCZRQ->date(), QDate(2026, 1, 2));
        c.DTPCZRQ->setDate(core::clsDTCtl::emptyMarker());
        QVERIFY(c.Confirm());
        // The word NULL proves that the row is there with an empty czrq; a missing row would give
        // an empty text.
        QCOMPARE(test::wfValue(QStringLiteral("SELECT coalesce(czrq::text, 'NULL') FROM a_kyywczlc WHERE code = 'LC0008'"))
                     .toString(),
                 QStringLiteral("NULL"));
    }

    void cancelTags()
    {
        test::MessageRecorder rec;
        workflow::FrmTaskGait w;
        w.IsNew = true;
        w.SBustID = QStringLiteral("00010020");
        w.LoadForm();
        // Cancels with no step chosen, which must still set the tag.
        w.CmdCancel->click();
        QCOMPARE(w.Tag, QStringLiteral("2"));
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output is included below it; without that
// the meta-object is missing and linking fails.
VT_TEST_MAIN(TstFrmTaskGait)
#include "tst_frmtaskgait.moc"
