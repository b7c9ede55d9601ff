// The fee search window over a job-number range of 1,000, 10,000 and
// 100,000 live fees (the fees bench/generate_fees.sql loads, ten a job, as
// bench/generate_office.sql does at scale 1): its statement against a plain
// join of the fees and their types returning the same rows under the same
// captions, its search painted against the warm read plus a bare frame, and
// its first search in the process against a plain Qt + libpq window's first
// (bench/BenchListCase.h); every round also runs with the local files an
// earlier process made.
//   bench_feesearch [fees1000|fees10000|fees100000]
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchListCase.h"
#include "client/fees/frmExpenseSearch.h"
#include "ui_frmExpenseSearch.h"

#include <QLineEdit>

namespace {

// The fee search's shown columns, captions as its factory layout names them.
const char *const kPlainFees =
    "SELECT e.validateflag AS 业务确认, e.bauditing AS 财务审核, e.expenseid AS 费用单号,"
    " e.consigncode AS 工作号, e.accountid AS 帐单号, e.invoicenumber AS 发票号码, e.balanceunitname AS 结算单位,"
    " CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END AS 应收应付, t.cname AS 费用种类, e.expensecurrid AS 币种,"
    " e.amount AS 数量, e.unitprice AS 单价, e.expensesum AS 金额, e.commision AS 佣金金额,"
    " e.apportionamount AS 核销金额, coalesce(e.expensesum, 0) - coalesce(e.apportionamount, 0) AS 拖欠金额,"
    " e.occurdate AS 发生日期, e.operator AS 录入人, e.operatedate AS 录入时间, e.validator AS 审核人,"
    " e.validatedate AS 审核时间, e.expenseremark AS 备注"
    " FROM bus_expense e LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid"
    " WHERE e.bdelflag = 0 AND e.consigncode >= ? AND e.consigncode <= ? ORDER BY lower(e.consigncode::text), lower(e.expenseid::text)";

vtbench::ListCase feeRange(const char *key, const char *title, int jobs)
{
    const QString last = QStringLiteral("FB") + QString::number(jobs).rightJustified(6, u'0');
    return {key,
            title,
            [last](vt::spread::SpreadGrid *&grid, std::function<void()> &search) {
                auto w = std::make_shared<vt::fees::frmExpenseSearch>();
                w->resize(1180, 660);
                w->ui()->TxtConsignCode1->setText(QStringLiteral("FB000001"));
                w->ui()->TxtConsignCode2->setText(last);
                grid = w->ui()->Grid1;
                search = [p = w.get()] { p->cmd_s_Click(); };
                return w;
            },
            QString::fromUtf8(kPlainFees),
            {QStringLiteral("FB000001"), last},
            {},
            true};
}

} // namespace

int main(int argc, char **argv)
{
    return vtbench::listCasesMain(argc, argv,
                                  {feeRange("fees1000", "fee search, 100 jobs", 100),
                                   feeRange("fees10000", "fee search, 1,000 jobs", 1000),
                                   feeRange("fees100000", "fee search, 10,000 jobs", 10000)});
}
