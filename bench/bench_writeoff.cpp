// One write-off run over 1,000 and 10,000 receivable fees of one party (the
// receipt inserted, one line per fee, the sums written by the server's
// triggers, one transaction) against a set-based reference doing the same
// server work: the receipt INSERT, one INSERT of every line, then one
// UPDATE of the fees' sums and one of the receipt's, in one transaction
// with the write-off triggers off. Then the removal of those lines (the
// sums following) against the same DELETE with the triggers off and one
// set-based UPDATE of the sums. The reference switches the triggers off and
// on outside its clock. Rounds in fresh processes, ours and the
// reference interleaved (VT_BENCH_ROUNDS, default 3; VT_BENCH_SIZES the
// line counts).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER (the owner: the reference switches triggers off), database
// VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/settlement/WriteOffRoutines.h"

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

// Removes the bench's lines and receipts, the sums following; the time of
// the line removal is returned.
double woReset(const QString &job, bool reference)
{
    vt::db::Transaction tx(db());
    // The reference's triggers are switched off and on outside its clock:
    // they stand for the work a set-based removal would not do, not for work of its own.
    if (reference)
        setUserTriggers(false);
    QElapsedTimer t;
    t.start();
    db().execute(QStringLiteral("DELETE FROM bus_apportion WHERE bus_aid IN (SELECT aid FROM bus_income WHERE remark = ?)"),
                 {job});
    if (reference)
        db().execute(QStringLiteral("UPDATE bus_expense SET apportionamount = 0 WHERE consigncode = ? AND apportionamount <> 0"),
                     {job});
    const double ms = vtbench::msSince(t);
    if (reference)
        setUserTriggers(true);
    db().execute(QStringLiteral("DELETE FROM bus_income WHERE remark = ?"), {job});
    tx.commit();
    return ms;
}

// The same server work set-based, the triggers off (switched outside the
// clock); the commit is timed as ours is.
double reference(const QString &job, const vt::Decimal &total, const QString &today)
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
    db().execute(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr,"
                                " incomeappamount, incomeappcurr, exchangerate, financeexpense, exchggain,"
                                " exchgoffsetgain, operator, apportiondate, delflag)"
                                " SELECT expenseid, ?::integer, expensesum, 'CNY', expensesum, 'CNY', 1, 0, 0, 0, 'ADMIN',"
                                " ?::timestamp, 0 FROM bus_expense WHERE consigncode = ? ORDER BY expenseid"),
                 {aid, today, job});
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
                                      " || '/' || (SELECT sum(apportionamount) FROM bus_income WHERE remark = ?)::text"),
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
    QList<int> sizes;
    for (const QString &s : vtbench::env("VT_BENCH_SIZES", "1000,10000").split(u','))
        sizes << s.toInt();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const int fees : sizes) {
        const QString job = jobOf(fees);
        if (!woMakeJob(fees))
            return 1;
        woReset(job, false);
        std::vector<vt::settlement::WriteOffLineInput> rows;
        auto rs = db().query(QStringLiteral("SELECT expenseid, expensesum::text AS s FROM bus_expense WHERE consigncode = ? "
                                            "ORDER BY expenseid"),
                             {job});
        if (!rs)
            return 1;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString s = rs->text(QStringLiteral("s"));
            rows.push_back({rs->text(QStringLiteral("expenseid")), QStringLiteral("CNY"),
                            {s, QStringLiteral("1"), s, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}});
        }
        vt::Decimal total;
        vt::settlement::CheckWriteOffRows(rows, &total);
        double del = 0, delRef = 0;
        QString sums[2];
        bool failed = false;
        // After each side: every fee has its line, the sums are kept, then
        // the lines are removed (timed: the second figure).
        const auto settle = [&](bool ours) {
            if (linesWritten(job) != fees) {
                std::fprintf(stderr, "%d fees: %d lines\n", fees, linesWritten(job));
                failed = true;
                return;
            }
            sums[ours ? 0 : 1] = sumsOf(job);
            (ours ? del : delRef) = woReset(job, !ours);
        };
        const auto m = vtbench::oursAndReference(
            [&] {
                vt::settlement::Bus_Income receipt;
                receipt.setIncomeType(QStringLiteral("收入"));
                receipt.setBalanceCoID(QStringLiteral("C001"));
                receipt.setCurrID(QStringLiteral("CNY"));
                receipt.setIncomeAmount(total.toString());
                receipt.setOccurDate(today);
                receipt.setRemark(job);
                QElapsedTimer t;
                t.start();
                const auto result = vt::settlement::RunWriteOff(receipt, rows, QStringLiteral("CNY"),
                                                                QStringLiteral("ADMIN"), today);
                const double ms = vtbench::msSince(t);
                if (!result.ok) {
                    std::fprintf(stderr, "run failed: %s\n", qPrintable(result.error));
                    failed = true;
                    return ms;
                }
                settle(true);
                return ms;
            },
            [&] {
                const double ms = reference(job, total, today);
                settle(false);
                return ms;
            },
            [&] { return !failed; });
        if (!m.ok)
            return 5;
        if (sums[0] != sums[1]) {
            std::fprintf(stderr, "sums differ: %s against %s\n", qPrintable(sums[0]), qPrintable(sums[1]));
            return 5;
        }
        const QByteArray n = QByteArray::number(fees);
        vtbench::report(("write-off run, " + n + " lines").constData(), m.ours, m.reference, 1.5);
        vtbench::report(("remove the lines, " + n).constData(), del, delRef, 1.2);
    }
    return 0;
}
