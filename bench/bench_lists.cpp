// The list and search windows over an office's volume (the bill windows are
// bench_billwindows'): each window's statement against a plain join and
// aggregate over the tables that returns the same rows, and its first search
// in the process against a plain Qt + libpq list window's first
// (bench/BenchListCase.h). Each with no condition but the window's own, on
// the rows bench/generate_office.sql loads.
//   bench_lists [creation|arrears|debitnote|invoices|jobnotes|statements|receipts|vouchers|customers|ledger]
// The customer list is a user's without right B (VT_BENCH_USER, default
// CAOZUO), who sees the customers that are no client's and his own clients.
// Server: VT_TEST_PGHOST (socket folder or host), VT_TEST_PGPORT,
// VT_TEST_PGUSER, database VT_BENCH_DB (default demo).
#include "bench/BenchListCase.h"
#include "client/basedata/FrmKHLL.h"
#include "client/invoices/DebitNoteWindows.h"
#include "client/invoices/InvoiceLists.h"
#include "client/invoices/InvoicePickers.h"
#include "client/ledger/frmHZ.h"
#include "client/ledger/frmPZLB.h"
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/frmStatementAccount.h"
#include "ui_frmInvoiceExpenseSelect.h"
#include "ui_frmInvoiceExpenseSelect1.h"
#include "ui_frmPZLB.h"
#include "ui_frmStatementAccountSearch.h"

#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using vt::spread::SpreadGrid;

// A fee as the invoice pickers list it, from the fee, its type and its job.
const char *const kPickerFee =
    "SELECT '0' AS 选择, e.expenseid AS 费用号, e.consigncode AS 工作号,"
    " CASE WHEN e.binorout = 0 THEN '应收' ELSE '应付' END AS 收支,"
    " CASE WHEN t.cname <> '' THEN t.cname ELSE e.expensetypename END AS 费用种类, e.unitprice AS 单价,"
    " e.amount AS 数量, e.measureunitid AS 计费单位, e.expensecurrid AS 币种, e.expensesum AS 金额,"
    " e.balanceunitname AS 结算单位, w.wtbh AS 委托号, w.dch AS so编号,"
    " CASE WHEN w.hawb <> '' THEN w.hawb ELSE w.mawb END AS 提单号, '' AS 箱号, e.accountid AS 帐单号,"
    " e.expenseremark AS 备注"
    " FROM bus_expense e LEFT JOIN info_expensetype t ON t.expensetypeid = e.expensetypeid"
    " LEFT JOIN a_wtjh2 w ON w.ywlsh = e.consigncode"
    " WHERE e.bdelflag = 0 ";

// Builds the cases. Each one holds its command-line key, a title, a function that opens the
// window, the plain statement and the values for that statement's ? marks; vouchers and ledger add
// a list of further statements. The opening function hands back two things through its reference
// parameters, the grid to look at and the call that searches, and returns a shared pointer to the
// object behind them. Grid and search only point into that object, so they are good only while the
// returned pointer is held.
std::vector<vtbench::ListCase> cases()
{
    std::vector<vtbench::ListCase> out;
    // The plain statement keeps fees with a blank invoice number that no row of bus_invoiceexpense
    // refers to. btrim turns a number of spaces into an empty one, so such a fee stays in; a null
    // number gives null in the comparison and drops the fee, unlike in the debitnote case, where
    // coalesce keeps it.
    out.push_back({"creation", "invoice creation fee picker, no condition",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       auto w = std::make_shared<vt::invoices::frmInvoiceExpenseSelect1>();
                       grid = w->ui()->Grid1;
                       // The lambda takes the bare pointer, not a copy of w: a shared copy would
                       // let search keep the window alive after the caller has let go of the
                       // returned pointer. The other cases do the same.
                       search = [p = w.get()] { p->cmd_s_Click(); };
                       return w;
                   },
                   QString::fromUtf8(kPickerFee)
                       + QStringLiteral("AND btrim(e.invoicenumber) = ''"
                                        " AND NOT EXISTS (SELECT 1 FROM bus_invoiceexpense x WHERE x.expenseid = e.expenseid)"
                                        " ORDER BY lower(e.consigncode::text), lower(e.expenseid::text)"),
                   {}});
    // The plain statement first gathers what is still owed per fee, then looks up one rate per
    // currency instead of one per fee; where date ranges overlap, the latest inuredate wins. Each
    // fee is rounded before the sum: 100.00 with 30.00 apportioned at a rate of 7.1234 gives 70 *
    // 7.1234 = 498.638, so 498.64 is added. A currency without a rate for today gives null, which
    // sum skips, while the fee's job still counts in 票数.
    out.push_back({"arrears", "arrears by party (receivable)",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       auto w = std::make_shared<vt::settlement::frmExpenseAmortizeCo>();
                       grid = w->GRID1;
                       search = [p = w.get()] { p->Refresh(); };
                       return w;
                   },
                   QStringLiteral(
                       "WITH open AS (SELECT e.balanceunitid, e.consigncode, e.expensecurrid,"
                       "                     e.expensesum - coalesce(e.apportionamount, 0) AS owed"
                       "                FROM bus_expense e"
                       "               WHERE e.bdelflag = 0 AND e.expensesum > coalesce(e.apportionamount, 0)"
                       "                 AND e.bspecial = 0 AND e.bauditing = 1 AND e.binorout = 0),"
                       " rate AS (SELECT c.curr, CASE WHEN c.curr = 'CNY' THEN 1 ELSE"
                       "            (SELECT r.rate FROM vw_exchgrate r WHERE r.ycur = c.curr AND r.scur = 'CNY'"
                       "                AND current_date BETWEEN r.inuredate::date AND r.lapsedate::date"
                       "              ORDER BY r.inuredate DESC LIMIT 1) END AS rate"
                       "            FROM (SELECT DISTINCT expensecurrid AS curr FROM open) c)"
                       " SELECT CASE WHEN coalesce(k.zwqc, '') = '' THEN k.ywqc ELSE k.zwqc END AS 结算单位,"
                       " count(DISTINCT o.consigncode) AS 票数, sum(round(o.owed * r.rate, 2)) AS 拖欠金额,"
                       " 'CNY' AS 折算币种, o.balanceunitid AS 单位代码"
                       " FROM open o JOIN rate r ON r.curr = o.expensecurrid LEFT JOIN d_khzb k ON k.khbm = o.balanceunitid"
                       " GROUP BY k.zwqc, k.ywqc, o.balanceunitid ORDER BY 1"),
                   {}});
    // Without a typed condition the list is still narrowed to audited, not special, uninvoiced
    // fees in USD, and the plain statement has to carry the same four limits to return the same
    // rows. Here a null invoice number counts as empty.
    out.push_back({"debitnote", "debit-note fee picker, no condition",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       auto w = std::make_shared<vt::invoices::frmInvoiceExpenseSelect>(
                           vt::invoices::FeePickerKind::DebitNote);
                       // No date kind: every fee.
                       w->ui()->CmdDate->setText(QString());
                       grid = w->ui()->Grid1;
                       search = [p = w.get()] { p->Cmd_S_Click(); };
                       return w;
                   },
                   QString::fromUtf8(kPickerFee)
                       + QStringLiteral("AND e.bauditing = 1 AND e.bspecial = 0 AND coalesce(e.invoicenumber, '') = ''"
                                        " AND e.expensecurrid = 'USD' ORDER BY lower(e.consigncode::text), lower(e.expenseid::text)"),
                   {}});
    // The join to bus_invoiceexpesnecal is an inner one: an invoice without a row there is left
    // out, and one with two rows would be listed twice. The sort is on the lower-cased number, so
    // case doesn't affect the order.
    out.push_back({"invoices", "invoice search, no condition",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       // The grid stands alone here, with no window whose layout would size it, so
                       // it gets its size by hand.
                       auto list = std::make_shared<SpreadGrid>();
                       list->resize(1200, 600);
                       // The query window works on a grid it is handed, so the list, not the
                       // window, is what this case returns. search goes on using the bare pointer
                       // w, so the window has to last as long as the list does.
                       auto *w = new vt::invoices::frmInvoiceQuery(list.get(), list.get());
                       grid = list.get();
                       search = [w] { w->cmdFind_Click(); };
                       return list;
                   },
                   QStringLiteral(
                       "SELECT i.invoiceid AS 发票号, i.invoiceremark AS 工作号, i.paycono AS 付款单位,"
                       " i.invoicecurrtype AS 发票币种, round(i.invoiceamount, 2) AS 实际金额, c.hzje1 AS 发票金额,"
                       " i.sailno AS 提运单号, i.boatinf AS 船名航次, i.saildate AS 开航日期, i.startportno AS 起运港,"
                       " i.discportno AS 中转港, i.distportno AS 目的港, i.bankno AS 银行帐号, i.bankcono AS 开户行,"
                       " i.gsno AS 工商登记号, i.accountphone AS 财务电话, i.operator AS 制单, i.delflag AS 作废标志, i.aid"
                       " FROM bus_invoice i JOIN bus_invoiceexpesnecal c ON c.aid = i.aid ORDER BY lower(i.invoiceid::text)"),
                   {}});
    // IS DISTINCT FROM keeps notes whose opertype is null; a plain <> would drop them. The job
    // number stands twice, in the search and in the bound value, and both must change together or
    // the two sides read different jobs.
    out.push_back({"jobnotes", "a job's debit notes (FB000002)",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       auto list = std::make_shared<SpreadGrid>();
                       list->resize(900, 300);
                       grid = list.get();
                       search = [g = list.get()] { vt::invoices::LoadJobNotes(g, QStringLiteral("FB000002")); };
                       return list;
                   },
                   QStringLiteral("SELECT invoiceid AS 帐单号, opertype AS 类型, paycono AS 结算单位,"
                                  " invoicecurrtype AS 币种, round(invoiceamount, 2) AS 金额,"
                                  " to_char(invoicedate, 'YYYY-MM-DD') AS 日期, operator AS 制单, aid"
                                  " FROM bus_invoice WHERE invoiceremark = ? AND opertype IS DISTINCT FROM 'INVOICE'"
                                  " ORDER BY aid"),
                   {QStringLiteral("FB000002")}});
    out.push_back({"statements", "statement search, no condition",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       // The date box is switched off before the first search, as the plain
                       // statement has no date range. The controls are found by object name and
                       // used at once, and findChild returns null for an unknown name, so renaming
                       // one in the form means renaming it here.
                       auto w = std::make_shared<vt::settlement::frmStatementAccountSearch>();
                       w->findChild<QCheckBox *>(QStringLiteral("chkDate"))->setChecked(false);
                       grid = w->Grid1();
                       // Either type: the box starts on one.
                       search = [p = w.get()] {
                           // Emptied inside search, so it is done ahead of each Search call.
                           // setEditText has an effect only on an editable combo box.
                           p->findChild<QComboBox *>(QStringLiteral("cboAccountType"))->setEditText(QString());
                           p->Search();
                       };
                       return w;
                   },
                   QStringLiteral("SELECT a.delflag AS 作废, a.qrbz AS 确认, a.accountid AS 帐单号,"
                                  " a.accounttype AS 帐单类型, a.balanceco AS 结算单位, a.balanceco1 AS 抬头,"
                                  " a.operatordate AS 开单日期, a.accountcurr AS 币种, a.accountamount AS 金额,"
                                  " a.ywcontainernum AS 收款帐号 FROM bus_statementaccount a WHERE a.delflag = 0"
                                  " ORDER BY lower(a.accountid::text)"),
                   {}});
    // A receipt of 500 with 200 apportioned shows as 未销清, one with 500 apportioned as 已销清. A null
    // apportionamount makes the comparison null and so falls to the ELSE branch, 已销清. The left
    // joins keep receipts whose party or payment manner has no match.
    out.push_back({"receipts", "receipt list, live receipts",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       // Check1 is cleared to leave voided receipts out, to match delflag = 0 in
                       // the plain statement.
                       auto w = std::make_shared<vt::settlement::frmIncome>(vt::settlement::frmIncome::List);
                       w->Check1->setChecked(false);
                       grid = w->GRID1;
                       search = [p = w.get()] { p->Search(); };
                       return w;
                   },
                   QStringLiteral(
                       "SELECT a.aid AS 收付编号, a.delflag AS 是否废除, a.voucherno AS 凭证号, k.zwqc AS 结算单位,"
                       " a.incometype AS 收支类型, CASE WHEN a.incomeamount > a.apportionamount THEN '未销清' ELSE '已销清' END"
                       " AS 核销, c.codevalue AS 方式, a.occurdate::date AS 收付日期, a.financer AS 财务, a.currid AS 币种,"
                       " a.incomeamount AS 金额, a.remark AS 附加说明, a.bankno AS 银行帐号, a.apportionamount AS 摊销金额,"
                       " a.incomeman AS 收付人, a.accountitemname AS 会计科目, a.checkno AS 支票号码, a.remark1 AS 工作号摘要"
                       " FROM bus_income a LEFT JOIN d_khzb k ON k.khbm = a.balancecoid"
                       " LEFT JOIN inf_standardcodedetail c ON a.balancemanner = c.codeid::text WHERE a.delflag = 0"
                       " ORDER BY a.aid"),
                   {}});
    // The limit sits in the inner select, so it counts vouchers and not lines: 10,000 vouchers of
    // 3 lines each give 30,000 rows. A line with jfje = 0 shows its credit account, any other its
    // debit account. The further statement reads the vouchers themselves, including those without
    // lines, which the join drops.
    out.push_back(
        {"vouchers", "voucher list, 10,000 newest and their lines",
         [](SpreadGrid *&grid, std::function<void()> &search) {
             // The count typed into Text1 must equal the LIMIT in both plain statements.
             auto w = std::make_shared<vt::ledger::frmPZLB>();
             w->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("10000"));
             grid = w->Sp();
             search = [p = w.get()] { p->Search(); };
             return w;
         },
         QStringLiteral("SELECT m.pzbh AS 凭证编号, CASE WHEN m.jfje = 0 THEN m.dfkmdm || ':' || m.dfkmmc"
                        " ELSE m.jfkmdm || ':' || m.jfkmmc END AS 科目名称, m.jfje AS 借方金额, m.dfje AS 贷方金额,"
                        " m.zy AS 凭证摘要"
                        " FROM (SELECT pzbh FROM f_pz ORDER BY pzbh DESC LIMIT 10000) z JOIN f_pzmx m ON m.pzbh = z.pzbh"
                        " ORDER BY m.pzbh DESC, m.bh"),
         {},
         {{QStringLiteral("SELECT pzbh AS 凭证编号, jfhj AS 借方合计, dfhj AS 贷方合计, xgsj AS 修改时间, xgr AS 修改人,"
                          " cjsj AS 创建时间, cjr AS 创建人, zt AS 作废, sh AS 审核, pzzy AS 凭证摘要"
                          " FROM f_pz ORDER BY pzbh DESC LIMIT 10000"),
           {}}}});
    // A customer whose chkwtdw is 1 is listed only if d_sqkh pairs it with the user; with 0 or
    // null it is listed for everyone. The user bound at the end comes from the same variable and
    // default as the one signed in, so both sides see one user's customers.
    out.push_back({"customers", "customer list, a user without right B",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       // The sign-in comes before the window is made, so that the window is built
                       // and started under this user. Text2 is filled before start() and matches
                       // the statement's LIMIT 100000.
                       const QString user = vtbench::env("VT_BENCH_USER", "CAOZUO");
                       vtbench::signIn(user, user);
                       auto w = std::make_shared<vt::basedata::FrmKHLL>();
                       w->Text2->setText(QStringLiteral("100000"));
                       w->start();
                       grid = w->Grid1;
                       search = [p = w.get()] { p->CboKHLX_Click(); };
                       return w;
                   },
                   QStringLiteral(
                       "SELECT k.khbm AS 客户编码, k.zwqc AS 中文全称, k.ywqc AS 英文全称, coalesce(k.sh, 0) = 1 AS 审核,"
                       " coalesce(k.chkwtdw, 0) = 1 AS 委托单位, coalesce(k.chkshr, 0) = 1 AS 收货人,"
                       " coalesce(k.chkhkgs, 0) = 1 AS 承运人, coalesce(k.chkcydl, 0) = 1 AS 承运代理,"
                       " coalesce(k.chkhwdl, 0) = 1 AS 海外代理, coalesce(k.chkqt, 0) = 1 AS 其它"
                       " FROM d_khzb k"
                       " WHERE k.sc = 0 AND (coalesce(k.chkwtdw, 0) <> 1"
                       "                     OR k.khbm IN (SELECT s.khbm FROM d_sqkh s WHERE s.yhdm = ?))"
                       " ORDER BY k.khbm LIMIT 100000"),
                   {vtbench::env("VT_BENCH_USER", "CAOZUO")}});
    // The ledger detail of a first-level row of the summary (its sub-
    // accounts rolled up) over every voucher: the debit lines listed (the
    // larger side here), the credit lines read too. The plain statement
    // picks the lines by the first three characters of their code.
    const auto detailOf = [](const char *side) {
        // side is the column prefix: "jf" gives m.jfkmdm and m.jfje with headings in 借方, "df"
        // gives m.dfkmdm and m.dfje with 贷方. Only %1 and %2 are filled in here; the three ? marks
        // stay for the bound values. With 220 bound, a line on 220101 is picked, as its first
        // three characters are 220. Both the line and its voucher must have zt = 0.
        return QStringLiteral("SELECT m.pzbh AS 凭证编号, m.zy AS 凭证摘要, m.khmc AS %1单位名称, m.%2je AS %1金额,"
                              " m.%2kmdm AS 科目代码 FROM f_pzmx m JOIN f_pz z ON z.pzbh = m.pzbh"
                              " WHERE left(m.%2kmdm::text, 3) = ? AND m.%2je <> 0 AND m.zt = 0 AND z.zt = 0"
                              " AND z.cjsj >= ?::date AND z.cjsj < ?::date ORDER BY z.cjsj, m.pzbh, m.%2kmdm, m.bh")
            .arg(QString::fromUtf8(side[0] == 'j' ? "借方" : "贷方"), QLatin1String(side));
    };
    // In the order of the ? marks: code, first day, end day. The end is compared with <, so
    // 2100-01-01 takes in all of 2099-12-31, the last day given to the window. Both sides'
    // statements share this list, so their ? marks must keep the same order.
    const QVariantList detailValues{QStringLiteral("220"), QStringLiteral("2000-01-01"), QStringLiteral("2100-01-01")};
    out.push_back({"ledger", "ledger detail of a first-level account (220), every voucher",
                   [](SpreadGrid *&grid, std::function<void()> &search) {
                       vt::ledger::RolledUpLines scope;
                       scope.subAccounts = true;
                       scope.codeTo = QStringLiteral("ZZZZZZZ"); // the summary's bound with no to-code typed
                       auto w = std::make_shared<vt::ledger::FrmPZMX>(QStringLiteral("220"), QDate(2000, 1, 1),
                                                                      QDate(2099, 12, 31), nullptr, scope);
                       grid = w->sp1();
                       search = [p = w.get()] { p->Data_Load(); };
                       return w;
                   },
                   detailOf("jf"), detailValues, {{detailOf("df"), detailValues}}});
    return out;
}

} // namespace

// cases() runs before listCasesMain is entered, when main has made no application object yet.
// Widgets may therefore be created only inside the opening functions, not directly in cases().
int main(int argc, char **argv) { return vtbench::listCasesMain(argc, argv, cases()); }
