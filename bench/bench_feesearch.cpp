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
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    vtbench::useOwnSettings(home);
    QApplication app(argc, argv);
    if (!vtbench::openBenchDatabase())
        return 1;
    vtbench::signIn(QStringLiteral("ADMIN"), QStringLiteral("系统管理员"));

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
    std::printf("%-22s list %8d rows %8.1f ms   bare query %8d rows %8.1f ms   ratio %.2f (goal <= 1.5)%s\n",
                "fee search, all fees", listRows, search, rows, bare, bare > 0 ? search / bare : 0.0,
                listRows == rows ? "" : "   ROW COUNTS DIFFER");
    std::printf("totals: %s\n", qPrintable(w.ui()->Text1->text()));
    return listRows == rows ? 0 : 5;
}
