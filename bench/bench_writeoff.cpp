// One write-off run over 1,000, 10,000 and 100,000 receivable fees of one
// party (the receipt inserted, one line per fee, the sums written by the
// server's triggers, one transaction) against two set-based references with
// the write-off triggers off (switched outside their clocks):
//  - the same server work bare: the receipt INSERT, one INSERT of every
//    line, one UPDATE of the fees' sums and one of the receipt's;
//  - the same with the checks every run makes: the fees locked in number
//    order and read, and one query over the new lines for the rules a line
//    must keep.
// Then the removal of those lines (the sums following) against
//  - the removal as any removal must go set-based (its goal): the fees
//    found through the lines and locked in number order, each one's sum set
//    from the lines it still has, the lines deleted, the receipt's sum set;
//  - the DELETE and one UPDATE setting the job's fees' sums to 0, printed
//    as a floor only: it knows the fees are the job's and that none keeps
//    a line of another receipt, and it locks them in whatever order the
//    UPDATE meets them, so it is no removal the program could make (a fee
//    written off by two receipts would lose the other's amount, and two
//    desks removing lines of the same fees could deadlock).
// Each side starts on tables vacuumed and written out outside its clock (a
// run leaves a dead version of every fee behind). Rounds in fresh processes, the three
// sides taking turns (VT_BENCH_ROUNDS, default 3; VT_BENCH_SIZES the line
// counts). Our run sits in vtbench::firstProfiled for callgrind.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER (the owner: the references switch triggers off), database
// VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/settlement/WriteOffRoutines.h"
#include "platform/db/ArrayValue.h"

#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

QString jobOf(int fees) { return QStringLiteral("BENCHWO%1").arg(fees); }

bool woMakeJob(int fees)
{
    const QString job = jobOf(fees);
    return vtbench::ensureJob(
        job, fees,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 6, '0'), ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID',"
                       " '3101', '海运费', 'CNY', 'CTNR', 1, 100 + g, 100 + g, 0, 0, 1, localtimestamp, localtimestamp,"
                       " 'ADMIN', 1, 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {job, job, fees});
}

auto &db() { return vt::core::Db(); }

// The user triggers of the three tables a write-off writes, off or on again.
void setUserTriggers(bool on)
{
    for (const char *table : {"bus_apportion", "bus_expense", "bus_income"})
        db().execute(QStringLiteral("ALTER TABLE %1 %2 TRIGGER USER")
                         .arg(QLatin1String(table), on ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE")));
}

// Every side starts on the same footing, outside its clock: the dead row
// versions the last side left behind (a version of every fee per run and
// per removal) cleared, and the pages it dirtied written out, so that no
// side writes another's pages out of a small buffer cache in its own time.
// (The checkpoint needs the owner's rights; without them it is skipped.)
void vacuum()
{
    db().execute(QStringLiteral("VACUUM bus_apportion, bus_expense, bus_income"));
    db().execute(QStringLiteral("CHECKPOINT"));
}

// How a side's lines are removed.
enum class Removal { Ours, ByJob, SetBased };

// Removes the bench's lines and receipts, the sums following; the time of
// the line removal is returned.
double woReset(const QString &job, Removal how)
{
    vt::db::Transaction tx(db());
    // The references' triggers are switched off and on outside their clock:
    // they stand for the work a set-based removal does itself.
    if (how != Removal::Ours)
        setUserTriggers(false);
    const QString aid = db().scalar(QStringLiteral("SELECT min(aid)::text FROM bus_income WHERE remark = ?"), {job})
                            .toString();
    QElapsedTimer t;
    t.start();
    if (how == Removal::SetBased) {
        // The fees found through the lines, locked in number order; each
        // one's sum set from the lines it keeps; then the lines and the
        // receipt's sum.
        db().scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM bus_expense e WHERE e.expenseid IN"
                                   " (SELECT a.expenseid FROM bus_apportion a WHERE a.bus_aid = ?::integer)"
                                   " ORDER BY e.expenseid::text COLLATE \"C\" FOR NO KEY UPDATE OF e) l"),
                    {aid});
        db().execute(QStringLiteral("UPDATE bus_expense e SET apportionamount = coalesce(s.v, 0)"
                                    " FROM (SELECT f.expenseid, sum(a.expenseappamount) AS v"
                                    " FROM (SELECT DISTINCT expenseid FROM bus_apportion WHERE bus_aid = ?::integer) f"
                                    " LEFT JOIN bus_apportion a ON a.expenseid = f.expenseid AND a.delflag = 0"
                                    " AND a.bus_aid <> ?::integer GROUP BY f.expenseid) s"
                                    " WHERE e.expenseid = s.expenseid AND e.apportionamount IS DISTINCT FROM coalesce(s.v, 0)"),
                     {aid, aid});
        db().execute(QStringLiteral("DELETE FROM bus_apportion WHERE bus_aid = ?::integer"), {aid});
        db().execute(QStringLiteral("UPDATE bus_income SET apportionamount = coalesce((SELECT sum(incomeappamount)"
                                    " FROM bus_apportion WHERE bus_aid = ?::integer AND delflag = 0), 0)"
                                    " WHERE aid = ?::integer"),
                     {aid, aid});
    } else {
        db().execute(QStringLiteral("DELETE FROM bus_apportion WHERE bus_aid IN (SELECT aid FROM bus_income WHERE remark = ?)"),
                     {job});
    }
    if (how == Removal::ByJob)
        db().execute(QStringLiteral("UPDATE bus_expense SET apportionamount = 0 WHERE consigncode = ? AND apportionamount <> 0"),
                     {job});
    const double ms = vtbench::msSince(t);
    if (how != Removal::Ours)
        setUserTriggers(true);
    db().execute(QStringLiteral("DELETE FROM bus_income WHERE remark = ?"), {job});
    tx.commit();
    return ms;
}

// The same server work set-based, the triggers off (switched outside the
// clock); the commit is timed as ours is. `checked`: with the checks every
// run makes, the fees (given by number, as a run gets them) locked in
// number order and read, and one query over the new lines for the rules a
// line must keep.
double reference(const QString &job, const vt::Decimal &total, const QString &today, const QVariant &fees, bool checked)
{
    vt::db::Transaction tx(db());
    setUserTriggers(false);
    QElapsedTimer t;
    t.start();
    const QString aid = db().scalar(QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, balancemanner,"
                                                   " occurdate, currid, incomeamount, remark) VALUES ('收入', 'C001',"
                                                   " '', ?::timestamp, 'CNY', ?::numeric, ?) RETURNING aid"),
                                    {today, total.toString(), job})
                              .toString();
    if (checked) {
        auto locked = db().query(QStringLiteral("SELECT expenseid, bdelflag, bauditing, expensecurrid,"
                                                " expensesum - coalesce(apportionamount, 0) AS rest FROM bus_expense"
                                                " WHERE expenseid = ANY (CAST(? AS citext[]))"
                                                " ORDER BY expenseid::text COLLATE \"C\" FOR UPDATE"),
                                 {fees});
        if (!locked)
            return -1;
        qsizetype chars = 0;
        for (int r = 0; r < locked->recordCount(); ++r)
            for (int c = 0; c < 5; ++c)
                chars += locked->at(r, c).toString().size();
        vtbench::textSink = chars;
    }
    db().execute(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr,"
                                " incomeappamount, incomeappcurr, exchangerate, financeexpense, exchggain,"
                                " exchgoffsetgain, operator, apportiondate, delflag)"
                                " SELECT expenseid, ?::integer, expensesum, 'CNY', expensesum, 'CNY', 1, 0, 0, 0, 'ADMIN',"
                                " ?::timestamp, 0 FROM bus_expense WHERE consigncode = ? ORDER BY expenseid"),
                 {aid, today, job});
    if (checked
        && db().scalar(QStringLiteral("SELECT count(*) FROM bus_apportion n JOIN bus_income i ON i.aid = n.bus_aid"
                                      " JOIN bus_expense e ON e.expenseid = n.expenseid"
                                      " WHERE n.bus_aid = ?::integer AND n.delflag = 0"
                                      " AND (i.delflag <> 0 OR e.bdelflag <> 0 OR e.bauditing <> 1"
                                      " OR (coalesce(n.expenseappcurr, '') <> '' AND n.expenseappcurr <> coalesce(e.expensecurrid, ''))"
                                      " OR (coalesce(n.incomeappcurr, '') <> '' AND n.incomeappcurr <> coalesce(i.currid, ''))"
                                      " OR sign(coalesce(n.expenseappamount, 0)) * sign(coalesce(e.expensesum, 0)) < 0"
                                      " OR sign(coalesce(n.incomeappamount, 0)) * sign(coalesce(n.expenseappamount, 0)) < 0)"),
                       {aid})
                   .toInt()
               != 0)
        return -1;
    db().execute(QStringLiteral("UPDATE bus_expense e SET apportionamount = s.v FROM (SELECT expenseid, sum(expenseappamount) AS v"
                                " FROM bus_apportion WHERE bus_aid = ?::integer AND delflag = 0 GROUP BY expenseid) s"
                                " WHERE e.expenseid = s.expenseid"),
                 {aid});
    db().execute(QStringLiteral("UPDATE bus_income SET apportionamount = (SELECT sum(incomeappamount) FROM bus_apportion"
                                " WHERE bus_aid = ?::integer AND delflag = 0) WHERE aid = ?::integer"),
                 {aid, aid});
    double ms = vtbench::msSince(t);
    setUserTriggers(true);
    t.start();
    tx.commit();
    return ms + vtbench::msSince(t);
}

int linesWritten(const QString &job)
{
    return db().scalar(QStringLiteral("SELECT count(*) FROM bus_apportion a JOIN bus_income i ON i.aid = a.bus_aid"
                                      " WHERE i.remark = ? AND a.delflag = 0"),
                       {job})
        .toInt();
}

QString sumsOf(const QString &job)
{
    return db().scalar(QStringLiteral("SELECT (SELECT sum(apportionamount) FROM bus_expense WHERE consigncode = ?)::text"
                                      " || '/' || coalesce((SELECT sum(apportionamount) FROM bus_income WHERE remark = ?)::text, '-')"),
                       {job, job})
        .toString();
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const int fees : vtbench::benchSizes("1000,10000")) {
        const QString job = jobOf(fees);
        if (!woMakeJob(fees))
            return 1;
        woReset(job, Removal::Ours);
        std::vector<vt::settlement::WriteOffLineInput> rows;
        QStringList ids;
        auto rs = db().query(QStringLiteral("SELECT expenseid, expensesum::text AS s FROM bus_expense WHERE consigncode = ? "
                                            "ORDER BY expenseid"),
                             {job});
        if (!rs)
            return 1;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString s = rs->text(QStringLiteral("s"));
            ids << rs->text(QStringLiteral("expenseid"));
            rows.push_back({ids.last(), QStringLiteral("CNY"),
                            {s, QStringLiteral("1"), s, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}});
        }
        const QVariant feeList = vt::db::arrayValue(ids);
        vt::Decimal total;
        vt::settlement::CheckWriteOffRows(rows, &total);
        double removal[3] = {0, 0, 0};
        QString sums[3], sumsAfter[3];
        bool failed = false;
        // After each side: every fee has its line, the sums are kept, then
        // the lines are removed (timed: the second figure) and the sums
        // follow.
        const auto settle = [&](int side, double ms) {
            if (ms < 0 || linesWritten(job) != fees) {
                std::fprintf(stderr, "%d fees, side %d: %d lines\n", fees, side, linesWritten(job));
                failed = true;
                return;
            }
            sums[side] = sumsOf(job);
            removal[side] = woReset(job, side == 0 ? Removal::Ours : side == 1 ? Removal::ByJob : Removal::SetBased);
            sumsAfter[side] = sumsOf(job);
        };
        const auto m = vtbench::oursAndReferences(
            [&] {
                vt::settlement::Bus_Income receipt;
                receipt.setIncomeType(QStringLiteral("收入"));
                receipt.setBalanceCoID(QStringLiteral("C001"));
                receipt.setCurrID(QStringLiteral("CNY"));
                receipt.setIncomeAmount(total.toString());
                receipt.setOccurDate(today);
                receipt.setRemark(job);
                vacuum();
                vt::settlement::WriteOffRunResult result;
                const double ms = vtbench::firstProfiled([&] {
                    QElapsedTimer t;
                    t.start();
                    result = vt::settlement::RunWriteOff(receipt, rows, QStringLiteral("CNY"), QStringLiteral("ADMIN"),
                                                         today);
                    return vtbench::msSince(t);
                });
                if (!result.ok) {
                    std::fprintf(stderr, "run failed: %s\n", qPrintable(result.error));
                    failed = true;
                    return ms;
                }
                settle(0, ms);
                return ms;
            },
            [&] {
                vacuum();
                const double ms = reference(job, total, today, feeList, false);
                settle(1, ms);
                return ms;
            },
            [&] {
                vacuum();
                const double ms = reference(job, total, today, feeList, true);
                settle(2, ms);
                return ms;
            },
            [&] { return !failed; });
        if (!m.ok)
            return 5;
        for (int side : {1, 2})
            if (sums[side] != sums[0] || sumsAfter[side] != sumsAfter[0]) {
                std::fprintf(stderr, "sums differ: %s, then %s against reference %d's %s, then %s\n", qPrintable(sums[0]),
                             qPrintable(sumsAfter[0]), side, qPrintable(sums[side]), qPrintable(sumsAfter[side]));
                return 5;
            }
        const QByteArray n = QByteArray::number(fees);
        vtbench::report(("write-off run, " + n + " lines").constData(), m.ours, m.reference, 1.5);
        vtbench::report(("  the same against the run's checks set-based, " + n).constData(), m.ours, m.second, 1.5);
        vtbench::report(("remove the lines (fees found via lines, locked, sums from the lines kept), " + n).constData(),
                        removal[0], removal[2], 1.2);
        vtbench::report(("  floor: the bare DELETE and the job's sums set to 0, " + n).constData(), removal[0],
                        removal[1]);
    }
    return 0;
}
