// "核销历史": the live write-off lines of a receipt, and its 取消核销.
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/ListLoader.h"
#include "client/settlement/FeeGridRoutines.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vt::settlement {

namespace {

// The receipt history's columns: the line's own, its fee's, its clerk's
// and its receipt's.
std::vector<grid::ListColumn> receiptHistoryColumns()
{
    // Load builds its query from this list and CancelCurrent passes the same list to
    // shownWriteOffLine, so the columns shown and the columns checked cannot drift apart. The
    // headings double as lookup keys: Load and CancelCurrent find 费用号, 核销编号 and the money columns
    // by these exact texts, so a heading changed here must change there too. The aliases a to d
    // are those of the FROM clause in Load.
    return {
        {QStringLiteral("a.bus_aid"), QStringLiteral("收付编号")},
        {QStringLiteral("b.consigncode"), QStringLiteral("工作号")},
        {QStringLiteral("d.voucherno"), QStringLiteral("凭证号")},
        {QStringLiteral("a.apportiondate::date"), QStringLiteral("核销日期")},
        {QStringLiteral("c.cname"), QStringLiteral("核销人")},
        {QStringLiteral("d.incometype"), QStringLiteral("收付")},
        {QStringLiteral("d.currid"), QStringLiteral("币种")},
        {QStringLiteral("d.incomeamount"), QStringLiteral("收付金额")},
        {QStringLiteral("a.exchangerate"), QStringLiteral("汇率")},
        {QStringLiteral("a.incomeappamount"), QStringLiteral("本次核销")},
        {QStringLiteral("a.expenseappcurr"), QStringLiteral("费用币种")},
        {QStringLiteral("a.expenseappamount"), QStringLiteral("费用金额")},
        {QStringLiteral("a.financeexpense"), QStringLiteral("财务费用")},
        {QStringLiteral("a.exchgoffsetgain"), QStringLiteral("汇差损益")},
        {QStringLiteral("a.exchggain"), QStringLiteral("汇兑损益")},
        {QStringLiteral("a.expenseid"), QStringLiteral("费用号")},
        // The line itself: what 取消核销 cancels.
        {QStringLiteral("a.aid"), QStringLiteral("核销编号")},
    };
}

} // namespace

// Building the window reads no lines: the grid stays empty until Load is called.
frmAmortizeHistory2::frmAmortizeHistory2(const QString &receipt, QWidget *parent) : QDialog(parent), m_receipt(receipt)
{
    setObjectName(QStringLiteral("frmAmortizeHistory2"));
    setWindowTitle(QStringLiteral("核销历史"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *cancel = woButton(this, "Command6", QStringLiteral("取消核销(&C)"));
    auto *exit = woButton(this, "Command5", QStringLiteral("退出(&X)"));
    auto *buttons = woButtonRow({cancel, exit});
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Grid1, 1);
    outer->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelCurrent(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1200, 520);
}

// Fills the grid with the receipt's lines, and runs again after a refused cancel. The result is
// false only when the loader fails; a receipt that is no number counts as an empty list.
bool frmAmortizeHistory2::Load()
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_apportion");
    def.rowsOfKey = {{QStringLiteral("核销编号"), QStringLiteral("a.aid")}};
    def.columns = receiptHistoryColumns();
    // The inner joins drop a line whose fee or receipt row is absent, while the left join keeps a
    // line whose clerk is not in inf_user, with 核销人 left empty.
    def.from = QStringLiteral(" FROM bus_apportion a INNER JOIN bus_expense b ON a.expenseid = b.expenseid"
                              " LEFT JOIN inf_user c ON c.userid = a.operator"
                              " INNER JOIN bus_income d ON d.aid = a.bus_aid");
    def.fixed.sql = QStringLiteral(" WHERE a.delflag = 0 AND a.bus_aid = ?::integer");
    def.fixed.values << (m_receipt.trimmed().isEmpty() ? QStringLiteral("0") : m_receipt.trimmed());
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    bool whole = false;
    // The query casts the receipt to integer, so text the cast would reject must not reach it:
    // "12" passes, while "12a", an empty text or "3000000000" (beyond 32 bits) does not.
    m_receipt.trimmed().toInt(&whole);
    if (!whole) {
        // Clears rows left by an earlier load.
        Grid1->setMaxRows(0);
        return true;
    }
    grid::ListLoader loader(def);
    // The result is held rather than acted on: the locking, formatting and hiding below run after
    // a failed load as well.
    const bool ok = loader.load(Grid1, grid::ListRequest{});
    woLockAll(Grid1);
    FormatMoneyColumns(Grid1, {QStringLiteral("收付金额"), QStringLiteral("汇率"), QStringLiteral("本次核销"),
                            QStringLiteral("费用金额"), QStringLiteral("财务费用"), QStringLiteral("汇差损益"),
                            QStringLiteral("汇兑损益")});
    // Hidden, not left out of the query: CancelCurrent reads both numbers back from these cells.
    Grid1->setColHidden(Grid1->columnOfField(QStringLiteral("费用号")), true);
    Grid1->setColHidden(Grid1->columnOfField(QStringLiteral("核销编号")), true);
    return ok;
}

// Returns true only when EndPress does; each earlier refusal gives false.
bool frmAmortizeHistory2::CancelCurrent()
{
    // First: a list whose read-back failed after a stored cancel shows no
    // line (or not as stored) until it is read again.
    if (!m_readBack.readyToWrite(kWoTip))
        return false;
    // Rows count from 1, so an empty grid, with MaxRows 0, refuses whatever the active row is.
    const int row = Grid1->ActiveRow();
    if (row <= 0 || row > Grid1->MaxRows())
        return false;
    const QString aid = core::GetSpreadCellByField(Grid1, row, QStringLiteral("核销编号")).trimmed();
    const QString fee = core::GetSpreadCellByField(Grid1, row, QStringLiteral("费用号")).trimmed();
    // The right is checked last, so a row lacking either number stops before it.
    if (aid.isEmpty() || fee.isEmpty() || !core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return false;
    // The line as the grid shows it, its receipt's amount among it, checked
    // before the question.
    core::PressResult done = core::PressOnShownRow(
        QStringLiteral("取消核销"), shownWriteOffLine(Grid1, row, receiptHistoryColumns(), aid),
        [&aid, &fee](QString &why) {
            Bus_Apportion line;
            if (line.DeleteByID(aid, fee, QString()))
                return true;
            // The message is copied out here because the record is gone once the lambda returns.
            why = line.lastError().message;
            return false;
        },
        [] { return woAskCancel(1); });
    if (core::EndPress(m_readBack, done, QStringLiteral("核销记录 %1的取消核销").arg(aid), QStringLiteral("取消核销完成！"),
                       kWoTip))
        return true;
    // A quiet result ends with neither a warning nor a reload.
    if (!done.quiet()) {
        woWarn(done.message, ui::Icon::Critical);
        Load(); // the receipt's lines as they are now
    }
    return false;
}

} // namespace vt::settlement
