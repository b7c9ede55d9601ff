/*
 * Turns the window's boxes into fee filters, has each one pivoted by GetImportCustBillRS and lays
 * the result out on a two-sheet grid that can then be exported. CmdOk_Click settles the mode of
 * the run and the summary fields first, and buildSheet reads them while it adds columns, binds
 * records and appends the totals row. Columns and records meet by the pivot's field names, so the
 * columns must stand before a pivot is bound. The grid steps work on the grid's active sheet and
 * leave it switched, so a run and an export set it again at their end.
 */
#include "client/reports/FrmDayReport.h"

#include "client/basedata/ActorBinders.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "client/fees/frmFeeYw.h"
#include "client/grid/GridExport.h"
#include "client/grid/ListLoader.h"
#include "client/listsettings/FrmListSet.h"
#include "platform/db/Recordset.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Working.h"
#include "ui_FrmDayReport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QProgressDialog>
#include <QTabBar>

namespace vt::reports {

namespace {

// These texts are both the entries of the boxes and what the run compares them with, so a changed
// wording must stay shared between the two.
const QString kDayAll = QStringLiteral("全部");
const QString kDayReceivable = QStringLiteral("应收");
const QString kDayPayable = QStringLiteral("应付");
const QString kDayInternal = QStringLiteral("内部");
const QString kDayExternal = QStringLiteral("外部");
const QString kDayTotalLabel = QStringLiteral("费用合计");
// In the order of enum Currency in the header: one index serves both this list and m_currency.
const char *const kDayCurrencies[] = {"CNY", "USD", "HKD", "EUR", "GBP"};

const QColor kDayTotalsBack = spread::colorFromNumber(0xC0FFFF);
const QColor kDayLossBack = spread::colorFromNumber(0xC0C0FF);

// Sailing dates are kept as yyyy-MM-dd text (a time may follow).
// A column wide enough for the longest line of its header, in the grid's
// character widths, with room for the cell margins.
double drHeaderWidth(const QWidget *grid, const QString &header, double least)
{
    // A header holds several lines split by a line feed, so the longest line counts, not the whole
    // text. At 88 pixels and 8 per average character the width is (88 + 12) / 8 = 12.5, which
    // beats a least width of 11.
    const QFontMetrics fm(grid->font());
    int widest = 0;
    for (const QString &line : header.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return std::max(least, double(widest + 12) / std::max(1, fm.averageCharWidth()));
}

// Text in this form sorts in date order, so the filter can compare it as text: "2024-03-31 18:00"
// still comes before "2024-04-01".
QString drIsoDay(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

FrmDayReport::FrmDayReport(QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::FrmDayReport>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmDayReport"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("sheetTabs"));
    m_tabs->addTab(QStringLiteral("工作号统计"));
    m_tabs->addTab(QStringLiteral("(DIRECT)"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    ui->mainLayout->addWidget(m_tabs);
    // Tabs count from 0 and sheets from 1. Connected after the tabs are added, because adding the
    // first one already signals a change.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { showSheet(i + 1); });
    ui->Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    resize(1180, 660);

    connect(ui->CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(ui->CmdSet, &QPushButton::clicked, this, [this] { CmdSet_Click(); });
    connect(ui->CmdPrit, &QPushButton::clicked, this, [this] { CmdPrit_Click(); });
    connect(ui->CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // Last, since it needs the widgets and m_tabs: ResetReportGrid reads the current tab.
    Form_Load();
}

// Defined here, where Ui::FrmDayReport is complete; the header only declares it, and the
// unique_ptr must be able to delete it.
FrmDayReport::~FrmDayReport() = default;

spread::SpreadGrid *FrmDayReport::grid() const { return ui->Grid1; }

// Called by the constructor. The boxes are filled by appending, so a second call would list every
// entry twice.
void FrmDayReport::Form_Load()
{
    m_binder = new basedata::clsActorOperatorNew(this);
    m_binder->strType = 1;
    m_binder->bind(ui->txtDLGSDM, ui->txtDLGSMC, ui->CmdKH);
    const QDate today = core::GetToday();
    ui->dtOperateDate1->setDate(today);
    ui->dtOperateDate2->setDate(today);
    ResetReportGrid();
    ui->CmbLX->addItems({kDayReceivable, kDayPayable});
    ui->CmbLX->setCurrentIndex(1);
    ui->CmbSCLX->addItems({kDayInternal, kDayExternal});
    ui->CmbSCLX->setCurrentIndex(0);
    ui->CmbOprateType->addItems({QStringLiteral("海运"), QStringLiteral("空运"), kDayAll});
    ui->CmbOprateType->setCurrentIndex(2);
    // The blank first entry stands for all departments: dateAndTypeFilter adds no condition for
    // it.
    ui->CmbBm->addItem(QString());
    auto departments = core::Db().query(
        QStringLiteral("SELECT DISTINCT ckh::text FROM a_wtjh2 WHERE ckh IS NOT NULL AND ckh <> '' ORDER BY 1"));
    // Without the list the window still opens, with just the blank department to choose.
    if (!departments) {
        ui::showMessage(QStringLiteral("读取部门列表失败：") + core::Db().lastError().message, ui::Icon::Critical);
        return;
    }
    for (departments->moveFirst(); !departments->eof(); departments->moveNext())
        ui->CmbBm->addItem(departments->value(0).toString());
}

// Grid, pivots and layout count are cleared together so that no totals row can be summed from an
// earlier run's pivot. Runs at load, at the start of each report and after a failed or cancelled
// one.
void FrmDayReport::ResetReportGrid()
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setSheetCount(2);
    for (int s = 2; s >= 1; --s) {
        g->setActiveSheet(s);
        g->setMaxRows(0);
        g->setMaxCols(0);
        // A run paints only what it shows: nothing of the last run's totals
        // and losses stays (a totals row alone colours the whole sheet).
        g->clearColors();
        g->clearHeaderSpans();
        g->setColumnHeaderRows(2);
        g->setColHidden(0, true); // the report numbers no rows
    }
    m_pivot[0].reset();
    m_pivot[1].reset();
    m_layoutCount = 0;
    if (m_tabs->currentIndex() != 0)
        m_tabs->setCurrentIndex(0);
    g->setActiveSheet(1);
}

void FrmDayReport::showSheet(int sheet)
{
    // A tab bar without a current tab reports -1, which arrives here as 0 and is ignored.
    if (sheet >= 1 && sheet <= 2)
        ui->Grid1->setActiveSheet(sheet);
}

// buildSheet calls this before each sheet; otherwise a currency found on sheet 1 would get a total
// column on sheet 2 as well.
void FrmDayReport::clearCurrencyFlags()
{
    for (bool &f : m_currency)
        f = false;
}

// All three choices must hold. Payables of a customer are not external here even with 外部 chosen,
// so they keep their totals per currency.
bool FrmDayReport::customerExternal() const
{
    return ui->Opt2->isChecked() && ui->CmbLX->currentText() == kDayReceivable && ui->CmbSCLX->currentText() == kDayExternal;
}

void FrmDayReport::AddLayoutColumns(const FeePivot &pivot, int sheet)
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    const int n = pivot.layoutCount();
    if (n == 0)
        return;
    // Sets the column count outright, so this step comes first; the fee and summary steps append
    // after MaxCols().
    g->setMaxCols(n);
    for (int c = 1; c <= n; ++c) {
        g->setHeaderText(c, 1, QStringLiteral("业务信息"));
        g->setHeaderText(c, 0, pivot.layoutCaptions[c - 1]);
        g->setDataField(c, pivot.layoutCaptions[c - 1]);
        g->setColWidth(c, std::max(pivot.layoutWidths[size_t(c - 1)], drHeaderWidth(g, pivot.layoutCaptions[c - 1], 6)));
    }
    g->addHeaderSpan(1, 1, n, QStringLiteral("业务信息"));
}

// Relies on the list being grouped by currency: a total is added wherever the currency changes.
// Fees in CNY, CNY, USD give fee, fee, 应收CNY, fee, 应收USD; an ungrouped list would repeat a
// currency's total.
void FrmDayReport::AddFeeColumns(const std::vector<FeeTypeColumn> &list, FeeSide side, int sheet)
{
    if (list.empty())
        return;
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    // For an external run the totals per currency are left to AddSummaryColumns, which puts them
    // together at the end.
    const bool totals = !m_external;
    const QString group = side == FeeSide::Receivable ? QStringLiteral("应收款") : QStringLiteral("应付款");
    const int first = g->MaxCols() + 1;
    // The header is for reading and may have two lines; the data field is the pivot's own name, by
    // which BindPivot and AddTotalsRow find the amounts.
    auto addColumn = [&](const QString &header, const QString &field) {
        const int c = g->MaxCols() + 1;
        g->setMaxCols(c);
        g->setHeaderText(c, 1, group);
        g->setHeaderText(c, 0, header);
        g->setDataField(c, field);
        g->setColCellType(c, spread::CellType::Float);
        g->setColAlignment(c, spread::HAlign::Right);
        g->setColWidth(c, drHeaderWidth(g, header, 11));
    };
    auto addTotal = [&](const QString &currency) {
        addColumn(currencyFieldName(side, currency) + QStringLiteral("\nTotal Due ") + currency,
                  currencyFieldName(side, currency));
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const QString currency = list[i].currency.trimmed();
        // Remembered for AddSummaryColumns, which builds the external totals from these flags.
        for (int k = 0; k < CurrencyCount; ++k)
            if (currency == QLatin1String(kDayCurrencies[k]))
                m_currency[k] = true;
        if (i > 0 && list[i].currency != list[i - 1].currency && totals)
            addTotal(list[i - 1].currency);
        addColumn(list[i].cname + u'(' + list[i].currency + QStringLiteral(")\n") + list[i].ename,
                  feeFieldName(side, list[i].cname, list[i].currency));
    }
    // No change of currency follows the last group, so its total is added after the loop.
    if (totals)
        addTotal(list.back().currency);
    // With four layout columns and five added here, first is 5 and MaxCols() is 9, so the span
    // covers 9 - 5 + 1 = 5 columns.
    g->addHeaderSpan(1, first, g->MaxCols() - first + 1, group);
}

void FrmDayReport::AddSummaryColumns(int sheet)
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    QStringList fields;
    // Only receivables can be external, so the side is fixed. The other runs take the fields
    // CmdOk_Click chose, with a profit, where there is one, at the end for MarkNegativeProfit.
    if (m_external) {
        for (int k = 0; k < CurrencyCount; ++k)
            if (m_currency[k])
                fields << currencyFieldName(FeeSide::Receivable, QLatin1String(kDayCurrencies[k]));
    } else {
        fields = m_summaryFields;
    }
    if (fields.isEmpty())
        return;
    const int first = g->MaxCols() + 1;
    for (const QString &f : fields) {
        const int c = g->MaxCols() + 1;
        g->setMaxCols(c);
        g->setHeaderText(c, 1, kDayTotalLabel);
        g->setHeaderText(c, 0, f);
        g->setDataField(c, f);
        g->setColCellType(c, spread::CellType::Float);
        g->setColAlignment(c, spread::HAlign::Right);
        g->setColWidth(c, drHeaderWidth(g, f, 11));
    }
    g->addHeaderSpan(1, first, int(fields.size()), kDayTotalLabel);
}

void FrmDayReport::BindPivot(const FeePivot &pivot, int sheet)
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    // Kept as a copy because buildSheet's pivot ends with the call, while AddTotalsRow reads the
    // amounts from here.
    m_pivot[sheet - 1] = pivot;
    const db::Recordset rs = pivot.toRecordset();
    // Entry f holds the grid column of recordset field f. Positions differ between the two: a
    // receivables sheet, for one, has no columns for the payable fee types.
    std::vector<int> map(size_t(rs.fieldCount()), 0);
    for (int f = 0; f < rs.fieldCount(); ++f)
        map[size_t(f)] = g->columnOfField(rs.fieldName(f));
    g->setMaxRows(0);
    g->appendRecordset(rs, map);
}

// Must follow BindPivot, which resets the rows and stores the pivot summed here.
void FrmDayReport::AddTotalsRow(int sheet)
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    const int row = g->MaxRows() + 1;
    g->setMaxRows(row);
    g->SetText(2, row, kDayTotalLabel);
    const std::optional<FeePivot> &pivot = m_pivot[sheet - 1];
    for (int c = m_layoutCount + 1; c <= g->MaxCols(); ++c) {
        // The rows as they are shown, each to the cent: the total equals
        // its rows.
        Decimal sum;
        // Amounts are counted from the first amount field: with 4 layout captions, field 6 is
        // amounts[2]. A field the pivot lacks gives a negative index, and its total shows as zero.
        const int f = pivot ? pivot->fieldIndex(g->DataField(c)) - pivot->layoutCount() : -1;
        if (f >= 0)
            for (const FeePivot::Record &r : pivot->records)
                if (const std::optional<Decimal> &a = r.amounts[size_t(f)])
                    sum += a->round(2, RoundingMode::HalfAwayFromZero);
        g->SetText(c, row, sum.toString(2));
    }
    g->setBlockBackColor(1, row, g->MaxCols(), row, kDayTotalsBack);
}

// Looks at the last column alone, so it runs after buildSheet has added the summary columns.
void FrmDayReport::MarkNegativeProfit(int sheet)
{
    spread::SpreadGrid *g = ui->Grid1;
    g->setActiveSheet(sheet);
    const int last = g->MaxCols();
    // Only a profit is marked: a sheet that ends with another sum has none.
    if (last < 1 || (g->DataField(last) != kProfit && g->DataField(last) != kJobProfit))
        return;
    // The totals row is among these rows, so a loss in total replaces its totals colour. Zero, or
    // text that is no number, leaves a row unmarked.
    for (int r = 1; r <= g->MaxRows(); ++r) {
        const std::optional<Decimal> v = Decimal::parse(g->GetText(last, r));
        if (v && *v < Decimal())
            g->setBlockBackColor(1, r, last, r, kDayLossBack);
    }
}

// Each condition goes in together with its values, since the "?" marks are bound in order. The run
// over all jobs passes false and so ignores the department box.
FeeFilter FrmDayReport::dateAndTypeFilter(bool withDepartment) const
{
    FeeFilter f;
    const QString department = ui->CmbBm->currentText().trimmed();
    if (withDepartment && !department.isEmpty())
        f.add(QStringLiteral(" AND a_wtjh2.ckh = ?"), {department});
    // Both ends included: up to the start of the day after the to date.
    f.add(QStringLiteral(" AND a_wtjh2.khrq >= ? AND a_wtjh2.khrq < ?"),
          {drIsoDay(ui->dtOperateDate1->date()), drIsoDay(ui->dtOperateDate2->date().addDays(1))});
    const QString type = ui->CmbOprateType->currentText();
    // The type is matched with the first two characters of ywlx, so a longer text beginning with
    // 海运 is found too.
    if (type != kDayAll)
        f.add(QStringLiteral(" AND left(a_gzzb.ywlx, 2) = ?"), {type});
    return f;
}

// Takes one sheet from filter to finished grid. On false the shared state may be partly set;
// CmdOk_Click then resets everything.
bool FrmDayReport::buildSheet(int sheet, const FeeFilter &filter, bool receivable, bool payable)
{
    clearCurrencyFlags();
    // A range of 0 to 0 shows a busy bar, as the number of rows is not known beforehand.
    QProgressDialog progress(QStringLiteral("正在统计..."), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowTitle(ui::kDefaultTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(600);
    ui::showWhileWorking(progress);
    FeePivotOptions options;
    // A user without this right gets a pivot, and so sums, without the other fees.
    options.includeOtherFees = core::HasCmdRight(fees::kFeeModule, QStringLiteral("I0"));
    options.progress = [&progress](int rows) {
        progress.setLabelText(QStringLiteral("正在统计... 已读取 %1 行").arg(rows));
        // Lets the click on cancel arrive during the build. The dialog is window-modal, so the
        // same events cannot start a second run from this window.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    QString error;
    std::optional<FeePivot> pivot = GetImportCustBillRS(filter, options, &error);
    progress.hide();
    // A cancel pressed while the last rows were read still stops the report.
    if (progress.wasCanceled())
        return false;
    if (!pivot) {
        if (!error.isEmpty())
            ui::showMessage(QStringLiteral("统计失败：") + error, ui::Icon::Critical);
        return false;
    }
    m_layoutCount = pivot->layoutCount();
    AddLayoutColumns(*pivot, sheet);
    if (receivable)
        AddFeeColumns(pivot->receivable, FeeSide::Receivable, sheet);
    if (payable)
        AddFeeColumns(pivot->payable, FeeSide::Payable, sheet);
    // After the fee columns, which set the currency flags, and last of all, so that a profit ends
    // the sheet.
    AddSummaryColumns(sheet);
    BindPivot(*pivot, sheet);
    AddTotalsRow(sheet);
    // Every figure shows whole, the totals row's too, as the list grids do.
    grid::FitColumnsToValues(ui->Grid1);
    // Only a warning: the sheet stays and the run counts as done.
    if (!pivot->withoutRate.isEmpty())
        ui::showMessage(QStringLiteral("以下费用没有汇率，未折算为本位币，其业务的本位币金额为空：\n")
                            + pivot->withoutRate.join(u'\n'),
                        ui::Icon::Warning);
    return true;
}

bool FrmDayReport::CmdOk_Click()
{
    // Cleared before any check, so a refused run leaves an empty grid and no titles rather than
    // the last report.
    ResetReportGrid();
    sheetTitle1.clear();
    sheetTitle2.clear();
    if (!core::CheckCmdRight(kDayReportModule, QStringLiteral("F")))
        return false;
    const QString code = ui->txtDLGSDM->text().trimmed();
    const QString department = ui->CmbBm->currentText().trimmed();
    // Settled once, before the first buildSheet, so both sheets of a run follow the same mode.
    m_external = customerExternal();
    const bool internal = ui->CmbSCLX->currentText() == kDayInternal;
    if (ui->Opt1->isChecked())
        m_summaryFields = {kReceivableSum, kPayableSum, kProfit};
    else if (ui->CmbLX->currentText() == kDayReceivable)
        m_summaryFields = internal ? QStringList{kReceivableSum, kJobProfit} : QStringList{kReceivableSum};
    else
        m_summaryFields = internal ? QStringList{kPayableSum, kJobProfit} : QStringList{kPayableSum};
    bool ok = true;
    if (ui->Opt1->isChecked()) {
        m_tabs->setTabText(0, QStringLiteral("工作号统计"));
        ok = buildSheet(1, dateAndTypeFilter(false), true, true);
        if (ok)
            MarkNegativeProfit(1);
    } else {
        if (code.isEmpty()) {
            ui::showMessage(QStringLiteral("请选择要查询的客户"), ui::Icon::Information, QStringLiteral("提示信息"));
            return false;
        }
        QString title = ui->txtDLGSMC->text();
        if (!department.isEmpty())
            title += u'-' + department;
        if (ui->CmbLX->currentText() == kDayReceivable) {
            // Sheet 1: receivables billed to the customer on jobs whose wtdwdm is the customer
            // too. The code is given twice, once for each "?".
            FeeFilter own = dateAndTypeFilter(true);
            own.add(QStringLiteral(" AND bus_expense.binorout = 0 AND bus_expense.balanceunitid = ?"
                                   " AND a_wtjh2.wtdwdm = ?"),
                    {code, code});
            ok = buildSheet(1, own, true, false);
            if (ok && internal)
                MarkNegativeProfit(1);
            // Sheet 2: jobs whose tcgsdm is the customer, with the receivables billed to the job's
            // own wtdwdm.
            FeeFilter direct = dateAndTypeFilter(true);
            direct.add(QStringLiteral(" AND bus_expense.binorout = 0 AND bus_expense.balanceunitid = a_wtjh2.wtdwdm"
                                      " AND a_wtjh2.tcgsdm = ?"),
                       {code});
            // Skipped when sheet 1 failed or was cancelled, so a cancel ends the whole run.
            ok = ok && buildSheet(2, direct, true, false);
            if (ok && internal)
                MarkNegativeProfit(2);
        } else {
            FeeFilter owed = dateAndTypeFilter(true);
            owed.add(QStringLiteral(" AND bus_expense.binorout <> 0 AND bus_expense.balanceunitid = ?"), {code});
            ok = buildSheet(1, owed, false, true);
            // Called for 外部 as well: that sheet ends with the payable sum, so nothing gets marked.
            if (ok)
                MarkNegativeProfit(1);
        }
        if (ok) {
            sheetTitle1 = title;
            sheetTitle2 = title + QStringLiteral("(DIRECT)");
        }
        m_tabs->setTabText(0, ui->txtDLGSMC->text().isEmpty() ? code : ui->txtDLGSMC->text());
    }
    if (!ok) {
        // No half-built report stays behind a failure.
        ResetReportGrid();
        return false;
    }
    // Building switched the grid's sheet without the tab bar, and an unchanged tab sends no
    // signal, so the sheet is set as well.
    m_tabs->setCurrentIndex(0);
    ui->Grid1->setActiveSheet(1);
    return true;
}

// The sheets on screen are not rebuilt; a changed layout needs a new run.
void FrmDayReport::CmdSet_Click()
{
    listsettings::FrmListSet settings(this);
    settings.mObjectName = kDayReportLayout;
    ui::runModal(settings);
}

bool FrmDayReport::CmdPrit_Click()
{
    spread::SpreadGrid *g = ui->Grid1;
    const int shown = g->activeSheet();
    // Row and column counts belong to the active sheet, so sheet 1 is made active for the test and
    // the user's sheet is put back. A finished run has at least its totals row, so no rows means a
    // reset grid.
    g->setActiveSheet(1);
    const bool empty = g->MaxRows() == 0 || g->MaxCols() == 0;
    g->setActiveSheet(shown);
    if (empty) {
        ui::showMessage(QStringLiteral("没有需要导出的数据！"), ui::Icon::Warning);
        return false;
    }
    if (!core::CheckCmdRight(kDayReportModule, QStringLiteral("E")))
        return false;
    g->setActiveSheet(1);
    // The titles are those of the last run, whatever the boxes say now; a run over all jobs leaves
    // them empty.
    const bool ok = grid::ExportSpreadToExcelWithTitle(g, 1, QString(), windowTitle(), sheetTitle1, sheetTitle2,
                                                       windowTitle());
    g->setActiveSheet(shown);
    return ok;
}

FrmDayReport *ShowDayReport(QWidget *parent)
{
    // The pointer turns null when the closed window is deleted, so the next call creates a new
    // one. The parent counts only at creation.
    static QPointer<FrmDayReport> window;
    if (!window) {
        window = new FrmDayReport(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace vt::reports
