// The record classes of sales reports, their fee links and numbered rates
// on a real database.
#include "tests/support/TestMain.h"
#include "client/core/LoginSession.h"
#include "client/fees/SalesReportRecords.h"
#include "tests/fees/FeeTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using namespace vt;
using namespace vt::fees;
using test::feeCount;
using test::feeExec;
using test::feeValue;

// Sets fields through the record classes' setters, saves with ObjToDb, then checks the result
// either through the class's own read method or by plain SQL on the table. The test methods run in
// declaration order on the one database opened at the start, and rows are not cleaned up between
// them. Whole-table counts still hold because each test saves to tables that no other test here
// writes. A new test that adds rows to one of these tables can change the counts expected
// elsewhere.
class TstSalesReportRecords : public QObject {
    Q_OBJECT

private slots:
    // When this fails, Qt Test skips the remaining test methods, so none of them runs without a
    // database.
    void initTestCase() { QVERIFY(test::connectFreshDatabase()); }

    // A report saved without anything set stores empty texts in its
    // required text columns and NULL elsewhere; a bit takes true/false.
    void reportSavedAndRead()
    {
        Bus_SalesReport r;
        QVERIFY2(r.ObjToDb(r), qPrintable(r.lastError().message));
        // Only shipno is wrapped in coalesce. In SQL a NULL in any of the other three would make
        // the whole joined text NULL, so "///null" also proves that they hold empty texts.
        QCOMPARE(feeValue(QStringLiteral("SELECT salescode || '/' || code || '/' || sales || '/' || coalesce(shipno, 'null')"
                                         " FROM bus_salesreport")),
                 QStringLiteral("///null"));
        Bus_SalesReport s;
        QVERIFY(s.setSalesCode(QStringLiteral("S1")));
        QVERIFY(s.setYX(QStringLiteral("TRUE")));
        // The refused "2" must leave the earlier TRUE in place; the query after the save reads yx
        // as 1.
        QVERIFY(!s.setYX(QStringLiteral("2")));
        QVERIFY(s.setTransportPrice(QStringLiteral("12.5")));
        QVERIFY(s.ObjToDb(s));
        QCOMPARE(feeValue(QStringLiteral("SELECT yx || '/' || transportprice FROM bus_salesreport WHERE salescode = 'S1'")),
                 QStringLiteral("1/12.5000"));
        // A job finds the reports its consignment notes were made from.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO buss_consignbill (salecode, consigncode) VALUES ('S1', 'J9')")));
        Bus_SalesReport::Collection coll;
        // The job number J9 is matched through buss_consignbill, whose salecode S1 leads back to
        // the report.
        QVERIFY(s.GetBus_SalesReport(coll, QString(), QStringLiteral("J9")));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].TransportPrice(), QStringLiteral("12.5000"));
        // With both filters empty, the blank report and S1 are both returned.
        QVERIFY(s.GetBus_SalesReport(coll, QString(), QString()));
        QCOMPARE(coll.count(), 2);
        // Two notes of one job from one report: the second row is refused.
        QVERIFY(feeExec(QStringLiteral("INSERT INTO buss_consignbill (salecode, consigncode) VALUES ('S1', 'J9')")));
        QVERIFY(!s.GetBus_SalesReport(coll, QString(), QStringLiteral("J9")));
        QVERIFY(s.DeleteByID(QStringLiteral("S1")));
        // Deleting only sets delflag, so the row can still be selected afterwards.
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_salesreport WHERE salescode = 'S1'")), QStringLiteral("1"));
        // The blank report above was stored with an empty salescode, so an empty key is refused
        // even though such a row exists.
        QVERIFY(!s.DeleteByID(QString()));
    }

    // Both lines belong to report S2 and differ in pay type, so asking for type 1 must return 102
    // alone.
    void linesByReportAndDirection()
    {
        for (const auto &[id, pay] : {std::pair{"101", "0"}, std::pair{"102", "1"}}) {
            Bus_SalesReportSF l;
            QVERIFY(l.setCodeID(QString::fromLatin1(id)));
            QVERIFY(l.setSalesCode(QStringLiteral("S2")));
            QVERIFY(l.setPayType(QString::fromLatin1(pay)));
            QVERIFY(l.setPiece(QStringLiteral("3.5")));
            QVERIFY2(l.ObjToDb(l), qPrintable(l.lastError().message));
        }
        Bus_SalesReportSF l;
        Bus_SalesReportSF::Collection coll;
        QVERIFY(l.GetBus_SalesReportSF(coll, QString(), QStringLiteral("S2"), QStringLiteral("1")));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].CodeID(), QStringLiteral("102"));
        QVERIFY(l.DeleteByID(QStringLiteral("101")));
        QCOMPARE(feeValue(QStringLiteral("SELECT delflag FROM bus_salesreportsf WHERE codeid = 101")), QStringLiteral("1"));
    }

    // Fee E1 with line 23 and fee E12 with line 3 are two links.
    void linksKeepTheirPairs()
    {
        // Run together without a separator, both pairs read "E123" (E1 + 23 and E12 + 3), so a key
        // built that way would merge the two links.
        for (const auto &[fee, line] : {std::pair{"E1", "23"}, std::pair{"E12", "3"}}) {
            Bus_ExpenseSalesReport k;
            QVERIFY(k.setExpenseID(QString::fromLatin1(fee)));
            QVERIFY(k.setCodeID(QString::fromLatin1(line)));
            QVERIFY(k.setDelFlag(QStringLiteral("0")));
            QVERIFY2(k.ObjToDb(k), qPrintable(k.lastError().message));
        }
        QCOMPARE(feeValue(QStringLiteral("SELECT coalesce(salemstcode, 'null') FROM bus_expensesalesreport WHERE expenseid = 'E1'")),
                 QStringLiteral("null"));
        Bus_ExpenseSalesReport k;
        Bus_ExpenseSalesReport::Collection coll;
        QVERIFY2(k.GetBus_ExpenseSalesReport(coll, QString(), QString()), qPrintable(k.lastError().message));
        QCOMPARE(coll.count(), 2);
        QVERIFY(coll.contains(Bus_ExpenseSalesReport::linkKey(QStringLiteral("E12"), QStringLiteral("3"))));
        // Only the link that matches both values is flagged.
        QVERIFY(k.DeleteByID(QStringLiteral("E1"), QStringLiteral("23")));
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_expensesalesreport WHERE delflag = 1")), 1);
        QVERIFY(k.GetBus_ExpenseSalesReport(coll, QString(), QString()));
        // The read still returns the link flagged just before: two rows, one of them with delflag
        // 1.
        QCOMPARE(coll.count(), 2);
        QVERIFY(!k.DeleteByID(QString(), QString()));
    }

    // A rate without its base or its rate is refused before anything runs.
    void rateNeedsBaseAndRate()
    {
        bus_StatAgeRate r;
        QVERIFY(r.setERID(QStringLiteral("1")));
        QVERIFY(r.setYCur(QStringLiteral("USD")));
        QVERIFY(r.setSCur(QStringLiteral("CNY")));
        // Base and rate are both unset here, and the message names the base.
        QVERIFY(!r.ObjToDb(r));
        QCOMPARE(r.lastError().message, QStringLiteral("基准不能为空"));
        QVERIFY(!r.setNorm(QString()));
        QVERIFY(r.setNorm(QStringLiteral("100")));
        QVERIFY(r.setRateofExchange(QStringLiteral("712.34")));
        // The same record saves once both values are set; the count of 1 below shows that the
        // refused attempt left no row.
        QVERIFY(r.ObjToDb(r));
        bus_StatAgeRate::Collection coll;
        QVERIFY(r.Getbus_StatAgeRate(coll, QString()));
        QCOMPARE(coll.count(), 1);
        QVERIFY(r.DeleteByID(QStringLiteral("1")));
        // Unlike reports and lines, a deleted rate is really removed: the count has no delflag
        // condition and is still 0.
        QCOMPARE(feeCount(QStringLiteral("SELECT count(*) FROM bus_statagerate")), 0);
    }
};

VT_TEST_MAIN(TstSalesReportRecords)
#include "tst_salesreportrecords.moc"
