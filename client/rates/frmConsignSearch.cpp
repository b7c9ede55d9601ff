/*
 * Builds a dialog that lists jobs in a grid with a tick column and links the ticked ones to the
 * quotation number held in stlBJBH. Data_Load fills the state box and makes the first listing; the
 * search, state and settings controls then list again through ListAirExportJobs, which rebuilds
 * the grid from the stored column layout. The ticks live in the grid alone, as "1" or "0", so a
 * new listing starts with none. cmdSave collects them with tickedRows and needs stlBJBH set
 * beforehand, or it returns false.
 */
#include "client/rates/frmConsignSearch.h"

#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/LookupRoutines.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/grid/GridLayout.h"
#include "client/grid/GridSelectList.h"
#include "client/grid/ListLoader.h"
#include "client/listsettings/FrmListSet.h"
#include "client/listsettings/ListSettingsData.h"
#include "client/rates/QuotationWork.h"
#include "client/rates/frmBJLB.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vt::rates {

namespace {

// One key for the layout read, the search fields, the saved column widths and the settings window;
// they work on the same columns only while they share it.
const QString kJobLayout = QStringLiteral("frmCZSQL_Grid1");
// Both the first entry of the state box and the text ListAirExportJobs compares with to leave the
// state condition out.
const QString kAllStates = QStringLiteral("(全部)");
// Serves as the column's alias in the SELECT and as the name columnOfField finds it by, so the two
// cannot drift apart.
const QString kTick = QStringLiteral("选择");
// Hidden: the quotation each job named as listed, what its link is checked against.
const QString kListedQuotation = QStringLiteral("列出时报价单号");

// Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search box would
// then also press one of them. Turning that off leaves Enter to the box's own returnPressed
// handler.
QPushButton *pickerButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmConsignSearch::frmConsignSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsignSearch"));
    setWindowTitle(QStringLiteral("工作号选择"));
    resize(1100, 600);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("业务状态"), this));
    ComboState = new QComboBox(this);
    ComboState->setObjectName(QStringLiteral("ComboState"));
    ComboState->setMinimumWidth(120);
    top->addWidget(ComboState);
    top->addWidget(new QLabel(QStringLiteral("查询条件:"), this));
    txtSearchCondiction = new QLineEdit(this);
    txtSearchCondiction->setObjectName(QStringLiteral("txtSearchCondiction"));
    top->addWidget(txtSearchCondiction, 1);
    main->addLayout(top);
    Grid1 = new spread::SpreadGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Tooltip events of an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    Grid1->viewport()->installEventFilter(this);
    main->addWidget(Grid1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    CmdSearch = pickerButton(this, "CmdSearch", QStringLiteral("查询(&S)"));
    CmdSet = pickerButton(this, "CmdSet", QStringLiteral("设    置"));
    CmdSelectAll = pickerButton(this, "CmdSelectAll", QStringLiteral("全部选中"));
    CmdDSelectAll = pickerButton(this, "CmdDSelectAll", QStringLiteral("反向选中"));
    CmdCancel = pickerButton(this, "CmdCancel", QStringLiteral("取消选中"));
    cmdSaveButton = pickerButton(this, "cmdSave", QStringLiteral("确定(&O)"));
    CmdExit = pickerButton(this, "CmdExit", QStringLiteral("退出(&X)"));
    for (QPushButton *b : {CmdSearch, CmdSet, CmdSelectAll, CmdDSelectAll, CmdCancel, cmdSaveButton, CmdExit})
        row->addWidget(b);
    main->addLayout(row);

    connect(txtSearchCondiction, &QLineEdit::returnPressed, this, [this] {
        ListAirExportJobs(true);
        const QSignalBlocker block(ComboState);
        // The listing just made ignored the state, so the box goes back to its first entry, the
        // one for all states, to agree with what is shown.
        ComboState->setCurrentIndex(0);
    });
    // activated is sent only for a choice made by the user, so filling the box in Data_Load or
    // resetting it in code starts no listing.
    connect(ComboState, &QComboBox::activated, this, [this] { ListAirExportJobs(false); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { ListAirExportJobs(true); });
    connect(CmdSet, &QPushButton::clicked, this, [this] {
        // The pick is shared between windows. Emptied first, a code found after the modal run
        // cannot be one left over from an earlier pick.
        core::editPicked().code.clear();
        listsettings::FrmListSet w(this);
        w.mObjectName = kJobLayout;
        ui::runModal(w);
        if (!core::picked().code.isEmpty())
            ListAirExportJobs(false);
    });
    connect(CmdSelectAll, &QPushButton::clicked, this, [this] { selectAll(); });
    connect(CmdDSelectAll, &QPushButton::clicked, this, [this] { invertSelection(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { clearCurrent(); });
    connect(cmdSaveButton, &QPushButton::clicked, this, [this] { cmdSave(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] {
        if (frmBJ)
            frmBJ->StlConsignCode.clear();
        reject();
    });
    connect(Grid1, &spread::SpreadGrid::ColWidthChange, this,
            [this](int col) { grid::SaveColumnWidth(Grid1, col, kJobLayout); });
}

void frmConsignSearch::Data_Load()
{
    ComboState->clear();
    ComboState->addItem(kAllStates);
    auto rs = core::Db().query(QStringLiteral("SELECT cname FROM inf_busiflowstate WHERE nullity = 1 AND busid = ? "
                                              "ORDER BY sorder"),
                               {QStringLiteral("00010020")});
    if (!rs) {
        ui::showMessage(core::Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        ComboState->addItem(rs->text(QStringLiteral("cname")).trimmed());
    // With no state read the box holds just the all-states entry, its count is 1, and no first
    // listing is made.
    if (ComboState->count() > 1)
        ListAirExportJobs(true);
}

// Returns false after a failed step, with the grid already emptied below. The search text and the
// state are read from the widgets at each call, so a repeated listing follows what they hold at
// that moment.
bool frmConsignSearch::ListAirExportJobs(bool leaveOutState)
{
    // Set before anything can fail, since the read-back after a save repeats the listing with this
    // same choice.
    m_leftOutState = leaveOutState;
    Grid1->setMaxRows(0);
    Grid1->setMaxCols(0);
    const std::vector<grid::GridModeRow> rows = grid::ReadGridLayout(kJobLayout);
    // The constant 0 makes each job start unticked. It is also the value invertSelection compares
    // with.
    QStringList items{QStringLiteral("0 AS \"") + kTick + QLatin1Char('"')};
    for (const grid::GridModeRow &r : rows) {
        // A layout row named like the tick column is passed over, because a second column with
        // that alias would make the lookup by name ambiguous.
        if (r.visible != 1 || r.cName == kTick)
            continue;
        const QString item = grid::GridSelectItem(r.fieldName, r.cName);
        if (!item.isEmpty())
            items << item;
    }
    // Size 1 means the layout gave no usable column beside the tick. The test must come before the
    // hidden column is added: with that one the size would be 2 and an empty layout would pass.
    if (items.size() == 1) {
        ui::showMessage(QStringLiteral("请设置配置文件！"), ui::Icon::Warning, ui::programTitle());
        return false;
    }
    // coalesce turns a job without a quotation into empty text, which tickedRows hands on as
    // "listed with none".
    items << QStringLiteral("coalesce(A_WTJH2.BJBH, '') AS \"") + kListedQuotation + QLatin1Char('"');
    grid::ListDefinition def;
    def.notFollowed = QStringLiteral("a picker: its tick column is the clerk's unsaved choice, which a row read again would clear");
    def.selectList = QStringLiteral("SELECT ") + items.join(u',');
    // The tables of the main job list, so that every column of its layout
    // can be shown here.
    def.from = QStringLiteral(" FROM A_WTJH2 INNER JOIN A_GZZB ON A_GZZB.YWLSH = A_WTJH2.YWLSH");
    // TYPE = 1 stands in the ON part, not in WHERE, so a job without such a row stays in the list
    // with empty fee columns.
    def.joins = {
        {QStringLiteral("a_fyxx2"), QStringLiteral(" LEFT JOIN A_FYXX2 ON A_FYXX2.YWLSH = A_WTJH2.YWLSH AND A_FYXX2.TYPE = 1")},
        {QStringLiteral("a_qtxx"), QStringLiteral(" LEFT JOIN A_QTXX ON A_QTXX.YWLSH = A_WTJH2.YWLSH")},
        {QStringLiteral("a_fwxx"), QStringLiteral(" LEFT JOIN A_FWXX ON A_FWXX.YWLSH = A_WTJH2.YWLSH")},
    };
    // EXISTS asks for a row in both tables without itself repeating a job that has several there.
    def.fixed.sql = QStringLiteral(" WHERE A_GZZB.YWLX = ? AND A_GZZB.SC = 0"
                                   " AND EXISTS (SELECT 1 FROM A_QTXX q WHERE q.YWLSH = A_WTJH2.YWLSH)"
                                   " AND EXISTS (SELECT 1 FROM A_FWXX f WHERE f.YWLSH = A_WTJH2.YWLSH)");
    def.fixed.values << QStringLiteral("空运出口");
    def.stateColumn = QStringLiteral("A_GZZB.GZHZTMC");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("A_GZZB.GZH")});
    // A quarter of an office's jobs: read a page at a time through the job
    // list's index in this order, the rest as the clerk scrolls.
    def.rowKey = {QStringLiteral("A_GZZB.YWLSH")};
    grid::ListRequest request;
    if (!leaveOutState && ComboState->currentText() != kAllStates)
        request.state = ComboState->currentText().trimmed();
    const QString text = txtSearchCondiction->text().trimmed();
    if (!text.isEmpty()) {
        // When the search fields cannot be read the listing stops. Going on without them would
        // show jobs that do not match the typed text.
        QString error;
        def.searchColumns = listsettings::SearchFieldColumns(kJobLayout, &error);
        if (!error.isEmpty()) {
            ui::showMessage(error, ui::Icon::Warning, ui::programTitle());
            return false;
        }
        request.searchText = text;
    }
    def.errorTitle = ui::programTitle();
    grid::ListLoader loader(def);
    if (!loader.load(Grid1, request))
        return false;
    // Column positions depend on the layout, so they are looked up by name after loading. Only the
    // tick column is left open to editing.
    const int tick = Grid1->columnOfField(kTick);
    for (int c = 1; c <= Grid1->MaxCols(); ++c)
        Grid1->setColLocked(c, c != tick);
    if (tick > 0) {
        Grid1->setColCellType(tick, spread::CellType::CheckBox);
        Grid1->setColWidth(tick, 5);
    }
    // Hidden, not left out: tickedRows still reads this column's text for each ticked job.
    if (const int listed = Grid1->columnOfField(kListedQuotation); listed > 0)
        Grid1->setColHidden(listed, true);
    // A width of 0 or less keeps the grid's own. A layout row named like the tick column is not
    // skipped here, so its width replaces the 5 set above.
    for (const grid::GridModeRow &r : rows) {
        const int c = Grid1->columnOfField(r.cName);
        if (c > 0 && r.width > 0)
            Grid1->setColWidth(c, r.width);
    }
    m_stored.follow(this, {{QStringLiteral("a_wtjh2")}, {QStringLiteral("a_gzzb")}});
    return true;
}

// Runs to MaxRows, not loadedRows, so rows not yet scrolled to are ticked as well. Without a tick
// column the loop does not run.
void frmConsignSearch::selectAll()
{
    const int tick = Grid1->columnOfField(kTick);
    for (int r = 1; tick > 0 && r <= Grid1->MaxRows(); ++r)
        Grid1->SetText(tick, r, QStringLiteral("1"));
}

// Also covers rows up to MaxRows. "0" becomes "1" and any other text becomes "0": rows reading 0,
// 1, 0 end as 1, 0, 1.
void frmConsignSearch::invertSelection()
{
    const int tick = Grid1->columnOfField(kTick);
    for (int r = 1; tick > 0 && r <= Grid1->MaxRows(); ++r)
        Grid1->SetText(tick, r, Grid1->GetText(tick, r) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"));
}

// Unticks the active row alone. The range test covers an empty grid and a row that has not been
// read.
void frmConsignSearch::clearCurrent()
{
    const int tick = Grid1->columnOfField(kTick);
    const int r = Grid1->ActiveRow();
    if (tick > 0 && r >= 1 && r <= Grid1->loadedRows())
        Grid1->SetText(tick, r, QStringLiteral("0"));
}

QStringList frmConsignSearch::tickedJobs() const
{
    QStringList jobs;
    for (const JobToLink &j : tickedRows())
        jobs << j.job;
    return jobs;
}

// The second member keeps two cases apart: empty text means the job was listed without a
// quotation, nullopt that the hidden column is not in the grid. A ticked job "J1" listed without
// one gives {"J1", ""}. If the layout does not show the job number column, the result is empty.
std::vector<JobToLink> frmConsignSearch::tickedRows() const
{
    std::vector<JobToLink> rows;
    const int tick = Grid1->columnOfField(kTick);
    const int job = Grid1->columnOfField(QStringLiteral("工作号"));
    const int listed = Grid1->columnOfField(kListedQuotation);
    // Only rows read can be ticked (ticking all reads them all first).
    for (int r = 1; tick > 0 && job > 0 && r <= Grid1->loadedRows(); ++r)
        if (Grid1->GetText(tick, r) == QLatin1String("1") && !Grid1->GetText(job, r).trimmed().isEmpty())
            rows.push_back({Grid1->GetText(job, r).trimmed(),
                            listed > 0 ? std::optional<QString>(Grid1->GetText(listed, r).trimmed()) : std::nullopt});
    return rows;
}

bool frmConsignSearch::cmdSave()
{
    if (stlBJBH.trimmed().isEmpty() || !m_stored.readyToWrite(QStringLiteral("提示")))
        return false;
    const QString saved = QStringLiteral("报价单 %1 的关联工作号").arg(stlBJBH.trimmed());
    const WorkOutcome o = LinkJobsToQuotation(stlBJBH, tickedRows());
    if (!o.ok) {
        // Whether it stands is not known: said alone, and the jobs are
        // listed again once the server tells.
        if (!m_stored.outcomeUnknown(saved, {}, QStringLiteral("提示")))
            ui::showMessage(o.message.isEmpty() ? o.error.message : o.message, ui::Icon::Critical, QStringLiteral("提示"));
        return false;
    }
    // The jobs listed again as now stored: what a next link is checked
    // against. Not listed again, the window stays open to show them.
    if (m_stored.afterSave(QStringLiteral("保存完成"), saved, ui::Icon::Information, QStringLiteral("提示")))
        accept();
    // True tells that the links were saved, not that the window closed; accept is called only when
    // the read-back worked too.
    return true;
}

// Takes columns and rows counted from 1; a header or a row not yet read gives an empty tip. A name
// missing from the layout is looked up as 0, which never equals a valid col, so its branch is
// skipped.
QString frmConsignSearch::cellTip(int col, int row) const
{
    if (row < 1 || row > Grid1->loadedRows() || col < 1 || col > Grid1->MaxCols())
        return {};
    const QString usual = Grid1->GetText(col, row);
    const int jobCol = Grid1->columnOfField(QStringLiteral("工作号"));
    const QString job = jobCol > 0 ? Grid1->GetText(jobCol, row).trimmed() : QString();
    if (col == jobCol) {
        QString lines;
        db::DbError error;
        // A failed read and an empty answer both fall back to the cell's own text, so hovering
        // raises no message box.
        if (!JobDelayText(job, lines, error))
            return usual;
        return lines.isEmpty() ? usual : lines;
    }
    if (col == Grid1->columnOfField(QStringLiteral("委托单位")))
        return usual + QStringLiteral("\r\n单位联系信息：\r\n")
               + core::LookupValue(QStringLiteral("A_WTJH2"), QStringLiteral("YWLSH"), QStringLiteral("WTDWLXR"), job);
    return usual;
}

bool frmConsignSearch::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Grid1->viewport() && e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QModelIndex i = Grid1->indexAt(help->pos());
        if (i.isValid()) {
            // Model indexes count from 0 and grid cells from 1: index row 0, column 2 is asked for
            // as cellTip(3, 1).
            const QString tip = cellTip(i.column() + 1, i.row() + 1);
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, Grid1);
                // True ends the handling here; with an empty tip the event goes on to QDialog.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace vt::rates
