// Backup and restore of a large account-set database through the backup
// window's tools, each against the bare pg_dump / pg_restore of the same
// database in the same run (the bare restore replaces an existing database:
// drop, create, pg_restore with the same --jobs as ours). Load the jobs
// first with bench/generate_jobs.sql. Rounds in fresh processes, ours and
// the bare tool in turn first (bench/BenchRounds.h). Our restore is timed
// until the replaced copy's background drop is done, as the bare one drops
// on its clock.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo); rounds VT_BENCH_ROUNDS (5).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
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

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 5);
    QCoreApplication app(argc, argv);
    vt::db::ConnectionParams p;
    p.server = backupBenchEnv("VT_TEST_PGHOST", "/var/lib/vantorra/pgdata") + QLatin1Char(':')
               + backupBenchEnv("VT_TEST_PGPORT", "5432");
    p.login = backupBenchEnv("VT_TEST_PGUSER", "vantorra");
    p.database = backupBenchEnv("VT_BENCH_DB", "vantorra_demo");
    vt::db::ConnectionParams server = p;
    server.database = QStringLiteral("postgres");

    {
        vt::db::Connection c;
        if (!c.open(p)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(p.describe()), qPrintable(c.lastError().message));
            return 1;
        }
        const QByteArray n = QStringLiteral("database %1: %2 jobs, %3; restores with %4")
                                 .arg(p.database)
                                 .arg(c.scalar(QStringLiteral("SELECT count(*) FROM a_gzzb")).toInt())
                                 .arg(c.scalar(QStringLiteral("SELECT pg_size_pretty(pg_database_size(current_database()))")).toString(),
                                      vt::admin::restoreJobsArg())
                                 .toUtf8();
        vtbench::note(n.constData());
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

    vt::admin::PgToolRunner runner;
    const auto bareDump = [&] {
        return backupBenchTime([&] {
            return backupBenchRun(QStringLiteral("pg_dump"), conn + QStringList{QStringLiteral("--format=custom"),
                                                                              QStringLiteral("--file=") + bare,
                                                                              QStringLiteral("--dbname=") + p.database});
        });
    };
    const auto oursDump = [&] { return backupBenchTime([&] { return runner.backupDatabase(p, ours).isEmpty(); }); };
    const vtbench::Measured dump = vtbench::oursAndReference(oursDump, bareDump);
    // The bare replacement of an existing database: drop it, create it,
    // pg_restore with the same parallel jobs as ours.
    const auto bareRestore = [&] {
        backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bareTarget));
        backupBenchSql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(bareTarget, p.database));
        return backupBenchTime([&] {
            return backupBenchSql(server, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(bareTarget))
                   && backupBenchSql(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(bareTarget))
                   && backupBenchRun(QStringLiteral("pg_restore"),
                                     conn + QStringList{QStringLiteral("--no-owner"), vt::admin::restoreJobsArg(),
                                                        QStringLiteral("--dbname=") + bareTarget, bare});
        });
    };
    // The replaced copy is dropped in the background once the restore has
    // returned (the server writing out every changed page first). The bare
    // restore drops its database on its clock, so ours waits for its drop
    // on the clock too: the work is done when the old copy is gone. The
    // drop alone is reported beside it.
    double cleanup = 0;
    const auto waitCleanup = [&] {
        QElapsedTimer t;
        t.start();
        vt::admin::PgToolRunner::waitForCleanup();
        cleanup = std::max(cleanup, double(t.nsecsElapsed()) / 1e6);
    };
    double returned = 0;
    const auto oursRestore = [&] {
        return backupBenchTime([&] {
            QElapsedTimer r;
            r.start();
            const bool ok = runner.restoreDatabase(copy, ours).isEmpty();
            returned = double(r.nsecsElapsed()) / 1e6;
            waitCleanup();
            return ok;
        });
    };
    const vtbench::Measured restore = vtbench::oursAndReference(oursRestore, bareRestore);
    // What the window runs: the safety backup of the database, then the restore.
    const QString safety = dir.filePath(QStringLiteral("safety.backup"));
    const double sr = backupBenchTime([&] {
        const bool ok = runner.backupDatabase(copy, safety).isEmpty() && runner.restoreDatabase(copy, ours).isEmpty();
        waitCleanup();
        return ok;
    });
    if (dump.reference < 0 || dump.ours < 0 || restore.reference < 0 || restore.ours < 0 || sr < 0)
        return 1;
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("backup file %1 MB (bare %2 MB)")
                                 .arg(QFileInfo(ours).size() / 1048576.0, 0, 'f', 1)
                                 .arg(QFileInfo(bare).size() / 1048576.0, 0, 'f', 1)
                                 .toUtf8();
        vtbench::note(n.constData());
    }
    vtbench::report("backup / pg_dump", dump.ours, dump.reference, 1.1);
    vtbench::report("restore over the database, its drop done / drop and pg_restore", restore.ours, restore.reference, 1.1);
    vtbench::report("  restore until it returned (drop still running) / the same", returned, restore.reference);
    vtbench::report("restore with safety backup / both bare", sr, dump.reference + restore.reference, 1.1);
    vtbench::report("background drop of the replaced copy (longest) / bare restore", cleanup, restore.reference, 0);
    backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(bareTarget));
    backupBenchSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy.database));
    return 0;
}
