// The bill windows over an office's volume: the bill search (every live
// bill), a job's bills (工作号帐单, opened on job FB000001) and the bill fee
// picker (every audited live fee), each window's statement against a plain
// join and aggregate over the tables that returns the same rows, and each
// window's first search against a plain Qt + libpq list window's
// (bench/BenchListCase.h). Load the rows with bench/generate_office.sql, or
// for bills of several lines bench/generate_fees.sql and
// bench/generate_office_bills.sql.
//   bench_billwindows [search|jobbills|feepicker]
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchListCase.h"
#include "client/settlement/AccountPickers.h"
#include "ui_frmAccSelect1.h"

namespace {

using vt::spread::SpreadGrid;

// A bill's written-off figure over its lines joined and grouped by the bill:
// what each line settled less what it still owes, signed by its direction
// and the bill's, each rounded once.
const char *const kBillWrittenOff =
    "(round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END * coalesce(sum("
    "     CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END * coalesce(d.settledamount, 0)), 0), 2)"
    " - round(CASE WHEN a.accounttype = '我方应付' THEN -1 ELSE 1 END * coalesce(sum("
    "     CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END"
    "     * CASE WHEN coalesce(e.expensesum, 0) = 0 THEN 0"
    "            ELSE (e.expensesum - coalesce(e.apportionamount, 0)) * coalesce(d.settledamount, 0)"
    "                 / e.expensesum END), 0), 2))";

std::vector<vtbench::ListCase> cases()
{
    std::vector<vtbench::ListCase> out;
    out.push_back(
        {"search", "bill search, live bills",
         [](SpreadGrid *&grid, std::function<void()> &search) {
             auto list = std::make_shared<SpreadGrid>();
             list->resize(1200, 600);
             auto *w = new vt::settlement::FrmAccountSearch(list.get(), list.get());
             grid = list.get();
             search = [w] { w->Search(); };
             return list;
         },
         // The bare statement: the bills joined to their lines and fees,
         // grouped by the bill's key, the figures written out.
         QStringLiteral(
             "SELECT 1 AS 有效标志, a.qrbz AS 确认标志, a.accountid AS 帐单号, a.consigncode AS 工作号,"
             " a.accounttype AS 帐单类型, a.balanceco AS 结算单位, a.balanceco1 AS 抬头, a.accountcurr AS 币种,"
             " round(a.accountamount, 2) AS 金额, round(a.accountamount - %1, 2) AS 余额,"
             " CASE WHEN count(e.expenseid) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))"
             "      THEN 1 ELSE 0 END AS 核销,"
             " round(%1, 2) AS 核销金额, a.operatorid AS 制作人,"
             " a.operatordate AS 制作时间, a.ywboatline AS 船名航次, a.ywloadport AS 装运港, a.ywdistport AS 卸货港"
             " FROM bus_account a"
             " LEFT JOIN (bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid)"
             "        ON d.accountid = a.accountid AND d.bdelflag = 0"
             " WHERE a.delflag = 0 GROUP BY a.accountid ORDER BY lower(a.accountid::text)")
             .arg(QString::fromUtf8(kBillWrittenOff)),
         {}});
    out.push_back(
        {"jobbills", "a job's bills (FB000001)",
         [](SpreadGrid *&grid, std::function<void()> &search) {
             auto w = std::make_shared<vt::settlement::frmConsignAcc>(QStringLiteral("FB000001"));
             grid = w->Grid1;
             search = [p = w.get()] { p->Refresh(); };
             return w;
         },
         QStringLiteral(
             "SELECT 1 - a.delflag AS 有效标志, a.qrbz AS 确认标志, a.accountid AS 帐单号, a.operatorid AS 制单人,"
             " a.operatordate AS 生成日期, a.balanceco AS 结算单位, a.accounttype AS 帐单类型, a.accountcurr AS 币种,"
             " round(a.accountamount, 2) AS 金额, round(coalesce(s.writtenoff, 0), 2) AS 已销金额,"
             " coalesce(s.cleared, 0) AS 核销"
             " FROM bus_account a"
             " LEFT JOIN LATERAL (SELECT abs(sum(CASE WHEN e.binorout = 0 THEN 1 ELSE -1 END"
             "                        * round(e.apportionamount * settle_conversion(e.expensecurrid, a.accountcurr,"
             "                                                                      a.operatordate::date), 2))) AS writtenoff,"
             "                    CASE WHEN count(*) > 0 AND bool_and(abs(coalesce(e.expensesum, 0)) <= abs(e.apportionamount))"
             "                         THEN 1 ELSE 0 END AS cleared"
             "               FROM bus_accountdetail d JOIN bus_expense e ON e.expenseid = d.expenseid"
             "              WHERE d.accountid = a.accountid AND d.bdelflag = 0) s ON true"
             " WHERE a.consigncode = ? ORDER BY lower(a.accountid::text)"),
         {QStringLiteral("FB000001")}});
    out.push_back(
        {"feepicker", "bill fee picker, all audited fees",
         [](SpreadGrid *&grid, std::function<void()> &search) {
             auto w = std::make_shared<vt::settlement::frmAccSelect1>();
             grid = w->ui()->Grid1;
             search = [p = w.get()] { p->Cmd_S_Click(); };
             return w;
         },
         QStringLiteral(
             "SELECT 0 AS 选择, a.expenseid AS 费用号, a.accountid AS 帐单号, a.consigncode AS 工作号,"
             " a.balanceunitname AS 结算单位, c.cname AS 费用种类,"
             " to_char(a.unitprice, 'FM999999999990.00') || ' X ' || coalesce(a.amount::text, '') AS \"单价X数量\","
             " a.measureunitid AS 单位, a.expensecurrid AS 币种,"
             " a.expensesum - coalesce(a.commision, 0) - coalesce(a.apportionamount, 0) AS 剩余金额,"
             " a.expensesum - coalesce(a.commision, 0) AS 原金额, a.expenseremark AS 备注, a.invoicenumber AS 发票号"
             " FROM bus_expense a LEFT JOIN info_expensetype c ON c.expensetypeid = a.expensetypeid"
             " WHERE a.bauditing = 1 AND a.bdelflag = 0"),
         {}});
    return out;
}

} // namespace

int main(int argc, char **argv) { return vtbench::listCasesMain(argc, argv, cases()); }
