// Computes one period's balances (compute_period_balances: one row per
// account, openings from the previous period) over 1,000, 10,000, 100,000
// and 1,000,000 voucher lines and 2,000 accounts, first into a period
// without rows, then again, then after one voucher line changed, beside
// one plain GROUP BY query that
// produces the same debit and credit sums per account, and beside the same
// sums written by one bare INSERT as a row per account of the chart (the
// floor of a first computation) (VT_BENCH_SIZES, e.g.
// "1000,10000", limits the sizes). Rounds in
// fresh processes (bench/BenchRounds.h). The first round writes its scratch
// rows (accounts Z000001.., periods of 2098 and 2099, vouchers BZ..); the
// run removes them at the end.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo); the login must be a
// superuser (the scratch rows are written with the triggers off).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

QString benchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

vt::db::ConnectionParams benchParams()
{
    vt::db::ConnectionParams p;
    p.server = benchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + benchEnv("VT_TEST_PGPORT", "5432");
    p.login = benchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = benchEnv("VT_BENCH_DB", "demo");
    return p;
}

bool benchRun(vt::db::Connection &db, const char *sql)
{
    if (db.execute(QString::fromUtf8(sql)))
        return true;
    std::fprintf(stderr, "%s\n%s\n", sql, qPrintable(db.lastError().message));
    return false;
}

// Periods 209901..209904 hold 1,000,000, 100,000, 10,000 and 1,000 voucher
// lines (100 lines a voucher).
struct Size {
    const char *period;
    int lines;
};
const Size kSizes[] = {{"209904", 1000}, {"209903", 10000}, {"209902", 100000}, {"209901", 1000000}};

bool benchSetUp(vt::db::Connection &db)
{
    // Set up again where the vouchers are of an older, unbalanced kind.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM f_pz WHERE pzbh LIKE 'BZ%'")).toInt() == 11110
        && db.scalar(QStringLiteral("SELECT jfhj > 0 FROM f_pz WHERE pzbh = 'BZ000001'")).toBool()
        && db.scalar(QStringLiteral("SELECT count(DISTINCT dqrq) FROM f_jzmx WHERE dqrq BETWEEN '209901' AND '209904'")).toInt() == 4)
        return true;
    bool ok = benchRun(db, "SET session_replication_role = replica")
        && benchRun(db, "DELETE FROM f_pzmx WHERE pzbh LIKE 'BZ%'") && benchRun(db, "DELETE FROM f_pz WHERE pzbh LIKE 'BZ%'")
        && benchRun(db, "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE kjq = '209801') THEN "
                        "PERFORM f_kjq_create_year(2098); END IF; IF NOT EXISTS (SELECT 1 FROM f_kjq WHERE "
                        "kjq = '209901') THEN PERFORM f_kjq_create_year(2099); END IF; END $$")
        && benchRun(db, "INSERT INTO f_km (kmdm, zjm, kmmc, kmlb, csz) "
                        "SELECT 'Z' || lpad(i::text, 6, '0'), 'Z' || i, '基准科目' || i, "
                        "(SELECT lbmc FROM f_kmlb ORDER BY lbdm OFFSET i % 6 LIMIT 1), i * 10 "
                        "FROM generate_series(1, 2000) AS i ON CONFLICT (kmdm) DO NOTHING");
    int first = 1;
    for (const Size &s : kSizes) {
        const int vouchers = s.lines / 100;
        const QString p = QString::fromLatin1(s.period);
        ok = ok
            && db.execute(QStringLiteral("INSERT INTO f_pz (pzbh, cjr, cjsj, kjq, zt, jfhj, dfhj) "
                                         "SELECT 'BZ' || lpad(i::text, 6, '0'), '基准', to_date(?, 'YYYYMM') + 14, ?, "
                                         "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END, 0, 0 FROM generate_series(?::integer, ?::integer) AS i"),
                          {p, p, first, first + vouchers - 1})
            && db.execute(QStringLiteral("INSERT INTO f_pzmx (pzbh, zy, jfkmdm, jfje, dfkmdm, dfje, zt) "
                                         "SELECT 'BZ' || lpad(((g - 1) / 100 + ?)::text, 6, '0'), '基准', "
                                         "CASE WHEN g % 2 = 0 THEN 'Z' || lpad((g * 7 % 2000 + 1)::text, 6, '0') ELSE '' END, "
                                         "CASE WHEN g % 2 = 0 THEN (g + 1) / 2 % 1000 + 0.01 ELSE 0 END, "
                                         "CASE WHEN g % 2 = 1 THEN 'Z' || lpad((g * 13 % 2000 + 1)::text, 6, '0') ELSE '' END, "
                                         "CASE WHEN g % 2 = 1 THEN (g + 1) / 2 % 1000 + 0.01 ELSE 0 END, "
                                         "CASE WHEN (g + 1) / 2 % 97 = 0 THEN 1 ELSE 0 END FROM generate_series(1, ?) AS g"),
                          {first, s.lines})
            // Each line has its other side in the same voucher (a pair is
            // deleted together): the vouchers balance, as they must.
            && db.execute(QStringLiteral("UPDATE f_pz z SET jfhj = s.d, dfhj = s.d FROM "
                                         "(SELECT pzbh, sum(jfje) AS d FROM f_pzmx WHERE pzbh LIKE 'BZ%' AND zt = 0 GROUP BY pzbh) s "
                                         "WHERE z.pzbh = s.pzbh AND z.kjq = ?"),
                          {p});
        first += vouchers;
    }
    ok = ok
        && benchRun(db, "INSERT INTO f_jzmx (dqrq, kmdm, qcye, qmye) SELECT '209812', kmdm, csz, csz FROM f_km "
                        "ON CONFLICT DO NOTHING")
        && benchRun(db, "SET session_replication_role = origin") && benchRun(db, "ANALYZE f_pz")
        && benchRun(db, "ANALYZE f_pzmx") && benchRun(db, "ANALYZE f_km") && benchRun(db, "ANALYZE f_jzmx");
    if (!ok)
        std::fprintf(stderr, "setting up: %s\n", qPrintable(db.lastError().message));
    // Each period opens from the one before.
    for (const char *p : {"209901", "209902", "209903", "209904"})
        ok = ok && db.scalar(QStringLiteral("SELECT compute_period_balances(?, 'recalc')"), {QString::fromLatin1(p)}).toInt() > 0;
    return ok;
}

void benchCleanUp()
{
    vt::db::Connection db(QStringLiteral("bench_cleanup"));
    if (!db.open(benchParams()))
        return;
    benchRun(db, "SET session_replication_role = replica");
    benchRun(db, "DELETE FROM f_jzmx WHERE dqrq IN (SELECT kjq FROM f_kjq WHERE left(kjq, 4) IN ('2098', '2099'))");
    // The triggers are off here: the record of computed periods goes by hand.
    benchRun(db, "DELETE FROM f_jzmx_done WHERE left(dqrq, 4) IN ('2098', '2099')");
    benchRun(db, "DELETE FROM f_jzmx_stale WHERE left(dqrq, 4) IN ('2098', '2099')");
    benchRun(db, "DELETE FROM f_pzmx WHERE pzbh LIKE 'BZ%'");
    benchRun(db, "DELETE FROM f_pz WHERE pzbh LIKE 'BZ%'");
    benchRun(db, "DELETE FROM f_km WHERE kmdm LIKE 'Z%'");
    benchRun(db, "DROP TABLE IF EXISTS vt_bench_jzmx");
    benchRun(db, "DELETE FROM f_kjq WHERE left(kjq, 4) IN ('2098', '2099')");
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound()) {
        const int rc = vtbench::runRounds(argc, argv, 5);
        QCoreApplication app(argc, argv);
        benchCleanUp();
        return rc;
    }
    QCoreApplication app(argc, argv);
    vt::core::editLogin().connection = std::make_unique<vt::db::Connection>();
    vt::db::Connection &db = vt::core::Db();
    if (!db.open(benchParams())) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(benchParams().describe()),
                     qPrintable(db.lastError().message));
        return 1;
    }
    if (!benchSetUp(db))
        return 1;
    vtbench::note("periods of 1,000 to 1,000,000 voucher lines (1 in 97 deleted, 1 voucher in 50 void), 2,000 accounts;"
                  " 'first': the period's balance rows removed before, 'again': recomputed unchanged;"
                  " 'one line changed': recomputed after one voucher line's amount changed");
    const QString reference = QStringLiteral(
        "SELECT v.k, sum(v.d), sum(v.c) FROM f_pz z JOIN f_pzmx m ON m.pzbh = z.pzbh "
        "CROSS JOIN LATERAL (VALUES (m.jfkmdm, m.jfje, 0::numeric), (m.dfkmdm, 0::numeric, m.dfje)) AS v (k, d, c) "
        "WHERE z.kjq = ? AND z.zt = 0 AND m.zt = 0 AND v.k <> '' GROUP BY v.k");
    // The session is warm, as a clerk's is by the time of a recalculation:
    // the function compiled, the tables' catalogue read, on both sides.
    db.scalar(QStringLiteral("SELECT compute_period_balances('209904', 'recalc')"));
    db.query(reference, {QStringLiteral("209904")});
    // The floor of a first computation: the same sums written as one row
    // per account of the chart (openings from the previous period) by one
    // bare INSERT into a table of the balance rows' shape and keys.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS vt_bench_jzmx (LIKE f_jzmx INCLUDING ALL)"));
    const QString writtenReference = QStringLiteral(
        "INSERT INTO vt_bench_jzmx (dqrq, kmdm, qcye, jfje, dfje, qmye) "
        "SELECT ?, k.kmdm, coalesce(p.qmye, 0), coalesce(s.d, 0), coalesce(s.c, 0), "
        "coalesce(p.qmye, 0) + coalesce(s.d, 0) - coalesce(s.c, 0) FROM f_km k "
        "LEFT JOIN f_jzmx p ON p.dqrq = ? AND p.kmdm = k.kmdm "
        "LEFT JOIN (") + reference + QStringLiteral(") AS s (k, d, c) ON s.k = k.kmdm");
    QStringList only;
    if (qEnvironmentVariableIsSet("VT_BENCH_SIZES"))
        only = benchEnv("VT_BENCH_SIZES", "").split(u',');
    for (const Size &s : kSizes) {
        if (!only.isEmpty() && !only.contains(QString::number(s.lines)))
            continue;
        const QString period = QString::fromLatin1(s.period);
        double again = 0;
        double changed = 0;
        double changedAgain = 0;
        double written = 0;
        bool failed = false;
        const auto m = vtbench::oursAndReference(
            [&] {
                db.execute(QStringLiteral("DELETE FROM f_jzmx WHERE dqrq = ?"), {period});
                double ms[2] = {0, 0};
                for (double &each : ms) {
                    QElapsedTimer t;
                    t.start();
                    if (db.scalar(QStringLiteral("SELECT compute_period_balances(?, 'recalc')"), {period}).toInt() < 2000) {
                        std::fprintf(stderr, "balances: %s\n", qPrintable(db.lastError().message));
                        failed = true;
                        break;
                    }
                    each = double(t.nsecsElapsed()) / 1e6;
                }
                again = ms[1];
                // A debit line and its credit changed (the voucher still
                // balances).
                const auto changeOne = [&] {
                    if (!failed
                        && !db.execute(QStringLiteral(
                                           "WITH d AS (SELECT m.bh, m.pzbh FROM f_pzmx m JOIN f_pz z ON z.pzbh = m.pzbh "
                                           "           WHERE z.kjq = ? AND m.jfkmdm <> '' AND m.zt = 0 ORDER BY m.bh LIMIT 1), "
                                           "c AS (SELECT min(m.bh) AS bh FROM f_pzmx m JOIN d ON d.pzbh = m.pzbh "
                                           "      WHERE m.dfkmdm <> '' AND m.zt = 0), "
                                           "u AS (UPDATE f_pzmx m SET jfje = m.jfje + 1 FROM d WHERE m.bh = d.bh RETURNING m.bh), "
                                           "v AS (UPDATE f_pzmx m SET dfje = m.dfje + 1 FROM c WHERE m.bh = c.bh RETURNING m.bh) "
                                           "UPDATE f_pz z SET jfhj = z.jfhj + 1, dfhj = z.dfhj + 1 FROM d WHERE z.pzbh = d.pzbh"),
                                       {period})) {
                        std::fprintf(stderr, "changing a line: %s\n", qPrintable(db.lastError().message));
                        failed = true;
                    }
                    QElapsedTimer t;
                    t.start();
                    if (!failed && db.scalar(QStringLiteral("SELECT compute_period_balances(?, 'recalc')"), {period}).toInt() < 2000) {
                        std::fprintf(stderr, "balances: %s\n", qPrintable(db.lastError().message));
                        failed = true;
                    }
                    return double(t.nsecsElapsed()) / 1e6;
                };
                changed = changeOne();
                changedAgain = changeOne();
                return ms[0];
            },
            [&] {
                const QString previous = QDate::fromString(period + QStringLiteral("01"), QStringLiteral("yyyyMMdd"))
                                             .addMonths(-1)
                                             .toString(QStringLiteral("yyyyMM"));
                db.execute(QStringLiteral("DELETE FROM vt_bench_jzmx WHERE dqrq = ?"), {period});
                QElapsedTimer w;
                w.start();
                if (!db.execute(writtenReference, {period, previous, period})) {
                    std::fprintf(stderr, "written reference: %s\n", qPrintable(db.lastError().message));
                    failed = true;
                }
                written = double(w.nsecsElapsed()) / 1e6;
                QElapsedTimer t;
                t.start();
                auto rs = db.query(reference, {period});
                if (!rs || rs->recordCount() < 100) {
                    std::fprintf(stderr, "reference: %s\n", qPrintable(db.lastError().message));
                    failed = true;
                }
                return double(t.nsecsElapsed()) / 1e6;
            },
            [&] { return !failed; });
        if (!m.ok)
            return 1;
        const QByteArray n = QByteArray::number(s.lines);
        vtbench::report(("period balances, first, " + n + " lines").constData(), m.ours, m.reference, 1.5);
        vtbench::report(("  first / the sums written as one row per account, " + n).constData(), m.ours, written, 1.5);
        vtbench::report(("period balances, again, " + n + " lines").constData(), again, m.reference, 1.5);
        vtbench::report(("period balances, one line changed, " + n + " lines").constData(), changed, m.reference, 1.5);
        vtbench::report(("  one line changed, the next time in the session, " + n).constData(), changedAgain, m.reference, 1.5);
    }
    return 0;
}
