// One write-off run over 1,000 receivable fees of one party (the receipt
// inserted, one line per fee, the sums recomputed, one transaction) against
// the bare statements of the same lines: the receipt INSERT, one line
// INSERT per fee and the UPDATE of each fee's and the receipt's sum, in one
// transaction. The lines are removed before each round.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/core/LoginSession.h"
#include "client/settlement/WriteOffRoutines.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHWO1K");
constexpr int kFees = 1000;

bool woMakeJob()
{
    return vtbench::ensureJob(
        kJob, kFees,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, expensetypeid, expensetypename, expensecurrid, measureunitid, amount, unitprice,"
                       " expensesum, commisionproportion, commision, rate, occurdate, operatedate, operator, bauditing,"
                       " bck, bspecial, bdelflag, binorout, apportionamount, validateflag)"
                       " SELECT ? || '-' || lpad(g::text, 5, '0'), ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID',"
                       " '3101', '海运费', 'CNY', 'CTNR', 1, 100 + g, 100 + g, 0, 0, 1, localtimestamp, localtimestamp,"
                       " 'ADMIN', 1, 1, 0, 0, 0, 0, 1 FROM generate_series(1, ?) g ON CONFLICT DO NOTHING"),
        {kJob, kJob, kFees});
}

// Removes the bench's lines and receipts; the sums follow by the triggers.
bool woReset()
{
    auto &db = vt::core::Db();
    return db.execute(QStringLiteral("DELETE FROM bus_apportion WHERE expenseid LIKE ? || '-%'"), {kJob})
        && db.execute(QStringLiteral("DELETE FROM bus_income WHERE remark = ?"), {kJob});
}

} // namespace

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    if (!woMakeJob() || !woReset())
        return 1;
    auto &db = vt::core::Db();
    std::vector<vt::settlement::WriteOffLineInput> rows;
    auto rs = db.query(QStringLiteral("SELECT expenseid, expensesum::text AS s FROM bus_expense WHERE consigncode = ? "
                                      "ORDER BY expenseid"),
                       {kJob});
    if (!rs)
        return 1;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString s = rs->text(QStringLiteral("s"));
        rows.push_back({rs->text(QStringLiteral("expenseid")), QStringLiteral("CNY"),
                        {s, QStringLiteral("1"), s, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}});
    }
    vt::Decimal total;
    vt::settlement::CheckWriteOffRows(rows, &total);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    double bare = 1e18, run = 1e18;
    int written = 0;
    for (int round = 0; round < 3; ++round) {
        if (!woReset())
            return 2;
        QElapsedTimer t;
        t.start();
        {
            vt::db::Transaction tx(db);
            const QString aid = db.scalar(QStringLiteral("INSERT INTO bus_income (incometype, balancecoid, balancemanner,"
                                                         " occurdate, currid, incomeamount, remark) VALUES ('收入', 'C001',"
                                                         " '', ?::timestamp, 'CNY', ?::numeric, ?) RETURNING aid"),
                                          {today, total.toString(), kJob})
                                    .toString();
            for (const auto &r : rows)
                db.execute(QStringLiteral("INSERT INTO bus_apportion (expenseid, bus_aid, expenseappamount, expenseappcurr,"
                                          " incomeappamount, incomeappcurr, exchangerate, financeexpense, exchggain,"
                                          " exchgoffsetgain, operator, apportiondate, delflag) VALUES (?, ?::integer,"
                                          " ?::numeric, 'CNY', ?::numeric, 'CNY', 1, 0, 0, 0, 'ADMIN', ?::timestamp, 0)"),
                           {r.feeId, aid, r.row.prev, r.row.actual, today});
            for (const auto &r : rows)
                db.execute(QStringLiteral("UPDATE bus_expense SET apportionamount = ?::numeric WHERE expenseid = ?"),
                           {r.row.prev, r.feeId});
            db.execute(QStringLiteral("UPDATE bus_income SET apportionamount = ?::numeric WHERE aid = ?::integer"),
                       {total.toString(), aid});
            tx.commit();
        }
        bare = std::min(bare, vtbench::msSince(t));

        if (!woReset())
            return 2;
        vt::settlement::Bus_Income receipt;
        receipt.setIncomeType(QStringLiteral("收入"));
        receipt.setBalanceCoID(QStringLiteral("C001"));
        receipt.setCurrID(QStringLiteral("CNY"));
        receipt.setIncomeAmount(total.toString());
        receipt.setOccurDate(today);
        receipt.setRemark(kJob);
        t.restart();
        const auto result = vt::settlement::RunWriteOff(receipt, rows, QStringLiteral("CNY"), QStringLiteral("ADMIN"), today);
        run = std::min(run, vtbench::msSince(t));
        if (!result.ok) {
            std::printf("run failed: %s\n", qPrintable(result.error));
            return 3;
        }
        written = db.scalar(QStringLiteral("SELECT count(*) FROM bus_apportion WHERE bus_aid = ?::integer AND delflag = 0"),
                            {result.receipt})
                      .toInt();
    }
    woReset();
    std::printf("%-30s run %5d lines %9.1f ms   bare statements %5d %9.1f ms   ratio %.2f (goal <= 2)%s\n",
                "write-off run", written, run, int(rows.size()), bare, bare > 0 ? run / bare : 0.0,
                written == int(rows.size()) ? "" : "   COUNTS DIFFER");
    return written == int(rows.size()) ? 0 : 5;
}
