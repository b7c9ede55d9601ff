/*
 * Runs the document list window against a fresh database and reads the results back from its grid.
 * initTestCase, which Qt Test runs first, seeds the jobs, documents and fees that the tests share,
 * with dates relative to today. The filter tests load a window, choose a filter, run the query and
 * compare the listed codes. Further tests cover the red marking, the window title and the keys
 * handed to printing, where a hook stands in for the printer.
 */
#include "tests/support/TestMain.h"
#include "client/jobsatellites/FrmFileBrowse.h"
#include "platform/spread/SpreadGrid.h"
#include "tests/jobsatellites/SatelliteTestSupport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace vt;

class TstFileBrowse : public QObject {
    Q_OBJECT

    static QStringList listedCodes(jobsatellites::FrmFileBrowse &w)
    {
        QStringList out;
        // The column is found by its caption, so moving it does not break the tests. Rows count
        // from 1 and are returned in grid order, which means the comparisons also check the
        // sorting.
        const int col = w.fpSpread1->columnOfField(QStringLiteral("编号"));
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            out << w.fpSpread1->GetText(col, r);
        return out;
    }

    // The result is false for an unmarked row and also for a code that is not listed. redMarking
    // therefore compares the list before it relies on a false result.
    static bool isRed(jobsatellites::FrmFileBrowse &w, const QString &code)
    {
        const int col = w.fpSpread1->columnOfField(QStringLiteral("编号"));
        for (int r = 1; r <= w.fpSpread1->MaxRows(); ++r)
            if (w.fpSpread1->GetText(col, r) == code)
                return w.fpSpread1->cellBackColor(col, r) == jobsatellites::FrmFileBrowse::markColor();
        return false;
    }

    static bool doc(const QString &code, const QString &job, const QString &type, const QString &backState,
                    const QDateTime &received, const QDate &sailing)
    {
        // An empty backState stores back 0 and a NULL backstate: a QVariant made from the type
        // alone is null, whereas one holding text would be bound as text. D5 is stored this way;
        // the other documents get back 1 and their state.
        return test::satExec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode, cardtypename, js, jsstate, jsdate, "
                                            "back, backstate, khrq, filestate, yx) VALUES (?, ?, ?, 1, '已接收', ?, ?, ?, ?, "
                                            "'已完成', 1)"),
                             {code, job, type, received, backState.isEmpty() ? 0 : 1,
                              backState.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(backState),
                              QDateTime(sailing, QTime(0, 0))});
    }

    // Adds a fee and, if part of it is paid, a receipt with the row that links the two. The second
    // statement takes the new receipt's aid from RETURNING: F3, 100 with 50 paid, gets a receipt
    // of 50 and a link of 50. When paid is 0 the WHERE drops the receipt, the link then selects
    // from nothing, and the call still succeeds.
    static bool fee(const QString &id, const QString &job, int audited, const QString &cur, const QString &sum,
                    const QString &paid, const QString &party)
    {
        // The paid part is written off against a receipt of that amount.
        return test::satExec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, balanceunitname, expensecurrid, "
                                            "expensesum, bauditing, binorout) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                             {id, job, party, cur, sum, audited})
            && test::satExec(QStringLiteral("WITH r AS (INSERT INTO bus_income (incomeamount, currid) "
                                            "SELECT ?::numeric, ? WHERE ?::numeric <> 0 RETURNING aid) "
                                            "INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, incomeappamount) "
                                            "SELECT ?, aid, ?::numeric, ?::numeric FROM r"),
                             {paid, cur, paid, id, paid, paid});
    }

private slots:
    void initTestCase()
    {
        // The connection comes first, because satSignIn and the inserts below write through it.
        QVERIFY(test::connectFreshDatabase());
        QVERIFY(test::satSignIn());
        const QDate today = QDate::currentDate();
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO inf_standardcodedetail (codetype, codevalue, appendvalue, yx) "
                                             "VALUES ('CardType', '核销单', '05', 1)")));
        for (const char *job : {"AE1", "AE2", "AE3", "AE4", "AE5"})
            QVERIFY(test::satJob(QLatin1String(job), QStringLiteral("空运出口")));
        QVERIFY(test::satJob(QStringLiteral("ME1"), QStringLiteral("海运出口")));
        // A time well inside the day: a range that ended at the midnight on which today begins
        // would miss these documents.
        const QDateTime at1500(today, QTime(15, 0));
        QVERIFY(doc("D1", "AE1", "核销单", "未退还", at1500, today));                                   // unaudited fee
        QVERIFY(doc("D2", "AE2", "核销单", "未退还", at1500, today));                                   // CNY half paid
        QVERIFY(doc("D3", "AE3", "核销单", "未退还", at1500, today));                                   // all cleared
        QVERIFY(doc("D4", "AE4", "核销单", "未退还", QDateTime(today.addDays(-1), QTime(23, 0)), today)); // USD, Latin party
        // Received today but sailed five days ago, so this one tells the two date filters apart.
        QVERIFY(doc("D5", "AE5", "发票", "", at1500, today.addDays(-5)));
        // Matches D1 in all but its job, which is a sea job, so its absence from a list shows that
        // the transport filter works.
        QVERIFY(doc("D6", "ME1", "核销单", "未退还", at1500, today));
        // Audited and fully paid, which leaves the unaudited F2 as the only reason for D1 to turn
        // red.
        QVERIFY(fee("F1", "AE1", 1, "CNY", "100", "100", "甲公司"));
        // Unaudited, so not written off (only an audited fee is).
        QVERIFY(fee("F2", "AE1", 0, "CNY", "50", "0", "甲公司"));
        QVERIFY(fee("F3", "AE2", 1, "CNY", "100", "50", "乙公司"));
        QVERIFY(fee("F4", "AE3", 1, "CNY", "100", "100", "丙公司"));
        // More is open here than on F3, 80 against 50, yet D4 has to stay unmarked because of its
        // currency and party.
        QVERIFY(fee("F5", "AE4", 1, "USD", "100", "20", "ACME LTD"));
        // A deleted fee counts for nothing: unaudited and unpaid, yet D3 stays clear.
        QVERIFY(test::satExec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, balanceunitname, "
                                             "expensecurrid, expensesum, apportionamount, bauditing, binorout, bdelflag) "
                                             "VALUES ('F6', 'AE3', '丙公司', 'CNY', 80, 0, 0, 0, 1)")));
    }

    void defaultFilterListsAirJobsSailingToday()
    {
        jobsatellites::FrmFileBrowse w;
        w.LoadForm();
        QCOMPARE(w.Combo1->currentText(), QStringLiteral("空运"));
        QCOMPARE(w.Combo5->currentText(), QStringLiteral("开航日期"));
        QVERIFY(w.RunDocumentQuery(w.BuildDocumentFilter()));
        // D5 drops out by its sailing date and D6 by its transport.
        QCOMPARE(listedCodes(w), (QStringList{"D1", "D2", "D3", "D4"}));
        QCOMPARE(w.Label5->text(), QStringLiteral("符合条件的记录共有：4条"));
    }

    // The caption table's "业务文件" with "文件管理" after it says 文件 once,
    // however often the window shows.
    void titleSaysItsWordsOnce()
    {
        jobsatellites::FrmFileBrowse w;
        for (int shown = 0; shown < 2; ++shown) {
            w.show();
            // The title is read only once the window is really on screen, in both rounds.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.windowTitle(), QStringLiteral("业务文件管理"));
            w.hide();
        }
    }

    void redMarking()
    {
        jobsatellites::FrmFileBrowse w;
        w.LoadForm();
        w.Combo3->setCurrentText(QStringLiteral("核销单"));
        w.Combo4->setCurrentText(QStringLiteral("未退还"));
        w.tFind->trigger();
        // Marking is on for type 核销单 with state 未退还. The second half changes the state alone,
        // which is enough to turn it off and clear D1.
        QVERIFY(w.markingOn());
        QCOMPARE(listedCodes(w), (QStringList{"D1", "D2", "D3", "D4"}));
        QVERIFY(isRed(w, "D1"));  // an unaudited receivable
        QVERIFY(isRed(w, "D2"));  // CNY written off by half
        QVERIFY(!isRed(w, "D3")); // all audited and written off
        QVERIFY(!isRed(w, "D4")); // USD of a party with a Latin-only name
        // Another state: no marking.
        w.Combo4->setCurrentText(QStringLiteral("(全部)"));
        w.tFind->trigger();
        QVERIFY(!w.markingOn());
        QVERIFY(!isRed(w, "D1"));
    }

    void receivedTodayRange()
    {
        jobsatellites::FrmFileBrowse w;
        w.LoadForm();
        // The first entry lifts the sailing date filter, so D5 can appear and only the received
        // date limits the list.
        w.Combo5->setCurrentIndex(0);
        w.Combo6->setCurrentText(QStringLiteral("接收日期"));
        QCOMPARE(w.DTP3->date(), QDate::currentDate());
        QCOMPARE(w.DTP4->date(), QDate::currentDate());
        QVERIFY(w.RunDocumentQuery(w.BuildDocumentFilter()));
        // Received today at 15:00 is inside today-today; yesterday 23:00 is not; sea jobs are not air jobs.
        QCOMPARE(listedCodes(w), (QStringList{"D1", "D2", "D3", "D5"}));
        // Part of a job number is enough: "E5" finds AE5.
        w.Text1->setText(QStringLiteral("E5"));
        QVERIFY(w.RunDocumentQuery(w.BuildDocumentFilter()));
        QCOMPARE(listedCodes(w), QStringList{"D5"});
        // As a wildcard the percent sign would match rows, and a bare quote would break the SQL.
        // The query has to succeed and find nothing.
        w.Text1->setText(QStringLiteral("%'"));
        QVERIFY(w.RunDocumentQuery(w.BuildDocumentFilter())); // typed wildcards and quotes are plain text
        QCOMPARE(listedCodes(w), QStringList{});
    }

    void printsKeepTheirRows()
    {
        QList<QPair<QString, QString>> printed;
        // The hook records the category and keys of each request. It holds a reference to printed,
        // so it must not outlive this slot; the former hook is kept in old.
        const auto old = jobsatellites::setDocumentPrintHook([&printed](const QString &cat, const QString &keys) {
            printed.append({cat, keys});
            return true;
        });
        jobsatellites::FrmFileBrowse a;
        a.LoadForm();
        a.Text1->setText(QStringLiteral("AE1"));
        a.tFind->trigger();
        // The second window is filled while the first is still open, and both print only
        // afterwards. Rows shared between them would show up as wrong keys for a, which lists D1
        // alone.
        jobsatellites::FrmFileBrowse b;
        b.LoadForm();
        b.tFind->trigger();
        // Rows count from 1, so row 2 of D1 to D4 is D2. The other rows are ticked without any
        // action here, as their keys are printed.
        const int tick = b.fpSpread1->columnOfField(QStringLiteral("是否打印"));
        b.fpSpread1->SetText(tick, 2, QStringLiteral("0")); // D2 untouched
        a.tPrint->trigger();
        b.tPrint->trigger();
        // The hook is put back before the first comparison, because a failing QCOMPARE leaves the
        // slot at once and would skip it.
        jobsatellites::setDocumentPrintHook(old);
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[0], qMakePair(QStringLiteral("6005"), QStringLiteral("D1")));
        // The keys of one request are joined by semicolons, in list order and without the unticked
        // D2.
        QCOMPARE(printed[1], qMakePair(QStringLiteral("6005"), QStringLiteral("D1;D3;D4")));
        // The category's query reads exactly the requested rows.
        const QString sql = test::satValue(QStringLiteral("SELECT sqlyj FROM b_dyfl WHERE lxdm = '6005'")).toString();
        QVERIFY(sql.contains(QStringLiteral(":CS_0")));
        // string_to_array splits the keys at the semicolons and any compares code with each part,
        // so "D1;D3;D4" selects those three rows and not D2.
        QCOMPARE(test::satValue(QStringLiteral("SELECT string_agg(code, ',' ORDER BY code) FROM bus_filemanager "
                                               "WHERE code = any(string_to_array(?, ';'))"),
                                {printed[1].second})
                     .toString(),
                 QStringLiteral("D1,D3,D4"));
    }
};

VT_TEST_MAIN(TstFileBrowse)
#include "tst_filebrowse.moc"
