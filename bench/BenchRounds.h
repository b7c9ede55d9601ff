#pragma once
// Rounds of a benchmark in fresh processes. The program starts itself once
// per round (VT_BENCH_ROUND set in the child); each round measures our way
// and the reference one after the other, the order swapped every round, and
// prints its figures. The parent prints for every figure the min and the
// median of the rounds, ours beside the reference, and their ratio.
//
//   int main(int argc, char **argv) {
//       if (!vtbench::isRound()) return vtbench::runRounds(argc, argv, 9);
//       ... vtbench::report("open", ours, reference, 3.0); // goal: ratio <= 3
//   }
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace vtbench {

inline bool isRound() { return qEnvironmentVariableIsSet("VT_BENCH_ROUND"); }

// The monotonic clock in nanoseconds, the same in every process.
inline qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Puts the time a process is started into its environment, so that it can
// time itself from its exec (loading and static set-up included).
inline void markSpawn(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("VT_BENCH_SPAWNED_NS"), QString::number(monotonicNs()));
}

// Milliseconds since the parent started this process; -1 when not known.
inline double msSinceSpawn()
{
    bool ok = false;
    const qint64 at = qEnvironmentVariable("VT_BENCH_SPAWNED_NS").toLongLong(&ok);
    return ok ? double(monotonicNs() - at) / 1e6 : -1;
}

// The round's number; even rounds measure ours first, odd ones the reference.
inline int roundNumber() { return std::max(0, qEnvironmentVariableIntValue("VT_BENCH_ROUND")); }
inline bool oursFirst() { return roundNumber() % 2 == 0; }

// A round started with the local files a real session already has (the
// folder an earlier process of the same run filled): its figures carry a
// mark of their own.
inline bool keptHome() { return qEnvironmentVariableIsSet("VT_BENCH_KEPT_HOME"); }

// A folder the rounds of one run share (what an earlier round learnt for a
// reference that runs before ours); empty outside a run.
inline QString runDir() { return qEnvironmentVariable("VT_BENCH_RUN_DIR"); }

// One figure of a round, in milliseconds (or any unit where less is
// better). goal > 0: the ratio ours / reference should be at most goal;
// goal < 0: the reference's figure per ours (a rate) should be at least -goal.
inline void report(const char *name, double ours, double reference, double goal = 0)
{
    std::printf("@@\t%s%s\t%.6f\t%.6f\t%.4f\n", name, keptHome() ? " [local files made]" : "", ours, reference, goal);
    std::fflush(stdout);
}

// The load average as /proc/loadavg gives it (1, 5 and 15 minutes).
inline QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.mid(0, 3).join(' ');
}

// A line for the reader that the parent passes on from the first round.
inline void note(const char *text)
{
    std::printf("##\t%s\n", text);
    std::fflush(stdout);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Runs `rounds` fresh processes of this program (VT_BENCH_ROUNDS overrides)
// and prints the table; nonzero when a round failed. keptHomeToo: every
// round runs twice, once in an empty settings folder (a first session) and
// once in a folder that an untimed process of the run filled before the
// first round (the local files a real session already has); the second
// one's figures are marked "[local files made]".
inline int runRounds(int argc, char **argv, int rounds, bool keptHomeToo = false)
{
    QCoreApplication app(argc, argv);
    rounds = qEnvironmentVariableIsSet("VT_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("VT_BENCH_ROUNDS") : rounds;
    const QByteArray loadBefore = loadAverage();
    QTemporaryDir kept, run;
    struct Child {
        int round;
        bool keptHome;
    };
    std::vector<Child> children;
    if (keptHomeToo)
        children.push_back({-1, true}); // fills the kept folder, untimed
    for (int r = 0; r < rounds; ++r) {
        children.push_back({r, false});
        if (keptHomeToo)
            children.push_back({r, true});
    }
    struct Series {
        std::vector<double> ours, ref;
        double goal = 0;
    };
    QMap<QString, Series> figures;
    QStringList order;
    for (const Child &child : children) {
        const int r = child.round;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VT_BENCH_ROUND"), QString::number(r));
        env.insert(QStringLiteral("VT_BENCH_RUN_DIR"), run.path());
        if (child.keptHome)
            env.insert(QStringLiteral("VT_BENCH_KEPT_HOME"), kept.path());
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        markSpawn(env);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            const QByteArray out = p.readAllStandardOutput();
            std::fprintf(stderr, "round %d failed (exit %d)\n%s", r, p.exitCode(), out.constData());
            return 1;
        }
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        if (r < 0)
            continue;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 2 && f[0] == "##" && r == 0 && !child.keptHome)
                std::printf("%s\n", f[1].constData());
            if (f.size() != 5 || f[0] != "@@")
                continue;
            const QString name = QString::fromUtf8(f[1]);
            if (!figures.contains(name))
                order << name;
            Series &s = figures[name];
            s.ours.push_back(f[2].toDouble());
            s.ref.push_back(f[3].toDouble());
            s.goal = f[4].toDouble();
        }
    }
    std::printf("%d rounds, each a fresh process, ours and the reference interleaved; load average %s before, %s after\n",
                rounds, loadBefore.constData(), loadAverage().constData());
    std::printf("%-56s %21s %21s %15s  %s\n", "", "ours min/median", "reference min/median", "ratio min/med",
                "goal");
    for (const QString &name : order) {
        const Series &s = figures[name];
        const double om = *std::min_element(s.ours.begin(), s.ours.end());
        const double rm = *std::min_element(s.ref.begin(), s.ref.end());
        const double omed = median(s.ours), rmed = median(s.ref);
        const bool rate = s.goal < 0;
        // For a rate the ratio is ours per reference, so higher is better.
        const double rmin = rm > 0 ? om / rm : 0, rmedian = rmed > 0 ? omed / rmed : 0;
        QByteArray goal;
        if (s.goal > 0)
            goal = QByteArray("<= ") + QByteArray::number(s.goal) + (rmedian <= s.goal ? "  met" : "  MISSED");
        else if (rate)
            goal = QByteArray(">= ") + QByteArray::number(-s.goal) + (rmedian >= -s.goal ? "  met" : "  MISSED");
        std::printf("%-56s %10.2f/%-10.2f %10.2f/%-10.2f %7.2f/%-7.2f  %s\n", name.toUtf8().constData(), om, omed, rm,
                    rmed, rmin, rmedian, goal.constData());
    }
    return 0;
}

} // namespace vtbench
