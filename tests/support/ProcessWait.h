#pragma once
// Waiting for another process: the wait ends when the process does, and the
// bound is only there so that a hung process fails the test instead of the
// run. It is generous enough for a two-core machine busy with other work;
// the test programs' own watchdog is set above it (tests/CMakeLists.txt).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace vt::test {

inline constexpr int kProcessBoundMs = 15 * 60 * 1000;

// True once the process has ended (also when it had already); false when it
// is still running after the bound or never started.
inline bool waitForExit(QProcess &p, int boundMs = kProcessBoundMs)
{
    if (p.state() == QProcess::NotRunning)
        return p.error() != QProcess::FailedToStart;
    return p.waitForFinished(boundMs);
}

// Waits for a line of the process's output; false when none came within
// the bound (the process ended or hangs).
inline bool waitForLine(QProcess &p, int boundMs = kProcessBoundMs)
{
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(boundMs))
            return false;
    }
    return true;
}

// Every process a test program starts, detached ones (the print program)
// and theirs included, carries this mark with the program's process id in
// its environment; the test main sets it first thing.
inline const char *const kStarterMark = "VT_TEST_STARTER";

inline void markStartedProcesses() { qputenv(kStarterMark, QByteArray::number(qint64(::getpid()))); }

// The live processes carrying this program's mark, each as "pid program".
inline QStringList startedProcesses()
{
    QStringList out;
    const QByteArray mark = QByteArray(kStarterMark) + '=' + QByteArray::number(qint64(::getpid()));
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == qint64(::getpid()))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (!environ.readAll().split('\0').contains(mark))
            continue;
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QString line = cmd.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(cmd.readAll().replace('\0', ' ')).trimmed()
                                                           : QString();
        out << QStringLiteral("%1 %2").arg(pid).arg(line);
    }
    return out;
}

// Ends the processes this program started that are still running (asked
// first, then killed); returns those it found.
inline QStringList endStartedProcesses()
{
    const QStringList found = startedProcesses();
    for (const QString &p : found)
        ::kill(pid_t(p.section(u' ', 0, 0).toLongLong()), SIGTERM);
    for (int i = 0; i < 50 && !startedProcesses().isEmpty(); ++i)
        QThread::msleep(100);
    for (const QString &p : startedProcesses())
        ::kill(pid_t(p.section(u' ', 0, 0).toLongLong()), SIGKILL);
    return found;
}

} // namespace vt::test
