/*
 * Tests how the voyage-leg windows read a job's legs, track edits and write them back to c_hycwt,
 * c_hycywcz and c_hyjwt. A test sets SJobCode and BustID, loads the window with LoadForm() or
 * show(), edits boxes by name, then saves through SaveVoyageLegs(), Confirm() or the question that
 * reject() asks. The results are read from the database and from the recorded messages. The tests
 * share one database but each uses its own job numbers, so none depends on another's edits.
 */
#include "tests/support/TestMain.h"
#include "client/core/DatePicker.h"
#include "client/jobsatellites/FrmDCXXSET.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/DbCheck.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vt;

class TstVoyageLegs : public QObject {
    Q_OBJECT

    static QString exportRow(const QString &job)
    {
        return test::satValue(QStringLiteral("SELECT concat_ws('|', cm, hc, to_char(khrq, 'YYYY-MM-DD'), coalesce(eccm, '-'), "
                                             "coalesce(echc, '-'), coalesce(sccm, '-'), coalesce(dcbz, '-')) "
                                             "FROM c_hycywcz WHERE ywlsh = ?"),
                              {job})
            .toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        QVERIFY(test::satJob(QStringLiteral("ME1"), QStringLiteral("海运出口")));
        QVERIFY(test::satJob(QStringLiteral("ME2"), QStringLiteral("海运出口")));
        // The third argument gives ME9 the status 已结束, which frozenJobCannotSave() relies on.
        QVERIFY(test::satJob(QStringLiteral("ME9"), QStringLiteral("海运出口"), QStringLiteral("已结束")));
        QVERIFY(test::satJob(QStringLiteral("MI1"), QStringLiteral("海运进口")));
        // ME2 gets a row neither here nor in c_hycywcz, so jobWithoutRowGetsOne() starts with both
        // tables empty for it.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO c_hycwt (ywlsh, zygdm, zygmc) VALUES ('ME1', 'CNSHA', 'SHANGHAI'), "
                                             "('ME9', 'CNSHA', 'SHANGHAI')")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO c_hycywcz (ywlsh, cm, hc, khrq, eccm, dcbz) VALUES "
                                             "('ME1', 'COSCO PRIDE', '061E', '2026-11-20', 'MSC ANNA', '中转'), "
                                             "('ME9', 'COSCO PRIDE', '061E', '2026-11-20', NULL, NULL)")));
    }

    void changeOnlySecondLegVessel()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = QStringLiteral("ME1");
        w.BustID = QStringLiteral("00210020");
        w.LoadForm();
        QCOMPARE(w.text(QStringLiteral("TxtConNo"))->text(), QStringLiteral("COSCO PRIDE"));
        QCOMPARE(w.text(QStringLiteral("TxtConNoZYG"))->text(), QStringLiteral("SHANGHAI"));
        QCOMPARE(w.date(QStringLiteral("DTPConNoComePortDate"))->text(), QStringLiteral("2026-11-20"));
        QVERIFY(w.date(QStringLiteral("DTPSerlNoGoPortDate"))->isEmpty()); // NULL leaves it empty
        // Loading alone is no edit: SaveVoyageLegs() returns false when there is nothing to write.
        QVERIFY(!w.SaveVoyageLegs(false));
        // A marker shows which columns the update touched.
        QVERIFY(test::satExec(QStringLiteral("UPDATE c_hycywcz SET hc = 'SERVER' WHERE ywlsh = 'ME1'")));
        // This box maps to eccm. The window still holds 061E for hc, so an update that wrote all
        // columns would put 061E back over SERVER.
        w.text(QStringLiteral("TxtSerlNo"))->setText(QStringLiteral("EVER ACE"));
        QVERIFY(w.SaveVoyageLegs(false));
        // The edit is stored already, yet Confirm() still reports success. The single message
        // shows that SaveVoyageLegs(false) itself stays silent.
        w.Confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("资料保存成功，请继续……")});
        // Only the fourth place changed, from MSC ANNA to EVER ACE. SERVER survived in the second,
        // so hc was not part of the update.
        QCOMPARE(exportRow(QStringLiteral("ME1")), QStringLiteral("COSCO PRIDE|SERVER|2026-11-20|EVER ACE|-|-|中转"));
        QVERIFY(!w.SaveVoyageLegs(false)); // nothing left to write
        // Emptying a text column writes NULL.
        w.text(QStringLiteral("TXTBZ"))->clear();
        w.Confirm();
        QCOMPARE(exportRow(QStringLiteral("ME1")), QStringLiteral("COSCO PRIDE|SERVER|2026-11-20|EVER ACE|-|-|-"));
    }

    void jobWithoutRowGetsOne()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = QStringLiteral("ME2");
        w.BustID = QStringLiteral("00210020");
        w.LoadForm();
        // A job without legs shows no date in any leg.
        for (const char *picker : {"DTPConNoComePortDate", "DTPSerlNoGoPortDate", "DTPThidNoGoPortDate"})
            QVERIFY2(w.date(QLatin1String(picker))->isEmpty(), picker);
        // The two boxes belong to different tables, cm in c_hycywcz and jhd in c_hycwt, so one
        // save has to insert a row in each. The apostrophe checks that typed text arrives
        // unchanged.
        w.text(QStringLiteral("TxtConNo"))->setText(QStringLiteral("O'NEIL STAR"));
        w.text(QStringLiteral("TXTJHD"))->setText(QStringLiteral("HAMBURG"));
        QVERIFY(w.SaveVoyageLegs(false));
        w.Confirm();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("资料保存成功，请继续……")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT cm FROM c_hycywcz WHERE ywlsh = 'ME2'")).toString(),
                 QStringLiteral("O'NEIL STAR"));
        QCOMPARE(test::satValue(QStringLiteral("SELECT jhd FROM c_hycwt WHERE ywlsh = 'ME2'")).toString(),
                 QStringLiteral("HAMBURG"));
        // The three sailing-date pickers were never touched: no leg got a date.
        QCOMPARE(test::satValue(QStringLiteral("SELECT concat_ws('|', coalesce(to_char(khrq, 'YYYY-MM-DD'), '-'), "
                                               "coalesce(to_char(eckhrq, 'YYYY-MM-DD'), '-'), "
                                               "coalesce(to_char(sckhrq, 'YYYY-MM-DD'), '-')) FROM c_hycywcz WHERE ywlsh = 'ME2'"))
                     .toString(),
                 QStringLiteral("-|-|-"));
        // After the insert the window takes the stored values as its new starting point, so the
        // same text no longer counts as an edit.
        QVERIFY(!w.SaveVoyageLegs(false));
    }

    // An untouched 确认 inserts nothing for a job without legs, export and
    // import alike; a box filled gives its own table a row and no other.
    void untouchedConfirmInsertsNothing_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("typed"); // a box of the export's c_hycwt, or none
        // Each row names a job of its own, created in the test, so the counts start from zero. The
        // prefix MI selects the import window.
        QTest::newRow("export, untouched") << "ME61" << "";
        QTest::newRow("export, one table's box") << "ME71" << "TXTJHD";
        QTest::newRow("import, untouched") << "MI61" << "";
    }
    void untouchedConfirmInsertsNothing()
    {
        QFETCH(QString, job);
        QFETCH(QString, typed);
        const bool import = job.startsWith(u"MI");
        QVERIFY(test::satJob(job, import ? QStringLiteral("海运进口") : QStringLiteral("海运出口")));
        test::MessageRecorder rec;
        std::unique_ptr<jobsatellites::VoyageLegWindow> w;
        if (import)
            w = std::make_unique<jobsatellites::FrmDCXXSETJK>();
        else
            w = std::make_unique<jobsatellites::FrmDCXXSET>();
        w->SJobCode = job;
        w->BustID = import ? QStringLiteral("00280005") : QStringLiteral("00210020");
        w->LoadForm();
        if (!typed.isEmpty())
            w->text(typed)->setText(QStringLiteral("HAMBURG"));
        // Confirm() returns true with nothing to write, unlike SaveVoyageLegs(), which returns
        // false then. The user sees the saved message either way.
        QVERIFY(w->Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("资料保存成功，请继续……")});
        // A table name cannot be a bound parameter, so it is put into the text, while the job
        // number is bound.
        const auto rows = [&](const char *table) {
            return test::satValue(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(QLatin1String(table)), {job})
                .toInt();
        };
        // For ME71 the filled TXTJHD gives one row here and none in the two tables below; for the
        // untouched jobs all three counts are 0.
        QCOMPARE(rows("c_hycwt"), typed.isEmpty() ? 0 : 1);
        QCOMPARE(rows("c_hycywcz"), 0);
        QCOMPARE(rows("c_hyjwt"), 0);
    }

    void importWindow()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSETJK w;
        w.SJobCode = QStringLiteral("MI1");
        w.BustID = QStringLiteral("00280005");
        w.show();
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("【MI1】")));
        QVERIFY(w.Command7->isEnabled());
        w.text(QStringLiteral("TxtSeCondBoatDL"))->setText(QStringLiteral("船代"));
        w.date(QStringLiteral("DTPSeCondComeDate"))->setValue(QDate(2026, 12, 1));
        // Cancel neither saves nor closes, so the edits are still pending when the second reject()
        // asks again.
        rec.queueAnswer(ui::Answer::Cancel);
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？")});
        // Yes saves first and closes once that has worked. Both edits go to c_hyjwt: the box to
        // eccgsdlmc, the picker to ecdgrq.
        rec.queueAnswer(ui::Answer::Yes);
        w.reject();
        QVERIFY(!w.isVisible());
        QCOMPARE(test::satValue(QStringLiteral("SELECT concat_ws('|', eccgsdlmc, to_char(ecdgrq, 'YYYY-MM-DD')) FROM c_hyjwt "
                                               "WHERE ywlsh = 'MI1'"))
                     .toString(),
                 QStringLiteral("船代|2026-12-01"));
    }

    // Another desk removed the job's legs after the window read them: the
    // save writes nothing, says why instead of "saved", and the window
    // stays open with the edit.
    void legsRemovedMeanwhileAreNotSaved()
    {
        QVERIFY(test::satJob(QStringLiteral("ME3"), QStringLiteral("海运出口")));
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO c_hycywcz (ywlsh, cm) VALUES ('ME3', 'FIRST')")));
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = QStringLiteral("ME3");
        w.BustID = QStringLiteral("00210020");
        w.show();
        QVERIFY(w.Command7->isEnabled());
        // The delete has to follow show(), which reads the legs. Done earlier, the job would look
        // like one without legs, and the save would insert a row as it does for ME2.
        QVERIFY(test::satExec(QStringLiteral("DELETE FROM c_hycywcz WHERE ywlsh = 'ME3'")));
        w.text(QStringLiteral("TxtSerlNo"))->setText(QStringLiteral("EVER ACE"));
        // The window knows it loaded a row, so it updates instead of inserting. With the row gone
        // the save fails as a whole, and the port row is not kept either.
        QVERIFY(!w.Confirm());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该工作号的多程信息已被其他用户删除！")});
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM c_hycywcz WHERE ywlsh = 'ME3'")).toInt(), 0);
        // Nor is the empty port row the same save began with kept.
        QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM c_hycwt WHERE ywlsh = 'ME3'")).toInt(), 0);
        // Closing offers the save again; its failure keeps the window open.
        rec.clear();
        rec.queueAnswer(ui::Answer::Yes);
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(w.text(QStringLiteral("TxtSerlNo"))->text(), QStringLiteral("EVER ACE"));
        QVERIFY(!rec.texts().contains(QStringLiteral("资料保存成功，请继续……")));
        // No gives up the edit and closes without another attempt to save, the only way out here
        // once saving keeps failing.
        rec.queueAnswer(ui::Answer::No);
        w.reject();
        QVERIFY(!w.isVisible());
    }

    // Another desk deleted the job after the window opened: no leg is
    // written for a job that is gone, and the window says so.
    void legsOfAJobDeletedElsewhereAreRefused_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("box");
        QTest::newRow("export") << "ME5" << "海运出口" << "00210020" << "TxtSerlNo";
        QTest::newRow("import") << "MI5" << "海运进口" << "00280005" << "TxtConNo";
    }
    void legsOfAJobDeletedElsewhereAreRefused()
    {
        QFETCH(QString, job);
        QFETCH(QString, type);
        QFETCH(QString, business);
        QFETCH(QString, box);
        QVERIFY(test::satJob(job, type));
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = job;
        w.BustID = business;
        w.show();
        // A second connection with the same parameters plays the other desk, so the job disappears
        // outside the window's own session.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        // Both job rows go in one transaction. runTransaction() returns the error text, so an
        // empty string means that it worked.
        const QString failed = test::runTransaction(other, {QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = '%1'").arg(job),
                                                            QStringLiteral("DELETE FROM a_wtjh2 WHERE ywlsh = '%1'").arg(job)});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w.text(box)->setText(QStringLiteral("EVER ACE"));
        QVERIFY(!w.Confirm());
        // Checked before the exact comparison so that a false success fails first, with all
        // recorded messages in the output.
        QVERIFY2(!rec.texts().contains(QStringLiteral("资料保存成功，请继续……")), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("该业务已被其他用户删除")});
        for (const char *table : {"c_hycwt", "c_hycywcz", "c_hyjwt"})
            QCOMPARE(test::satValue(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(QLatin1String(table)), {job})
                         .toInt(),
                     0);
        // The refused edit is still pending, so the question on closing is answered No to drop it.
        rec.queueAnswer(ui::Answer::No);
        w.reject();
    }

    void frozenJobCannotSave()
    {
        test::MessageRecorder rec;
        jobsatellites::FrmDCXXSET w;
        w.SJobCode = QStringLiteral("ME9");
        w.BustID = QStringLiteral("00210020");
        w.show();
        // The finished status disables the save button, but setText() below still changes the box,
        // so the window does hold an edit when it closes.
        QVERIFY(!w.Command7->isEnabled());
        w.text(QStringLiteral("TxtSerlNo"))->setText(QStringLiteral("EVER ACE"));
        // What cannot be stored is not asked about: the window closes.
        w.reject();
        QVERIFY(!w.isVisible());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join(u'|')));
        // The row is as seeded: eccm, in fourth place, is still NULL and reads '-' instead of EVER
        // ACE.
        QCOMPARE(exportRow(QStringLiteral("ME9")), QStringLiteral("COSCO PRIDE|061E|2026-11-20|-|-|-|-"));
    }
};

VT_TEST_MAIN(TstVoyageLegs)
#include "tst_voyagelegs.moc"
