// Backup and restore of a large account-set database through the backup
// window's tools, each against the bare pg_dump / pg_restore of the same
// database in the same run (the bare restore replaces an existing database:
// drop, create, pg_restore with the same --jobs as ours). Load the jobs
// first with bench/generate_jobs.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo); rounds VT_BENCH_ROUNDS (3).
#include "client/admin/DatabaseTools.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString backupBenchEnv(const char *name, const char *dflt)
{
    const QByteArray v = qgetenv(name);
    return QString::fromLocal8Bit(v.isEmpty() ? QByteArray(dflt) : v);
}

double backupBenchTime(const std::function<bool()> &f)
{
    QElapsedTimer t;
    t.start();
    if (!f())
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

bool backupBenchRun(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProgram(vt::admin::pgProgramPath(program));
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool backupBenchSql(const vt::db::ConnectionParams &server, const QString &sql)
{
    vt::db::Connection c;
    if (!c.open(server) || !c.execute(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(c.lastError().message));
        return false;
    }
    return true;
}

void backupBenchReport(const char *what, double ours, double bare)
{
    std::printf("%-34s ours %9.1f ms  bare %9.1f ms  ratio %.2f\n", what, ours, bare, bare > 0 ? ours / bare : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = backupBenchEnv("VT_TEST_PGHOST", "/var/lib/vantorra/pgdata") + QLatin1Char(':')
               + backupBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = backupBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = backupBenchEnv("VT_BENCH_DB", "vantorra_demo");
    const int rounds = backupBenchEnv("VT_BENCH_ROUNDS", "3").toInt();
    vt::db::ConnectionParams server = p;
    server.database = QStringLiteral("postgres");

    {
        vt::db::Connection c;
        if (!c.open(p)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(p.describe()), qPrintable(c.lastError().message));
            return 1;
        }
        std::printf("database %s: %d jobs, %s\n", qPrintable(p.database),
                    c.scalar(QStringLiteral("SELECT count(*) FROM a_gzzb")).toInt(),
                    qPrintable(c.scalar(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database()))")).toString()));
    }

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.backup"));
    const QString bare = dir.filePath(QStringLiteral("bare.backup"));
    const QStringList conn = {QStringLiteral("--host=") + p.host(), QStringLiteral("--port=") + QString::number(p.port()),
                              QStringLiteral("--username=") + p.login};
    // The restore replaces a copy of the database, never the database itself.
    vt::db::ConnectionParams copy = p;
    copy.database = QStringLiteral("vt_bench_restore_copy");
    const QString bareTarget = QStringLiteral("vt_bench_restore_bare");
    if (!backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy.database))
        || !backupBenchSql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy.database, p.database)))
        return 1;

    double bestDump = 1e18, bestOursDump = 1e18, bestRestore = 1e18, bestOursRestore = 1e18, bestSafeRestore = 1e18;
    for (int round = 0; round < rounds; ++round) {
        vt::admin::PgToolRunner runner;
        const double d = backupBenchTime([&] {
            return backupBenchRun(QStringLiteral("pg_dump"), conn + QStringList{QStringLiteral("--format=custom"),
                                                                              QStringLiteral("--file=") + bare,
                                                                              QStringLiteral("--dbname=") + p.database});
        });
        const double od = backupBenchTime([&] { return runner.backupDatabase(p, ours).isEmpty(); });
        // The bare replacement of an existing database: drop it, create it, pg_restore.
        backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bareTarget));
        backupBenchSql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(bareTarget, p.database));
        const double r = backupBenchTime([&] {
            return backupBenchSql(server, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(bareTarget))
                   && backupBenchSql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(bareTarget))
                   && backupBenchRun(QStringLiteral("pg_restore"),
                                     conn + QStringList{QStringLiteral("--no-owner"),
                                                        // the same parallel restore as ours
                                                        QStringLiteral("--jobs=%1").arg(std::clamp(QThread::idealThreadCount(), 1, 4)),
                                                        QStringLiteral("--dbname=") + bareTarget, bare});
        });
        const double orr = backupBenchTime([&] { return runner.restoreDatabase(copy, ours).isEmpty(); });
        // What the window runs: the safety backup of the database, then the restore.
        const QString safety = dir.filePath(QStringLiteral("safety.backup"));
        const double sr = backupBenchTime([&] {
            return runner.backupDatabase(copy, safety).isEmpty() && runner.restoreDatabase(copy, ours).isEmpty();
        });
        if (d < 0 || od < 0 || r < 0 || orr < 0 || sr < 0)
            return 1;
        bestDump = std::min(bestDump, d);
        bestOursDump = std::min(bestOursDump, od);
        bestRestore = std::min(bestRestore, r);
        bestOursRestore = std::min(bestOursRestore, orr);
        bestSafeRestore = std::min(bestSafeRestore, sr);
    }
    std::printf("backup file %.1f MB (bare %.1f MB), best of %d rounds\n", QFileInfo(ours).size() / 1048576.0,
                QFileInfo(bare).size() / 1048576.0, rounds);
    backupBenchReport("backup (pg_dump)", bestOursDump, bestDump);
    backupBenchReport("restore over the database", bestOursRestore, bestRestore);
    backupBenchReport("restore with safety backup", bestSafeRestore, bestDump + bestRestore);
    backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bareTarget));
    backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy.database));
    return 0;
}
