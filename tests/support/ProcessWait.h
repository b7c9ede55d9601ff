#pragma once
// Waiting for another process: the wait ends when the process does, and the
// bound is only there so that a hung process fails the test instead of the
// run. It is generous enough for a two-core machine busy with other work;
// the test programs' own watchdog is set above it (tests/CMakeLists.txt).
#include <QProcess>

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

} // namespace vt::test
