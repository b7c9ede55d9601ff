// Opens the sea-export job list of the main window and filters it by state
// and by a search text, each timed to the grid's next painted frame (and to the
// rows being in the grid, before that paint), against a warm read of the
// statements the window itself sent (taken from the connection's trace) on
// a plain libpq connection. Rounds in fresh processes
// (bench/BenchRounds.h). Load the jobs first with
// bench/generate_jobs.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/core/LoginSession.h"
#include "client/mainwindow/MDIFrmMain.h"
#include "platform/db/Connection.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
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
        double filled = 0;
        const auto m = vtbench::oursAndReference(
            [&] {
                before();
                QElapsedTimer t;
                t.start();
                action();
                filled = vtbench::msSince(t);
                vtbench::waitPainted(w.Grid()->viewport());
                return vtbench::msSince(t);
            },
            [&] { return traced.reference(); });
        vtbench::report((QByteArray(what) + ", painted / bare libpq").constData(), m.ours, m.reference, 1.2);
        if (filledToo)
            vtbench::report((QByteArray(what) + ", rows in the grid / bare libpq").constData(), filled, m.reference,
                            1.2);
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
