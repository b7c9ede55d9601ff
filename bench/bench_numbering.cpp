// Draws numbers by rule (b_zdbm through GetAutoID's statement) from one and
// from eight connections at once: a counter-only rule and the job-number
// dialog's draw (checked against the stored job numbers), beside the bare
// single-row counter update (UPDATE ... RETURNING, prepared once) from the
// same connections; a duplicate number fails the run. Rounds in fresh
// processes (bench/BenchRounds.h). Works in its own rule and scratch table, which
// it removes again.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo); VT_BENCH_DRAWS.
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbering.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char *const benchRuleType = "BenchNumbering";
// Draws per connection and kind: VT_BENCH_DRAWS (default 1500). Each draw
// commits, so on a loaded machine's disk fewer keep a round short.
int benchDrawsPerConnection()
{
    static const int n = qEnvironmentVariableIsSet("VT_BENCH_DRAWS") ? qEnvironmentVariableIntValue("VT_BENCH_DRAWS") : 1500;
    return n;
}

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

struct BenchResult {
    double seconds = 0;
    int draws = 0;
    int failures = 0;
    QStringList numbers;
    double rate() const { return seconds > 0 ? draws / seconds : 0; }
};

// Runs a draw benchDrawsPerConnection times on each of `connections`
// threads, each with a connection of its own opened (and the draw made for
// it) before the clock starts.
using BenchDraw = std::function<QString()>;
BenchResult benchRun(int connections, const std::function<BenchDraw(vt::db::Connection &)> &makeDraw)
{
    BenchResult result;
    std::mutex lock;
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&, i] {
            vt::db::Connection c(QStringLiteral("bench_%1_%2").arg(connections).arg(i));
            const bool open = c.open(benchParams());
            const BenchDraw draw = open ? makeDraw(c) : BenchDraw();
            QStringList mine;
            int failed = 0;
            ++ready;
            while (!go)
                std::this_thread::yield();
            for (int n = 0; open && n < benchDrawsPerConnection(); ++n) {
                const QString v = draw();
                if (v.isEmpty())
                    ++failed;
                else
                    mine << v;
            }
            if (!open)
                failed = benchDrawsPerConnection();
            std::lock_guard<std::mutex> g(lock);
            result.numbers << mine;
            result.failures += failed;
        });
    }
    while (ready < connections)
        std::this_thread::yield();
    QElapsedTimer t;
    t.start();
    go = true;
    for (auto &th : threads)
        th.join();
    result.seconds = double(t.nsecsElapsed()) / 1e9;
    result.draws = int(result.numbers.size());
    return result;
}

int benchDuplicates(const QStringList &numbers)
{
    return int(numbers.size() - QSet<QString>(numbers.begin(), numbers.end()).size());
}

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 7);
    QCoreApplication app(argc, argv);
    vt::core::editLogin().connection = std::make_unique<vt::db::Connection>();
    vt::db::Connection &db = vt::core::Db();
    if (!db.open(benchParams())) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(benchParams().describe()),
                     qPrintable(db.lastError().message));
        return 1;
    }
    vt::core::editLogin().userId = QStringLiteral("ADMIN");
    const QString type = QString::fromLatin1(benchRuleType);
    const bool setUp =
        db.execute(QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = ?"), {type})
        && db.execute(QStringLiteral("DELETE FROM inf_autoid WHERE idtype = ?"), {type})
        && db.execute(QStringLiteral("INSERT INTO inf_autoid (idtype, iddesc) VALUES (?, ?)"), {type, type})
        && db.execute(QStringLiteral("INSERT INTO inf_autoiddetail (idtype, idrule, maxvalue) VALUES (?, ?, 8)"),
                      {type, QStringLiteral("BN<YY><MM><UserCode><X>")})
        && db.execute(QStringLiteral("DROP TABLE IF EXISTS bench_counter"))
        && db.execute(QStringLiteral("CREATE TABLE bench_counter (id integer PRIMARY KEY, n bigint NOT NULL)"))
        && db.execute(QStringLiteral("INSERT INTO bench_counter VALUES (1, 0)"));
    if (!setUp) {
        std::fprintf(stderr, "set-up failed: %s\n", qPrintable(db.lastError().message));
        return 1;
    }
    const QString staffCode = vt::core::CurrentUserCode();
    // The job-number dialog draws by the first job-number rule, checked
    // against the stored job numbers.
    const QString jobRule = db.scalar(QStringLiteral("SELECT idrule FROM inf_autoiddetail WHERE idtype = 'GZHCode' "
                                                     "ORDER BY nullity, idid LIMIT 1")).toString();
    if (jobRule.isEmpty()) {
        std::fprintf(stderr, "no job-number rule\n");
        return 1;
    }

    // The bare reference: one prepared single-row update per draw.
    auto bare = [](vt::db::Connection &c) -> BenchDraw {
        auto q = std::make_shared<QSqlQuery>(c.database());
        q->prepare(QStringLiteral("UPDATE bench_counter SET n = n + 1 WHERE id = ? RETURNING n"));
        return [q] {
            q->addBindValue(1);
            if (!q->exec() || !q->next())
                return QString();
            const QString v = q->value(0).toString();
            q->finish();
            return v;
        };
    };
    // A counter-only draw as GetAutoID makes it.
    auto draw = [&](vt::db::Connection &c) -> BenchDraw {
        return [&c, &type, &staffCode] {
            const QVariant v = c.scalar(QString::fromLatin1(vt::core::AutoIDStatement),
                                        {type, staffCode, QString(), QString(), QString(), QString()});
            return v.isNull() ? QString() : v.toString();
        };
    };
    // The job-number dialog's draw: by rule, checked against A_GZZB.GZH.
    auto jobDraw = [&](vt::db::Connection &c) -> BenchDraw {
        return [&c, &jobRule, &staffCode] {
            const QVariant v = c.scalar(QString::fromLatin1(vt::core::AutoIDStatement),
                                        {QString(), staffCode, QStringLiteral("ME"), jobRule, QStringLiteral("A_GZZB"),
                                         QStringLiteral("GZH")});
            return v.isNull() ? QString() : v.toString();
        };
    };

    int duplicates = 0;
    bool failed = false;
    for (int connections : {1, 8}) {
        BenchResult ref, ours, job;
        if (vtbench::oursFirst()) {
            ours = benchRun(connections, draw);
            job = benchRun(connections, jobDraw);
            ref = benchRun(connections, bare);
        } else {
            ref = benchRun(connections, bare);
            job = benchRun(connections, jobDraw);
            ours = benchRun(connections, draw);
        }
        duplicates += benchDuplicates(ours.numbers) + benchDuplicates(job.numbers);
        failed = failed || ours.failures || ref.failures || job.failures;
        const QByteArray a = QStringLiteral("counter-only rule, %1 connection(s), draws/s").arg(connections).toUtf8();
        const QByteArray b = QStringLiteral("job-number draw, %1 connection(s), draws/s").arg(connections).toUtf8();
        vtbench::report(a.constData(), ours.rate(), ref.rate(), -0.75);
        vtbench::report(b.constData(), job.rate(), ref.rate(), -0.75);
    }
    if (duplicates || failed)
        std::fprintf(stderr, "duplicates %d, failures %s\n", duplicates, failed ? "yes" : "no");
    db.execute(QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = ?"), {type});
    db.execute(QStringLiteral("DELETE FROM inf_autoid WHERE idtype = ?"), {type});
    db.execute(QStringLiteral("DROP TABLE IF EXISTS bench_counter"));
    return duplicates || failed ? 1 : 0;
}
