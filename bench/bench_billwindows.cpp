// The bill search over 20,000 bills and the bill fee picker over 100,000
// fees: from the search command to the first painted frame, against a warm
// libpq read of the statement the window itself sent (taken from the
// connection's trace): the first search of each window in the process,
// timed before anything else ran it (its reference read after it, when the
// trace of a later search has named the statement), then the next searches
// with ours and the reference taking turns. Rounds in fresh processes
// (VT_BENCH_ROUNDS, default 3). Load the rows first with
// bench/generate_fees.sql, then bench/generate_bills.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "bench/BenchRounds.h"
#include "client/settlement/AccountPickers.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmAccSelect1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    if (!vtbench::isRound())
        return vtbench::runRounds(argc, argv, 3);
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    vtbench::BareConnection bare(vtbench::benchConnInfo());
    if (!bare.ok()) {
        std::fprintf(stderr, "bare connection: %s\n", bare.error().constData());
        return 1;
    }
    int failures = 0;
    const auto measure = [&](const char *what, vt::spread::SpreadGrid *grid, const std::function<void()> &search) {
        const auto timedSearch = [&] {
            QElapsedTimer t;
            t.start();
            search();
            vtbench::waitPainted(grid->viewport());
            return vtbench::msSince(t);
        };
        const double first = timedSearch();
        vtbench::TracedAction action(bare);
        if (!action.learn(search, true)) {
            std::fprintf(stderr, "%s: the window sent no read\n", what);
            ++failures;
            return;
        }
        const QByteArray firstName = QByteArray(what) + ", " + QByteArray::number(grid->MaxRows()) + " rows, first search";
        vtbench::report(firstName.constData(), first, action.reference(), 1.5);
        const auto m = vtbench::oursAndReference(timedSearch, [&] { return action.reference(); });
        const QByteArray name = QByteArray(what) + ", " + QByteArray::number(grid->MaxRows()) + " rows";
        vtbench::report(name.constData(), m.ours, m.reference, 1.2);
    };
    // The bill search with no condition: every live bill.
    {
        vt::spread::SpreadGrid list;
        list.resize(1200, 600);
        list.show();
        vt::settlement::FrmAccountSearch w(&list);
        measure("bill search, live bills", &list, [&] { w.Search(); });
    }
    // The fee picker with no condition: every audited live fee.
    {
        vt::settlement::frmAccSelect1 w;
        w.show();
        measure("fee picker, all fees", w.ui()->Grid1, [&] { w.Cmd_S_Click(); });
    }
    return failures == 0 ? 0 : 5;
}
