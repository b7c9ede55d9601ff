/*
 * Runs the job record classes and the whole-job delete against a real database. The usual path is
 * to lay rows down with plain SQL, act through a record object or DeleteJob, then read the tables
 * back with SQL, so a fault in the classes can't hide itself. Single records are checked for
 * validation, defaults, loading, saving and conflicts with a second connection; DeleteJob is
 * checked over all tables in kJobTables. The tests share one database that is not emptied between
 * them, so they keep apart by using different job numbers.
 */
#include "tests/support/TestMain.h"
#include "tests/support/DbCheck.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/jobs/BillRecords.h"
#include "client/jobs/JobRecords.h"
#include "client/jobs/mdlConsign.h"
#include "platform/decimal/Decimal.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>
#include <memory>

using namespace vt;
using namespace vt::jobs;

namespace {

// Makes a new object from its class name, for tests whose data rows differ only in the class. A
// name not listed here falls through to A_CMZ without complaint, so a new class needs its own
// branch or its rows will quietly test A_CMZ.
std::unique_ptr<core::Record> newJobRecord(const QString &kind)
{
    if (kind == QLatin1String("A_GZZB"))
        return std::make_unique<A_GZZB>();
    if (kind == QLatin1String("A_WTJH2"))
        return std::make_unique<A_WTJH2>();
    if (kind == QLatin1String("A_FWXX"))
        return std::make_unique<A_FWXX>();
    if (kind == QLatin1String("A_QTXX"))
        return std::make_unique<A_QTXX>();
    if (kind == QLatin1String("A_FYXX2"))
        return std::make_unique<A_FYXX2>();
    return std::make_unique<A_CMZ>();
}

using vt::test::exec;


using vt::test::stored;

// Takes the day from core::GetToday() and writes it as year-month-day, the form in which a new
// record's date defaults are compared.
QString today() { return core::GetToday().toString(QStringLiteral("yyyy-MM-dd")); }

// Every table a job's rows lie in, with the column naming the job's rows,
// for the delete tests. Scans hang on the job's document, invoice links on
// its reference number.
struct JobTableColumn {
    // Table and column go into the SQL text as they are, because names can't be bound as
    // parameters; keep them to literals written here.
    const char *table;
    const char *column;
    const char *suffix; // appended to the job number to give the column's value
};
// The order here is the order of the "table=n" list a failing comparison prints. A table added
// here also needs a row in addFullJob, and the total of 26 in deleteJob must grow with it.
const JobTableColumn kJobTables[] = {
    {"a_gzzb", "ywlsh", ""},          {"a_wtjh2", "ywlsh", ""},        {"a_fwxx", "ywlsh", ""},
    {"a_fyxx2", "ywlsh", ""},         {"a_cmz", "ywlsh", ""},          {"a_qtxx", "ywlsh", ""},
    {"a_tdfyxx", "ywlsh", ""},        {"a_mawb2hawb", "ywlsh", ""},    {"tb_sea_ywlsh_container_info", "vywlsh", ""},
    {"bus_filemanager", "jobcode", ""}, {"bus_gzhwj", "wjcode", "-D"}, {"a_gzhfj", "ywlsh", ""},
    {"bus_gzhsm", "jobcode", ""},     {"c_hycwt", "ywlsh", ""},        {"c_hycywcz", "ywlsh", ""},
    {"c_hyjwt", "ywlsh", ""},         {"a_kyywczlc", "ywdh", ""},      {"a_kygzhztgxjl", "gzh", ""},
    {"a_rel_invoice", "refno", "-REF"}, {"bus_pb", "opercode", ""},
    // The container stuffing, the consolidation's loading line and the
    // quotation that names the job (its link is emptied, the quotation stays).
    {"tb_sea_zxcz", "vywgzh", ""},    {"tb_sea_containerup_header", "vywgzh", ""}, {"c_hycclphwmx", "tdh", ""},
    {"e_bjd", "consigncode", ""},
};

// Fills the 24 tables of kJobTables for one job: one row each, but two in a_cmz and two in
// a_tdfyxx, which makes 26. The same text serves as ywlsh and gzh, so tables keyed by either find
// it. A failed QVERIFY leaves only this helper, not the calling test, which is why deleteJob
// checks the total afterwards.
void addFullJob(const QString &no)
{
    // The job's own row goes first: each statement here stands alone, and the schema refuses a
    // header or satellite row whose job isn't there when its statement ends.
    QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES (?, ?, '海运出口', 0)"), {no, no}));
    // The reference number written to ckh is what ties the a_rel_invoice row below to the job, for
    // that table holds no job number. Job J1 gets J1-REF in both.
    QVERIFY(exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, ckh) VALUES (?, ?)"), {no, no + QStringLiteral("-REF")}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_fwxx (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_fyxx2 (ywlsh, type) VALUES (?, 0)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_cmz (ywlsh, long1) VALUES (?, 1), (?, 2)"), {no, no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_qtxx (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_tdfyxx (ywlsh, awbno, type1) VALUES (?, 'M1', 0), (?, 'H1', 1)"),
                 {no, no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_mawb2hawb (ywlsh, mawb, hawb) VALUES (?, 'M1', 'H1')"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_ywlsh_container_info (vywlsh, vcontainertype, icontainernumber) "
                                "VALUES (?, '20GP', 2)"), {no}));
    // The document's code, such as J1-D, is repeated as wjcode in the scan row that follows, the
    // only link between that scan and the job.
    QVERIFY(exec(QStringLiteral("INSERT INTO bus_filemanager (code, jobcode) VALUES (?, ?)"), {no + QStringLiteral("-D"), no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO bus_gzhwj (wjcode, wjmc) VALUES (?, '\\x00')"), {no + QStringLiteral("-D")}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_gzhfj (ywlsh, xh) VALUES (?, 1)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO bus_gzhsm (code, jobcode, bz) VALUES (?, ?, 'N')"), {no + QStringLiteral("-N"), no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO c_hycwt (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO c_hycywcz (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO c_hyjwt (ywlsh) VALUES (?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_kyywczlc (code, ywdh, ywlx) VALUES (?, ?, '00080005')"),
                 {no + QStringLiteral("-L"), no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_kygzhztgxjl (gzh, ywdm, ztmc) VALUES (?, '00210020', '新建')"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO a_rel_invoice (refno, invoiceno) VALUES (?, 'INV1')"),
                 {no + QStringLiteral("-REF")}));
    QVERIFY(exec(QStringLiteral("INSERT INTO bus_pb (mawbno, opercode) VALUES ('PB1', ?)"), {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_zxcz (vywgzh, vcontainerstyle, igoodsquantity) VALUES (?, '20GP', 2)"),
                 {no}));
    // The E'' form makes PostgreSQL turn the escapes into a real line break, so the stored text
    // ends in carriage return and line feed.
    QVERIFY(exec(QStringLiteral("INSERT INTO tb_sea_containerup_header (vywgzh, vcontainertotal, iquantitycount) "
                                "VALUES (?, E'2X20GP\\r\\n', 2)"),
                 {no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO c_hycclphwmx (jzxxh, xh, tdh) VALUES (?, 1, ?)"),
                 {no + QStringLiteral("-C"), no}));
    QVERIFY(exec(QStringLiteral("INSERT INTO e_bjd (bjbh, consigncode) VALUES (?, ?)"), {no + QStringLiteral("-Q"), no}));
}

// The job's rows, table by table ("table=n"), so a failure names the table.
QStringList jobRowCounts(const QString &no)
{
    QStringList counts;
    // The suffix is added to the bound value, not to the SQL. For job J1 the a_rel_invoice entry
    // counts rows where refno is J1-REF, while a_cmz looks for plain J1.
    for (const JobTableColumn &t : kJobTables)
        counts << QStringLiteral("%1=%2").arg(QLatin1String(t.table))
                      .arg(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                         .arg(QLatin1String(t.table), QLatin1String(t.column)),
                                     {no + QLatin1String(t.suffix)}));
    return counts;
}

// Adds up the figures behind the equals signs, so "a_cmz=2" gives 2. A job written by addFullJob
// comes to 26; a job found nowhere gives 0.
int jobRowCount(const QString &no)
{
    int n = 0;
    for (const QString &c : jobRowCounts(no))
        n += c.section(u'=', 1).toInt();
    return n;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase, and calls a
// slot once per row of the slot with the same name and _data. A failed check leaves the running
// slot at once, so whatever a test changes in the schema has to be put back before its checks.
class TstJobRecords : public QObject {
    Q_OBJECT

private slots:
    // If connecting fails here, Qt Test skips the remaining tests, so they can take core::Db() as
    // open.
    void initTestCase()
    {
        QVERIFY(test::connectFreshDatabase());
        // The administrator holds every right of the job lists.
        core::editLogin().userId = QStringLiteral("ADMIN");
        // Comes after the user is set, so that rights are worked out for ADMIN and not taken from
        // an earlier state.
        core::ResetRightsCache();
    }

    // Each row gives a class, the property to set, a value it must refuse, the field name the
    // events carry and the exact message. Too-long texts are one character over the limit, for
    // example 501 where 500 is allowed, so a limit that is off by one shows up.
    void refusedValueKeepsOldOne_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");
        QTest::newRow("date") << "A_WTJH2" << "WTRQ" << "abc" << "WTRQ" << "委托日期应该是日期类型！";
        QTest::newRow("column name as caption") << "A_WTJH2" << "MAWB" << QString(501, u'M') << "MAWB"
                                                << "MAWB最大长度不能超过500";
        QTest::newRow("handling date names itself") << "A_WTJH2" << "SISJ" << "x" << "SISJ" << "进仓时间应该是日期类型！";
        QTest::newRow("agent code names itself") << "A_WTJH2" << "DLRDM" << QString(51, u'D') << "DLRDM"
                                                 << "代理人代码最大长度不能超过50";
        // 2147483648 is one more than the largest 32-bit signed integer, so it is a proper number
        // and fails on range, with a message different from the one for text that isn't numeric.
        QTest::newRow("settlement days") << "A_WTJH2" << "YJTS" << "2147483648" << "YJTS"
                                         << "月结天数数据类型超出范围,输入不能超出2147483647范围！";
        QTest::newRow("state without caption") << "A_GZZB" << "TDZTMC" << QString(51, u'T') << "TDZTMC"
                                               << "提单状态最大长度不能超过50";
        QTest::newRow("job number") << "A_GZZB" << "GZH" << QString(51, u'G') << "GZH" << "工作号最大长度不能超过50";
        // The column is found under BGBM but names itself bgbm in the events, so handlers
        // comparing field names must use that spelling.
        QTest::newRow("customs code is bgbm") << "A_FWXX" << "BGBM" << QString(201, u'B') << "bgbm"
                                              << "报关编码最大长度不能超过200";
        QTest::newRow("warehouse contact") << "A_FWXX" << "CKLXR" << QString(501, u'C') << "CKLXR"
                                           << "仓库联系人最大长度不能超过500";
        QTest::newRow("customs time") << "A_FWXX" << "BGSJ" << "x" << "BGSJ" << "报关时间应该是日期类型！";
        // Here the refused value is the empty text itself. The old value kept is "0", with which a
        // new A_FWXX starts.
        QTest::newRow("empty identity") << "A_FWXX" << "AID" << "" << "AID" << "AID不能为空";
        // MAWB may hold 500 characters in A_WTJH2 but 50 here: limits belong to the class, not to
        // the column name.
        QTest::newRow("master bill 50") << "A_QTXX" << "MAWB" << QString(51, u'M') << "MAWB"
                                        << "MAWB最大长度不能超过50";
        QTest::newRow("monthly flag") << "A_QTXX" << "SFYJ" << "a" << "SFYJ" << "是否月结应该是数据类型！";
        QTest::newRow("remark in capitals") << "A_QTXX" << "Remark3" << QString(501, u'R') << "REMARK3"
                                            << "备注3最大长度不能超过500";
        QTest::newRow("consignee name 50") << "A_FYXX2" << "SHRMC" << QString(51, u'S') << "SHRMC"
                                           << "收货人名称最大长度不能超过50";
        QTest::newRow("type is TYPE") << "A_FYXX2" << "type1" << "a" << "TYPE" << "类型应该是数据类型！";
        QTest::newRow("length") << "A_CMZ" << "LONG1" << "abc" << "LONG1" << "长应该是数据类型！";
    }
    // A refused value must leave the old one in place and still run the full round of events. The
    // second half repeats the same call with checking switched off.
    void refusedValueKeepsOldOne()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QString, bad);
        QFETCH(QString, field);
        QFETCH(QString, error);
        auto r = newJobRecord(kind);
        // Properties whose name is not the column's.
        if (column == QLatin1String("type1"))
            column = QStringLiteral("TYPE");
        else if (column == QLatin1String("Remark3"))
            column = QStringLiteral("REMARK3");
        // Read before the attempt, since the starting value differs by column: today's date, "0"
        // or empty.
        const QString before = r->value(column);
        QStringList events;
        r->DataError = [&](const QString &f, const QString &e) { events << QStringLiteral("error:") + f + u'|' + e; };
        r->F2ObjDataChanging = [&](const QString &t, const QString &f, QString &) {
            events << QStringLiteral("changing:") + t + u'.' + f;
        };
        r->F2ObjDataChanged = [&](const QString &, const QString &f, const QString &) {
            events << QStringLiteral("changed:") + f;
        };
        QVERIFY(!r->setValue(column, bad));
        QCOMPARE(r->value(column), before);
        // bDirty is raised by a refused value, not by an ordinary change: acceptedValues sets
        // several fields and finds it still false.
        QVERIFY(r->bDirty);
        // The order is part of the contract: changing, then error, then changed. The last one
        // comes even though nothing was stored, so a handler of F2ObjDataChanged can't take the
        // call as proof of a new value.
        QCOMPARE(events, QStringList({QStringLiteral("changing:") + kind + u'.' + field,
                                      QStringLiteral("error:") + field + u'|' + error,
                                      QStringLiteral("changed:") + field}));
        // At mode 0 the same value is stored unchecked.
        r->dr = 0;
        // Emptied because the three events of the refused attempt are still in the list and would
        // spoil the check that mode 0 raises none.
        events.clear();
        QVERIFY(r->setValue(column, bad));
        QCOMPARE(r->value(column), bad);
        QVERIFY(events.isEmpty());
    }

    // The counterpart of the refusals: values at or within the limits are stored, outer blanks are
    // cut off, and no setter marks the object dirty.
    void acceptedValues()
    {
        A_CMZ line;
        QVERIFY(line.setLONG1(QStringLiteral("12.5")));
        // Blanks on both sides are removed before the value is kept, so " 0.06 " reads back as
        // "0.06".
        QVERIFY(line.setTJ(QStringLiteral(" 0.06 ")));
        QCOMPARE(line.TJ(), QStringLiteral("0.06"));
        A_FYXX2 parties;
        // 150 characters pass for FHRMC, while SHRMC of the same class already refuses 51.
        QVERIFY(parties.setFHRMC(QString(150, u'F')));
        QVERIFY(parties.settype1(QStringLiteral("0")));
        A_GZZB master;
        // An empty job number is accepted, unlike an empty AID; masterWithoutNumberStoresNone
        // shows what is then written.
        QVERIFY(master.setGZH(QString()));
        QVERIFY(master.setJSZTMC(QStringLiteral("未结算    ")));
        QCOMPARE(master.JSZTMC(), QStringLiteral("未结算"));
        A_QTXX other;
        // Exactly 500 characters, the longest text allowed; Remark3 is refused at 501.
        QVERIFY(other.setRemark6(QString(500, u'R')));
        QVERIFY(!other.bDirty && !parties.bDirty && !master.bDirty && !line.bDirty);
    }

    // Sorts the header's starting values into three kinds by looping over the columns instead of
    // naming them, then checks the smaller classes field by field.
    void newObjectsHoldTheirDefaults()
    {
        A_WTJH2 h;
        // Mode 2 marks a new object and has the checks on; the tests above set 0 to store values
        // unchecked.
        QCOMPARE(h.dr, qint16(2));
        int dates = 0, zeros = 0, empty = 0;
        for (int i = 0; i < int(h.table().columns.size()); ++i) {
            const QString v = h.value(i);
            if (v == today())
                ++dates;
            else if (v == QLatin1String("0"))
                ++zeros;
            else if (v.isEmpty())
                ++empty;
        }
        QCOMPARE(dates, 7);
        QCOMPARE(zeros, 11);
        // With 7 dates and 11 zeros this leaves 72 empty columns. A column starting with anything
        // else would fall into none of the three counts and make the sum miss 90.
        QCOMPARE(dates + zeros + empty, 90);
        A_FWXX f;
        QCOMPARE(f.AID(), QStringLiteral("0"));
        QVERIFY(f.BGSJ().isEmpty());
        A_QTXX q;
        QCOMPARE(q.SFYJ(), QStringLiteral("0"));
        A_GZZB g;
        QCOMPARE(g.LRSJ(), today());
        QCOMPARE(g.SC(), QStringLiteral("0"));
        QVERIFY(g.GZH().isEmpty());
        A_CMZ c;
        // Seven numeric fields are compared as one list, so a failure shows which position is
        // wrong.
        QCOMPARE(QStringList({c.AID(), c.LONG1(), c.WIDTH(), c.HEIGHT(), c.TJ(), c.JS(), c.JL()}),
                 QStringList(7, QStringLiteral("0")));
        A_FYXX2 p;
        // The party type starts empty, not "0". Since "0" is a value the tests store as a type, an
        // unset type can be told from it.
        QVERIFY(p.type1().isEmpty());
    }

    void loaderOfMissingJob_data()
    {
        QTest::addColumn<QString>("kind");
        // The class name is both the row's tag and its data, so a failure names the class.
        for (const char *k : {"A_GZZB", "A_WTJH2", "A_FWXX", "A_QTXX", "A_FYXX2", "A_CMZ"})
            QTest::newRow(k) << k;
    }
    // Finding no row is not an error: the loader returns true, leaves the collection empty and
    // calls NoData once with the table's name, without showing a message.
    void loaderOfMissingJob()
    {
        QFETCH(QString, kind);
        auto r = newJobRecord(kind);
        QStringList noData;
        r->NoData = [&](const QString &t) { noData << t; };
        test::MessageRecorder rec;
        // Both start at values the checks refuse, so a branch that failed to set them could not
        // pass.
        bool ok = false;
        int count = -1;
        const QString job = QStringLiteral("NO-SUCH-JOB");
        if (kind == QLatin1String("A_GZZB")) {
            A_GZZB::Collection coll;
            // The loaders belong to the separate classes and take that class's own Collection, so
            // the base pointer has to be cast back. The cast fits because newJobRecord chose the
            // object by the same name.
            ok = static_cast<A_GZZB *>(r.get())->GetA_GZZB(coll, job);
            count = coll.count();
        } else if (kind == QLatin1String("A_WTJH2")) {
            A_WTJH2::Collection coll;
            ok = static_cast<A_WTJH2 *>(r.get())->GetA_WTJH2(coll, job);
            count = coll.count();
        } else if (kind == QLatin1String("A_FWXX")) {
            A_FWXX::Collection coll;
            ok = static_cast<A_FWXX *>(r.get())->GetA_FWXX(coll, job);
            count = coll.count();
        } else if (kind == QLatin1String("A_QTXX")) {
            A_QTXX::Collection coll;
            ok = static_cast<A_QTXX *>(r.get())->GetA_QTXX(coll, job);
            count = coll.count();
        } else if (kind == QLatin1String("A_FYXX2")) {
            A_FYXX2::Collection coll;
            ok = static_cast<A_FYXX2 *>(r.get())->GetA_FYXX2(coll, job);
            count = coll.count();
        } else {
            A_CMZ::Collection coll;
            ok = static_cast<A_CMZ *>(r.get())->GetA_CMZ(coll, job);
            count = coll.count();
        }
        QVERIFY(ok);
        QCOMPARE(count, 0);
        QCOMPARE(noData, QStringList{kind});
        QVERIFY(rec.isEmpty());
    }

    void blankJobNumberSelectsEveryRow()
    {
        // Blanks alone count as no job number, and the statement then has no WHERE and no
        // parameters. A caller must rule out a blank number itself if it doesn't want the whole
        // table.
        const core::SqlStatement all = A_WTJH2().GetSql(QStringLiteral("   "));
        QVERIFY(!all.text.contains(QStringLiteral("WHERE")));
        QVERIFY(all.params.isEmpty());
        // A number with other characters in it is bound just as given, outer blanks included, so "
        // J1 " does not look for "J1".
        const core::SqlStatement one = A_WTJH2().GetSql(QStringLiteral(" J1 "));
        QCOMPARE(one.params, QVariantList{QStringLiteral(" J1 ")});
    }

    // A job header written new, then rewritten by the object loaded from
    // it, as the job window does; the trade columns outside the class stay.
    void headerInsertThenUpdate()
    {
        // The apostrophe in the job number runs through insert, load, update and delete, each of
        // which works only if the number is bound and not pasted into the SQL.
        const QString job = QStringLiteral("HDR'1");
        // Without the job's a_gzzb row the save below would be refused as a job deleted elsewhere.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        A_WTJH2 h;
        QVERIFY(h.setYWLSH(job));
        QVERIFY(h.setJSSM(QStringLiteral("it's settled")));
        QVERIFY(h.setWTDWCZ(QStringLiteral("x' OR '1'='1")));
        QVERIFY(h.setJFZL(QStringLiteral("12.5")));
        test::MessageRecorder rec;
        QVERIFY(h.ObjToDb());
        QVERIFY(rec.isEmpty());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh = ?"), {job}), 1);
        // Checks in one query that the defaults of a new object reached the table: dates of today,
        // times filled and zeros in number columns nobody set.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE wtrq::date = current_date AND "
                                          "yjddrq::date = current_date AND sisj IS NOT NULL AND zhsj IS NOT NULL "
                                          "AND air = 0 AND bclk = 0 AND yjts = 0 AND ywlsh = ?"),
                           {job}),
                 1);
        // The job number, 7 dates, 11 numbers, the 3 values set and the
        // table's own flag wt_move_is: null everywhere else.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 w, json_each_text(to_json(w)) j "
                                          "WHERE w.ywlsh = ? AND j.value IS NOT NULL"),
                           {job}),
                 23);
        // Compared as a number, because the database may write the decimals differently, such as
        // 12.50.
        QCOMPARE(stored(QStringLiteral("SELECT jfzl FROM a_wtjh2 WHERE ywlsh = ?"), {job}).toDouble(), 12.5);
        QVERIFY(exec(QStringLiteral("UPDATE a_wtjh2 SET wt_move_is = 1, wt_purpose_name = '实际委托' WHERE ywlsh = ?"),
                     {job}));

        // A fresh object of a stored job is a new record: refused, nothing
        // written over the stored row.
        A_WTJH2 fresh;
        QVERIFY(fresh.setYWLSH(job));
        QVERIFY(fresh.setWTBH(QStringLiteral("WT-9")));
        QVERIFY(!fresh.ObjToDb());
        QCOMPARE(fresh.lastError().code, core::kKeyExists);
        // "<null>" is how the helper shows an SQL null. The refused object's WT-9 must not have
        // reached the row.
        QCOMPARE(stored(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));

        // The window's object, loaded, writes what changed.
        A_WTJH2::Collection loaded;
        QVERIFY(A_WTJH2().GetA_WTJH2(loaded, job));
        QCOMPARE(loaded.count(), 1);
        // The copy taken from the collection keeps what was loaded, which makes its save an
        // update; the fresh object above had no such base and was refused.
        A_WTJH2 again = loaded[0];
        QVERIFY(again.setWTBH(QStringLiteral("WT-9")));
        // Emptying a field that held text must write null over it, not skip it as unset.
        QVERIFY(again.setJSSM(QString()));
        QVERIFY(again.setWTDWCZ(QString()));
        QVERIFY2(again.ObjToDb(), qPrintable(again.lastError().message));
        QCOMPARE(stored(QStringLiteral("SELECT wtbh FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("WT-9"));
        QCOMPARE(stored(QStringLiteral("SELECT jssm FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT wtdwcz FROM a_wtjh2 WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));
        // In SQL, joining with a null gives null, so this one comparison proves that both columns
        // outside the class survived the update.
        QCOMPARE(stored(QStringLiteral("SELECT wt_move_is || wt_purpose_name FROM a_wtjh2 WHERE ywlsh = ?"), {job}),
                 QStringLiteral("1实际委托"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh = ?"), {job}), 1);

        A_WTJH2::Collection coll;
        QVERIFY(A_WTJH2().GetA_WTJH2(coll, job));
        QCOMPARE(coll.count(), 1);
        // In this class the collection finds a row by its job number; A_CMZ lines are found by
        // AID.
        QVERIFY(coll.item(job));
        QCOMPARE(coll[0].WTBH(), QStringLiteral("WT-9"));
        QVERIFY(coll[0].JSSM().isEmpty());
        // Only the beginning is compared, since the stored date may come back with a time behind
        // it.
        QVERIFY(coll[0].WTRQ().startsWith(today()));
        QVERIFY(rec.isEmpty());
        QVERIFY(A_WTJH2().DeleteByID(job));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh = ?"), {job}), 0);
        // An empty number is refused, whereas the loader's statement takes a blank one as every
        // row; a delete must not widen in that way.
        QVERIFY(!A_WTJH2().DeleteByID(QString()));
    }

    // A unique column in PostgreSQL takes many nulls but a single empty text. The second save
    // therefore succeeds only if an unset number is written as null.
    void masterWithoutNumberStoresNone()
    {
        // The number is unique: two jobs without one must not collide on ''.
        A_GZZB g;
        QVERIFY(g.setYWLSH(QStringLiteral("GZ-EMPTY")));
        QVERIFY(g.ObjToDb());
        A_GZZB second;
        QVERIFY(second.setYWLSH(QStringLiteral("GZ-EMPTY2")));
        QVERIFY(second.ObjToDb());
        QCOMPARE(stored(QStringLiteral("SELECT gzh FROM a_gzzb WHERE ywlsh = 'GZ-EMPTY'")), QStringLiteral("<null>"));
        QCOMPARE(stored(QStringLiteral("SELECT ywlx FROM a_gzzb WHERE ywlsh = 'GZ-EMPTY'")), QStringLiteral("<null>"));
        A_GZZB::Collection coll;
        QVERIFY(g.GetA_GZZB(coll, QStringLiteral("GZ-EMPTY")));
        QCOMPARE(coll.count(), 1);
        QCOMPARE(coll[0].SC(), QStringLiteral("0"));
    }

    // Service, other and party records hold one row per job. They differ in deletion: A_QTXX only
    // marks its row, while A_FYXX2 removes it.
    void satellitesOneRowPerJob()
    {
        const QString job = QStringLiteral("SAT1");
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        A_FWXX f;
        QVERIFY(f.setYWLSH(job));
        QVERIFY(f.setTHDZ(QStringLiteral("O'Brien Road")));
        QVERIFY(f.setMDDZ(QStringLiteral("Door's ' OR 1=1 --")));
        QVERIFY(f.setBGGSMC(QStringLiteral("报关行")));
        QVERIFY(f.ObjToDb());
        QVERIFY(f.setBGGSMC(QString()));
        // The second save of the same object must rewrite its row. A_CMZ behaves differently,
        // adding a line at each save while its AID is "0".
        QVERIFY(f.ObjToDb());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_fwxx WHERE ywlsh = ?"), {job}), 1);
        QCOMPARE(stored(QStringLiteral("SELECT thdz || '|' || mddz FROM a_fwxx WHERE ywlsh = ?"), {job}),
                 QStringLiteral("O'Brien Road|Door's ' OR 1=1 --"));
        QCOMPARE(stored(QStringLiteral("SELECT bggsmc FROM a_fwxx WHERE ywlsh = ?"), {job}), QStringLiteral("<null>"));
        A_FWXX::Collection fc;
        QVERIFY(f.GetA_FWXX(fc, job));
        QCOMPARE(fc.count(), 1);
        // A new object starts with AID "0", so a value above zero shows that the database gave the
        // identity.
        QVERIFY(fc[0].AID().toLongLong() > 0);

        A_QTXX q;
        QVERIFY(q.setYWLSH(job));
        QVERIFY(q.setCZXX(QStringLiteral("it's")));
        QVERIFY(q.setJSSM(QStringLiteral("note's")));
        QVERIFY(q.ObjToDb());
        QCOMPARE(stored(QStringLiteral("SELECT sfyj || '|' || delflag FROM a_qtxx WHERE ywlsh = ?"), {job}),
                 QStringLiteral("0|0"));
        QVERIFY(q.DeleteByID(job));
        // The row is still there after DeleteByID; only delflag went from 0 to 1.
        QCOMPARE(stored(QStringLiteral("SELECT delflag FROM a_qtxx WHERE ywlsh = ?"), {job}), QStringLiteral("1"));
        // Mode 0 lets the empty AID in unchecked. With it DeleteByID fails even though a job
        // number is passed, so this class needs its own AID to delete.
        q.dr = 0;
        q.setAID(QString());
        QVERIFY(!q.DeleteByID(job));

        A_FYXX2 p;
        QVERIFY(p.setYWLSH(job));
        QVERIFY(p.setFHRMC(QStringLiteral("O'Neil")));
        QVERIFY(p.settype1(QStringLiteral("0")));
        QVERIFY(p.ObjToDb());
        QCOMPARE(stored(QStringLiteral("SELECT fhrmc || type FROM a_fyxx2 WHERE ywlsh = ?"), {job}),
                 QStringLiteral("O'Neil0"));
        QVERIFY(p.DeleteByID(job));
        QVERIFY(p.DeleteByID(job)); // no row left: still runs
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_fyxx2 WHERE ywlsh = ?"), {job}), 0);
    }

    // A job may have several dimension lines. They are added and updated one at a time by AID but
    // loaded and deleted together by job number.
    void dimensionLines()
    {
        const QString job = QStringLiteral("CMZ1");
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        A_CMZ line;
        QVERIFY(line.setYWLSH(job));
        QVERIFY(line.setTJ(QStringLiteral("0.06")));
        QVERIFY(line.setJL(QStringLiteral("12.5")));
        QVERIFY(line.ObjToDb());
        QVERIFY(line.ObjToDb()); // AID stays "0": a second line
        A_CMZ::Collection coll;
        QVERIFY(line.GetA_CMZ(coll, job));
        QCOMPARE(coll.count(), 2);
        QVERIFY(coll.item(coll[0].AID()) && coll.item(coll[1].AID()));
        QVERIFY(coll[0].AID() != coll[1].AID());
        // Both sides are parsed as decimals, so trailing zeros added by the column's scale don't
        // count as a difference.
        QCOMPARE(Decimal::parse(coll[0].TJ()), Decimal::parse(QStringLiteral("0.06")));
        QCOMPARE(Decimal::parse(coll[0].JL()), Decimal::parse(QStringLiteral("12.5")));
        // A loaded line is updated by its AID.
        A_CMZ first = coll[0];
        QVERIFY(first.setHEIGHT(QStringLiteral("40")));
        QVERIFY(first.ObjToDb());
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_cmz WHERE ywlsh = ?"), {job}), 2);
        // The cast to int drops the decimals, so the text is "40" whatever scale the column has.
        QCOMPARE(stored(QStringLiteral("SELECT height::int FROM a_cmz WHERE aid = ?"), {first.AID()}),
                 QStringLiteral("40"));
        QVERIFY(line.DeleteByID(job));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_cmz WHERE ywlsh = ?"), {job}), 0);
        // Deleting when no line is left still counts as success; the empty number in the next line
        // does not.
        QVERIFY(line.DeleteByID(job));
        QVERIFY(!line.DeleteByID(QString()));
    }

    // Two desks load one job; the other desk (its own connection) saves
    // first. This desk's save writes only where the row still holds what it
    // loaded, and names what the other desk changed.
    void twoDesksEditOneJob_data()
    {
        QTest::addColumn<QString>("otherDesk"); // the other desk's statement on the job's header
        QTest::addColumn<QString>("thisJs");    // JS and MZ written by this desk (loaded: 10 and 5)
        QTest::addColumn<QString>("thisMz");
        QTest::addColumn<QString>("code");      // lastError().code; empty: saved
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("storedJs");
        QTest::addColumn<QString>("storedMz");
        // The row holds 111 where this desk loaded 10, so its 222 is refused and 111 stays.
        QTest::newRow("same field") << "UPDATE a_wtjh2 SET js = '111' WHERE ywlsh = ?" << "222" << "5"
                                    << core::kChangedElsewhere << QStringList{"件数"} << "111" << "5";
        // The desks changed different fields. This one writes only JS, so the other's MZ of 7 is
        // kept instead of being put back to 5.
        QTest::newRow("other field") << "UPDATE a_wtjh2 SET mz = '7' WHERE ywlsh = ?" << "222" << "5" << QString()
                                     << QStringList{} << "222" << "7";
        // The row no longer holds the loaded 10, but it already holds the 222 being saved, so
        // there is nothing to lose and no conflict.
        QTest::newRow("same value") << "UPDATE a_wtjh2 SET js = '222' WHERE ywlsh = ?" << "222" << "5" << QString()
                                    << QStringList{} << "222" << "5";
        QTest::newRow("both fields") << "UPDATE a_wtjh2 SET js = '111', mz = '9' WHERE ywlsh = ?" << "222" << "6"
                                     << core::kChangedElsewhere << QStringList{"件数", "毛重"} << "111" << "9";
        // JS alone could have been written, as the row still holds 10. It stays 10 because a
        // conflict in one field refuses the whole save.
        QTest::newRow("one of two written") << "UPDATE a_wtjh2 SET mz = '9' WHERE ywlsh = ?" << "222" << "6"
                                            << core::kChangedElsewhere << QStringList{"毛重"} << "10" << "9";
        // Header and job go in one statement, since a data row has room for one statement with one
        // parameter and the schema won't let the job go while its header stays.
        QTest::newRow("job deleted") << "WITH g AS (DELETE FROM a_gzzb WHERE ywlsh = ? RETURNING ywlsh) "
                                        "DELETE FROM a_wtjh2 w USING g WHERE w.ywlsh = g.ywlsh"
                                     << "222" << "5" << core::kDeletedElsewhere << QStringList{} << "<none>" << "<none>";
    }
    void twoDesksEditOneJob()
    {
        QFETCH(QString, otherDesk);
        QFETCH(QString, thisJs);
        QFETCH(QString, thisMz);
        QFETCH(QString, code);
        QFETCH(QStringList, named);
        QFETCH(QString, storedJs);
        QFETCH(QString, storedMz);
        // Gives each data row a job of its own, DESK1, DESK2 and so on, so rows left by one case
        // don't disturb the next.
        static int n = 0;
        const QString job = QStringLiteral("DESK%1").arg(++n);
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        // LOCALTIMESTAMP carries microseconds, which the loaded text may not show in full; the
        // date must still compare as unchanged later on.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_wtjh2 (ywlsh, js, mz, wtrq) VALUES (?, '10', '5', "
                                    "LOCALTIMESTAMP)"), {job}));
        A_WTJH2::Collection coll;
        QVERIFY(A_WTJH2().GetA_WTJH2(coll, job));
        QCOMPARE(coll.count(), 1);
        A_WTJH2 mine = coll[0];

        // Opened with the same parameters but separate from core::Db(). Its change lands after
        // this desk has loaded and before it saves, the moment in which a conflict arises.
        db::Connection other;
        QVERIFY(other.open(core::Db().params()));
        QVERIFY2(other.execute(otherDesk, {job}), qPrintable(other.lastError().message));

        QVERIFY(mine.setJS(thisJs));
        QVERIFY(mine.setMZ(thisMz)); // "5": as loaded, not written
        // Setting a field to the text it already has must not count as an edit, or the stored
        // fraction of a second could look like another desk's change.
        QVERIFY(mine.setWTRQ(mine.WTRQ()));
        const bool saved = mine.ObjToDb();
        QCOMPARE(saved, code.isEmpty());
        QCOMPARE(mine.lastError().code, code);
        QCOMPARE(mine.changedElsewhere(), named);
        for (const QString &field : named)
            QVERIFY2(mine.lastError().message.contains(field), qPrintable(mine.lastError().message));
        if (code == core::kDeletedElsewhere)
            QCOMPARE(mine.lastError().message, QStringLiteral("该业务已被其他用户删除"));
        const auto value = [&](const char *column) {
            const auto rs = core::Db().query(QStringLiteral("SELECT %1::numeric::int FROM a_wtjh2 WHERE ywlsh = ?")
                                                 .arg(QLatin1String(column)), {job});
            return rs && !rs->eof() ? rs->value(0).toString() : QStringLiteral("<none>");
        };
        QCOMPARE(value("js"), storedJs);
        QCOMPARE(value("mz"), storedMz);
        if (saved) {
            // What was saved is the new base: a second save of the same edit
            // runs nothing and is no conflict.
            QVERIFY(mine.ObjToDb());
            // a time stored with microseconds still counts as unchanged
            QVERIFY(mine.setWTRQ(QStringLiteral("2026-01-02")));
            QVERIFY2(mine.ObjToDb(), qPrintable(mine.lastError().message));
        } else {
            // A refused save keeps the edit to write after a reload.
            QCOMPARE(mine.JS(), thisJs);
            // JS still counts as changed after the refusal, so the edit isn't mistaken for saved.
            QVERIFY(mine.isChanged(A_WTJH2::JSCol));
        }
    }

    // A window opened before another desk deleted the job writes nothing of
    // it again: no row of the job's tables without its A_GZZB row.
    void saveOfDeletedJobWritesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        // A_GZZB is left out because it is the job itself; the classes here write rows that depend
        // on it.
        for (const char *k : {"A_WTJH2", "A_FWXX", "A_QTXX", "A_FYXX2", "A_CMZ", "A_TDFYXX"})
            QTest::newRow(k) << k;
    }
    void saveOfDeletedJobWritesNothing()
    {
        QFETCH(QString, kind);
        const QString job = QStringLiteral("GONE-") + kind;
        std::unique_ptr<core::Record> r;
        // Made here because newJobRecord has no branch for A_TDFYXX and would hand back an A_CMZ.
        if (kind == QLatin1String("A_TDFYXX"))
            r = std::make_unique<A_TDFYXX>();
        else
            r = newJobRecord(kind);
        QVERIFY(r->setValue(QStringLiteral("YWLSH"), job));
        if (kind == QLatin1String("A_TDFYXX"))
            QVERIFY(r->setValue(QStringLiteral("AWBNO"), QStringLiteral("H1")));
        // Called through the base class, ObjToDb takes the record to write as its argument, so the
        // object is passed to itself.
        QVERIFY(r->ObjToDb(*r) == false);
        QCOMPARE(r->lastError().code, core::kDeletedElsewhere);
        QCOMPARE(r->lastError().message, QStringLiteral("该业务已被其他用户删除"));
        // The class name serves as the table name, since PostgreSQL folds unquoted names to lower
        // case.
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(kind), {job}), 0);
        // With its job the same object saves.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        // The refusal must leave the object as it was, still new and with its values, so that the
        // same call now inserts one row.
        QVERIFY2(r->ObjToDb(*r), qPrintable(r->lastError().message));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(kind), {job}), 1);
    }

    // Written past the record classes too, a job's own row can't outlive
    // its job: the schema refuses it, in the clerk's words.
    void schemaRefusesRowsWithoutTheirJob_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"a_wtjh2", "a_fwxx", "a_qtxx", "a_fyxx2", "a_cmz"})
            QTest::newRow(t) << t;
    }
    void schemaRefusesRowsWithoutTheirJob()
    {
        QFETCH(QString, table);
        const QString job = QStringLiteral("FK-") + table;
        // Run outside a transaction, the insert is its own commit, so the foreign key is checked
        // at once.
        QVERIFY(!core::Db().execute(QStringLiteral("INSERT INTO %1 (ywlsh) VALUES (?)").arg(table), {job}));
        // 23503 is PostgreSQL's code for a foreign key violation. The message beside it is the
        // same one the record classes give for a deleted job.
        QCOMPARE(core::Db().lastError().code, QStringLiteral("23503"));
        QCOMPARE(core::Db().lastError().message, QStringLiteral("该业务已被其他用户删除"));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(table), {job}), 0);
        // The job's row may come later in the same transaction.
        {
            // The key is checked at commit, so inside a transaction the dependent row may come
            // first and commit() is the call that could fail. The block ends the transaction
            // before the delete below is tried on its own.
            db::Transaction t(core::Db());
            QVERIFY(t.started());
            QVERIFY(exec(QStringLiteral("INSERT INTO %1 (ywlsh) VALUES (?)").arg(table), {job}));
            QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
            QVERIFY2(t.commit(), qPrintable(core::Db().lastError().message));
        }
        // The job alone can't go while its rows stay.
        QVERIFY(!core::Db().execute(QStringLiteral("DELETE FROM a_gzzb WHERE ywlsh = ?"), {job}));
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM a_gzzb WHERE ywlsh = ?"), {job}), 1);
        QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM %1 WHERE ywlsh = ?").arg(table), {job}), 1);
    }

    void deleteCheckLooksAtLiveFees_data()
    {
        QTest::addColumn<QStringList>("feeFlags");
        QTest::addColumn<bool>("canDelete");
        QTest::newRow("no fee") << QStringList{} << true;
        QTest::newRow("all deleted") << QStringList{"1", "1"} << true;
        // Flag "1" marks a deleted fee and "0" a live one. The live fee comes second, so a check
        // that looked only at the first row would wrongly allow the delete.
        QTest::newRow("one live among deleted") << QStringList{"1", "0"} << false;
    }
    void deleteCheckLooksAtLiveFees()
    {
        QFETCH(QStringList, feeFlags);
        QFETCH(bool, canDelete);
        const QString job = QStringLiteral("FEE-") + QTest::currentDataTag();
        // A live fee names a job that exists.
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, sc) VALUES (?, ?, 0)"), {job, job}));
        for (int i = 0; i < feeFlags.size(); ++i)
            QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag) VALUES (?, ?, ?)"),
                         {job + QString::number(i), job, feeFlags[i]}));
        // The caller has no number at all, so an answer that depends on the fees can only come
        // from the subject.
        A_GZZB caller, subject;
        QVERIFY(subject.setGZH(job));
        // Filled beforehand to show that the message is left alone when the job may be deleted and
        // replaced only when it may not.
        QString msg = QStringLiteral("unchanged");
        // The argument's number counts, not the caller's.
        QCOMPARE(caller.ChkWhetherCanDel(subject, msg), canDelete);
        QCOMPARE(msg, canDelete ? QStringLiteral("unchanged") : QStringLiteral("已经录入费用,不能删除!"));
    }

    // The messages are listed in the order they must appear, which also fixes the order of
    // DeleteJob's steps: module check, question, fee check, then the deletes.
    void deleteJob_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("liveFee");
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString ask = QStringLiteral("是否确认删除此业务?");
        const QString sea = QStringLiteral("00210020");
        QTest::newRow("deleted") << true << sea << "" << "" << QStringList{ask, "删除成功!"} << true;
        QTest::newRow("answered no") << false << sea << "" << "" << QStringList{ask} << false;
        // Without a module the user is turned away before being asked, so the queued answer is
        // never used.
        QTest::newRow("no module") << true << "" << "" << "" << QStringList{"当前用户未设置操作权限"} << false;
        // The question comes before the fee check, so both messages are expected even though the
        // answer was yes.
        QTest::newRow("live fee") << true << sea << "0" << "" << QStringList{ask, "已经录入费用,不能删除!"} << false;
        QTest::newRow("deleted fee stays") << true << sea << "1" << "" << QStringList{ask, "删除成功!"} << true;
        // The failing table's trigger raises this text, so finding it in the message shows that
        // the database's own words reach the user. The further cases put the failure at other
        // tables of the delete.
        QTest::newRow("third delete fails") << true << sea << "" << "a_fwxx" << QStringList{ask, "不能删除服务信息"}
                                            << false;
        QTest::newRow("link delete fails") << true << sea << "" << "a_mawb2hawb" << QStringList{ask, "不能删除服务信息"}
                                           << false;
        QTest::newRow("scan delete fails") << true << sea << "" << "bus_gzhwj" << QStringList{ask, "不能删除服务信息"}
                                           << false;
        QTest::newRow("stuffing delete fails") << true << sea << "" << "tb_sea_containerup_header"
                                               << QStringList{ask, "不能删除服务信息"} << false;
    }
    // Two full jobs are written and one is deleted. On success its rows are gone from all tables;
    // on any other outcome all 26 must still be there, which after a failed delete means the
    // earlier deletes were rolled back.
    void deleteJob()
    {
        QFETCH(bool, answerYes);
        QFETCH(QString, module);
        QFETCH(QString, liveFee);
        QFETCH(QString, failingTable);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        // Blanks in the tag become hyphens, so "third delete fails" gives DEL-third-delete-fails.
        const QString job = QStringLiteral("DEL-") + QString(QTest::currentDataTag()).replace(u' ', u'-');
        const QString other = job + QStringLiteral("-OTHER");
        addFullJob(job);
        addFullJob(other);
        const int before = jobRowCount(job);
        // 24 tables with a second row in two of them. This also catches an insert that failed
        // inside addFullJob, which can't stop this test by itself.
        QCOMPARE(before, 26);
        if (!liveFee.isEmpty())
            QVERIFY(exec(QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, bdelflag) VALUES (?, ?, ?)"),
                         {job, job, liveFee}));
        if (!failingTable.isEmpty()) {
            // An exception raised before the delete of a row aborts that statement, which stands
            // in for a database refusing one step in the middle of the job's deletion.
            QVERIFY(exec(QStringLiteral("CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$BEGIN RAISE EXCEPTION '不能删除服务信息'; END$$")));
            QVERIFY(exec(QStringLiteral("CREATE TRIGGER t_refuse BEFORE DELETE ON %1 FOR EACH ROW "
                                        "EXECUTE FUNCTION t_refuse()")
                             .arg(failingTable)));
        }
        test::MessageRecorder rec;
        // Queued before the call, because DeleteJob asks its question while it runs and takes the
        // answer from the recorder.
        rec.queueAnswer(answerYes ? ui::Answer::Yes : ui::Answer::No);
        QCOMPARE(DeleteJob(job, module), deleted);
        if (!failingTable.isEmpty()) {
            // The trigger goes before its function, which PostgreSQL won't drop while a trigger
            // uses it. Both go before the checks below, since a failed check would leave them
            // behind for the next data row, which creates t_refuse again.
            QVERIFY(exec(QStringLiteral("DROP TRIGGER t_refuse ON %1").arg(failingTable)));
            QVERIFY(exec(QStringLiteral("DROP FUNCTION t_refuse()")));
        }
        // Checked first so that the index in the loop stays within the recorded messages.
        QCOMPARE(rec.count(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(rec.messages()[i].text.contains(messages[i]), qPrintable(rec.messages()[i].text));
        // Holds for every outcome, refusals included: a transaction left open would swallow the
        // work of later tests on this shared connection.
        QVERIFY(!core::Db().inTransaction());
        if (deleted) {
            QStringList none;
            for (const JobTableColumn &t : kJobTables)
                none << QStringLiteral("%1=0").arg(QLatin1String(t.table));
            // Compared table by table instead of as a sum, so a leftover row is reported with its
            // table's name.
            QCOMPARE(jobRowCounts(job), none);
        } else {
            QCOMPARE(jobRowCount(job), before);
        }
        // The other job's number begins with the deleted one's, so a delete matching by prefix
        // would be noticed here.
        QCOMPARE(jobRowCount(other), before);
        // The fee row outlives the call whether its flag is 0 or 1; DeleteJob doesn't remove fees.
        if (!liveFee.isEmpty())
            QCOMPARE(vt::test::count(QStringLiteral("SELECT count(*) FROM bus_expense WHERE consigncode = ?"), {job}), 1);
        if (deleted)
            QCOMPARE(rec.last().title, QStringLiteral("提示信息"));
    }

    // A job state that can't be read is not taken for "finished": one
    // message says the read failed.
    void deleteJobWhoseStateCantBeRead()
    {
        const QString job = QStringLiteral("SE_UNREAD");
        QVERIFY(exec(QStringLiteral("INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc) VALUES (?, ?, '海运出口', 0)"), {job, job}));
        // With the column renamed, any query that names gzhztmc fails, which gives a read error
        // without breaking the connection.
        QVERIFY(exec(QStringLiteral("ALTER TABLE a_gzzb RENAME COLUMN gzhztmc TO gzhztmc_away")));
        test::MessageRecorder rec;
        const bool deleted = DeleteJob(job, QStringLiteral("00210020"));
        // Put back before the first check, because a failed check would leave the test at once and
        // later ones would find the column missing.
        QVERIFY(exec(QStringLiteral("ALTER TABLE a_gzzb RENAME COLUMN gzhztmc_away TO gzhztmc")));
        QVERIFY(!deleted);
        // A single message also means the user was not asked to confirm a delete that couldn't go
        // ahead.
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(!rec.lastText().contains(QStringLiteral("已结束或已取消")), qPrintable(rec.lastText()));
        // This job was written with its a_gzzb row alone, so one row is all that can be asked for.
        QVERIFY(jobRowCount(job) >= 1);
    }

    // Blanks count as no number. The one message tells the user to choose a job; neither the
    // question nor the module check follows.
    void deleteJobWithoutNumberAsksNothing()
    {
        test::MessageRecorder rec;
        QVERIFY(!DeleteJob(QStringLiteral("  "), QStringLiteral("00210020")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请选择工作号码!")});
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VT_TEST_MAIN(TstJobRecords)
#include "tst_jobrecords.moc"
