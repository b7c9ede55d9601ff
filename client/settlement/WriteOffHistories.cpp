// The write-off history of a fee, its cancel, the line as a history
// shows it, and the ways into the write-off windows.
#include "client/settlement/WriteOffWindows.h"
#include "client/settlement/WriteOffWindowParts.h"

#include "client/basedata/ActorBinders.h"
#include "client/basedata/CustomerLookups.h"
#include "client/core/ComboFillers.h"
#include "client/core/DbRoutines.h"
#include "client/core/ErrorReport.h"
#include "client/core/FormLook.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/Numbers.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/fees/FeeRecords.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/grid/ShownListRow.h"
#include "client/grid/frmSearchSmall.h"
#include "client/listsettings/FrmListSet.h"
#include "client/settlement/FeeGridRoutines.h"
#include "client/settlement/SettlementLookups.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"


#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::settlement {

// ================================================================ histories

namespace {

// The write-off lines grid: each column's heading and what it shows of
// bus_apportion a (the mark column shows nothing stored).
struct WoLineColumn {
    const char *heading;
    const char *expression;
};
constexpr WoLineColumn kWoLines[] = {
    {"选择", nullptr},
    {"费用号", "a.expenseid"},
    {"实际收编号", "a.bus_aid"},
    {"费用核销金额", "a.expenseappamount"},
    {"费用核销币种", "a.expenseappcurr"},
    {"收支核销金额", "a.incomeappamount"},
    {"收支核销币种", "a.incomeappcurr"},
    {"汇率", "a.exchangerate"},
    {"财务费用", "a.financeexpense"},
    {"汇兑损益", "a.exchggain"},
    {"录入人", "a.operator"},
    {"核销日期", "a.apportiondate::date"},
    {"删除标志", "a.delflag"},
    {"内部编码", "a.aid"},
};

// The lines grid's stored columns (the mark column left out).
std::vector<grid::ListColumn> woLineColumns()
{
    std::vector<grid::ListColumn> columns;
    for (const WoLineColumn &c : kWoLines)
        if (c.expression)
            columns.push_back({QString::fromUtf8(c.expression), QString::fromUtf8(c.heading)});
    return columns;
}

} // namespace

// A write-off line as a history grid shows it, for 取消核销: each shown
// column read again through the line (its fee's, clerk's and receipt's
// by the line's own keys), the receipt locked first, the order every
// write-off takes. A line cancelled since lets the cancel say it in its
// own words.
core::ShownRow shownWriteOffLine(spread::SpreadGrid *grid, int row, const std::vector<grid::ListColumn> &columns,
                                 const QString &aid)
{
    static const std::pair<const char *, const char *> joined[] = {
        {"b.", "(SELECT b.%1 FROM bus_expense b WHERE b.expenseid = a.expenseid)"},
        {"c.", "(SELECT c.%1 FROM inf_user c WHERE c.userid = a.operator)"},
        {"d.", "(SELECT d.%1 FROM bus_income d WHERE d.aid = a.bus_aid)"},
    };
    grid::ListDefinition def;
    for (grid::ListColumn c : columns) {
        for (const auto &[prefix, read] : joined)
            if (c.expression.startsWith(QLatin1String(prefix)))
                c.expression = QString::fromLatin1(read).arg(c.expression.mid(2));
        def.columns.push_back(c);
    }
    core::ShownRow shown = grid::ShownListRow(grid, row, def, QStringLiteral("核销 %1").arg(aid),
                                              QStringLiteral("bus_apportion"), {QStringLiteral("aid")}, {aid});
    shown.alias = QStringLiteral("a");
    shown.stateFields = {QStringLiteral("删除标志")};
    // The histories list live lines only: a line cancelled since (by hand
    // or with its receipt) is its cancel's own refusal, said before the
    // question, whether or not the grid shows the flag.
    if (std::none_of(shown.fields.cbegin(), shown.fields.cend(),
                     [](const core::ShownField &f) { return f.caption == QStringLiteral("删除标志"); }))
        shown.fields.push_back({QStringLiteral("删除标志"), QStringLiteral("a.delflag"), QStringLiteral("0")});
    shown.lockFirst = [aid](QString &reason) {
        if (core::Db().query(QStringLiteral("SELECT 1 FROM bus_income i WHERE i.aid = "
                                            "(SELECT bus_aid FROM bus_apportion WHERE aid = ?::bigint) FOR UPDATE"),
                             {aid}))
            return true;
        reason = core::Db().lastError().message;
        return false;
    };
    return shown;
}

frmAmortizeHistory1::frmAmortizeHistory1(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("frmAmortizeHistory1"));
    setWindowTitle(QStringLiteral("费用核销历史记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    const QDate today = core::GetToday();
    dtStart->setDate(woFirstOfMonth(today));
    dtEnd->setDate(today);
    QPushButton *find = Command1;
    QPushButton *cancel = Command6;
    QPushButton *exit = Command5;

    m_party = new basedata::clsActorOperatorNew(this);
    m_party->strType = grid::frmSearchSmall::SettlementUnit;
    m_party->bind(txtBalanceCoID, txtBalanceCo, Command2);
    if (core::IsConnected()) {
        for (QComboBox *box : {cboExpenseTypeID, cboExpenseCurrID, cboMeasureUnitID}) {
            if (box == cboExpenseTypeID)
                FillExpenseTypeCbo(box);
            else if (box == cboExpenseCurrID)
                FillCurrencyCbo(box);
            else
                FillFeeUnitCbo(box);
            box->insertItem(0, QString());
            box->setCurrentIndex(0);
        }
    }
    for (QLineEdit *amount : {txtmnStart, txtmnEnd})
        core::LimitNumberInput(amount);

    SetExpenseGridHead(Grid1);
    woLockAll(Grid1);
    Grid2->setMaxCols(int(std::size(kWoLines)));
    for (int c = 1; c <= Grid2->MaxCols(); ++c) {
        const QString f = QString::fromUtf8(kWoLines[c - 1].heading);
        Grid2->setDataField(c, f);
        Grid2->setHeaderText(c, 0, f);
        Grid2->setColLocked(c, c != 1);
        Grid2->setColWidth(c, c == 1 ? 5 : c >= 4 && c <= 7 ? 13 : 11);
    }
    // The mark column is shown: a marked line is what 取消核销 cancels.
    Grid2->setColCellType(1, spread::CellType::CheckBox);
    for (int c : {9, 10, 11, 13, 14})
        Grid2->setColHidden(c, true);
    Grid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid2->setMaxRows(0);

    connect(find, &QPushButton::clicked, this, [this] { CmdLoad_Bus_Expense(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelMarked(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid1, &spread::SpreadGrid::LeaveCell, this, [this](int, int, int, int newRow) {
        if (newRow > 0) {
            const QString fee = Grid1->GetText(3, newRow).trimmed();
            if (!fee.isEmpty())
                CmdLoad_Bus_Apportion(fee);
        }
    });
    resize(1200, 640);
}

void frmAmortizeHistory1::showFee(const QString &feeId)
{
    // The one fee, deleted or not.
    if (feeId.trimmed().isEmpty() || !loadFees({QStringLiteral(" AND a.expenseid = ?"), {feeId.trimmed()}})
        || Grid1->MaxRows() == 0)
        return;
    CmdLoad_Bus_Apportion(feeId);
}

bool frmAmortizeHistory1::CmdLoad_Bus_Expense()
{
    grid::ListFilter f{QStringLiteral(" AND a.bdelflag = 0"), {}};
    const auto add = [&f](const QString &value, const char *condition) {
        if (value.isEmpty())
            return;
        f.sql += QLatin1String(condition);
        f.values << value;
    };
    add(TxtConsignCode->text().trimmed(), " AND a.consigncode = ?");
    add(txtExpenseID->text().trimmed(), " AND a.expenseid = ?");
    // Whole days: the end day's fees are in the range, whatever their time.
    add(dtStart->date().toString(Qt::ISODate), " AND a.occurdate >= ?::date");
    add(dtEnd->date().toString(Qt::ISODate), " AND a.occurdate < ?::date + 1");
    add(Check1->isChecked() ? QStringLiteral("0") : Check2->isChecked() ? QStringLiteral("1") : QString(),
        " AND a.binorout = ?::smallint");
    // The fee type by the chosen name; the unit box is shown, not searched.
    if (const QString type = cboExpenseTypeID->currentText().trimmed(); !type.isEmpty()) {
        const QString id = GetExpenseTypeID(type);
        if (id.isEmpty()) {
            woWarn(QStringLiteral("费用种类不存在：") + type);
            Grid1->setMaxRows(0);
            return false;
        }
        add(id, " AND a.expensetypeid = ?");
    }
    add(GetCurrID(cboExpenseCurrID->currentText().trimmed()), " AND a.expensecurrid = ?");
    woAddContains(f, QStringLiteral("a.invoicenumber"), txtInvoiceNumber->text());
    // The party by the code its box holds; a name alone is looked up.
    QString party = txtBalanceCoID->text().trimmed();
    if (party.isEmpty() && !txtBalanceCo->text().trimmed().isEmpty()) {
        party = basedata::GetActorIDByName(txtBalanceCo->text().trimmed());
        if (party.isEmpty()) {
            woWarn(QStringLiteral("结算单位不存在：") + txtBalanceCo->text().trimmed());
            Grid1->setMaxRows(0);
            return false;
        }
    }
    add(party, " AND a.balanceunitid = ?");
    // Amounts are checked before they reach the search.
    for (const auto &[box, condition] : {std::pair{txtmnStart, " AND a.expensesum >= ?::numeric"},
                                         std::pair{txtmnEnd, " AND a.expensesum <= ?::numeric"}}) {
        const QString text = box->text().trimmed();
        if (text.isEmpty())
            continue;
        const auto value = Decimal::parse(text);
        if (!value) {
            woWarn(QStringLiteral("金额范围必须是数字！"));
            box->setFocus();
            Grid1->setMaxRows(0);
            return false;
        }
        add(value->toString(), condition);
    }
    return loadFees(f);
}

bool frmAmortizeHistory1::loadFees(const grid::ListFilter &condition)
{
    grid::ListDefinition def = ExpenseGridList();
    // Moving onto a fee shows its lines; the list alone does not.
    def.activateFirstRow = false;
    grid::ListRequest request;
    request.condition = condition;
    return grid::ListLoader(def).load(Grid1, request);
}

bool frmAmortizeHistory1::CmdLoad_Bus_Apportion(const QString &feeId)
{
    if (feeId.trimmed().isEmpty())
        return false;
    m_linesFee = feeId.trimmed();
    // Into the grid's own columns: the mark column stays empty on every row.
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("bus_apportion");
    def.rowsOfKey = {{QStringLiteral("核销编号"), QStringLiteral("a.aid")}};
    def.columns = woLineColumns();
    def.from = QStringLiteral(" FROM bus_apportion a");
    def.fixed.sql = QStringLiteral(" WHERE a.delflag = 0 AND a.expenseid = ?");
    def.fixed.values << feeId.trimmed();
    def.orderBy = QStringLiteral(" ORDER BY a.aid");
    def.intoGridColumns = true;
    def.activateFirstRow = false;
    const bool ok = grid::ListLoader(def).load(Grid2, grid::ListRequest{});
    FormatMoneyColumns(Grid2, {QStringLiteral("费用核销金额"), QStringLiteral("收支核销金额"), QStringLiteral("汇率"),
                            QStringLiteral("财务费用"), QStringLiteral("汇兑损益")});
    return ok;
}

int frmAmortizeHistory1::CancelMarked()
{
    if (!m_readBack.readyToWrite(kWoTip))
        return 0;
    // Each marked line as the grid shows it.
    QList<std::pair<QString, QString>> marked;
    std::vector<core::ShownRow> shown;
    const std::vector<grid::ListColumn> columns = woLineColumns();
    for (int r = 1; r <= Grid2->MaxRows(); ++r) {
        const QString aid = Grid2->GetText(14, r).trimmed();
        if (Grid2->GetText(1, r).trimmed() != u"1" || aid.isEmpty())
            continue;
        marked.append({aid, Grid2->GetText(2, r).trimmed()});
        shown.push_back(shownWriteOffLine(Grid2, r, columns, aid));
    }
    if (marked.isEmpty()) {
        woWarn(QStringLiteral("请先选择要取消核销的记录"));
        return 0;
    }
    if (!core::CheckCmdRight(kWriteOffModule, QStringLiteral("N")))
        return -1;
    // Each checked as shown before the question, then in its own
    // transaction: a line another desk changed or cancelled since is named
    // and left, the others are cancelled.
    std::vector<core::PressResult> results = core::PressOnShownRows(
        QStringLiteral("取消核销"), shown,
        [&marked](size_t i) -> core::PressWork {
            const auto [aid, fee] = marked[qsizetype(i)];
            return [aid, fee](QString &why) {
                Bus_Apportion line;
                if (line.DeleteByID(aid, fee, QString()))
                    return true;
                why = line.lastError().message;
                return false;
            };
        },
        [&marked] { return woAskCancel(int(marked.size())); });
    if (std::any_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.outcome == core::PressResult::Declined; }))
        return 0;
    const bool ok = std::all_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.done(); });
    const QString said = ok ? QStringLiteral("取消核销完成！")
                       : results.size() == 1 ? results.front().message
                                             : core::PressSummary(QStringLiteral("取消核销"), shown, results);
    m_linesFee = marked.front().second;
    if (core::EndPresses(m_readBack, results, QStringLiteral("费用 %1的取消核销").arg(m_linesFee), said, kWoTip,
                         ok ? ui::Icon::Information : ui::Icon::Critical))
        return ok ? int(marked.size()) : -1;
    if (std::all_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.quiet(); }))
        return -1;
    woWarn(said, ui::Icon::Critical);
    // The lines as they are now: another desk may have cancelled one.
    CmdLoad_Bus_Apportion(m_linesFee);
    return -1;
}

// ================================================================ openers

void ShowWriteOffWorkbench(QWidget *parent)
{
    static QPointer<frmExpenseAmortize> window;
    if (!window) {
        window = new frmExpenseAmortize(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowReceiptList(QWidget *parent)
{
    static QPointer<frmIncome> window;
    if (!window) {
        window = new frmIncome(frmIncome::List, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowFeeWriteOffHistory(QWidget *parent, const QString &feeId)
{
    if (!GetExpenseByID(feeId)) {
        woWarn(QStringLiteral("数据错误!"));
        return;
    }
    frmAmortizeHistory1 w(parent);
    w.showFee(feeId);
    ui::runModal(w);
}

void ShowReceiptWriteOffHistory(QWidget *parent, const QString &receipt, bool modal)
{
    auto *w = new frmAmortizeHistory2(receipt, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Load();
    if (modal)
        ui::runModal(*w);
    else
        w->show();
}

} // namespace vt::settlement
