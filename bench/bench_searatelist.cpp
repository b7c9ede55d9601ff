// The sea rate list over 50,000 rates at row limits of 1,000, 10,000 and
// 32,767 (the most its row-limit box holds): from the search to the first
// painted frame, against a warm libpq read of the statement the window
// itself sent, taken from the connection's trace. Rounds in fresh
// processes, ours and the reference interleaved (VT_BENCH_ROUNDS, default 3).
// Load the rates first with bench/generate_searates.sql.
// The process's first search (after the main window, as in a session) is
// timed too, against the same search painted a second time and against a
// plain Qt program's first search of the same rows (bin/bench_listform);
// every round runs once in an empty settings folder and once
// with the local files an earlier process made (bench/BenchRounds.h).
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchMainWindow.h"
#include "bench/BenchRounds.h"
#include "client/grid/GridSelectList.h"
#include "client/rates/SeaRateStore.h"
#include "client/rates/frmseaPrice.h"
#include "platform/spread/SpreadGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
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
    vt::rates::frmseaPrice w;
    w.resize(1180, 660);
    w.show();
    // The window painted and every change of activation it caused done, as
    // they are by the time a clerk has typed a condition.
    vtbench::settle(&w);
    // The condition the query dialog gives with nothing filled: sea freight.
    vt::rates::RateCondition c;
    QString why;
    vt::rates::BuildSeaRateCondition({}, c, why);
    int failures = 0;
    // VT_BENCH_SIZES: the row limits to run.
    for (const int limit : vtbench::benchSizes("1000,10000,32767")) {
        w.Text1->setText(QString::number(limit));
        const int r = vtbench::listSearch(bare, [&] { w.Search({c.text, c.params}); }, w.g1(), limit,
                                          {"sea rate list", "rates", "sea rates", "generate_searates.sql"});
        if (r < 0)
            return 1;
        failures += r;
    }
    return failures == 0 ? 0 : 5;
}
