// Fills the grid with 100,000 rows of 40 columns and compares the time with
// the bare fetch of the same rows; prints the grid's memory per cell.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default postgres).
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace {

QString env(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

// Ten kinds of column, four of each: codes, names, amounts, dates, numbers...
QString createTable()
{
    QStringList cols;
    for (int i = 0; i < 40; ++i) {
        const QString n = QStringLiteral("c%1").arg(i + 1);
        switch (i % 10) {
        case 0: cols << QStringLiteral("'JOB' || lpad(g::text, 8, '0') AS %1").arg(n); break;
        case 1: cols << QStringLiteral("'上海远洋货运代理有限公司' || (g % 97) AS %1").arg(n); break;
        case 2: cols << QStringLiteral("((g * 37 + %2) %% 100000) * 1.2345::numeric(19, 4) AS %1").arg(n).arg(i).replace("%%", "%"); break;
        case 3: cols << QStringLiteral("date '2024-01-01' + (g %% 365) AS %1").arg(n).replace("%%", "%"); break;
        case 4: cols << QStringLiteral("(g %% 1000) AS %1").arg(n).replace("%%", "%"); break;
        case 5: cols << QStringLiteral("CASE WHEN g %% 3 = 0 THEN NULL ELSE 'CNSHA' END AS %1").arg(n).replace("%%", "%"); break;
        case 6: cols << QStringLiteral("(g %% 2 = 0) AS %1").arg(n).replace("%%", "%"); break;
        case 7: cols << QStringLiteral("'MSKU' || (1000000 + g %% 9000000)::text AS %1").arg(n).replace("%%", "%"); break;
        case 8: cols << QStringLiteral("'USD' AS %1").arg(n); break;
        default: cols << QStringLiteral("'备注' || (g %% 10) AS %1").arg(n).replace("%%", "%"); break;
        }
    }
    return QStringLiteral("CREATE TEMP TABLE bench_rows AS SELECT %1 FROM generate_series(1, 100000) g")
        .arg(cols.join(QStringLiteral(", ")));
}

// Microseconds of CPU this process used: on a busy machine the wall clock
// also counts time spent waiting for a core.
qint64 cpuMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

qint64 heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return qint64(mi.uordblks + mi.hblkhd);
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
    if (!db.execute(createTable())) {
        std::fprintf(stderr, "table failed: %s\n", qPrintable(db.lastError().message));
        return 1;
    }
    const QString sql = QStringLiteral("SELECT * FROM bench_rows");
    const int runs = 5; // the best of five: other work on the machine only adds

    // The bare fetch: every value of every row read once.
    qint64 bare = -1, bareCpu = -1;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        const qint64 c0 = cpuMicros();
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(sql);
        const int n = q.record().count();
        rows = 0;
        qint64 touched = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                touched += q.value(i).isNull() ? 0 : 1;
            ++rows;
        }
        const qint64 ms = t.nsecsElapsed() / 1000;
        if (bare < 0 || ms < bare)
            bare = ms;
        const qint64 cpu = cpuMicros() - c0;
        if (bareCpu < 0 || cpu < bareCpu)
            bareCpu = cpu;
        if (touched == 0)
            return 2;
    }

    // Fetch into a recordset and fill the grid.
    qint64 filled = -1, filledCpu = -1;
    qint64 fetchPart = 0;
    for (int run = 0; run < runs; ++run) {
        vt::spread::SpreadGrid grid;
        QElapsedTimer t;
        t.start();
        const qint64 c0 = cpuMicros();
        auto rs = db.query(sql);
        if (!rs)
            return 3;
        const qint64 fetched = t.nsecsElapsed() / 1000;
        grid.fillFromRecordset(*rs);
        const qint64 us = t.nsecsElapsed() / 1000;
        if (filled < 0 || us < filled) {
            filled = us;
            fetchPart = fetched;
        }
        const qint64 cpu = cpuMicros() - c0;
        if (filledCpu < 0 || cpu < filledCpu)
            filledCpu = cpu;
    }

    // Streamed: the query's rows go into the grid as they are read.
    qint64 streamed = -1, streamedCpu = -1;
    for (int run = 0; run < runs; ++run) {
        vt::spread::SpreadGrid grid;
        QElapsedTimer t;
        t.start();
        const qint64 c0 = cpuMicros();
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql))
            return 4;
        grid.fillFromQuery(q);
        const qint64 us = t.nsecsElapsed() / 1000;
        if (streamed < 0 || us < streamed)
            streamed = us;
        const qint64 cpu = cpuMicros() - c0;
        if (streamedCpu < 0 || cpu < streamedCpu)
            streamedCpu = cpu;
    }

    // Memory: the grid's own account and the heap it took.
    auto rs = db.query(sql);
    malloc_trim(0);
    vt::spread::SpreadGrid grid;
    const qint64 before = heapInUse();
    grid.fillFromRecordset(*rs);
    const qint64 heap = heapInUse() - before;
    const double cells = double(grid.MaxRows()) * grid.MaxCols();
    const double text = double(grid.cellTextBytes());

    std::printf("rows %d, columns %d, cells %.0f\n", grid.MaxRows(), grid.MaxCols(), cells);
    std::printf("bare QSqlQuery fetch        %8.1f ms\n", bare / 1000.0);
    std::printf("fetch and fill the grid     %8.1f ms\n", filled / 1000.0);
    std::printf("  of which the fill         %8.1f ms\n", (filled - fetchPart) / 1000.0);
    std::printf("ratio fill / bare fetch     %8.2f  (goal <= 1.50)\n", double(filled) / double(bare));
    std::printf("fetch and fill, streamed    %8.1f ms\n", streamed / 1000.0);
    std::printf("ratio streamed / bare fetch %8.2f  (goal <= 1.50)\n", double(streamed) / double(bare));
    std::printf("client CPU: bare %.1f ms, recordset and fill %.1f ms (%.2f), streamed %.1f ms (%.2f)\n",
                bareCpu / 1000.0, filledCpu / 1000.0, double(filledCpu) / double(bareCpu), streamedCpu / 1000.0,
                double(streamedCpu) / double(bareCpu));
    std::printf("cell text (UTF-16)          %8.1f bytes per cell\n", text / cells);
    std::printf("grid memory, own account    %8.1f bytes per cell  (%.2f x text)\n",
                double(grid.cellMemoryBytes()) / cells, double(grid.cellMemoryBytes()) / text);
    std::printf("grid memory, heap growth    %8.1f bytes per cell  (%.2f x text, goal <= 2.00)\n", double(heap) / cells,
                double(heap) / text);
    return 0;
}
