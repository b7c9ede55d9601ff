// The custom fee report by job over 100,000 fees of 10,000 jobs: from the
// run command to the first painted frame of the grid, against the reads the
// run itself sends (taken from the connection's trace) on a warm plain
// libpq connection, and against one GROUP BY of the same sums (per job,
// side, fee type and currency). Rounds in fresh processes, ours and the
// references interleaved (VT_BENCH_ROUNDS, default 3). The program loads its own jobs (numbers DRB......, sailing
// in 2019, so that no other job falls in the range) when they are missing.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/Rights.h"
#include "client/reports/FrmDayReport.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_FrmDayReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

bool dayBenchLoad()
{
    auto &db = vt::core::Db();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM a_wtjh2 WHERE ywlsh LIKE 'DRB%'")).toInt() >= 10000)
        return true;
    const char *const steps[] = {
        "INSERT INTO info_expensetype (expensetypeid, cname, ename)"
        " SELECT 'DRT' || n, '基准费用' || n, 'Bench fee ' || n FROM generate_series(1, 10) AS n"
        " ON CONFLICT DO NOTHING",
        "INSERT INTO a_gzzb (ywlsh, gzh, ywlx, sc)"
        " SELECT 'DRB' || lpad(g::text, 6, '0'), 'DRB' || lpad(g::text, 6, '0'),"
        " (ARRAY['海运出口', '海运进口', '空运出口', '空运进口'])[1 + g % 4], 0"
        " FROM generate_series(1, 10000) AS g ON CONFLICT DO NOTHING",
        "INSERT INTO a_wtjh2 (ywlsh, khrq, wtdwdm, wtdwmc, hb, xhgmc, ckh)"
        " SELECT 'DRB' || lpad(g::text, 6, '0'), to_char(date '2019-01-01' + g % 365, 'YYYY-MM-DD'),"
        " 'C' || (g % 200), '委托单位' || (g % 200), 'VESSEL V.' || g, '汉堡', 'D' || (g % 5)"
        " FROM generate_series(1, 10000) AS g ON CONFLICT DO NOTHING",
        "INSERT INTO bus_expense (expenseid, consigncode, binorout, expensetypeid, expensecurrid, expensesum, rate,"
        " balanceunitid, bspecial)"
        " SELECT 'DRE' || lpad(g::text, 6, '0') || lpad(n::text, 2, '0'), 'DRB' || lpad(g::text, 6, '0'), n % 2,"
        " 'DRT' || n, (ARRAY['USD', 'CNY', 'EUR', 'HKD'])[1 + (g + n) % 4], round(100 + n * 7.25 + g % 13, 2),"
        " (ARRAY[7.1, 1, 7.8, 0.91])[1 + (g + n) % 4], 'C' || (g % 200), 0"
        " FROM generate_series(1, 10000) AS g CROSS JOIN generate_series(1, 10) AS n ON CONFLICT DO NOTHING",
        "ANALYZE a_wtjh2",
        "ANALYZE a_gzzb",
        "ANALYZE bus_expense",
    };
    for (const char *s : steps)
        if (!db.execute(QString::fromUtf8(s))) {
            std::fprintf(stderr, "loading failed: %s\n", qPrintable(db.lastError().message));
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openBenchDatabase())
        return 1;
    if (!dayBenchLoad())
        return 1;
    vtbench::signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
    vt::core::ResetRightsCache();
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }

    vt::reports::FrmDayReport w;
    w.resize(1180, 660);
    w.show();
    auto *f = w.form();
    f->Opt1->setChecked(true);
    f->dtOperateDate1->setDate(QDate(2019, 1, 1));
    f->dtOperateDate2->setDate(QDate(2019, 12, 31));

    // The same server work: every read the run sends, taken from the trace,
    // on a warm plain connection; and the plain GROUP BY of the same sums.
    bool ok = true;
    vtbench::TracedAction action(bare);
    if (!action.learn([&] { ok = w.CmdOk_Click() && ok; })) {
        std::fprintf(stderr, "the run sent no read\n");
        return 2;
    }
    const QString groupSql = QStringLiteral(
        "SELECT e.consigncode, e.binorout, e.expensetypeid, e.expensecurrid, sum(e.expensesum),"
        " sum(e.expensesum * e.rate) FROM bus_expense e JOIN a_wtjh2 j ON j.ywlsh = e.consigncode"
        " WHERE j.khrq >= '2019-01-01' AND j.khrq < '2020-01-01'"
        " GROUP BY 1, 2, 3, 4 ORDER BY 1");
    vtbench::bareLibpq(bare, groupSql, {});
    double group = 0;
    const auto m = vtbench::oursAndReference(
        [&] {
            QElapsedTimer t;
            t.start();
            ok = w.CmdOk_Click() && ok;
            vtbench::waitPainted(w.grid()->viewport());
            return vtbench::msSince(t);
        },
        [&] {
            const double ref = action.reference();
            group = vtbench::bareLibpq(bare, groupSql, {});
            return ref;
        });
    if (!ok) {
        std::fprintf(stderr, "the run failed\n");
        return 2;
    }
    vtbench::report("custom fee report by job / its reads bare", m.ours, m.reference, 2);
    vtbench::report("custom fee report by job / one GROUP BY", m.ours, group, 2);
    return 0;
}
