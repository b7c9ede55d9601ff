/*
 * Lists the live air rates and starts the work on them. A search becomes a list definition and a
 * request; run() remembers both and loads the grid, so that refreshing, a changed layout and the
 * read-back after a delete can load the same search again. Hidden column 1 carries the rate's
 * number, by which the entry window and the delete find their rates. The push buttons hold the
 * commands: a toolbar action with a twin button clicks it, and copies its enabled state as the
 * window opens. Both searches need a valid row limit before they load anything.
 */
#include "client/rates/frmPrice.h"

#include "client/core/CommandKeys.h"
#include "client/core/LoginSession.h"
#include "client/core/LookupPick.h"
#include "client/core/OnePress.h"
#include "client/core/Rights.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "client/grid/ShownListRow.h"
#include "client/listsettings/FrmListSet.h"
#include "client/rates/AirRateRecords.h"
#include "client/rates/FrmQTFYSZ.h"
#include "client/rates/RateSearchFrame.h"
#include "client/rates/frmDJCX.h"
#include "client/rates/frmJGBL.h"
#include "client/rates/frmYJSR.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"
#include "ui_frmPrice.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <algorithm>
#include <set>

namespace vt::rates {

namespace {

// The same key goes into both searches' definitions, the saved column widths and the layout
// window; changed in one place alone, it would part a list from its layout.
const QString kPriceLayout = QStringLiteral("frmPrice");

// The list's columns: the rate's number first (hidden, the list's key),
// each break as its currency, a colon and its rate.
const std::vector<grid::ListColumn> &priceColumns()
{
    // Built on first use. The order is that of the grid's columns, and bh must stay first, since
    // run() hides column 1 and listedNumber() reads it.
    static const std::vector<grid::ListColumn> columns = {
        {QStringLiteral("bh"), QStringLiteral("BH")},
        {QStringLiteral("hq"), QStringLiteral("航区")},
        {QStringLiteral("xhgmc"), QStringLiteral("卸货港")},
        {QStringLiteral("cgsmc"), QStringLiteral("承运人")},
        {QStringLiteral("f_rate_text(c100bb, c100)"), QStringLiteral("100KG")},
        {QStringLiteral("f_rate_text(c300bb, c300)"), QStringLiteral("300KG")},
        {QStringLiteral("f_rate_text(c500bb, c500)"), QStringLiteral("500KG")},
        {QStringLiteral("f_rate_text(c1000bb, c1000)"), QStringLiteral("1000KG")},
        {QStringLiteral("f_rate_text(cmbb, cm)"), QStringLiteral("MKG")},
        {QStringLiteral("f_rate_text(cnbb, cn)"), QStringLiteral("NKG")},
        {QStringLiteral("f_rate_text(c0bb, c0)"), QStringLiteral("45KG")},
        {QStringLiteral("f_rate_text(c3000bb, c3000)"), QStringLiteral("3000KG")},
    };
    return columns;
}

void priceError(const QString &text) { ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle); }

} // namespace

std::optional<int> ParseRowLimit(const QString &text)
{
    const auto d = Decimal::parse(text.trimmed());
    if (!d)
        return std::nullopt;
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const Decimal r = d->round(0, RoundingMode::HalfEven);
    // This bounds the value before it is narrowed to 64 bits: 123456 stops here, while 40000
    // passes and is stopped by the range test below.
    if (!r.fitsColumn(5, 0))
        return std::nullopt;
    // Rounded to no decimals, the value's mantissa is the number itself.
    const qint64 v = qint64(r.mantissa());
    if (v < -32768 || v > 32767)
        return std::nullopt;
    return int(v);
}

// A listed rate's number as the list read it (its first column): a blank
// an older release stored after it is part of it.
static QString listedNumber(spread::SpreadGrid *grid, int row)
{
    // The stored text is returned untrimmed, because a lookup or delete by this number must match
    // the stored key exactly. The trimmed cell text serves only where the grid knows no stored
    // value.
    const spread::SpreadGrid::StoredValue v = grid->storedValue(1, row);
    return v.known ? v.text : grid->GetText(1, row).trimmed();
}

grid::ListDefinition RateListDefinition(int limit)
{
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("e_dj");
    // Pairs the key column's caption in this list with the table's column. The list of cmdSearch()
    // heads its number 底价编号 and pairs that caption instead.
    def.rowsOfKey = {{QStringLiteral("BH"), QStringLiteral("bh")}};
    def.objectName = kPriceLayout;
    def.columns = priceColumns();
    def.from = QStringLiteral(" FROM e_dj");
    // Deleted rates stay out of the list by their flag: DeleteRates() treats a rate whose yx is 0
    // as gone.
    def.fixed.sql = QStringLiteral(" WHERE yx = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bh")});
    // A limit of 0 is passed on as it is; run() turns it into an empty list.
    def.rowLimit = limit;
    return def;
}

frmPrice::frmPrice(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmPrice>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPrice"));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Puts the toolbar above the form's own contents. The cast holds only while the form's top
    // layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_toolbar);

    // Asked once, as the window opens; refused when the rights cannot be read.
    m_canWrite = core::HasCmdRight(kRateModule, QStringLiteral("N"));
    const bool canFind = core::HasCmdRight(kRateModule, QStringLiteral("F"));
    const bool canExport = core::HasCmdRight(kRateModule, QStringLiteral("E"));
    ui->cmdSearch->setEnabled(canFind);
    ui->cmdNew->setEnabled(m_canWrite);
    ui->cmdModify->setEnabled(m_canWrite);
    ui->cmdDelete->setEnabled(m_canWrite);
    ui->cmdExport->setEnabled(canExport);

    // Each entry gives the object name that button() looks up, the caption, and the push button
    // that does the work. 其它费用 has no push button, so its action calls OpenOtherCharges() itself.
    const struct {
        const char *key, *caption;
        QPushButton *twin;
    } buttons[] = {{"Search", "查询", ui->cmdSearch}, {"New", "新增", ui->cmdNew},
                   {"Modify", "修改", ui->cmdModify}, {"Del", "删除", ui->cmdDelete},
                   {"Excel", "导出", ui->cmdExport},  {"DJ", "等级", ui->cmdDJ},
                   {"CmdQT", "其它费用", nullptr},      {"Option", "设置", ui->cmdOption},
                   {"Exit", "退出", ui->cmdExit}};
    for (const auto &b : buttons) {
        QAction *a = m_toolbar->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        if (b.twin) {
            a->setIconText(core::CaptionWithTwinLetter(QString::fromUtf8(b.caption), b.twin->text()));
            // Copied once, so the rights must have been applied to the push buttons before this
            // loop; a button enabled or disabled later does not take its action along.
            a->setEnabled(b.twin->isEnabled());
            connect(a, &QAction::triggered, b.twin, &QPushButton::click);
        } else {
            connect(a, &QAction::triggered, this, [this] { OpenOtherCharges(); });
        }
    }
    connect(ui->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch(); });
    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { NewRate(); });
    connect(ui->cmdModify, &QPushButton::clicked, this, [this] { ModifyRate(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteRates(); });
    connect(ui->cmdExport, &QPushButton::clicked, this, [this] { ExportList(); });
    connect(ui->cmdDJ, &QPushButton::clicked, this, [this] { OpenRatios(); });
    connect(ui->cmdOption, &QPushButton::clicked, this, [this] { OpenLayout(); });
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Frame1, &RateSearchFrame::findRequested, this, [this] { CmdFind(); });
    connect(ui->Text1, &QLineEdit::editingFinished, this, [this] { leaveRowLimit(); });

    spread::SpreadGrid *g = ui->g1;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->installEventFilter(this);
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click reaches the grid whatever the rights are, so the button's state is tested
        // here.
        if (ui->cmdModify->isEnabled())
            ModifyRate();
    });
    connect(g, &spread::SpreadGrid::ColWidthChange, this,
            [g](int col) { grid::SaveColumnWidth(g, col, kPriceLayout); });

    g->setMaxRows(0);
    ui->Frame1->prepare(12);
    ui->lblCount->setText(QStringLiteral("0"));
}

frmPrice::~frmPrice() = default;

RateSearchFrame *frmPrice::searchFrame() const { return ui->Frame1; }
spread::SpreadGrid *frmPrice::g1() const { return ui->g1; }

// Finds a toolbar action by its object name, such as "Excel" or "DJ", matching case. An unknown
// key gives nullptr.
QAction *frmPrice::button(const QString &key) const
{
    for (QAction *a : m_toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Reads the box for a search. ParseRowLimit() accepts negative numbers, so they are refused here:
// 0 to 32767 sets *ok. After a refusal, which has shown its message, the returned number must not
// be used.
int frmPrice::rowLimit(bool *ok) const
{
    const auto limit = ParseRowLimit(ui->Text1->text());
    *ok = limit && *limit >= 0;
    if (!*ok)
        ui::showMessage(QStringLiteral("显示最大记录应该是不小于0的整数！"), ui::Icon::Warning, ui::kDefaultTitle);
    return limit.value_or(0);
}

void frmPrice::leaveRowLimit()
{
    const auto limit = ParseRowLimit(ui->Text1->text());
    if (limit) {
        // Shows the number as it will be taken, so "2.5" turns into "2". A negative one stays in
        // the box until a search refuses it through rowLimit().
        ui->Text1->setText(QString::number(*limit));
        return;
    }
    // Kept for the message, since the box is overwritten before the message is shown.
    const QString typed = ui->Text1->text();
    ui->Text1->setText(QStringLiteral("500"));
    ui::showMessage(QStringLiteral("“%1”不是有效的记录数，已改为500。").arg(typed), ui::Icon::Critical,
                    ui::kDefaultTitle);
}

bool frmPrice::run(const grid::ListDefinition &def, const grid::ListRequest &request)
{
    // Remembered before the load, so a search that failed can be repeated too. Refresh() and
    // readBack() pass these very members in, and each is then assigned to itself.
    m_lastDef = def;
    m_lastRequest = request;
    ui->lblCount->setText(QStringLiteral("0"));
    // The changes below go into a copy. Made in the remembered definition, they would add " AND
    // false" once more with every refresh.
    grid::ListDefinition shown = def;
    // No rows asked for: an empty list, never every row.
    if (shown.rowLimit == 0)
        shown.fixed.sql += QStringLiteral(" AND false");
    shown.hiddenColumns = {1}; // the rate's number, the list's key
    grid::ListLoader loader(shown);
    const bool ok = loader.load(ui->g1, request);
    // Counts the rows the grid holds after the load, whether or not the load succeeded.
    ui->lblCount->setText(QString::number(ui->g1->MaxRows()));
    return ok;
}

bool frmPrice::CmdFind()
{
    RateCondition c;
    QString why;
    // The conditions are checked before the row limit, and each refusal returns at once, so one
    // press shows one message.
    if (!BuildRateListCondition(ui->Frame1->fields(), c, why)) {
        ui::showMessage(why, ui::Icon::Warning, ui::kDefaultTitle);
        return false;
    }
    bool ok = false;
    const int limit = rowLimit(&ok);
    if (!ok)
        return false;
    grid::ListRequest request;
    request.condition = {c.text, c.params};
    return run(RateListDefinition(limit), request);
}

bool frmPrice::cmdSearch()
{
    if (!ui->cmdSearch->isEnabled())
        return false;
    // Drops a code that an earlier lookup may have left in the shared pick before the dialog
    // opens.
    core::editPicked().code.clear();
    frmDJCX q(this);
    RateCondition c;
    // A cancelled dialog leaves c as constructed, and the search still goes on with it.
    if (ui::runModal(q) == QDialog::Accepted)
        c = q.condition();
    bool ok = false;
    const int limit = rowLimit(&ok);
    if (!ok)
        return false;
    grid::ListDefinition def;
    def.rowsOf = QStringLiteral("e_dj");
    def.rowsOfKey = {{QStringLiteral("底价编号"), QStringLiteral("bh")}};
    def.objectName = kPriceLayout;
    // Every column of the rate, headed by its caption (the number first, hidden).
    for (const core::ColumnDef &col : clsE_DJ::Columns)
        def.columns.push_back({QString::fromLatin1(col.name).toLower(), QString::fromUtf8(col.caption)});
    def.from = QStringLiteral(" FROM e_dj");
    def.fixed.sql = QStringLiteral(" WHERE yx = 1");
    def.orderBy = grid::OrderByCaseless({QStringLiteral("bh")});
    def.rowLimit = limit;
    grid::ListRequest request;
    request.condition = {c.text, c.params};
    return run(def, request);
}

bool frmPrice::Refresh()
{
    if (!m_lastDef)
        return true;
    return run(*m_lastDef, m_lastRequest);
}

// Opens the entry window modally, either for a new rate or on the current row. The window gets its
// own copy of the listed numbers to step through.
void frmPrice::openEntry(bool isNew)
{
    if (!m_canWrite) {
        core::ShowNoRight();
        return;
    }
    frmYJSR w(this);
    // The listed rates, for 上一条 and 下一条, positioned on the current row.
    std::vector<QVariant> numbers;
    // Each row gives one entry, a blank number included, so that positions in the recordset keep
    // matching the grid's rows.
    for (int r = 1; r <= ui->g1->MaxRows(); ++r)
        numbers.emplace_back(listedNumber(ui->g1, r));
    db::Recordset rs({QStringLiteral("BH")}, std::move(numbers));
    const int row = ui->g1->ActiveRow();
    if (isNew) {
        rs.moveFirst();
        w.mIsNew = true;
        w.mBH.clear();
    } else {
        const QString bh = listedNumber(ui->g1, row);
        if (row < 1 || bh.trimmed().isEmpty())
            return;
        // Grid rows count from 1 and the recordset from 0: row 3 is reached by moving 2 from the
        // start.
        rs.move(row - 1);
        w.mIsNew = false;
        w.mBH = bh;
    }
    w.XReader = std::move(rs);
    // Runs while the entry window is still open. Reloading the list does not disturb the stepping,
    // which goes over the window's own recordset.
    w.afterChange = [this] { Refresh(); };
    // The fields above must be set first: by mIsNew and mBH this call decides between an empty
    // entry and a stored rate.
    w.Data_Load();
    ui::runModal(w);
}

void frmPrice::NewRate() { openEntry(true); }

void frmPrice::ModifyRate()
{
    if (ui->g1->MaxRows() < 1 || ui->g1->ActiveRow() < 1)
        return;
    openEntry(false);
}

// Gives grid rows from 1, ascending and without repeats, as the set keeps them. The result is
// empty when nothing is selected and no row is active.
std::vector<int> frmPrice::chosenRows() const
{
    std::set<int> rows;
    if (auto *sel = ui->g1->selectionModel())
        for (const QModelIndex &i : sel->selectedRows())
            rows.insert(i.row() + 1);
    // A block of one row, or none: the current row.
    if (rows.size() <= 1) {
        rows.clear();
        if (ui->g1->ActiveRow() >= 1)
            rows.insert(ui->g1->ActiveRow());
    }
    return {rows.begin(), rows.end()};
}

// Reloads the last search with column 1 as the key by which the current row is found again. Where
// no search has run there is nothing to load, and that counts as success.
bool frmPrice::readBack()
{
    return core::ReloadKeepingRow(ui->g1, 1, [this] { return !m_lastDef || run(*m_lastDef, m_lastRequest); });
}

bool frmPrice::DeleteRates()
{
    // The right as it stands at the press, before anything is asked.
    if (!m_canWrite || !core::CheckCmdRight(kRateModule, QStringLiteral("N"))) {
        if (!m_canWrite)
            core::ShowNoRight();
        return false;
    }
    if (!m_readBack.readyToWrite(ui::kDefaultTitle))
        return false;
    if (ui->g1->MaxRows() < 1 || ui->g1->ActiveRow() < 1)
        return false;
    // Each rate as the list shows it, checked before the question: one
    // another desk changed since is named and kept, one deleted since is
    // said; the others go.
    std::vector<int> rows;
    std::vector<core::ShownRow> shown;
    for (int row : chosenRows()) {
        const QString bh = listedNumber(ui->g1, row);
        if (bh.trimmed().isEmpty())
            continue;
        rows.push_back(row);
        shown.push_back(grid::ShownListRow(ui->g1, row, m_lastDef ? *m_lastDef : RateListDefinition(0),
                                           QStringLiteral("运价 %1").arg(bh.trimmed()), QStringLiteral("e_dj"), {QStringLiteral("bh")},
                                           {bh}));
        // A deleted rate keeps its row with yx at 0, so a missing row alone would not show that
        // another desk deleted it.
        shown.back().goneColumn = QStringLiteral("yx");
        shown.back().goneValue = QStringLiteral("0");
    }
    std::vector<core::PressResult> results =
        core::PressOnShownRows(QStringLiteral("删除"), shown, [&shown](size_t i) -> core::PressWork {
            // The work for entry i takes its number from shown[i] and copies it, so the inner
            // lambda does not depend on the vector.
            const QString bh = shown[i].keyValues.value(0);
            return core::RecordWork<clsE_DJ>([bh](clsE_DJ &rate) {
                rate.setValue(clsE_DJ::BHCol, bh);
                return rate.SoftDelete(core::login().userName);
            });
        }, [] { return ui::askYesNo(QStringLiteral("删除当前运价数据？"), ui::kDefaultTitle, ui::Icon::Question); });
    // No chosen row had a number; the front() calls below need at least one entry.
    if (shown.empty())
        return false;
    // One rate that was not deleted is enough to make the call return false and the box critical,
    // even when the others went.
    const bool ok = std::all_of(results.cbegin(), results.cend(), [](const core::PressResult &r) { return r.done(); });
    // Several rows: one box says what became of each.
    const QString summary = shown.size() > 1 ? core::PressSummary(QStringLiteral("删除"), shown, results) : QString();
    const QString saved = shown.size() > 1 ? QStringLiteral("所选运价的删除")
                                           : QStringLiteral("%1的删除").arg(shown.front().name);
    // A false return leaves the message to this method: none for a quiet result, the rate's own
    // reason for a single row, the summary for several.
    if (!core::EndPresses(m_readBack, results, saved, summary, ui::kDefaultTitle,
                          ok ? ui::Icon::Information : ui::Icon::Critical)) {
        if (!results.front().quiet()) {
            if (shown.size() == 1)
                priceError(results.front().message);
            else
                ui::showMessage(summary, ui::Icon::Critical, ui::kDefaultTitle);
        }
        return false;
    }
    return ok;
}

void frmPrice::ExportList()
{
    if (!ui->cmdExport->isEnabled())
        return;
    grid::ExportSpreadToExcel(ui->g1);
}

void frmPrice::OpenRatios()
{
    frmJGBL w(this);
    ui::runModal(w);
}

// The caller owns the window through the pointer although it has this dialog as Qt parent; when
// destroyed first, it takes itself off the parent's children.
std::unique_ptr<FrmQTFYSZ> frmPrice::otherCharges()
{
    auto w = std::make_unique<FrmQTFYSZ>(this);
    w->SYX = -1;
    w->Data_Load();
    return w;
}

void frmPrice::OpenOtherCharges()
{
    const auto w = otherCharges();
    ui::runModal(*w);
}

void frmPrice::OpenLayout()
{
    // Cleared first, because a code found after the dialog is the sign to reload the list; one
    // left from an earlier lookup would reload it for nothing.
    core::editPicked().code.clear();
    listsettings::FrmListSet w(this);
    w.mObjectName = kPriceLayout;
    ui::runModal(w);
    if (!core::picked().code.isEmpty())
        Refresh();
}

// Enter on the grid does what a double click does. Returning true ends the key press here; passed
// on, it could reach the dialog, where Enter clicks a default button.
bool frmPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->g1 && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && ui->cmdModify->isEnabled()) {
            ModifyRate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vt::rates
