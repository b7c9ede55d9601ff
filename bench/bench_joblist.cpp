// Opens the sea-export job list of the main window and filters it by state
// and by a search text, each timed to the grid's next painted frame (and to the
// rows being in the grid, before that paint), against a warm read of the
// statements the window itself sent (taken from the connection's trace) on
// a plain libpq connection. The goal is 1.2 times that read plus one painted
// frame of a plain QTableView over a plain model showing the same texts at the
// same size and column widths (no project code paints it): the reference's
// side is that read and that frame. Rounds in fresh processes
// (bench/BenchRounds.h). Load the jobs first with
// bench/generate_jobs.sql (jobs=40000 gives about 10,000 sea-export jobs).
// VT_BENCH_PROFILE=n: n more of each timed action, ours in
// vtbench::firstProfiled and the reference in secondProfiled, for a profiler
// (valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*firstProfiled*', or '*secondProfiled*').
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchBareGrid.h"
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

int benchFailures = 0;

} // namespace

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 9);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openBenchDatabase())
        return 1;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    vtbench::signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));
    vt::core::editLogin().accountSetName = QStringLiteral("演示帐套");
    const QString state = QStringLiteral("已订舱");
    const QString text = QStringLiteral("远航");

    vt::mainwindow::MDIFrmMain w;
    w.resize(1280, 720);
    w.show();
    QApplication::processEvents();
    // Each action is run once traced (untimed) to learn the statements the
    // window sends; the bare connection reads them once to be warm; then
    // ours and the reference are timed in the order the round asks for.
    // The filter and the search are timed to the next painted frame, which
    // the bare read never draws; the time until the rows are in the grid
    // (before that paint) is reported too, the same work as the reference.
    const auto measure = [&](const char *what, const std::function<void()> &before,
                             const std::function<void()> &action, bool filledToo) {
        vtbench::TracedAction traced(bare);
        before();
        if (!traced.learn(action, true)) {
            std::fprintf(stderr, "%s: the window sent no read\n", what);
            ++benchFailures;
            return;
        }
        // The reference's frame: a bare grid showing what the action left.
        vtbench::BareGrid bareGrid;
        bareGrid.copy(w.Grid());
        double filled = 0, frame = 0, bareRead = 0, bareFrame = 0;
        const auto timedOurs = [&] {
            QElapsedTimer t;
            t.start();
            action();
            filled = vtbench::msSince(t);
            vtbench::waitPainted(w.Grid()->viewport());
            const double painted = vtbench::msSince(t);
            frame = painted - filled;
            return painted;
        };
        const auto ours = [&] {
            before();
            return timedOurs();
        };
        const auto reference = [&] {
            bareRead = traced.reference();
            bareFrame = bareGrid.paint();
            return bareRead + bareFrame;
        };
        const auto m = vtbench::oursAndReference(ours, reference);
        const QByteArray name(what);
        vtbench::report((name + ", painted / bare libpq + a bare grid's frame").constData(), m.ours, m.reference, 1.2);
        vtbench::report((name + ", painted / bare libpq").constData(), m.ours, bareRead);
        if (filledToo)
            vtbench::report((name + ", rows in the grid / bare libpq").constData(), filled, bareRead, 1.2);
        vtbench::report((name + ", its frame / a bare grid's frame").constData(), frame, bareFrame);
        for (int i = 0; i < qEnvironmentVariableIntValue("VT_BENCH_PROFILE"); ++i) {
            before();
            vtbench::firstProfiled(timedOurs);
            vtbench::secondProfiled(reference);
        }
    };
    // Opening the list: the tree's sea-export node, after another list.
    measure(
        "open sea-export list", [&] { w.selectTreeNode(QStringLiteral("C0101")); },
        [&] { w.selectTreeNode(QStringLiteral("C1101")); }, false);
    const int allRows = w.Grid()->MaxRows();
    measure(
        "filter by state", [&] { w.ComboState()->setCurrentIndex(0); },
        [&] { w.ComboState()->setCurrentText(state); }, true);
    const int stateRows = w.Grid()->MaxRows();
    w.txtSearchCondiction()->setText(text);
    measure(
        "search text + state", [] {}, [&] { w.searchEnter(); }, true);
    if (vtbench::roundNumber() == 0) {
        const QByteArray n = QStringLiteral("rows: all %1, state %2, search %3")
                                 .arg(allRows)
                                 .arg(stateRows)
                                 .arg(w.Grid()->MaxRows())
                                 .toUtf8();
        vtbench::note(n.constData());
    }

    // VT_BENCH_SHOT=<file.png>: a picture of the window with every job shown.
    const QString shot = vtbench::env("VT_BENCH_SHOT", "");
    if (!shot.isEmpty()) {
        w.txtSearchCondiction()->clear();
        w.ComboState()->setCurrentIndex(0);
        w.resize(1400, 860);
        w.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        if (!w.grab().save(shot))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(shot));
    }
    return benchFailures == 0 ? 0 : 5;
}
