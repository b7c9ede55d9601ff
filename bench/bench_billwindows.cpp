// The bill search over 20,000 bills and the bill fee picker over 100,000
// fees: from the search command to the first painted frame, against the
// bare query of the same rows (run, fetched and read to text) in the same
// run. Load the rows first with bench/generate_fees.sql, then
// bench/generate_bills.sql.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/grid/GridSelectList.h"
#include "client/settlement/AccountPickers.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmAccSelect1.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    bool same = true;

    // The bill search with no condition: every live bill.
    {
        vt::spread::SpreadGrid list;
        list.resize(1200, 600);
        list.show();
        vt::settlement::FrmAccountSearch w(&list);
        const QString bareSql = vt::settlement::FrmAccountSearch::selectList()
                                + QStringLiteral(" FROM vw_account1 WHERE delflag = ? ORDER BY accountid");
        int rows = 0;
        const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(bareSql, {0}, &rows); });
        const double search = vtbench::best(3, [&] {
            QElapsedTimer t;
            t.start();
            w.Search();
            vtbench::waitPainted(list.viewport());
            return vtbench::msSince(t);
        });
        same = vtbench::listLine(28, "bill search, live bills", list.MaxRows(), search, rows, bare, 1.5) && same;
    }
    // The fee picker with no condition: every audited live fee.
    {
        vt::settlement::frmAccSelect1 w;
        w.show();
        const QString bareSql = vt::grid::BuildSelectList(vt::settlement::kFeePickerLayout)
                                + QStringLiteral(" FROM vw_accselectfee") + vt::settlement::frmAccSelect1::fixedCondition();
        int rows = 0;
        const double bare = vtbench::best(3, [&] { return vtbench::bareQuery(bareSql, {}, &rows); });
        const double search = vtbench::best(3, [&] {
            QElapsedTimer t;
            t.start();
            w.Cmd_S_Click();
            vtbench::waitPainted(w.ui()->Grid1->viewport());
            return vtbench::msSince(t);
        });
        same = vtbench::listLine(28, "fee picker, all fees", w.ui()->Grid1->MaxRows(), search, rows, bare, 1.5) && same;
    }
    return same ? 0 : 5;
}
