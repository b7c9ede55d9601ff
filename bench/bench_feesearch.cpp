// The fee search window over 1,000, 10,000 and 100,000 fees (a job-number
// range of the fees bench/generate_fees.sql loads): from the search command
// to the first painted frame (totals included), against a warm libpq read
// of the statement the window itself sent, taken from the connection's
// trace. Rounds in fresh processes, ours and the reference interleaved
// (VT_BENCH_ROUNDS, default 3). Load the fees first with
// bench/generate_fees.sql (10,000 jobs). VT_BENCH_SIZES ("1000,10000")
// limits the sizes.
// The process's first search (after the main window, as in a session) is
// timed too, against the same search painted a second time; every round runs once in an empty settings folder and once
// with the local files an earlier process made (bench/BenchRounds.h).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchMainWindow.h"
#include "bench/BenchRounds.h"
#include "client/fees/frmExpenseSearch.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmExpenseSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3, true);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    // The main window first, as in a clerk's session.
    vtbench::MainWindowBeside mainWindow;
    vt::fees::frmExpenseSearch w;
    w.resize(1180, 660);
    w.show();
    // The window painted and every change of activation it caused done, as
    // they are by the time a clerk has typed a condition.
    vtbench::settle(&w);
    int failures = 0;
    // VT_BENCH_SIZES: the fee counts to run (1000, 10000, 100000).
    for (const int fees : vtbench::benchSizes("1000,10000,100000")) {
        const int jobs = fees / 10;
        w.ui()->TxtConsignCode1->setText(QStringLiteral("FB000001"));
        w.ui()->TxtConsignCode2->setText(QStringLiteral("FB") + QString::number(jobs).rightJustified(6, u'0'));
        const int r = vtbench::listSearch(bare, [&] { w.cmd_s_Click(); }, w.ui()->Grid1, jobs * 10,
                                          {"fee search", "fees", "fees", "generate_fees.sql"});
        if (r < 0)
            return 1;
        failures += r;
    }
    return failures == 0 ? 0 : 5;
}
