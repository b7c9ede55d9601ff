// Draws numbers by rule (b_zdbm through GetAutoID's statement) from one and
// from eight connections at once, beside the bare single-row counter update
// (UPDATE ... RETURNING, prepared once) from the same connections, and
// counts duplicate numbers. Works in its own rule and scratch table, which
// it removes again.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "client/core/LoginState.h"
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
const int benchDrawsPerConnection = 1500;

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
            for (int n = 0; open && n < benchDrawsPerConnection; ++n) {
                const QString v = draw();
                if (v.isEmpty())
                    ++failed;
                else
                    mine << v;
            }
            if (!open)
                failed = benchDrawsPerConnection;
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
    QCoreApplication app(argc, argv);
    vt::core::DbConnection = std::make_unique<vt::db::Connection>();
    vt::db::Connection &db = vt::core::Db();
    if (!db.open(benchParams())) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(benchParams().describe()),
                     qPrintable(db.lastError().message));
        return 1;
    }
    vt::core::CurrentUserID = QStringLiteral("ADMIN");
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
    // A draw as GetAutoID makes it.
    auto draw = [&](vt::db::Connection &c) -> BenchDraw {
        return [&c, &type, &staffCode] {
            const QVariant v = c.scalar(QString::fromLatin1(vt::core::AutoIDStatement),
                                        {type, staffCode, QString(), QString(), QString(), QString()});
            return v.isNull() ? QString() : v.toString();
        };
    };

    std::printf("bench_numbering: %d draws per connection\n", benchDrawsPerConnection);
    // Through GetAutoID itself on the run's connection, for the record.
    {
        QElapsedTimer t;
        t.start();
        QStringList numbers;
        for (int n = 0; n < benchDrawsPerConnection; ++n)
            numbers << vt::core::GetAutoID(type);
        const double s = double(t.nsecsElapsed()) / 1e9;
        std::printf("GetAutoID, 1 connection       %9.0f draws/s  duplicates %d\n", numbers.size() / s,
                    benchDuplicates(numbers));
    }
    int duplicates = 0;
    bool failed = false;
    for (int connections : {1, 8}) {
        const BenchResult ref = benchRun(connections, bare);
        const BenchResult ours = benchRun(connections, draw);
        duplicates += benchDuplicates(ours.numbers);
        failed = failed || ours.failures || ref.failures;
        std::printf("%d connection%s  b_zdbm %9.0f draws/s  bare UPDATE ... RETURNING %9.0f/s  ratio %.2f  "
                    "duplicates %d  failures %d\n",
                    connections, connections == 1 ? " " : "s", ours.rate(), ref.rate(),
                    ref.rate() > 0 ? ours.rate() / ref.rate() : 0.0, benchDuplicates(ours.numbers),
                    ours.failures + ref.failures);
    }
    db.execute(QStringLiteral("DELETE FROM inf_autoiddetail WHERE idtype = ?"), {type});
    db.execute(QStringLiteral("DELETE FROM inf_autoid WHERE idtype = ?"), {type});
    db.execute(QStringLiteral("DROP TABLE IF EXISTS bench_counter"));
    return duplicates || failed ? 1 : 0;
}
