// Fills the grid with 100,000 rows (VT_BENCH_ROWS) of 40 columns by each path and compares
// it with the bare forward-only query of the same rows. Every path runs in a
// fresh process of its own (this program started again with --path), from
// the query to the first painted frame, construction and teardown included;
// its peak memory, and the bytes the grid holds for its rows, are compared
// with the data as UTF-8 text. The path "one row" (the same grid shown with
// the first row only) gives the fixed part of the peak: window, connection,
// and the fonts and glyphs its texts need. The paths "qt rows" and "qt one
// row" are the reference of a minimal Qt program (no project code): the rows
// read by QSqlQuery into a QStringList each and shown by a plain QTableView.
// Rounds (VT_BENCH_ROUNDS, default
// 5) run every path once, the order turned each round so that no path always
// follows the same one; each figure is the min and the median of the rounds,
// and the ratios are taken within each round (min/median of those); the
// first ratio is against the faster of the two bare reads of the round (the
// forward-only QSqlQuery and libpq keeping the whole result).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default postgres).
#include "bench/BenchBareGrid.h"
#include "bench/BenchPlain.h"
#include "bench/BenchRounds.h"
#include "client/grid/GridLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/spread/SpreadModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <vector>

namespace {

QString env(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

int benchRows() { return env("VT_BENCH_ROWS", "100000").toInt(); }

// Ten kinds of column, four of each: codes, names, amounts, dates, numbers...
QString createTable()
{
    QStringList cols;
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("c%1").arg(i + 1);
        switch (i % 10) {
        case 0: cols << QStringLiteral("'JOB' || lpad(g::text, 8, '0') AS %1").arg(n); break;
        case 1: cols << QStringLiteral("'上海远洋货运代理有限公司' || (g % 97) AS %1").arg(n); break;
        case 2: cols << QStringLiteral("((g * 37 + %2) % 100000) * 1.2345::numeric(19, 4) AS %1").arg(n).arg(i); break;
        case 3: cols << QStringLiteral("date '2024-01-01' + (g % 365) AS %1").arg(n); break;
        case 4: cols << QStringLiteral("(g % 1000) AS %1").arg(n); break;
        case 5: cols << QStringLiteral("CASE WHEN g % 3 = 0 THEN NULL ELSE 'CNSHA' END AS %1").arg(n); break;
        case 6: cols << QStringLiteral("(g % 2 = 0) AS %1").arg(n); break;
        case 7: cols << QStringLiteral("'MSKU' || (1000000 + g % 9000000)::text AS %1").arg(n); break;
        case 8: cols << QStringLiteral("'USD' AS %1").arg(n); break;
        default: cols << QStringLiteral("'备注' || (g % 10) AS %1").arg(n); break;
        }
    }
    return QStringLiteral("CREATE UNLOGGED TABLE bench_rows AS SELECT %1 FROM generate_series(1, %2) g")
        .arg(cols.join(QStringLiteral(", ")))
        .arg(benchRows());
}

const QString kSql = QStringLiteral("SELECT * FROM bench_rows");

qint64 procStatus(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Shows the grid and waits for its first painted frame.
void showAndPaint(QTableView &grid)
{
    vtbench::PaintWatch w;
    grid.viewport()->installEventFilter(&w);
    grid.resize(1200, 700);
    grid.show();
    for (int i = 0; i < 1000 && !w.painted; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    grid.viewport()->removeEventFilter(&w);
}

volatile qint64 benchSink = 0;

// One path in this process: prints "ms peakBytes rows cols heldBytes".
using vtbench::loadAverage;

int runPath(const QString &path, vt::db::Connection &db)
{
    const qint64 base = procStatus("VmRSS:");
    QElapsedTimer t;
    t.start();
    int rows = 0, cols = 0;
    qint64 held = 0;
    if (path == u"bare") {
        // The reference: the forward-only query, every value read once.
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(kSql))
            return 3;
        cols = q.record().count();
        qint64 chars = 0;
        while (q.next()) {
            for (int i = 0; i < cols; ++i)
                chars += q.value(i).toString().size();
            ++rows;
        }
        benchSink = chars;
    } else if (path == u"libpqwhole") {
        // The whole result kept by libpq, every value read once: what a
        // program holding the rows in libpq's own memory pays.
        PGresult *res = PQexec(static_cast<PGconn *>(db.nativeHandle()), kSql.toUtf8().constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            PQclear(res);
            return 3;
        }
        cols = PQnfields(res);
        rows = PQntuples(res);
        qint64 bytes = 0;
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < cols; ++i)
                bytes += PQgetlength(res, r, i);
        benchSink = bytes;
        held = 0;
        PQclear(res);
    } else if (path == u"libpq") {
        // The floor: the same rows through libpq alone, nothing kept.
        vt::db::RowReader r(db);
        if (!r.exec(kSql))
            return 3;
        cols = r.fieldCount();
        qint64 bytes = 0;
        while (r.next()) {
            for (int i = 0; i < cols; ++i)
                bytes += r.value(i).size();
            ++rows;
        }
        benchSink = bytes;
    } else if (path == u"qtrows" || path == u"qtonerow") {
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(path == u"qtonerow" ? kSql + QStringLiteral(" LIMIT 1") : kSql))
            return 3;
        auto model = std::make_unique<vtbench::BareRows>();
        cols = q.record().count();
        for (int i = 0; i < cols; ++i)
            model->headers << q.record().fieldName(i);
        while (q.next()) {
            QStringList row;
            row.reserve(cols);
            for (int i = 0; i < cols; ++i)
                row << q.value(i).toString();
            model->rows.push_back(std::move(row));
        }
        rows = int(model->rows.size());
        auto view = std::make_unique<QTableView>();
        view->setModel(model.get());
        showAndPaint(*view);
        view.reset();
        model.reset();
    } else {
        auto grid = std::make_unique<vt::spread::SpreadGrid>();
        if (path == u"streamed" || path == u"onerow") {
            vt::db::RowReader r(db);
            if (!r.exec(path == u"onerow" ? kSql + QStringLiteral(" LIMIT 1") : kSql) || !grid->fillFromReader(r))
                return 3;
        } else if (path == u"recordset") {
            auto rs = vt::db::Recordset::read(db, kSql);
            if (!rs)
                return 3;
            // Columns by field name, as the list windows fill them.
            grid->setMaxCols(rs->fieldCount());
            for (int c = 1; c <= rs->fieldCount(); ++c)
                grid->setDataField(c, rs->fieldName(c - 1));
            vt::grid::FillSpreadFromRecordset(&*rs, grid.get(), 0);
        } else if (path == u"qtquery") {
            QSqlQuery q(db.database());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q.exec(kSql))
                return 3;
            grid->fillFromQuery(q);
        } else {
            return 4;
        }
        rows = grid->MaxRows();
        cols = grid->MaxCols();
        held = static_cast<const vt::spread::SpreadModel *>(grid->model())->heldBytes();
        showAndPaint(*grid);
        grid.reset();
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const qint64 peak = procStatus("VmHWM:") - base;
    std::printf("%.3f %lld %d %d %lld\n", ms, static_cast<long long>(peak), rows, cols, static_cast<long long>(held));
    return 0;
}

struct Result {
    std::vector<double> ms;
    std::vector<double> ratio; // ms / the round's bare ms
    std::vector<double> ratioWhole; // ms / the round's libpq-whole ms
    std::vector<double> ratioFastest; // ms / the round's fastest bare read (QSqlQuery or libpq whole)
    qint64 peak = 0;
    qint64 held = 0;
    int rows = 0;
};

double minOf(const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = env("VT_TEST_PGHOST", "/tmp/vtdev/pg") + u':' + env("VT_TEST_PGPORT", "5432");
    p.database = env("VT_BENCH_DB", "postgres");
    p.login = env("VT_TEST_PGUSER", "vantorra");
    vt::db::Connection db;
    if (!db.open(p)) {
        std::fprintf(stderr, "connection failed: %s\n", qPrintable(db.lastError().message));
        return 1;
    }
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--path")
        return runPath(args[2], db);

    db.execute(QStringLiteral("DROP TABLE IF EXISTS bench_rows"));
    if (!db.execute(createTable())) {
        std::fprintf(stderr, "table failed: %s\n", qPrintable(db.lastError().message));
        return 1;
    }
    QStringList lengths;
    for (int i = 1; i <= 40; ++i)
        lengths << QStringLiteral("coalesce(octet_length(c%1::text), 0)").arg(i);
    const qint64 textBytes =
        db.scalar(QStringLiteral("SELECT sum(%1) FROM bench_rows").arg(lengths.join(u'+'))).toLongLong();

    const QStringList paths{"bare", "libpqwhole", "libpq", "streamed", "recordset", "qtquery", "onerow", "qtrows", "qtonerow"};
    std::map<QString, Result> results;
    const int rounds = qEnvironmentVariableIsSet("VT_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("VT_BENCH_ROUNDS") : 5;
    for (int round = 0; round < rounds; ++round) {
        // The order turned by one each round, and reversed every other one.
        QStringList order;
        for (int i = 0; i < paths.size(); ++i)
            order << paths[(i + round) % paths.size()];
        if (round % 2)
            std::reverse(order.begin(), order.end());
        std::map<QString, double> ms;
        for (const QString &path : order) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--path"), path});
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::fprintf(stderr, "path %s failed (%d)\n", qPrintable(path), child.exitCode());
                return 2;
            }
            const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
            Result &r = results[path];
            ms[path] = f.value(0).toDouble();
            r.ms.push_back(ms[path]);
            r.peak = std::max(r.peak, f.value(1).toLongLong());
            r.rows = f.value(2).toInt();
            r.held = std::max(r.held, f.value(4).toLongLong());
        }
        for (const QString &path : paths) {
            results[path].ratio.push_back(ms[path] / ms["bare"]);
            results[path].ratioWhole.push_back(ms[path] / ms["libpqwhole"]);
            results[path].ratioFastest.push_back(ms[path] / std::min(ms["bare"], ms["libpqwhole"]));
        }
    }
    db.execute(QStringLiteral("DROP TABLE IF EXISTS bench_rows"));

    const Result &bare = results["bare"];
    std::printf("rows %d, columns 40, data as UTF-8 text %.1f MB; load average %s\n", bare.rows,
                double(textBytes) / 1048576.0, loadAverage().constData());
    std::printf("each path in a fresh process, query to first painted frame, %d interleaved rounds (min/median)\n",
                rounds);
    std::printf("%-40s %17s %13s %13s %13s %9s %7s %9s %7s %9s %7s\n", "path", "ms min/med", "x fastest bare",
                "x QSqlQuery", "x libpq whole", "peak MB", "x text", "-1 row", "x text", "grid MB", "x text");
    // "-1 row": the peak above the same program's one-row peak.
    auto line = [&](const char *name, const QString &key, const char *goal,
                    const QString &oneRow = QStringLiteral("onerow")) {
        const Result &r = results[key];
        const qint64 fixed = results[oneRow].peak;
        const double mb = 1048576.0, text = double(textBytes);
        std::printf("%-40s %8.1f/%-8.1f %6.2f/%-6.2f %6.2f/%-6.2f %6.2f/%-6.2f %9.1f %7.2f %9.1f %7.2f %9.1f %7.2f  %s\n",
                    name, minOf(r.ms), medianOf(r.ms), minOf(r.ratioFastest), medianOf(r.ratioFastest), minOf(r.ratio),
                    medianOf(r.ratio), minOf(r.ratioWhole),
                    medianOf(r.ratioWhole), double(r.peak) / mb, double(r.peak) / text, double(r.peak - fixed) / mb,
                    double(r.peak - fixed) / text, double(r.held) / mb, double(r.held) / text, goal);
    };
    line("bare forward-only QSqlQuery", "bare", "(reference)");
    line("libpq keeping the whole result", "libpqwhole", "(reference)");
    line("libpq alone, nothing kept", "libpq", "(floor)");
    line("grid, streamed from the server", "streamed", "goal: ratio <= 1.50, memory <= 2.00");
    line("recordset, then FillSpreadFromRecordset", "recordset", "goal: ratio <= 1.50, memory <= 2.00");
    line("grid from a QSqlQuery (old path)", "qtquery", "");
    line("grid with one row (the fixed part)", "onerow", "");
    line("minimal Qt program: QStringList rows, QTableView", "qtrows", "(reference)", QStringLiteral("qtonerow"));
    line("the same with one row", "qtonerow", "(reference)", QStringLiteral("qtonerow"));
    std::printf("peak above process start, streamed grid / minimal Qt program: %.2f; one row / one row: %.2f\n",
                double(results["streamed"].peak) / double(std::max<qint64>(1, results["qtrows"].peak)),
                double(results["onerow"].peak) / double(std::max<qint64>(1, results["qtonerow"].peak)));
    std::printf("memory goal (<= 2.00 x text): the grid's rows (grid MB), and the peak above the one-row grid (-1 row)\n");
    for (const QString &key : {QStringLiteral("streamed"), QStringLiteral("recordset")})
        if (results[key].rows != bare.rows) {
            std::printf("row counts differ: %s %d, bare %d\n", qPrintable(key), results[key].rows, bare.rows);
            return 5;
        }
    return 0;
}
