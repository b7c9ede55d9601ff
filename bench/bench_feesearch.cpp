// The fee search window over 100,000 fees: from the search command to the
// first painted frame (totals included), against the bare query of the same
// rows (run, fetched and read to text) in the same run. Load the fees first
// with bench/generate_fees.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/fees/frmExpenseSearch.h"
#include "client/grid/GridSelectList.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmExpenseSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;

    vt::fees::frmExpenseSearch w;
    w.show();
    const QString bareSql = vt::grid::BuildSelectList(QStringLiteral("frmExpenseSearch_Grid1"))
        + QStringLiteral(" FROM vw_expensesearch WHERE bdelflag = 0 ORDER BY consigncode, expenseid");
    int rows = 0;
    const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(bareSql, {}, &rows); });
    const double search = vtbench::best(3, [&] {
        QElapsedTimer t;
        t.start();
        w.cmd_s_Click();
        vtbench::waitPainted(w.ui()->Grid1->viewport());
        return vtbench::msSince(t);
    });
    const int listRows = w.ui()->Grid1->MaxRows();
    const bool same = vtbench::listLine(22, "fee search, all fees", listRows, search, rows, bare, 1.5);
    std::printf("totals: %s\n", qPrintable(w.ui()->Text1->text()));
    return same ? 0 : 5;
}
