// Opening the job fee window of a job with 200 fees (both lists loaded,
// other fees coloured, bills list, row buttons, first frame painted)
// against the bare queries of the same rows (run, fetched and read to
// text). The job BENCHJF200 and its fees are made on first use.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchKit.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridSelectList.h"
#include "platform/spread/SpreadGrid.h"
#include "ui_frmFeeYw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString kJob = QStringLiteral("BENCHJF200");

// One list's rows read to text; the number of rows.
int jfBare(const vt::fees::FeeListStatement &st, const QString &select)
{
    int rows = 0;
    if (vtbench::bareQuery(select + st.from + st.where + QStringLiteral(" ORDER BY operatedate, expenseid"), st.values,
                           &rows) < 0)
        return -1;
    return rows;
}

bool jfMakeJob()
{
    return vtbench::ensureJob(
        kJob, 200,
        QStringLiteral("INSERT INTO bus_expense (expenseid, consigncode, consignid, balanceunitid, balanceunitname,"
                       " balancetype, payunitid, payunitname, expensetypeid, expensetypename, credit, expensecurrid,"
                       " measureunitid, amount, unitprice, expensesum, commisionproportion, commision, rate,"
                       " occurdate, operatedate, operator, invoicenumber, invoiceremark, expenseremark, bauditing,"
                       " bck, bspecial, bdelflag, binorout, accountid, apportionamount, validateflag)"
                       " SELECT ? || '-' || g, ?, '', 'C001', '上海远航国际贸易有限公司', 'PREPAID', '', '', '3101',"
                       " '海运费', '', CASE WHEN g % 3 = 0 THEN 'USD' ELSE 'CNY' END, 'CTNR', 1, 100 + g, 100 + g,"
                       " 0, 0, 1, localtimestamp, localtimestamp, 'ADMIN', '', '', '备注' || g, 0, 1,"
                       " CASE WHEN g % 20 = 0 THEN 1 ELSE 0 END, 0, g % 2, '', 0, 1"
                       " FROM generate_series(1, 200) g ON CONFLICT DO NOTHING"),
        {kJob, kJob});
}

} // namespace

int main(int argc, char **argv)
{
    vtbench::BenchApp app(argc, argv);
    if (!vtbench::openAsAdmin())
        return 1;
    if (!jfMakeJob())
        return 1;
    const QString select[2] = {vt::grid::BuildSelectList(QStringLiteral("frmFeeYW_Grid1")),
                               vt::grid::BuildSelectList(QStringLiteral("frmFeeYW_Grid2"))};
    int rows = 0;
    double bare = 1e18, open = 1e18;
    int listed = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        rows = jfBare(vt::fees::JobFeeListStatement(kJob, 0), select[0])
            + jfBare(vt::fees::JobFeeListStatement(kJob, 1), select[1]);
        bare = std::min(bare, vtbench::msSince(t));

        t.restart();
        vt::fees::editFeeAccount().context.ConsignCode = kJob;
        vt::fees::frmFeeYw w;
        w.start();
        w.show();
        vtbench::waitPainted(&w);
        open = std::min(open, vtbench::msSince(t));
        listed = w.Grid1()->MaxRows() + w.Grid2()->MaxRows();
    }
    std::printf("%-28s window %5d rows %8.1f ms   bare queries %5d rows %8.1f ms   ratio %.2f (goal <= 2)%s\n",
                "job fee window, 200 fees", listed, open, rows, bare, bare > 0 ? open / bare : 0.0,
                listed == rows ? "" : "   ROW COUNTS DIFFER");
    return listed == rows ? 0 : 5;
}
