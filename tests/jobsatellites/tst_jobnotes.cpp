/*
 * Exercises the window that lists a job's notes and the entry window that adds them, against a
 * fresh database seeded once for the whole class. Each test opens its own window on job AE1 or
 * AE3, drives it through its widgets and methods, and checks what the window shows or what
 * bus_gzhsm holds. Where questions can come up, a MessageRecorder plays the user: it collects the
 * message texts and hands out queued answers. The tests share the rows, so order matters:
 * listing() expects N1 in black and must run before voidRule() voids it.
 */
#include "tests/support/TestMain.h"
#include "client/jobsatellites/FrmGZHSM.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QtTest>

using namespace vt;

class TstJobNotes : public QObject {
    Q_OBJECT

    static int rowOf(jobsatellites::FrmGZHSM &w, const QString &code)
    {
        // Data rows count from 1, because row 0 holds the headings. Column 1 is hidden but its
        // text can still be read, so it serves as the row's key.
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            if (w.fpSpread1->GetText(1, r) == code)
                return r;
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        QVERIFY(test::satJob(QStringLiteral("AE1"), QStringLiteral("空运出口")));
        QVERIFY(test::satJob(QStringLiteral("AE3"), QStringLiteral("空运出口")));
        // The rows differ by the rule they test: N3 has the print-reason type, N4 a type without a
        // label and another user's ID under the same name, N5 is void already (yx 0), and N6
        // belongs to another job.
        QVERIFY(test::satExec(QStringLiteral(
            "INSERT INTO bus_gzhsm (code, jobcode, stype, bz, operter, operterdate, yx, operterid) VALUES "
            "('N1', 'AE1', 'ZH', '综合说明', '系统管理员', '2026-11-05 10:00', 1, 'ADMIN'), "
            "('N2', 'AE1', 'KF', '客服说明', '操作员甲', '2026-11-05 09:00', 1, 'OPER'), "
            "('N3', 'AE1', 'TDDYLY', '打印原因', '系统管理员', '2026-11-05 08:00', 1, 'ADMIN'), "
            "('N4', 'AE1', 'XX', '其他', '系统管理员', '2026-11-04 08:00', 1, 'ADMIN2'), "
            "('N5', 'AE1', 'JS', '已作废', '系统管理员', '2026-11-03 08:00', 0, 'ADMIN'), "
            "('N6', 'AE2', 'ZH', '别的工作号', '系统管理员', '2026-11-03 08:00', 1, 'ADMIN')")));
    }

    void listing()
    {
        jobsatellites::FrmGZHSM w;
        w.SJobCode = QStringLiteral("AE1");
        w.LoadForm();
        QCOMPARE(w.Text2->text(), QStringLiteral("上海进出口公司"));
        QStringList shown;
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            shown << w.fpSpread1->GetText(1, r) + QLatin1Char('=') + w.fpSpread1->GetText(2, r);
        // By service code, then time; the print-reason type is not listed.
        QCOMPARE(shown, (QStringList{"N5=结算", "N2=客服", "N4=", "N1=综合"}));
        QVERIFY(w.fpSpread1->ColHidden(1));
        QCOMPARE(w.fpSpread1->GetText(3, 0), QStringLiteral("说明内容"));
        // N5 was seeded with yx 0: a void note stays in the list, and red marks it.
        QCOMPARE(w.fpSpread1->cellForeColor(3, rowOf(w, "N5")), QColor(Qt::red));
        QCOMPARE(w.fpSpread1->cellForeColor(3, rowOf(w, "N1")), QColor(Qt::black));
    }

    void voidRule()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmGZHSM w;
        w.SJobCode = QStringLiteral("AE1");
        w.LoadForm();
        w.fpSpread1->setActiveCell(3, rowOf(w, "N2"));
        QVERIFY(!w.VoidNote());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("当前工作号说明非用户自己录入！因此不能作废！")});
        rec.clear();
        // Another user of the same name entered N4: the name alone is no owner.
        w.fpSpread1->setActiveCell(3, rowOf(w, "N4"));
        QVERIFY(!w.VoidNote());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("当前工作号说明非用户自己录入！因此不能作废！")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT yx FROM bus_gzhsm WHERE code = 'N4'")).toInt(), 1);
        rec.clear();
        w.fpSpread1->setActiveCell(3, rowOf(w, "N1"));
        // The recorder answers No once. The next VoidNote() finds no queued answer and goes
        // through, so both calls put the question but only the second writes yx 0.
        rec.queueAnswer(ui::Answer::No);
        QVERIFY(!w.VoidNote());
        QCOMPARE(test::satValue(QStringLiteral("SELECT yx FROM bus_gzhsm WHERE code = 'N1'")).toInt(), 1);
        w.fpSpread1->setActiveCell(3, rowOf(w, "N1"));
        QVERIFY(w.VoidNote());
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确实要作废该记录吗？"), QStringLiteral("确实要作废该记录吗？")}));
        QCOMPARE(test::satValue(QStringLiteral("SELECT yx FROM bus_gzhsm WHERE code = 'N1'")).toInt(), 0);
        QCOMPARE(w.fpSpread1->cellForeColor(3, rowOf(w, "N1")), QColor(Qt::red)); // stays listed, in red
        w.fpSpread1->setActiveCell(3, rowOf(w, "N1"));
        QVERIFY(w.VoidNote()); // again: no effect, no harm
        QCOMPARE(test::satValue(QStringLiteral("SELECT yx FROM bus_gzhsm WHERE code = 'N1'")).toInt(), 0);
    }

    void exitQuestion()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmGZHSM w;
        w.SJobCode = QStringLiteral("AE1");
        w.show();
        rec.queueAnswer(ui::Answer::No);
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：确实要退出该模块吗？")});
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("【AE1】")));
        // Without a queued answer the question counts as agreed, and the dialog closes.
        w.reject();
        QVERIFY(!w.isVisible());
    }

    void entryAddsUpperCaseNotes()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmGZHSM notes;
        notes.SJobCode = QStringLiteral("AE3");
        notes.LoadForm();
        QCOMPARE(notes.fpSpread1->MaxRows(), 0);
        QCOMPARE(notes.fpSpread1->GetText(5, 0), QStringLiteral("录入日期"));
        jobsatellites::FrmYUSMLR entry;
        entry.SJobCode = QStringLiteral("AE3");
        // Confirm() reaches the list through this pointer: the grid shows the new rows below
        // without another LoadForm(). The list is declared first so that it outlives the entry
        // window.
        entry.notes = &notes;
        QVERIFY(!entry.Confirm()); // no text
        // The tab comes before the text because changing tabs empties the box. Index 2 gives the
        // note the label 提单 checked below.
        entry.TabStrip1->setCurrentIndex(2);
        entry.Text1->setPlainText(QStringLiteral("call o'neil"));
        QVERIFY(entry.Confirm());
        QVERIFY(entry.Confirm()); // the text stays: a second note
        QCOMPARE(notes.fpSpread1->MaxRows(), 2);
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(DISTINCT operterid, ',') FROM bus_gzhsm "
                                               "WHERE jobcode = 'AE3'")).toString(),
                 QStringLiteral("ADMIN")); // whose notes they are, by ID
        QCOMPARE(notes.fpSpread1->GetText(2, 1), QStringLiteral("提单"));
        QCOMPARE(notes.fpSpread1->GetText(3, 1), QStringLiteral("CALL O'NEIL"));
        QCOMPARE(notes.fpSpread1->GetText(4, 1), QStringLiteral("系统管理员"));
        QVERIFY(test::satValue(QStringLiteral("SELECT min(code) FROM bus_gzhsm WHERE jobcode = 'AE3'")).toString().startsWith(
            QStringLiteral("SM")));
        entry.TabStrip1->setCurrentIndex(0);
        QVERIFY(entry.Text1->toPlainText().isEmpty()); // another tab empties the text
        // Nothing here raised a message, the refused empty note included.
        QVERIFY(rec.isEmpty());
    }
};

VT_TEST_MAIN(TstJobNotes)
#include "tst_jobnotes.moc"
