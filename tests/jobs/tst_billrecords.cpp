/*
 * Checks how bills are validated, saved, reloaded, renamed and deleted through A_TDFYXX and
 * A_TDMBLFYXX, against a fresh PostgreSQL database. Most tests get a stored bill from savedBill(),
 * copy and edit it, save it against a snapshot of the earlier state, and then read the row back
 * with plain SQL, so the class is not its own witness. The tests share one database without
 * cleaning up between them, so they keep apart by using their own job codes. A trigger set up at
 * the start counts UPDATE statements on a_tdfyxx, which shows whether a save wrote anything.
 */
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/jobs/BillRecords.h"
#include "platform/decimal/Decimal.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <memory>

using namespace vt;
using namespace vt::jobs;

namespace {

using vt::test::exec;


using vt::test::stored;

// The table keeps growing over the whole run, so a test takes the count before and after a save
// and compares the difference.
int updates() { return vt::test::count(QStringLiteral("SELECT count(*) FROM t_bill_updates")); }

// A bill of a job saved through the class and loaded back, as a bill
// window holds it after opening.
// The job a bill belongs to: a bill of no job is not saved.
void ensureJob(const QString &job)
{
    // A test may save several bills under one job, and the conflict clause lets the second call
    // pass without an error. The job code also serves as gzh.
    exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0) ON CONFLICT DO NOTHING"), {job, job});
}

// The returned bill comes from the database, so it carries the AID that the insert gave it. Type 0
// is used for master bills and 1 for house bills. If the lookup finds nothing, the result is an
// empty bill.
A_TDFYXX savedBill(const QString &job, const QString &number, const QString &type)
{
    ensureJob(job);
    A_TDFYXX b;
    b.setYWLSH(job);
    b.setAWBNO(number);
    b.settype1(type);
    b.setTD_HB(QStringLiteral("MU581"));
    b.setTD_HC(QStringLiteral("V.12"));
    b.setFHRMC(QStringLiteral("上海远航"));
    b.setTD_MZ(QStringLiteral("12.5"));
    b.setDelFlag(QStringLiteral("0"));
    // A failed save can only warn here: QVERIFY returns without a value and so cannot stand in a
    // function that returns a bill.
    if (!b.ObjToDb1(b))
        qWarning("save of %s failed", qPrintable(number));
    A_TDFYXX::Collection coll;
    // Number and job are both passed, because a number without its job finds nothing; see
    // numberWithinItsJob().
    A_TDFYXX().GetA_TDFYXX1(coll, number, job);
    return coll.isEmpty() ? A_TDFYXX() : coll[0];
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once per row of
// the slot with the same name plus _data. initTestCase() runs before them all, and if it fails the
// tests are not run.
class TstBillRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // A statement trigger fires once per UPDATE, however many rows it hits, even none. The
        // counter therefore measures statements sent to a_tdfyxx, not rows changed. The return
        // value of an AFTER trigger is ignored, hence the plain NULL.
        QVERIFY(exec(QStringLiteral(
            "CREATE TABLE t_bill_updates (n serial);"
            "CREATE FUNCTION t_count_bill_update() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN INSERT INTO t_bill_updates DEFAULT VALUES; RETURN NULL; END$$;"
            "CREATE TRIGGER t_count AFTER UPDATE ON a_tdfyxx FOR EACH STATEMENT "
            "EXECUTE FUNCTION t_count_bill_update()")));
    }

    // The rows sit on both sides of a limit where they can: 2500 characters of goods pass and 2501
    // fail. A refused value is not kept in part; the field falls back to empty for text, 0 for the
    // weight and today for the date.
    void refusals_data()
    {
        QTest::addColumn<bool>("consolidation");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<QString>("kept");  // the value held afterwards
        const QString longName(151, u'N');
        QTest::newRow("shipper name") << false << "FHRMC" << longName << "发货人名称最大长度不能超过150" << "";
        QTest::newRow("goods 2500") << false << "TD_TDHWMS" << QString(2500, u'G') << "" << QString(2500, u'G');
        QTest::newRow("goods 2501") << false << "TD_TDHWMS" << QString(2501, u'G') << "提单货物描述最大长度不能超过2500"
                                    << "";
        // The two classes set different limits for the same column: goods may have 2500 characters
        // in a bill but 500 in a consolidation bill, and a carrier of 51 characters passes only in
        // the former.
        QTest::newRow("consolidation goods 500") << true << "TD_TDHWMS" << QString(500, u'G') << ""
                                                 << QString(500, u'G');
        QTest::newRow("consolidation goods 501") << true << "TD_TDHWMS" << QString(501, u'G')
                                                 << "提单货物描述最大长度不能超过500" << "";
        QTest::newRow("carrier 51") << false << "TD_HKGSMC" << QString(51, u'C') << "" << QString(51, u'C');
        QTest::newRow("consolidation carrier 51") << true << "TD_HKGSMC" << QString(51, u'C')
                                                  << "航空公司名称最大长度不能超过50" << "";
        QTest::newRow("weight not a number") << false << "TD_MZ" << "abc" << "毛重应该是数据类型！" << "0";
        QTest::newRow("weight with decimals") << false << "TD_MZ" << "12.5" << "" << "12.5";
        QTest::newRow("pieces trimmed") << true << "TD_JS" << " 7 " << "" << "7";
        // The flag must be numeric too, but after a refusal it is left empty, where the weight
        // goes to 0.
        QTest::newRow("flag named by its label") << false << "DelFlag" << "x" << "删除标志应该是数据类型！" << "";
        QTest::newRow("currency names itself") << false << "Curr" << QString(11, u'C') << "币种最大长度不能超过10" << "";
        // Month 13 cannot be parsed, so the date takes its fallback.
        QTest::newRow("date") << true << "TD_KHRQ" << "2026-13-40" << "开航日期应该是日期类型！"
                              << core::GetToday().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // Runs one setValue() on a new record, through the base class so that both kinds of bill share
    // the checks.
    void refusals()
    {
        QFETCH(bool, consolidation);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(QString, kept);
        std::unique_ptr<BillRecord> b;
        if (consolidation)
            b = std::make_unique<A_TDMBLFYXX>();
        else
            b = std::make_unique<A_TDFYXX>();
        QStringList errors;
        // The callback gets the column name and the message, joined here with a bar. Comparing the
        // whole list also proves that a refusal reports exactly once and an accepted value not at
        // all.
        b->DataError = [&](const QString &f, const QString &e) { errors << f + u'|' + e; };
        QCOMPARE(b->setValue(column, value), error.isEmpty());
        // bDirty tells of a refused value, not of an edit: it stays false after a value is
        // accepted.
        QCOMPARE(b->bDirty, !error.isEmpty());
        QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{column + u'|' + error});
        QCOMPARE(b->value(column), kept);
    }

    // Sets nothing but the job, so whatever else is stored comes from the save itself. The second
    // query turns the row into one name and value pair per column and counts those that are not
    // null: 1 AID, 2 keys, 1 date and 4 numbers make 8. The bill number counts among them although
    // it was never set.
    void unfilledBillInsertsItsDefaults()
    {
        A_TDFYXX b;
        ensureJob(QStringLiteral("DEF1"));
        QVERIFY(b.setYWLSH(QStringLiteral("DEF1")));
        test::MessageRecorder rec;
        QVERIFY(b.ObjToDb1(b));
        QVERIFY(rec.isEmpty());
        QCOMPARE(stored(QStringLiteral("SELECT td_js::int || '|' || td_mz::int || '|' || td_jfzl::int || '|' || "
                                       "td_tj::int || '|' || (td_khrq::date = current_date) FROM a_tdfyxx "
                                       "WHERE ywlsh = 'DEF1'")),
                 QStringLiteral("0|0|0|0|true"));
        // AID, the two keys, the date and the four numbers; null elsewhere.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx t, json_each_text(to_json(t)) j "
                                          "WHERE t.ywlsh = 'DEF1' AND j.value IS NOT NULL")),
                 8);
    }

    // Change sets of a master bill against the window's snapshot.
    void masterBillChangeSet_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("statements");
        QTest::addColumn<QString>("expected"); // stored value of the column afterwards
        // The number is the count of UPDATE statements expected. A save without a real difference
        // must send none, and an emptied text is stored as null, not as an empty string.
        QTest::newRow("nothing changed") << "TD_HB" << "MU581" << 0 << "MU581";
        QTest::newRow("new flight") << "TD_HB" << "CA981" << 1 << "CA981";
        QTest::newRow("voyage emptied") << "TD_HC" << "" << 1 << "<null>";
        // The column ignores case: by its own equality a change of case alone is none.
        QTest::newRow("letter case alone") << "TD_HB" << "mu581" << 0 << "MU581";
        QTest::newRow("quote in goods") << "TD_TDHWMS" << "MEN'S SHIRTS" << 1 << "MEN'S SHIRTS";
        QTest::newRow("quote in name") << "FHRMC" << "x' OR '1'='1" << 1 << "x' OR '1'='1";
    }
    // Compares the edited bill with the snapshot and writes the difference. For "new flight" both
    // start at MU581, the edit makes it CA981, and one statement must follow.
    void masterBillChangeSet()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, statements);
        QFETCH(QString, expected);
        // The row's tag makes the job code, "new flight" giving CS-new-flight, so rows do not meet
        // each other's bills.
        const QString job = QStringLiteral("CS-") + QString(QTest::currentDataTag()).replace(u' ', u'-');
        A_TDFYXX bill = savedBill(job, QStringLiteral("M-") + job, QStringLiteral("0"));
        // A house bill in the same job would be changed as well if the update went by job instead
        // of by AID.
        savedBill(job, QStringLiteral("H-") + job, QStringLiteral("1"));
        QVERIFY(bill.AID().toLongLong() > 0);
        A_TDFYXX snapshot;
        QVERIFY(bill.Construct(snapshot));
        // Another user changes a column this window does not touch.
        QVERIFY(exec(QStringLiteral("UPDATE a_tdfyxx SET td_qfdd = 'SHANGHAI' WHERE aid = ?"), {bill.AID()}));
        // Counted after the other user's UPDATE, which fires the trigger too and would otherwise
        // be taken for part of the save.
        const int before = updates();

        A_TDFYXX edited = bill;
        QVERIFY(edited.setValue(column, value));
        test::MessageRecorder rec;
        QVERIFY(edited.UpdateWithObject_MasterBill(edited, bill.AID(), &snapshot));
        QVERIFY(rec.isEmpty());
        QCOMPARE(updates() - before, statements);
        // A column name cannot be a bound parameter, so it is put into the text; the AID is bound.
        QCOMPARE(stored(QStringLiteral("SELECT %1 FROM a_tdfyxx WHERE aid = ?").arg(column), {bill.AID()}), expected);
        // The edited copy was loaded before SHANGHAI was stored. Its survival shows that unchanged
        // columns are left out of the update instead of being written back with old values.
        QCOMPARE(stored(QStringLiteral("SELECT td_qfdd FROM a_tdfyxx WHERE aid = ?"), {bill.AID()}),
                 QStringLiteral("SHANGHAI"));
        // The house bill is untouched.
        QCOMPARE(stored(QStringLiteral("SELECT td_hb || fhrmc FROM a_tdfyxx WHERE ywlsh = ? AND type1 = 1"), {job}),
                 QStringLiteral("MU581上海远航"));
    }

    // Without a snapshot of the bill written, a bill typed with the number
    // of a stored one is a new bill: refused, the stored one untouched.
    void saveWithoutItsOwnSnapshot_data()
    {
        QTest::addColumn<bool>("snapshotOfOtherBill");
        QTest::newRow("fresh snapshot") << false;
        QTest::newRow("snapshot of another bill") << true;
    }
    void saveWithoutItsOwnSnapshot()
    {
        QFETCH(bool, snapshotOfOtherBill);
        const QString job = snapshotOfOtherBill ? QStringLiteral("SNAP-OTHER") : QStringLiteral("SNAP-FRESH");
        const A_TDFYXX first = savedBill(job, QStringLiteral("H1"), QStringLiteral("1"));
        A_TDFYXX second = savedBill(job, QStringLiteral("H2"), QStringLiteral("1"));
        // H2 now differs from what the user types below, V.99 against V.12, so an overwrite would
        // be visible in the last check.
        QVERIFY(exec(QStringLiteral("UPDATE a_tdfyxx SET td_hc = 'V.99', td_jfzl = 30 WHERE aid = ?"),
                     {second.AID()}));
        // The window, still holding bill H1, is cleared for a new bill and
        // the user types the number of the existing H2 with its old values.
        A_TDFYXX typed;
        QVERIFY(typed.setYWLSH(job));
        // The number is typed in lower case on purpose: h2 must be recognised as the stored H2.
        QVERIFY(typed.setAWBNO(QStringLiteral("h2")));
        QVERIFY(typed.settype1(QStringLiteral("1")));
        QVERIFY(typed.setTD_HB(QStringLiteral("MU581")));
        QVERIFY(typed.setTD_HC(QStringLiteral("V.12")));
        QVERIFY(typed.setFHRMC(QStringLiteral("上海远航")));
        QVERIFY(typed.setTD_MZ(QStringLiteral("12.5")));
        QVERIFY(typed.setDelFlag(QStringLiteral("0")));
        QVERIFY(typed.setTD_KHRQ(second.TD_KHRQ()));
        A_TDFYXX fresh;
        const A_TDFYXX &old = snapshotOfOtherBill ? first : fresh;
        test::MessageRecorder rec;
        // The refusal is reported through the return value and lastError(), with no message shown
        // to the user. Both snapshots must lead here, since neither describes the bill whose
        // number was typed.
        QVERIFY(!typed.ObjToDb1(typed, &old));
        QCOMPARE(typed.lastError().code, core::kKeyExists);
        QVERIFY2(typed.lastError().message.contains(QStringLiteral("H2")), qPrintable(typed.lastError().message));
        QVERIFY(rec.isEmpty());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), {job}), 2);
        QCOMPARE(stored(QStringLiteral("SELECT td_hc || '|' || td_jfzl::int FROM a_tdfyxx WHERE aid = ?"),
                        {second.AID()}),
                 QStringLiteral("V.99|30"));
    }

    // A bill is identified by its number together with its job. The steps build on each other: the
    // final counts include the bills saved at the start.
    void numberWithinItsJob()
    {
        // The same number in two jobs: two bills.
        savedBill(QStringLiteral("JOB-A"), QStringLiteral("SAME-1"), QStringLiteral("1"));
        savedBill(QStringLiteral("JOB-B"), QStringLiteral("SAME-1"), QStringLiteral("1"));
        A_TDFYXX::Collection coll;
        QVERIFY(A_TDFYXX().GetA_TDFYXX1(coll, QStringLiteral("SAME-1"), QStringLiteral("JOB-B")));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].YWLSH(), QStringLiteral("JOB-B"));
        // A number alone finds nothing of either job.
        QStringList noData;
        A_TDFYXX loader;
        loader.NoData = [&](const QString &t) { noData << t; };
        // Finding nothing is not a failure: the call returns true, empties the collection left
        // from the previous load and reports the table name through NoData.
        QVERIFY(loader.GetA_TDFYXX1(coll, QStringLiteral("SAME-1"), QString()));
        QCOMPARE(coll.count(), 0);
        QCOMPARE(noData, QStringList{QStringLiteral("A_TDFYXX")});
        // The bills of a job.
        QVERIFY(loader.GetA_TDFYXX1(coll, QString(), QStringLiteral("JOB-A")));
        QCOMPARE(coll.count(), 1);

        // A new number in the same job is a new bill; the old one stays.
        A_TDFYXX renamed = coll[0];
        QVERIFY(renamed.setAWBNO(QStringLiteral("SAME-2")));
        // The copy still carries the AID of SAME-1, yet the changed number makes ObjToDb1() insert
        // a second row. To rename a master bill in place, UpdateWithObject_MasterBill() is used;
        // see masterRename().
        QVERIFY(renamed.ObjToDb1(renamed, &coll[0]));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = 'JOB-A'")), 2);
        // One SAME-1 remains in each of the two jobs, so the total is 2.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE awbno = 'SAME-1'")), 2);
    }

    // The bill window saves against the copy it loaded: a field another desk
    // changed since is not overwritten; the save names it and writes nothing.
    void twoDesksEditOneBill()
    {
        const A_TDFYXX loaded = savedBill(QStringLiteral("JOB-2D"), QStringLiteral("B2D"), QStringLiteral("1"));
        // A second connection with the same parameters plays the other desk and changes the row
        // after it was loaded.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY(other.execute(QStringLiteral("UPDATE a_tdfyxx SET td_hc = 'V.77', td_mz = 99 WHERE aid = ?"), {loaded.AID()}));
        A_TDFYXX edited = loaded;
        QVERIFY(edited.setTD_HC(QStringLiteral("V.88")));
        QVERIFY(edited.setFHRMC(QStringLiteral("新发货人")));
        // The voyage was loaded as V.12, is V.77 in the table and V.88 in the edit, so both sides
        // changed it. The whole save is refused, and the new shipper name, which nobody else
        // touched, is not written either.
        QVERIFY(!edited.ObjToDb1(edited, &loaded));
        QCOMPARE(edited.lastError().code, core::kChangedElsewhere);
        // Conflicts are named by label, not by column. The weight is absent although the other
        // desk changed it, because this edit left it alone.
        QCOMPARE(edited.changedElsewhere(), QStringList{QStringLiteral("航次")});
        QCOMPARE(stored(QStringLiteral("SELECT td_hc || '|' || fhrmc FROM a_tdfyxx WHERE aid = ?"), {loaded.AID()}),
                 QStringLiteral("V.77|上海远航"));
        // Only a field the other desk left alone: saved, the other desk's kept.
        A_TDFYXX second = loaded;
        QVERIFY(second.setFHRMC(QStringLiteral("新发货人")));
        QVERIFY2(second.ObjToDb1(second, &loaded), qPrintable(second.lastError().message));
        // The weight stays 99, although the saved copy still holds the 12.5 it was loaded with.
        QCOMPARE(stored(QStringLiteral("SELECT td_hc || '|' || fhrmc || '|' || td_mz::int FROM a_tdfyxx WHERE aid = ?"),
                        {loaded.AID()}),
                 QStringLiteral("V.77|新发货人|99"));
        // A bill whose job is gone is not written again.
        QVERIFY(exec(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = 'JOB-2D'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM a_tdfyxx WHERE ywlsh = 'JOB-2D'")));
        // The copy in memory still has a valid AID and an unchanged snapshot, so the refusal has
        // to come from looking at the database.
        A_TDFYXX orphan = loaded;
        QVERIFY(!orphan.ObjToDb1(orphan, &loaded));
        QCOMPARE(orphan.lastError().message, QStringLiteral("该业务已被其他用户删除"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = 'JOB-2D'")), 0);
    }

    void deletedBillIsUpdatedNotDuplicated()
    {
        A_TDFYXX bill = savedBill(QStringLiteral("JOB-DEL"), QStringLiteral("D1"), QStringLiteral("1"));
        // Deleting sets delflag to 1 and keeps the row, so its number stays in the table.
        QVERIFY(bill.DeleteByID(QStringLiteral("JOB-DEL")));
        QCOMPARE(stored(QStringLiteral("SELECT delflag FROM a_tdfyxx WHERE ywlsh = 'JOB-DEL'")), QStringLiteral("1"));
        A_TDFYXX again;
        QVERIFY(again.setYWLSH(QStringLiteral("JOB-DEL")));
        QVERIFY(again.setAWBNO(QStringLiteral("D1")));
        QVERIFY(again.setDelFlag(QStringLiteral("0")));
        // A new record with the same job and number, saved without a snapshot, takes over the
        // deleted row and clears its flag; the count stays 1.
        QVERIFY(again.ObjToDb1(again));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = 'JOB-DEL'")), 1);
        QCOMPARE(stored(QStringLiteral("SELECT delflag FROM a_tdfyxx WHERE ywlsh = 'JOB-DEL'")), QStringLiteral("0"));
        // A delete needs to know its bill: an empty job is refused, and so is a valid job when the
        // record has no AID and dr is 0.
        QVERIFY(!A_TDFYXX().DeleteByID(QString()));
        A_TDFYXX noAid;
        noAid.dr = 0;
        noAid.setAID(QString());
        QVERIFY(!noAid.DeleteByID(QStringLiteral("JOB-DEL")));
    }

    // Numbers and names with apostrophes and injection text are values.
    void quotesRoundTrip_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << "O'NEIL-1" << "O'Neil Trading";
        QTest::newRow("injection") << "x' OR '1'='1" << "x' OR '1'='1";
    }
    void quotesRoundTrip()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        const QString job = QStringLiteral("Q'") + QTest::currentDataTag();
        // The plain bill is there to be hit by mistake: if the injection text ran as SQL, its
        // condition would match this row as well, and the counts below would be wrong. The job
        // code contains an apostrophe too.
        savedBill(job, QStringLiteral("PLAIN"), QStringLiteral("1"));
        A_TDFYXX b = savedBill(job, number, QStringLiteral("1"));
        QCOMPARE(b.AWBNO(), number);
        QVERIFY(b.setFHRMC(name));
        // Saving the loaded bill again updates its row, so the job still has 2 bills at the end.
        QVERIFY(b.ObjToDb1(b));
        A_TDFYXX::Collection coll;
        QVERIFY(A_TDFYXX().GetA_TDFYXX1(coll, number, job));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].FHRMC(), name);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ? AND fhrmc = ?"), {job, name}),
                 1);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdfyxx WHERE ywlsh = ?"), {job}), 2);
    }

    void masterRename()
    {
        const QString job = QStringLiteral("REN1");
        A_TDFYXX master = savedBill(job, QStringLiteral("MB-OLD"), QStringLiteral("0"));
        savedBill(job, QStringLiteral("HB-1"), QStringLiteral("1"));
        A_TDFYXX edited = master;
        // HB-1 belongs to a house bill of the same job, so a master bill may not take it: numbers
        // are shared between the two types.
        QVERIFY(edited.setAWBNO(QStringLiteral("HB-1")));
        test::MessageRecorder rec;
        // Unlike the ObjToDb1() refusals above, this one shows a message to the user, which the
        // recorder catches. The stored number must stay MB-OLD.
        QVERIFY(!edited.UpdateWithObject_MasterBill(edited, master.AID(), &master));
        QCOMPARE(rec.count(), 1);
        QVERIFY(rec.lastText().contains(QStringLiteral("已经存在")));
        QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdfyxx WHERE aid = ?"), {master.AID()}),
                 QStringLiteral("MB-OLD"));
        // The same object is used again after the refusal and must save normally with a free
        // number.
        QVERIFY(edited.setAWBNO(QStringLiteral("MB-NEW")));
        QVERIFY(edited.UpdateWithObject_MasterBill(edited, master.AID(), &master));
        QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdfyxx WHERE aid = ?"), {master.AID()}),
                 QStringLiteral("MB-NEW"));
        // An AID without a row changes nothing.
        QVERIFY(edited.UpdateWithObject_MasterBill(edited, QStringLiteral("999999"), &master));
        // The call above returns true for an AID without a row, and the count of 1 is still the
        // earlier refusal: no new message appeared.
        QCOMPARE(rec.count(), 1);
    }

    void constructCopiesEveryColumn()
    {
        A_TDFYXX source;
        for (int i = 0; i < int(source.table().columns.size()); ++i) {
            const auto &c = source.table().columns[size_t(i)];
            // Values are built to fit the column type: a date, the first four letters of the
            // column's name, or 3. Four letters stay within the text limits, and a refusal would
            // stop the test with the column's name.
            QString v = c.type == core::ColumnType::DateTime ? QStringLiteral("2026-12-01")
                : (c.type == core::ColumnType::VarChar ? c.name.left(4) : QStringLiteral("3"));
            QVERIFY2(source.setValue(i, v), qPrintable(c.name));
        }
        A_TDFYXX target;
        // The object called is the source and the argument receives the copy.
        QVERIFY(source.Construct(target));
        // Every stored column of a bill, 小件数 (TD_XJS) included.
        QCOMPARE(int(target.table().columns.size()), 54);
        for (int i = 0; i < 54; ++i)
            QCOMPARE(target.value(i), source.value(i));
        // Reading through the named getters ties them to their columns, which the loop by index
        // does not check.
        QCOMPARE(target.Curr(), QStringLiteral("Curr"));
        QCOMPARE(target.TD_XHGAlIAS(), QStringLiteral("TD_X"));
    }

    // Follows one consolidation master bill from insert through renumbering to deletion, then
    // loads a code that does not exist. The apostrophe in the code goes through each of these
    // steps as data.
    void consolidationMasterBill()
    {
        const QString code = QStringLiteral("CON'1");
        // The consolidation the master bill belongs to.
        QVERIFY(exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode, mbl) VALUES (?, '', 0)"), {code}));
        A_TDMBLFYXX m;
        QVERIFY(m.setYWLSH(code));
        QVERIFY(m.setAWBNO(QStringLiteral("MBL-1")));
        QVERIFY(m.setTD_TJ(QStringLiteral("0.06")));
        QVERIFY(m.ObjToDb(m));
        A_TDMBLFYXX::Collection coll;
        QVERIFY(m.GetA_TDMBLFYXX(coll, code));
        QCOMPARE(coll.count(), 1);
        // Compared as decimals because a numeric column may return more digits: 0.06 and 0.0600
        // are the same number but different text.
        QCOMPARE(Decimal::parse(coll[0].TD_TJ()), Decimal::parse(QStringLiteral("0.06")));
        A_TDMBLFYXX snapshot;
        QVERIFY(coll[0].Construct(snapshot));
        A_TDMBLFYXX edited = coll[0];
        QVERIFY(edited.setAWBNO(QStringLiteral("MBL-2")));
        // With its snapshot, a changed number updates the existing row here and leaves 1 row,
        // where ObjToDb1() of A_TDFYXX would add a second bill.
        QVERIFY(edited.ObjToDb(edited, &snapshot));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_tdmblfyxx WHERE ywlsh = ?"), {code}), 1);
        QCOMPARE(stored(QStringLiteral("SELECT awbno FROM a_tdmblfyxx WHERE ywlsh = ?"), {code}),
                 QStringLiteral("MBL-2"));
        QVERIFY(edited.DeleteByID(code));
        QCOMPARE(stored(QStringLiteral("SELECT delflag FROM a_tdmblfyxx WHERE ywlsh = ?"), {code}),
                 QStringLiteral("1"));
        QStringList noData;
        A_TDMBLFYXX loader;
        loader.NoData = [&](const QString &t) { noData << t; };
        QVERIFY(loader.GetA_TDMBLFYXX(coll, QStringLiteral("NONE")));
        QCOMPARE(noData, QStringList{QStringLiteral("A_TDMBLFYXX")});
        // A code of blanks counts as no code, so the query is built without a condition.
        QVERIFY(!loader.GetSql(QStringLiteral("  ")).text.contains(QStringLiteral("WHERE")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code must be included
// after it; without that the program does not link.
VT_TEST_MAIN(TstBillRecords)
#include "tst_billrecords.moc"
