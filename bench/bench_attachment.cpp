// A 50 MB attachment stored into a binary column and read back into a file,
// as the attachment windows do it (chunks through a server-side large
// object in, slices straight to the file out), beside the whole-value way
// (the file read whole and bound as one value, the column read whole and
// written out): peak memory of each, in a fresh process, against the file's
// size. Works in its own scratch table, which it removes again.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginSession.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace vt;

namespace {

QString benchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

constexpr qint64 kFileBytes = 50 * 1024 * 1024;

// One way in this process: prints the peak growth in kB, or -1.
int runWay(const QString &way, const QString &file, const QString &back)
{
    db::ConnectionParams p;
    p.server = benchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + benchEnv("VT_TEST_PGPORT", "5432");
    p.login = benchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = benchEnv("VT_BENCH_DB", "demo");
    core::editLogin().connection = std::make_unique<db::Connection>();
    auto &db = core::Db();
    if (!db.open(p)) {
        std::printf("-1 %s\n", qPrintable(db.lastError().message));
        return 1;
    }
    db.execute(QStringLiteral("DELETE FROM bench_attach"));
    const long before = peakKb();
    QString reason;
    bool ok = false;
    if (way == QLatin1String("stream")) {
        db::Transaction tx(db);
        const auto lo = jobsatellites::FileToLargeObject(nullptr, file, &reason);
        ok = lo && db.execute(QStringLiteral("INSERT INTO bench_attach VALUES (1, lo_get(CAST(? AS oid)))"), {*lo})
            && jobsatellites::DropLargeObject(*lo, &reason) && tx.commit();
        ok = ok
            && jobsatellites::ReadBlobToFile(nullptr, QStringLiteral("SELECT length(data) FROM bench_attach WHERE id = ?"),
                                             QStringLiteral("SELECT substring(data FROM ? FOR ?) FROM bench_attach WHERE id = ?"),
                                             {1}, back, &reason);
    } else {
        const auto bytes = jobsatellites::ReadFileChunked(nullptr, file, &reason);
        ok = bytes && db.execute(QStringLiteral("INSERT INTO bench_attach VALUES (1, ?)"), {*bytes});
        const auto again = ok ? jobsatellites::ReadBlob(nullptr, QStringLiteral("SELECT length(data) FROM bench_attach WHERE id = ?"),
                                                        QStringLiteral("SELECT substring(data FROM ? FOR ?) FROM bench_attach WHERE id = ?"),
                                                        {1}, &reason)
                              : std::nullopt;
        ok = again && jobsatellites::WriteFileChunked(nullptr, back, *again, &reason);
    }
    if (!ok) {
        std::printf("-1 %s\n", qPrintable(reason.isEmpty() ? db.lastError().message : reason));
        return 1;
    }
    std::printf("%ld\n", peakKb() - before);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4)
        return runWay(args[1], args[2], args[3]);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("attachment.bin"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 done = 0; done < kFileBytes; done += block.size()) {
            for (int i = 0; i < block.size(); ++i)
                block[i] = char((done + i) * 2654435761u >> 13);
            f.write(block);
        }
    }
    db::ConnectionParams p;
    p.server = benchEnv("VT_TEST_PGHOST", "/tmp/vtdev/pg") + QLatin1Char(':') + benchEnv("VT_TEST_PGPORT", "5432");
    p.login = benchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = benchEnv("VT_BENCH_DB", "demo");
    db::Connection setup;
    if (!setup.open(p) || !setup.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_attach (id int, data bytea)"))) {
        std::printf("no database: %s\n", qPrintable(setup.lastError().message));
        return 1;
    }
    std::printf("attachment of %lld MB, peak memory growth of one save and read-back (fresh process each)\n",
                kFileBytes / (1024 * 1024));
    for (const char *way : {"stream", "whole"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(way), file, dir.filePath(QStringLiteral("back-%1.bin").arg(QLatin1String(way)))});
        child.waitForFinished(-1);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
        const double mb = out.section(u' ', 0, 0).toDouble() / 1024.0;
        std::printf("%-8s %8.1f MB  %5.2f x the file%s\n", way, mb, mb / (kFileBytes / 1048576.0),
                    out.startsWith(u'-') ? qPrintable(QStringLiteral("  (failed: ") + out + u')') : "");
    }
    setup.execute(QStringLiteral("DROP TABLE bench_attach"));
    return 0;
}
