/*
 * Fills, converts, totals and checks the fee rows of settlement grids, and runs the acts on a bill
 * that reach its fees. The grid holds the working state between calls: ConvertGridToCurrency
 * writes the settled amount and currency into a row, and NetSettledAmount and
 * UnconvertedRowMessage read those cells back. The conversion therefore comes first, since a row
 * whose settled currency differs from the document's is left out of the total and reported as
 * unconverted. Deleting, voiding and confirming lock the bill's fees before they touch the bill
 * itself. The remaining functions read job data, titles and single fees for display.
 */
#include "client/settlement/FeeGridRoutines.h"

#include "client/core/ComboFillers.h"
#include "client/core/Conversion.h"
#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/ListLoader.h"
#include "client/settlement/BillRecords.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QHeaderView>
#include <QPalette>
#include <QRegularExpression>
#include <map>

namespace vt::settlement {

using namespace core;

namespace {

// Shows the text without an icon under the program's title. It only informs: the loaders that call
// it still return their own failure value.
void showGridError(const QString &text)
{
    ui::showMessage(text, ui::Icon::None, ui::programTitle());
}

// One entry serves both sides of a column: SetExpenseGridHead takes the heading and the hidden
// flag, ExpenseGridList the expression and the same heading. An entry's position is its grid
// column less one.
struct GridColumn {
    const char *heading;
    bool hidden;
    const char *expression; // over bus_expense a; times to the second, as the fee record has them
};
// The number of entries must equal kExpenseGridColumns. More would not compile; fewer would leave
// entries with null text at the end, which both loops below would still read. The aliases a, t and
// u are those of the FROM clause in ExpenseGridList.
constexpr GridColumn kExpenseGrid[kExpenseGridColumns] = {
    {"业务确认", false, "a.validateflag"},
    {"财务审核", false, "a.bauditing"},
    {"费用单号", true, "a.expenseid"},
    {"工作号", false, "a.consigncode"},
    {"工作号标识", true, "a.consignid"},
    {"结算单位", false, "a.balanceunitname"},
    {"预付到付", false, "a.balancetype"},
    {"到付单位", false, "a.payunitname"},
    {"费用种类", false, "t.cname"},
    {"信用", true, "a.credit"},
    {"币种", false, "a.expensecurrid"},
    {"单位", false, "a.measureunitid"},
    {"数量", true, "a.amount"},
    {"单价", true, "a.unitprice"},
    {"金额", false, "a.expensesum"},
    {"佣金比例", true, "a.commisionproportion"},
    {"佣金金额", false, "a.commision"},
    {"发生时间", true, "to_char(a.occurdate, 'YYYY-MM-DD HH24:MI:SS')"},
    {"录入时间", false, "to_char(a.operatedate, 'YYYY-MM-DD HH24:MI:SS')"},
    {"录入人", false, "u.cname"},
    {"发票号码", false, "a.invoicenumber"},
    {"发票要求", false, "a.invoiceremark"},
    {"备注", false, "a.expenseremark"},
    {"是否删除", true, "a.bdelflag"},
    {"收款/付款", true, "CASE WHEN a.binorout = 0 THEN '应收' ELSE '应付' END"},
    {"帐单号", false, "a.accountid"},
    {"检核员", false, "a.validator"},
    {"检核时间", false, "to_char(a.validatedate, 'YYYY-MM-DD HH24:MI:SS')"},
    {"核销金额", false, "a.apportionamount"},
};

} // namespace

// Empties the grid and labels its columns from the table, so it has to run before the rows are
// loaded, not after. Row 0 is the heading row; column c takes entry c - 1, so column 3 gets the
// hidden 费用单号.
void SetExpenseGridHead(spread::SpreadGrid *grid)
{
    grid->setMaxRows(0);
    grid->setMaxCols(kExpenseGridColumns);
    grid->setRow(0);
    grid->setCol(1);
    for (int c = 1; c <= kExpenseGridColumns; ++c) {
        const GridColumn &g = kExpenseGrid[c - 1];
        grid->SetText(c, 0, QString::fromUtf8(g.heading));
        grid->setColHidden(c, g.hidden);
    }
    // 12.5 points.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 5);
}

// Builds the list from the same table as the headings, so that select order and grid order cannot
// drift apart. The row key is the fee number, which is selected although its column is hidden.
grid::ListDefinition ExpenseGridList()
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_expense");
    def.rowsOfKey = {{QStringLiteral("费用单号"), QStringLiteral("a.expenseid")}};
    for (const GridColumn &g : kExpenseGrid)
        def.columns.push_back({QString::fromUtf8(g.expression), QString::fromUtf8(g.heading)});
    // Type and user by their keys: one name each, or none.
    def.from = QStringLiteral(" FROM bus_expense a"
                              " LEFT JOIN info_expensetype t ON t.expensetypeid = a.expensetypeid"
                              " LEFT JOIN inf_user u ON u.userid = a.operator");
    // True for every row: it restricts nothing by itself and lets a further condition follow as an
    // AND term.
    def.fixed.sql = QStringLiteral(" WHERE true");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("a.expensetypeid"), QStringLiteral("a.expenseid")});
    def.intoGridColumns = true;
    // Field c goes to column c, hidden columns included. Leaving one out would shift the values
    // after it under the wrong headings.
    for (int c = 1; c <= kExpenseGridColumns; ++c)
        def.fieldColumns.push_back(c);
    return def;
}

// Rows without a fee number are skipped, so a position in the result is not a row number: rows F1,
// blank, F2 give two entries, and F2 stands at index 1 although it is in row 3.
QStringList GridFeeNumbers(spread::SpreadGrid *grid)
{
    QStringList out;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QString fee = core::GetSpreadCellByField(grid, r, QStringLiteral("费用号")).trimmed();
        if (!fee.isEmpty())
            out << fee;
    }
    return out;
}

namespace {

// Shared by the conversion and the check before a save, so that both name the same fee and target
// currency in the same words.
QString tooLargeText(const QString &fee, const QString &target)
{
    return core::FigureTooLargeText(QStringLiteral("费用") + fee.trimmed() + QStringLiteral("折算为") + target.trimmed()
                                    + QStringLiteral("的金额"));
}

} // namespace

// Converts row by row from 币种 and 金额 and writes the settled amount, currency and, if asked, the
// rate. A row with no rate or no readable amount is passed over with its settled cells untouched;
// its old settled currency is what UnconvertedRowMessage later recognises it by.
void ConvertGridToCurrency(spread::SpreadGrid *grid, const QString &target, const QDate &day, bool withRate)
{
    const int colSum = grid->columnOfField(QStringLiteral("结算金额"));
    const int colCur = grid->columnOfField(QStringLiteral("结算币种"));
    // Zero stands for a column not to be written. The writes below test each column on its own, so
    // a layout that lacks one of them still gets the others.
    const int colRate = withRate ? grid->columnOfField(QStringLiteral("结算汇率")) : 0;
    const auto cell = [grid](const QString &field, int row) { return core::GetSpreadCellByField(grid, row, field); };
    QHash<QString, std::optional<Decimal>> rates;
    bool tooLargeSaid = false;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QString cur = cell(QStringLiteral("币种"), r).trimmed();
        // One look-up per currency text. A currency without a rate is stored as an empty optional,
        // so contains() still finds it and ten such rows cost one look-up, not ten.
        if (!rates.contains(cur)) {
            bool failed = false;
            const std::optional<Decimal> rate = SettleRateOrNone(cur, target, day, &failed);
            // A look-up that failed is not the same as a rate that does not exist: it ends the
            // whole run, while a missing rate merely skips the row. Rows above this one keep the
            // figures already written.
            if (failed) {
                ui::showMessage(core::Db().lastError().message, ui::Icon::None, ui::programTitle());
                return;
            }
            rates.insert(cur, rate);
        }
        const std::optional<Decimal> rate = rates.value(cur);
        const std::optional<Decimal> amount = Decimal::parse(cell(QStringLiteral("金额"), r).trimmed());
        if (!rate || !amount)
            continue;
        // Each line in cents, as it is printed and stored: the bill's total
        // is the sum of what the lines show. A figure no line can hold is
        // said once and the row left in its own currency (the save refuses it).
        const auto converted = core::ConvertMoney(*amount, *rate);
        if (!converted) {
            if (!tooLargeSaid)
                ui::showMessage(tooLargeText(cell(QStringLiteral("费用号"), r), target), ui::Icon::Warning, ui::programTitle());
            tooLargeSaid = true;
            continue;
        }
        if (colSum > 0)
            grid->SetText(colSum, r, FormatFixed(*converted, 2));
        if (colCur > 0)
            grid->SetText(colCur, r, target);
        if (colRate > 0)
            grid->SetText(colRate, r, rate->normalized().toString());
    }
}

// Puts the amounts held by the document over those converted on screen. The keys of stored must be
// trimmed and case-folded fee numbers, because the cell is folded before the look-up: a cell
// holding AB12 is searched as ab12. Rows whose fee is not in stored stay as they are.
void ShowStoredLineAmounts(spread::SpreadGrid *grid, const QHash<QString, Decimal> &stored, const QString &currency)
{
    const int colFee = grid->columnOfField(QStringLiteral("费用号"));
    const int colSum = grid->columnOfField(QStringLiteral("结算金额"));
    const int colCur = grid->columnOfField(QStringLiteral("结算币种"));
    // Without the fee column no row can be matched, and without the amount column there is nowhere
    // to show the result.
    if (colFee <= 0 || colSum <= 0)
        return;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const auto it = stored.constFind(grid->GetText(colFee, r).trimmed().toCaseFolded());
        if (it == stored.constEnd())
            continue;
        grid->SetText(colSum, r, FormatFixed(*it, 2));
        // A stored line is in its document's currency, whether or not
        // today's look-up could convert its fee.
        if (colCur > 0 && !currency.trimmed().isEmpty())
            grid->SetText(colCur, r, currency.trimmed());
    }
}

// Text that does not parse as a number comes back unchanged, so a remark or label in a money
// column is not lost.
QString MoneyCellText(const QVariant &v)
{
    const QString t = spread::SpreadGrid::valueText(v);
    const auto d = Decimal::parse(t);
    return d ? MoneyText(*d) : t;
}

// Rewrites the cells in place from their own text. A field the grid does not show is skipped by
// the column test in the row loop's condition.
void FormatMoneyColumns(spread::SpreadGrid *grid, const QStringList &fields)
{
    for (const QString &f : fields) {
        const int col = grid->columnOfField(f);
        for (int r = 1; col > 0 && r <= grid->MaxRows(); ++r)
            grid->SetText(col, r, MoneyCellText(grid->GetText(col, r)));
    }
}

// Gives the reason why the first unconverted row stops a save, or an empty text when the rows with
// a fee number are all settled in the target currency. Rates are looked up only for a row that
// differs, so a fully converted grid costs no look-up.
QString UnconvertedRowMessage(spread::SpreadGrid *grid, const QString &target, const QDate &day)
{
    const auto cell = [grid](const QString &field, int row) { return core::GetSpreadCellByField(grid, row, field).trimmed(); };
    // The two columns read on every row, found once.
    const int feeCol = grid->MaxRows() == 0 ? 0 : grid->columnOfField(QStringLiteral("费用号"));
    const int settledCol = grid->MaxRows() == 0 ? 0 : grid->columnOfField(QStringLiteral("结算币种"));
    const auto text = [grid](int col, int row) { return col == 0 ? QString() : grid->GetText(col, row).trimmed(); };
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        if (text(feeCol, r).isEmpty())
            continue;
        // A document is never stored without its currency: its lines would
        // be kept at their fees' rates, not converted to the cent.
        if (target.trimmed().isEmpty())
            return QStringLiteral("请先选择帐单币种！");
        const QString settled = text(settledCol, r);
        // The settled currency cell alone decides whether a row counts as converted. The
        // conversion writes it together with the amount, and case is ignored so that usd matches
        // USD.
        if (settled.compare(target.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        // Left in its own currency with a rate at hand: its figure is what
        // no line can hold.
        const auto amount = Decimal::parse(cell(QStringLiteral("金额"), r));
        // The look-up returns no rate both when none exists and when the query failed. This flag
        // tells them apart, so that a database error is not reported as a missing exchange rate.
        bool failed = false;
        if (const auto rate = amount ? SettleRateOrNone(cell(QStringLiteral("币种"), r), target.trimmed(), day, &failed)
                                     : std::nullopt;
            rate && !core::ConvertMoney(*amount, *rate))
            return tooLargeText(text(feeCol, r), target);
        if (failed)
            return core::Db().lastError().message;
        return QStringLiteral("汇率设置错误，不存在") + target.trimmed() + QStringLiteral("和")
            + cell(QStringLiteral("币种"), r) + QStringLiteral("的换算！");
    }
    return QString();
}

// Adds the settled amounts of income rows and subtracts those of the other rows, keeping the sign:
// 500.00 of 收入 and 120.00 of 支出 give 380.00, and the same rows the other way round give -380.00.
// leftOut holds grid row numbers, counted from 1. An empty currency switches the currency test
// off.
Decimal NetSettledAmount(spread::SpreadGrid *grid, const QList<int> &leftOut, const QString &currency)
{
    Decimal sum;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        if (leftOut.contains(r))
            continue;
        // A fee with no rate into the document's currency is shown in its
        // own: not money of the total (the save refuses it).
        if (!currency.trimmed().isEmpty()
            && core::GetSpreadCellByField(grid, r, QStringLiteral("结算币种")).trimmed().compare(currency.trimmed(),
                                                                                            Qt::CaseInsensitive)
                != 0)
            continue;
        const std::optional<Decimal> v =
            Decimal::parse(core::GetSpreadCellByField(grid, r, QStringLiteral("结算金额")).trimmed());
        // A row without a readable settled amount adds nothing and does not stop the total.
        if (!v)
            continue;
        // The test is for 收入 alone: a row with any other text here counts as an expense.
        if (core::GetSpreadCellByField(grid, r, QStringLiteral("收支")).trimmed() == u"收入")
            sum += *v;
        else
            sum -= *v;
    }
    return sum;
}

// Groups by the upper-cased currency text, so rows of 100 USD, 20 usd and 50 CNY give two parts,
// CNY with 50 and then USD with 120; the map's key order sets the sequence. Without a currency
// column everything falls under one empty key and is shown without a code. With no readable amount
// the result is a formatted zero.
QString SumPerCurrency(spread::SpreadGrid *grid, const QString &amountField, const QString &currencyField)
{
    const int amountCol = grid->columnOfField(amountField);
    const int currencyCol = grid->columnOfField(currencyField);
    std::map<QString, Decimal> sums;
    for (int r = 1; amountCol > 0 && r <= grid->MaxRows(); ++r)
        if (const auto v = Decimal::parse(grid->GetText(amountCol, r).trimmed()))
            sums[currencyCol > 0 ? grid->GetText(currencyCol, r).trimmed().toUpper() : QString()] += *v;
    QStringList parts;
    for (const auto &[currency, sum] : sums)
        parts << (currency.isEmpty() ? FormatMoney(sum) : currency + u' ' + FormatMoney(sum));
    return parts.isEmpty() ? FormatMoney(Decimal()) : parts.join(QStringLiteral("  "));
}

// The row's settled amount to four decimals, halves rounded away from zero: 12.34565 becomes
// 12.3457 and -12.34565 becomes -12.3457. An unreadable cell gives no value rather than zero, so
// the caller can tell the two apart.
std::optional<Decimal> SettledAmountOfRow(spread::SpreadGrid *grid, int row)
{
    const std::optional<Decimal> v =
        Decimal::parse(core::GetSpreadCellByField(grid, row, QStringLiteral("结算金额")).trimmed());
    if (!v)
        return std::nullopt;
    return core::ExactOrNone([&] { return v->round(4, RoundingMode::HalfAwayFromZero); });
}

// Rows whose flag is exactly 1 turn red. The others are set back to the normal colour explicitly,
// so the function can run again after rows changed and leaves no stale red behind.
void MarkOtherFeeRows(spread::SpreadGrid *grid)
{
    if (!grid)
        return;
    const int rows = grid->MaxRows();
    const QColor normal = QApplication::palette().color(QPalette::ButtonText);
    for (int r = 1; r <= rows; ++r) {
        const bool other = GetSpreadCellByField(grid, r, QStringLiteral("是否其它费用")) == QLatin1String("1");
        SetCellForeColor(grid, r, other ? QColor(255, 0, 0) : normal, -1);
    }
}

// Sets up the grid and loads the bills of one job into it. The job number is bound as a parameter,
// not joined into the SQL. False for a missing grid or a load that failed.
bool LoadConsignAccounts(spread::SpreadGrid *grid, const QString &jobNumber)
{
    if (!grid)
        return false;
    // These texts serve twice: as grid headings and, in the list definition below, as the column
    // names selected from vw_account. Rewording one changes the query too, and the order must
    // match the column numbers used for the check boxes and widths.
    static const char *const headings[] = {"有效标志", "帐单号", "制单人", "生成日期", "结算单位",
                                           "帐单类型", "币种", "金额", "已销金额", "核销"};
    grid->setMaxRows(0);
    grid->setMaxCols(10);
    for (int c = 1; c <= 10; ++c)
        WriteSpreadCell(grid, c, 0, QString::fromUtf8(headings[c - 1]));
    grid->setColCellType(1, spread::CellType::CheckBox);
    grid->setColCellType(10, spread::CellType::CheckBox);
    grid->setColWidth(5, 20);
    grid->setColWidth(2, 12);
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_account");
    def.rowsOfKey = {{QStringLiteral("帐单号"), QStringLiteral("帐单号")}};
    for (int c = 1; c <= 10; ++c)
        def.columns.push_back({QString::fromUtf8(headings[c - 1]), QString::fromUtf8(headings[c - 1])});
    def.from = QStringLiteral(" FROM vw_account");
    def.linesOf = QStringLiteral("bus_account");
    def.linesAlias = QStringLiteral("vw_account");
    def.fixed = {QStringLiteral(" WHERE consigncode = ?"), {jobNumber}};
    def.orderBy = grid::OrderByCaseless({QStringLiteral("帐单号")});
    def.intoGridColumns = true;
    def.fieldColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    def.activateFirstRow = false;
    return grid::ListLoader(def).load(grid, {});
}

namespace {

// A failed step's reason: kept for the caller when it collects one, else shown.
bool failStep(const QString &text, QString *reason)
{
    if (reason)
        *reason = text;
    else
        showGridError(text);
    // False in both cases, so that a failing step can return this call directly as its own result.
    return false;
}

// The fees a void releases, taken in the one order every writer of several
// fees takes them, before the bill's own row.
bool lockBillFees(const QString &accountId, QString *reason)
{
    fees::bus_expense order;
    if (order.LockInOrder({}, fees::bus_expense::JobRows::Shared, accountId))
        return true;
    return failStep(order.lastError().message, reason);
}

} // namespace

// Checks the right to delete, then locks the fees, then deletes the bill. With a reason given, the
// text of a failed lock or delete goes there and no box is shown here; a refusal by
// ChkWhetherCanDel returns without setting reason.
bool DeleteAccount(const QString &accountId, QString *reason)
{
    Bus_Account bill;
    if (!bill.ChkWhetherCanDel(bill))
        return false;
    if (!lockBillFees(accountId, reason))
        return false;
    if (!bill.DeleteByID(accountId)) {
        if (reason)
            return failStep(bill.lastError().message, reason);
        ShowRecordError(bill);
        return false;
    }
    return true;
}

// Takes one fee off a bill, or frees the bill's lines as a whole when expenseId is empty, as
// VoidAccount calls it. An empty bill number is refused at once, before anything is read or
// written.
bool RemoveAccountExpense(const QString &accountId, const QString &expenseId, QString *reason)
{
    if (accountId.isEmpty())
        return false;
    // The line class releases the fees with their lines; a fee that points
    // at the bill without a line is released as well.
    Bus_AccountDetail line;
    if (!line.ChkWhetherCanDel(line))
        return false;
    // Releasing the fees and deleting the lines belong together. Every failure below returns
    // before the commit, so that a fee is not freed while its line stays on the bill.
    db::Transaction tx(Db());
    if (!tx.started())
        return failStep(Db().lastError().message, reason);
    fees::bus_expense fees;
    if (!fees.ReleaseFromBill(accountId, expenseId))
        return failStep(fees.lastError().message, reason);
    if (!line.DeleteByID(accountId, expenseId)) {
        if (reason)
            return failStep(line.lastError().message, reason);
        ShowRecordError(line);
        return false;
    }
    if (!tx.commit())
        return failStep(Db().lastError().message, reason);
    return true;
}

// Voids the bill shown in a list row, whose first key value is the bill number. The work runs
// inside PressOnShownRow, which gets the fee locks as a hook and the two writes as a callback;
// EndPress then deals with the outcome. A missing number or connection returns a default result
// without a message.
core::PressResult VoidAccount(const core::ShownRow &shown, core::SavedReadBack &back, const std::function<bool()> &ask)
{
    const QString accountId = shown.keyValues.value(0);
    if (accountId.isEmpty() || !IsConnected())
        return {};
    // The bill as the list shows it, its fees then held in a bill save's
    // order; voided with its lines freed, or not at all.
    core::ShownRow row = shown;
    // The number is captured by value, so the hook stored in the row does not depend on this
    // function's local variable.
    row.lockFirst = [accountId](QString &reason) { return lockBillFees(accountId, &reason); };
    bool failed = false; // a step failed, as opposed to a refusal for the bill's state
    core::PressResult done = core::PressOnShownRow(QStringLiteral("帐单作废"), row, [&](QString &reason) {
        Bus_Account bill;
        if (!bill.DeleteByID(accountId)) {
            reason = bill.lastError().message;
            // The code refused means the bill's state forbids the void, which is an answer and not
            // a breakdown. It leaves failed false, and the clerk then sees the plain reason.
            failed = bill.lastError().code != QLatin1String("refused");
            return false;
        }
        // Runs only after the bill itself was voided. The reason is passed on so that a failed
        // write is reported once at the end and not in a box of its own here.
        failed = !RemoveAccountExpense(accountId, {}, &reason);
        return !failed;
    }, ask);
    // One message for the act.
    if (core::EndPress(back, done, QStringLiteral("帐单 %1的作废").arg(accountId), QStringLiteral("成功作废!"),
                       QStringLiteral("提示"))
        || done.quiet())
        return done;
    // A step that broke down is announced as 作废失败! with its reason on the next line. A refusal for
    // the bill's state, or any other outcome still unsaid, shows its message alone as a warning.
    if (failed && done.outcome == core::PressResult::Refused)
        ui::showMessage(QStringLiteral("作废失败!") + (done.message.isEmpty() ? QString() : QStringLiteral("\n") + done.message),
                        ui::Icon::Information, QStringLiteral("提示"));
    else
        ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("提示"));
    return done;
}

// Sets or takes back the confirmation along the same path as VoidAccount, with a single write as
// the callback. The flag chooses the act's name, the value 1 or 0 that is written, and the wording
// of the saved text.
core::PressResult ConfirmAccount(const core::ShownRow &shown, bool confirmed, core::SavedReadBack &back,
                                 const std::function<bool()> &ask)
{
    const QString accountId = shown.keyValues.value(0);
    if (accountId.isEmpty() || !IsConnected())
        return {};
    core::ShownRow row = shown;
    // The fees are locked before the bill here too. Taking the bill's row first would cross the
    // order of a void or a bill save on the same bill, and the two could block each other.
    row.lockFirst = [accountId](QString &reason) { return lockBillFees(accountId, &reason); };
    core::PressResult done = core::PressOnShownRow(
        confirmed ? QStringLiteral("帐单确认") : QStringLiteral("取消帐单确认"), row, [&accountId, confirmed](QString &reason) {
        Bus_Account bill;
        if (bill.ConfirmByID(accountId, confirmed ? 1 : 0))
            return true;
        reason = bill.lastError().message;
        return false;
    }, ask);
    const QString saved = QStringLiteral("帐单 %1的%2").arg(accountId, confirmed ? QStringLiteral("确认") : QStringLiteral("取消确认"));
    if (!core::EndPress(back, done, saved, {}, QStringLiteral("提示"))
        && !done.quiet())
        ui::showMessage(done.message, ui::Icon::Warning, QStringLiteral("提示"));
    return done;
}

// No value can mean an empty number, a failed read or a fee that was not found; only the failed
// read shows a message. If several records come back, the first is taken.
std::optional<fees::bus_expense> GetExpenseByID(const QString &expenseId)
{
    if (expenseId.isEmpty())
        return std::nullopt;
    fees::bus_expense loader;
    fees::bus_expense::Collection coll;
    fees::FeeFilter filter;
    filter.feeNumber = expenseId;
    filter.writeOffState = 2;
    if (!loader.Getbus_expense(coll, filter)) {
        showGridError(loader.lastError().message);
        return std::nullopt;
    }
    if (coll.isEmpty())
        return std::nullopt;
    return coll[0];
}

// Quotes the numbers and joins them with commas: F1 and F2 become 'F1','F2'. An empty list gives
// an empty text. ParseFeeList reads this form back.
QString MakeFeeList(const QStringList &feeNumbers)
{
    QStringList quoted;
    for (const QString &f : feeNumbers)
        quoted << QLatin1Char('\'') + f + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// Collects what stands between pairs of quotes and ignores the rest, so 'F1', 'F2' gives F1 and F2
// with or without the space. Numbers written without quotes yield nothing.
QStringList ParseFeeList(const QString &feeList)
{
    QStringList out;
    // Static, so the pattern is built once and reused by later calls.
    static const QRegularExpression item(QStringLiteral("'([^']*)'"));
    for (auto it = item.globalMatch(feeList); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Joins the numbers that are present, with prefixes by transport: master M1 and house H1 by sea
// give MB/L:M1;HB/L:H1, and a house number alone by air gives HAWB:H1. Blank numbers leave no
// prefix and no stray semicolon.
QString BillOfLadingText(const QString &master, const QString &house, bool sea)
{
    QStringList parts;
    if (!master.trimmed().isEmpty())
        parts << (sea ? QStringLiteral("MB/L:") : QStringLiteral("MAWB:")) + master.trimmed();
    if (!house.trimmed().isEmpty())
        parts << (sea ? QStringLiteral("HB/L:") : QStringLiteral("HAWB:")) + house.trimmed();
    return parts.join(QLatin1Char(';'));
}

// Drops the time of day from a value that reads as a date. Anything else comes back as trimmed
// text, so a date typed in a free form is still shown; null gives an empty text.
QString JobDateText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDateTime dt = v.toDateTime();
    if (dt.isValid())
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().trimmed();
}

namespace {

// Fills the block from a single fee of the list: the first by lower-cased number, compared as
// text, so F10 comes before F9. The other fees are not compared with it. An empty list, no
// connection, a failed query or no matching fee leaves the block as it was.
void fillJobBlock(AccountJobBlock &block, const QString &feeList, bool newPartyCode)
{
    const QStringList fees = ParseFeeList(feeList);
    if (fees.isEmpty() || !IsConnected())
        return;
    QStringList marks;
    QVariantList params;
    // One placeholder per fee, with the values bound in the same order. The list is parsed and
    // rebuilt, so its text never enters the SQL.
    for (const QString &f : fees) {
        marks << QStringLiteral("?");
        params << f;
    }
    // The left joins keep a fee whose job record is missing: its party is still filled in, while
    // the job fields come back empty.
    const auto rs = Db().query(QStringLiteral(
        "SELECT c.ywlsh, a.balanceunitname AS 结算单位, a.balanceunitid, "
        "coalesce(c.hb, '') || coalesce(c.hc, '') AS 船名航次, coalesce(c.mawbbh, '') AS mawb, "
        "coalesce(c.hawbbh, '') AS hawb, c.khrq AS 开航日期, c.zygdm, c.zygmc, c.xhgdm, c.xhgmc, "
        "c.yjddrq AS 到港日期, a.expensecurrid, c.yftk AS 运费条款, c.hkgsmc AS 航空公司, c.tydhwms AS 中文品名, "
        "c.wtbh AS 委托编号, left(coalesce(g.ywlx, ''), 2) = '海运' AS sea FROM bus_expense a "
        "LEFT JOIN a_wtjh2 c ON c.ywlsh = a.consigncode LEFT JOIN a_gzzb g ON g.ywlsh = a.consigncode "
        "WHERE a.expenseid IN (%1) ORDER BY lower(a.expenseid::text) LIMIT 1").arg(marks.join(QLatin1Char(','))),
        params);
    if (!rs) {
        showGridError(Db().lastError().message);
        return;
    }
    if (rs->eof())
        return;
    // Must be read before balanceCoTag is overwritten below, as it is the only copy of the earlier
    // party code.
    const QString previousCode = block.balanceCoTag;
    block.boatCo = rs->text(QStringLiteral("航空公司"));
    block.containerNum = rs->text(QStringLiteral("运费条款"));
    block.consignCode = rs->text(QStringLiteral("ywlsh"));
    block.balanceCoTag = rs->text(QStringLiteral("balanceunitid"));
    block.balanceCo = rs->text(QStringLiteral("结算单位"));
    // With an earlier tag of P1 and a fee of party P2, the tag becomes P2 in both variants, but
    // balanceCoNo becomes P2 with newPartyCode and P1 without it.
    block.balanceCoNo = newPartyCode ? block.balanceCoTag : previousCode;
    block.boatLine = rs->text(QStringLiteral("船名航次"));
    block.boatDate = JobDateText(rs->value(QStringLiteral("开航日期")));
    block.loadPortId = rs->text(QStringLiteral("zygdm"));
    block.loadPort = rs->text(QStringLiteral("zygmc"));
    block.distPortId = rs->text(QStringLiteral("xhgdm"));
    block.distPort = rs->text(QStringLiteral("xhgmc"));
    block.arriveDate = JobDateText(rs->value(QStringLiteral("到港日期")));
    block.tdh = BillOfLadingText(rs->text(QStringLiteral("mawb")), rs->text(QStringLiteral("hawb")),
                                 rs->value(QStringLiteral("sea")).toBool());
    block.wtbh = rs->text(QStringLiteral("委托编号"));
    block.cargoDesc = rs->text(QStringLiteral("中文品名"));
}

} // namespace

// Shows the fee's own party code as balanceCoNo.
void FillAccountJobInfo(AccountJobBlock &block, const QString &feeList) { fillJobBlock(block, feeList, true); }
// Shows in balanceCoNo the code the tag held before the call; the rest is filled as in
// FillAccountJobInfo.
void FillAccountJobInfo2(AccountJobBlock &block, const QString &feeList) { fillJobBlock(block, feeList, false); }

// Lists the party's titles in the order of xh and selects the first. The list is cleared before
// the checks, so an empty party code, no connection or a failed query leaves it empty rather than
// showing the previous party's titles.
void FillAccountTitleCbo(QComboBox *combo, const QString &partyCode)
{
    if (!combo)
        return;
    combo->clear();
    if (partyCode.isEmpty() || !IsConnected())
        return;
    auto rs = Db().query(QStringLiteral("SELECT zhtt AS accountname FROM d_jsdwxx WHERE khbm = ? ORDER BY xh"),
                               {partyCode});
    if (!rs) {
        showGridError(Db().lastError().message);
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        combo->addItem(rs->text(QStringLiteral("accountname")));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace vt::settlement
