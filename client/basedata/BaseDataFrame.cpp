/*
 * Runs the shared parts of the base data windows: a toolbar that turns clicks into keys, and a
 * grid bound to a list of records. The grid reads its rows with a SQL statement, keeps beside each
 * stored row a copy of it as last read or written, and marks edited rows dirty. Leaving a dirty
 * row writes it; the save command writes the pending rows together and reads the list back.
 * Rights, column checks and the window's hook come before a write. While m_filling is set, signals
 * raised by the program's own grid changes are ignored. A close guard asks about unsaved rows.
 */
#include "client/basedata/BaseDataFrame.h"

#include <QScopedValueRollback>

#include "client/core/Rights.h"
#include "client/core/UnsavedWork.h"

#include "client/core/ErrorReport.h"

#include "client/core/DataErrorView.h"
#include "client/core/DbRoutines.h"
#include "client/core/LoginSession.h"
#include "client/grid/GridExport.h"
#include "client/grid/GridLayout.h"
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QKeyEvent>
#include <QPointer>
#include <QItemSelectionModel>
#include <algorithm>

namespace vt::basedata {

namespace {

// The strings are read as bytes: the key as Latin-1, caption and tip as UTF-8. The key becomes the
// action's object name and is what ButtonClick carries.
struct FrameButton {
    const char *key;
    const char *caption; // nullptr for a separator
    const char *tip;
};

// Table order is toolbar order, and it also settles who gets a letter that two captions share, as
// tQuit and tQuit1 do with X.
const FrameButton kFrameButtons[] = {
    {"List", "显示(L)", "显示命令"}, {"line1", nullptr, nullptr},
    {"tFind", "查询(&S)", "查询"},   {"line2", nullptr, nullptr},
    {"YNew", "添加(A)", "添加"},     {"tDrop", "删除(D)", "删除"},
    {"tModify", "修改(M)", "修改"},  {"CmdOk", "保存(O)", "保存"},
    {"line3", nullptr, nullptr},     {"tExp", "导出(&E)", "导出"},
    {"line4", nullptr, nullptr},     {"tHelp", "帮助(&H)", "帮助"},
    {"tQuit", "关闭(&X)", "关闭"},   {"line5", nullptr, nullptr},
    {"tQuit1", "退出(&X)", "退出"},
};

} // namespace

// Builds the whole table at once; a window later narrows it with showOnly. Separators get their
// key as object name too, so they can be shown or hidden like buttons.
BaseDataToolbar::BaseDataToolbar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    for (const FrameButton &b : kFrameButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = b.caption ? addAction(QString::fromUtf8(b.caption)) : addSeparator();
        a->setObjectName(key);
        if (b.caption) {
            a->setToolTip(QString::fromUtf8(b.tip));
            // The key is captured by value, since the loop's variable is gone by the time a click
            // arrives.
            connect(a, &QAction::triggered, this, [this, key] { emit ButtonClick(key); });
        }
    }
    assignLetters();
}

// Gives Alt+letter to the first visible button whose caption ends in that letter and clears it on
// the others, because Qt treats a shortcut held by two actions as ambiguous and triggers neither.
// With both quit buttons visible tQuit takes Alt+X; with tQuit hidden it passes to tQuit1. It must
// therefore run again after visibility changes.
void BaseDataToolbar::assignLetters()
{
    // Matches a capital in brackets at the very end of the caption, with or without the ampersand:
    // "显示(L)" gives L, "查询(&S)" gives S.
    static const QRegularExpression letterOf(QStringLiteral("\\(&?([A-Z])\\)$"));
    QSet<QChar> taken;
    for (QAction *a : actions()) {
        if (a->isSeparator())
            continue;
        const QRegularExpressionMatch m = letterOf.match(a->text());
        const QChar letter = m.hasMatch() ? m.captured(1).at(0) : QChar();
        if (letter.isNull() || !a->isVisible() || taken.contains(letter)) {
            a->setShortcut(QKeySequence());
            continue;
        }
        taken.insert(letter);
        // The letter's distance from A is added to Key_A: for S that is 18, which gives Key_S.
        a->setShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_A + (letter.unicode() - u'A')))));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setAutoRepeat(false);
    }
}

// Separators are found by their key as well; an unknown key gives nullptr.
QAction *BaseDataToolbar::button(const QString &key) const
{
    for (QAction *a : actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Whatever is not listed disappears, separators included, so a caller that wants a dividing line
// must name it, such as "line1".
void BaseDataToolbar::showOnly(const QStringList &keys)
{
    for (QAction *a : actions())
        a->setVisible(keys.contains(a->objectName()));
    assignLetters();
}

// Asks the actions, not the widgets, so the answer holds before the toolbar is on screen. Visible
// separators are in the list.
QStringList BaseDataToolbar::visibleKeys() const
{
    QStringList keys;
    for (QAction *a : actions())
        if (a->isVisible())
            keys << a->objectName();
    return keys;
}

// Raises the same signal as a real click, for any key in the table, whether or not its button is
// visible. An unknown key does nothing.
void BaseDataToolbar::click(const QString &key)
{
    if (button(key))
        emit ButtonClick(key);
}

// Answers the keys whose handling is the same in different windows; other keys, tQuit among them,
// pass through unanswered and are left to the window's own connection. The window is the
// connection's context, so the handler ends with it. The grids are captured as plain pointers and
// must live as long as clicks can arrive.
void AnswerCommonButtons(BaseDataToolbar *bar, QWidget *window, const QList<BoundGrid *> &lists,
                         const QString &purpose)
{
    QObject::connect(bar, &BaseDataToolbar::ButtonClick, window, [window, lists, purpose](const QString &key) {
        if (key == u"List") {
            // Stops at the first grid that could not save or read, so the later grids are neither
            // written nor reread.
            for (BoundGrid *list : lists)
                if (!list->saveAndReadBack())
                    return;
        } else if (key == u"tExp") {
            if (lists.isEmpty())
                return;
            // With several grids the one holding the focus is exported; if none has it, the first
            // one is.
            BoundGrid *chosen = lists.first();
            for (BoundGrid *list : lists)
                if (list->grid()->hasFocus())
                    chosen = list;
            grid::ExportSpreadToExcel(chosen->grid(), QString(), window->windowTitle());
        } else if (key == u"tHelp") {
            ui::showMessage(purpose, ui::Icon::Information, window->windowTitle());
        } else if (key == u"tQuit1") {
            // Goes through the window's close event, so a guard for unsaved rows still gets to
            // ask.
            window->close();
        }
    });
}

// An empty text shows no box, so callers may pass an error message without testing it first.
void ShowBaseDataError(const QString &text)
{
    if (!text.isEmpty())
        ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle);
}

void ReportRecordFailure(const core::Record &record) { core::ShowRecordError(record, ui::Icon::Critical, ui::kDefaultTitle); }

void ShowRowGone(bool deleting)
{
    ui::showMessage(deleting ? QStringLiteral("该记录已不存在（可能已被其他用户删除），没有删除任何资料。")
                             : QStringLiteral("该记录已不存在（可能已被其他用户删除），没有保存任何修改。"),
                    ui::Icon::Warning, ui::kDefaultTitle);
}

namespace {

// The record's column of a field when it holds a number (not a flag shown
// as a check or a word), else null.
const core::TableDef::Column *numberColumn(const core::Record &rec, const QString &field)
{
    // A grid column whose field is not in the record's table has no number type, hence null.
    const int i = rec.table().indexOf(field);
    if (i < 0)
        return nullptr;
    const core::TableDef::Column &c = rec.table().columns[size_t(i)];
    return core::isNumberType(c.type) && c.type != core::ColumnType::Bit ? &c : nullptr;
}

// A stored number as it was typed: "110.0000" shows as 110.
QString plainNumber(const QString &stored)
{
    const QByteArray utf8 = stored.toUtf8();
    QByteArray scratch;
    return QString::fromUtf8(spread::PlainNumberText(utf8, scratch));
}

} // namespace

// Takes the record kind, which makes and copies the records, and connects the grid's signals. The
// grid itself is not owned here. Rows are selected whole and one at a time, because writing is
// tied to leaving the current row.
BoundGrid::BoundGrid(spread::SpreadGrid *grid, RecordKind kind, QString layoutName, QObject *parent)
    : QObject(parent), m_grid(grid), m_kind(std::move(kind)), m_layoutName(std::move(layoutName))
{
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Model rows count from 0 and the grid's from 1, so model row 4 is passed on as 5,
                // and an invalid index becomes 0 for "no row".
                onCurrentChanged(current.isValid() ? current.row() + 1 : 0,
                                 previous.isValid() ? previous.row() + 1 : 0);
            });
    connect(m_grid, &spread::SpreadGrid::Change, this, [this](int col, int row) {
        if (!m_filling)
            editCell(row, m_grid->DataField(col), m_grid->GetText(col, row));
    });
    connect(m_grid, &spread::SpreadGrid::HeaderClick, this, &BoundGrid::sortByColumn);
    connect(m_grid, &spread::SpreadGrid::ColWidthChange, this, [this](int col) {
        if (!m_filling)
            vt::grid::SaveColumnWidth(m_grid, col, m_layoutName);
    });
}

BoundGrid::~BoundGrid() = default;

// The columns given here build the grid when the layout set up under m_layoutName yields none.
// Their locked flags count in both cases.
void BoundGrid::setColumns(const std::vector<Column> &columns)
{
    m_columns = columns;
    layoutColumns();
}

// The field then shows the function's result instead of the stored value. Such a column is also
// locked, since its text could not be taken back as the value. Field names are kept in lower case
// to make the lookup independent of case.
void BoundGrid::setDisplay(const QString &field, std::function<QString(const QString &)> display)
{
    m_display.insert(field.toLower(), std::move(display));
    layoutColumns();
}

// Rebuilds the columns while the records in m_rows stay untouched, so typed and unsaved values
// survive and are shown again at the end. The order matters: rows out, columns set up, cell types
// chosen, rows back in, texts, and last the locks.
void BoundGrid::layoutColumns()
{
    m_filling = true;
    m_grid->setMaxRows(0);
    vt::grid::SetupSpreadColumns(m_layoutName, m_grid, 0, true, true);
    // No column came from the layout setup, so the window's own columns are used. Row 0 is the
    // header.
    if (m_grid->MaxCols() == 0) {
        m_grid->setMaxCols(int(m_columns.size()));
        for (int c = 1; c <= int(m_columns.size()); ++c) {
            const Column &col = m_columns[size_t(c - 1)];
            m_grid->SetText(c, 0, col.caption);
            m_grid->setDataField(c, col.field);
            m_grid->setColWidth(c, col.width);
        }
    }
    // An empty record made just to read its table's column types; it is dropped on return.
    const std::unique_ptr<core::Record> sample = m_kind.make();
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const QString field = m_grid->DataField(c);
        // Numbers are numbers: typed, shown and exported as such.
        const core::TableDef::Column *column = numberColumn(*sample, field);
        // A plain edit column over a number becomes a number cell. One with a display function
        // keeps its text, and a cell type already set to something else is left alone.
        if (column && !m_display.contains(field.toLower()) && m_grid->colCellType(c) == spread::CellType::Edit)
            m_grid->setColCellType(c, core::isWholeNumberType(column->type) ? spread::CellType::Integer : spread::CellType::Float);
    }
    m_grid->setMaxRows(int(m_rows.size()));
    m_filling = false;
    for (int r = 1; r <= rowCount(); ++r)
        showRow(r);
    applyEditRights();
}

// Tells whether a column is closed whatever the user's rights: it shows a converted text, or the
// window declared it locked.
bool BoundGrid::lockedByLayout(int col) const
{
    const QString field = m_grid->DataField(col);
    if (m_display.contains(field.toLower()))
        return true;
    for (const Column &c : m_columns)
        if (c.locked && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The letters, if given, replace the separate ones for adding, changing and deleting (N, M, D). An
// empty module means that no stored row may be written or deleted.
void BoundGrid::setRightsModule(const QString &module, const QString &allLetters)
{
    m_rightsModule = module;
    m_rightsLetters = allLetters;
    applyEditRights();
}

// Sets the locks by column, which decides for stored rows. Without the right to change, the new
// rows are then handled cell by cell, so that a user who may add but not change can still type
// into a row just added.
void BoundGrid::applyEditRights()
{
    const bool mayChange = mayWrite(false, false);
    for (int c = 1; c <= m_grid->MaxCols(); ++c)
        m_grid->setColLocked(c, lockedByLayout(c) || !mayChange);
    if (!mayChange)
        for (int r = 1; r <= rowCount(); ++r)
            if (isNewRow(r))
                lockRowByRights(r);
}

// Also called after a write, when a new row has become a stored one and has to take the locks of
// stored rows.
void BoundGrid::lockRowByRights(int row)
{
    // A cell's own lock stands over its column's: a new row is open to the
    // user who added it, a stored one follows the columns.
    const bool open = isNewRow(row) || mayWrite(false, false);
    for (int c = 1; c <= m_grid->MaxCols(); ++c)
        if (!lockedByLayout(c))
            m_grid->setCellLocked(c, row, !open);
}

// Just remembers the statement; nothing is read until refresh or reread.
void BoundGrid::setRecordSource(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
}

// Rows already shown stay. With no statement refresh succeeds without reading, and the list keeps
// what it has.
void BoundGrid::clearRecordSource()
{
    m_sql.clear();
    m_params.clear();
}

// The helper is not owned and must outlive its use here. The row word names the kind of row in its
// messages.
void BoundGrid::endWritesOn(core::SavedReadBack *stored, const QString &rowWord)
{
    m_stored = stored;
    m_rowWord = rowWord;
}

// For a grid with no helper from its window: creates one that reads this grid again through
// reread, and keeps it for the grid's lifetime.
void BoundGrid::readBackOwnWrites(const QString &rowWord)
{
    m_ownReadBack = std::make_unique<core::SavedReadBack>([this] { return reread(); });
    endWritesOn(m_ownReadBack.get(), rowWord);
    // Rows of its table the desk writes elsewhere are read again.
    m_ownReadBack->follow(m_grid, {{m_kind.make()->table().name}});
}

// Reads the list again unless typed rows would be lost; with pending rows it leaves everything as
// it is and still reports success.
bool BoundGrid::reread()
{
    if (hasPending())
        return true;
    // A read-back that failed after a stored write, or an outcome not yet
    // known, is settled through the window's end of save: one box says it.
    // The read-back itself comes here again: it reads.
    if (m_stored && m_stored->pending() && !m_settling) {
        // readyToWrite can call back into reread. With m_settling set that inner call skips this
        // branch and goes on to refresh, instead of circling between the two.
        const QScopedValueRollback settling(m_settling, true);
        m_stored->readyToWrite();
        return !m_stored->pending();
    }
    if (!refresh()) {
        ShowBaseDataError(m_error);
        return false;
    }
    return true;
}

// Writes what is pending, then shows what is stored. Without a record source there is nothing to
// do, which counts as success. With a helper the read-back runs through it; otherwise reread does
// it directly.
bool BoundGrid::saveAndReadBack()
{
    if (!hasRecordSource())
        return true;
    if (hasPending()) {
        if (!writePending())
            return false; // refused or held, said
        if (m_stored)
            return m_stored->afterWrite(QStringLiteral("%1的修改").arg(m_rowWord));
    }
    return reread();
}

// Deletes a row and then brings the list up to date. True means the row was deleted, even if the
// list could not be read afterwards.
bool BoundGrid::deleteAndReadBack(int row, const std::function<bool(core::Record &)> &remover, const QString &done,
                                  const QString &title)
{
    // The right is asked here although deleteRow asks again: a plain refusal must end before the
    // branch below, which treats a failed deletion as one whose outcome may be unknown.
    const core::Record *rec = record(row);
    if (!rec || !mayDeleteRow(row))
        return false;
    // The key is collected before the deletion, because deleteRow destroys the record it is read
    // from. Several key parts are joined with a space.
    QStringList key;
    for (int k : rec->table().keys)
        key << rec->value(k).trimmed();
    const QString saved = QStringLiteral("删除%1 %2 ").arg(m_rowWord, key.join(QLatin1Char(' ')));
    if (!deleteRow(row, remover)) {
        if (m_stored)
            m_stored->heldUnknown(saved);
        return false;
    }
    // Without a helper the deletion stands even when the refresh fails, so the error is shown and
    // the result stays true.
    if (!m_stored) {
        if (!done.isEmpty())
            ui::showMessage(done, ui::Icon::Information, title);
        if (!refresh())
            ShowBaseDataError(m_error);
        return true;
    }
    if (done.isEmpty())
        m_stored->afterWrite(saved, title);
    else
        m_stored->afterSave(done, saved, ui::Icon::Information, title);
    return true;
}

// Offers a failed write to the helper as one whose outcome may be unknown. True tells the caller
// that the helper has taken it over and no error of its own is due; without a helper the answer is
// false.
bool BoundGrid::heldUnknown(const std::vector<int> &rows)
{
    if (!m_stored)
        return false;
    // Records are remembered by address, not by row number: sorting moves rows, but a record keeps
    // its address when its row moves.
    std::vector<const core::Record *> written;
    QStringList names;
    for (int r : rows) {
        const core::Record *rec = record(r);
        if (!rec)
            continue;
        written.push_back(rec);
        QStringList key;
        for (int k : rec->table().keys)
            key << rec->value(k).trimmed();
        names << key.join(QLatin1Char(' '));
    }
    // Once the server says they are stored, the rows are as written: the
    // read-back that follows shows them, and no later press writes them again.
    const auto takeAsStored = [this, written, filled = m_fills] {
        // A refresh since then has destroyed these records, and new ones may sit at the same
        // addresses. The fill counter reveals this and the rows are left alone.
        if (m_fills != filled)
            return;
        for (Row &row : m_rows) {
            if (std::find(written.begin(), written.end(), row.rec.get()) == written.end())
                continue;
            // With a copy in old the row no longer counts as new, so a later edit is written as a
            // change, not as a second insert.
            row.old = m_kind.copy(*row.rec);
            row.dirty = false;
        }
    };
    return m_stored->outcomeUnknown(QStringLiteral("%1 %2").arg(m_rowWord, names.join(QStringLiteral("、"))), takeAsStored);
}

// Reads the list from the database. On failure it returns false with the reason in m_error, shows
// no message itself and leaves the present rows standing.
bool BoundGrid::refresh()
{
    m_error.clear();
    // A read never writes (a search, another filter): rows the clerk typed
    // and did not save stay as typed until he saves or cancels them.
    if (hasPending()) {
        m_error = QStringLiteral("系统提示：有部分数据修改后未保存，请先保存或取消修改。");
        return false;
    }
    if (m_sql.isEmpty())
        return true;
    if (!core::IsConnected()) {
        m_error = QStringLiteral("数据库连接未打开");
        return false;
    }
    auto rs = core::Db().query(m_sql, m_params);
    if (!rs) {
        m_error = core::Db().lastError().message;
        return false;
    }
    // The rows are built aside and swapped in when complete, so the grid's records are not
    // replaced piece by piece.
    std::vector<Row> rows;
    rows.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        Row row;
        row.rec = m_kind.make();
        row.rec->Db2Obj(*rs);
        listen(*row.rec);
        // The copy marks the row as stored and keeps the values that a later write is compared
        // with.
        row.old = m_kind.copy(*row.rec);
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    // Tells an outcome that arrives late that its records are gone; see heldUnknown.
    ++m_fills;
    // The order the user chose by a header click outlives a new read.
    applySort();
    fillGrid();
    if (!m_rows.empty())
        setCurrentRow(1);
    return true;
}

// Has the record's data errors shown with the grid's header text of the column. Without a matching
// column the name returned is empty. New and loaded records both pass through here.
void BoundGrid::listen(core::Record &rec)
{
    // A refused value is named by the grid's caption of its column.
    core::ShowDataErrors(rec, [](const QString &) -> QWidget * { return nullptr; }, QString(),
                         [grid = m_grid](const QString &column) {
                             for (int c = 1; c <= grid->MaxCols(); ++c)
                                 if (grid->DataField(c).compare(column, Qt::CaseInsensitive) == 0)
                                     return grid->headerText(c, 0).trimmed();
                             return QString();
                         });
}

namespace {

// A record's message with each column the grid shows named by the grid's
// caption of it rather than the record's own.
QString asCaptioned(const spread::SpreadGrid *grid, const core::Record &rec, QString message)
{
    // Longer captions first: one may hold another ("代码说明", "代码").
    std::vector<std::pair<QString, QString>> names;
    // Collects just the pairs that need renaming: the column is in the record's table, both
    // captions are filled and they differ.
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        const int i = rec.table().indexOf(grid->DataField(c));
        const QString label = grid->headerText(c, 0).trimmed();
        if (i < 0 || label.isEmpty())
            continue;
        const QString &caption = rec.table().columns[size_t(i)].caption;
        if (!caption.isEmpty() && caption != label)
            names.emplace_back(caption, label);
    }
    std::sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    // Each caption once, so that a label holding another caption stays whole.
    QList<std::pair<qsizetype, qsizetype>> taken; // spans already renamed
    // With "代码说明" renamed "客户代码说明" and "代码" renamed "编号", the message "代码说明为空" first becomes
    // "客户代码说明为空" and characters 0 to 5 are marked as taken. The search for "代码" then hits at 2,
    // inside that span, and leaves it alone.
    for (const auto &[caption, label] : names) {
        for (qsizetype at = message.indexOf(caption); at >= 0; at = message.indexOf(caption, at + 1)) {
            bool inside = false;
            // Two spans overlap when each begins before the other ends.
            for (const auto &[from, length] : taken)
                inside = inside || (at < from + length && at + caption.size() > from);
            if (inside)
                continue;
            message.replace(at, caption.size(), label);
            // Renamed spans further right move by the difference in length, which is negative for
            // a shorter label. A caption of 2 and a label of 4 shift them by 2.
            const qsizetype grew = label.size() - caption.size();
            for (auto &[from, length] : taken)
                if (from > at)
                    from += grew;
            taken.append({at, label.size()});
            // Together with the loop's own step this resumes the search just behind the label.
            at += label.size() - 1;
        }
    }
    return message;
}

} // namespace

// Puts m_rows into the grid afresh, after a read or a sort.
void BoundGrid::fillGrid()
{
    m_filling = true;
    m_grid->setMaxRows(0);
    m_grid->setMaxRows(int(m_rows.size()));
    // The remembered row number belonged to the old order. Kept, it could make the next move write
    // a different row as the one just left.
    m_lastRow = 0;
    m_filling = false;
    for (int r = 1; r <= rowCount(); ++r)
        showRow(r);
    applyEditRights();
    if (m_ownReadBack)
        m_ownReadBack->showsStored();
}

// Copies a record's values into the grid's cells. A display function goes before the number form,
// and the earlier m_filling is restored instead of cleared, so a call made during a fill does not
// end it.
void BoundGrid::showRow(int row)
{
    core::Record *rec = record(row);
    if (!rec)
        return;
    const bool filling = m_filling;
    m_filling = true;
    for (int c = 1; c <= m_grid->MaxCols(); ++c) {
        const QString field = m_grid->DataField(c);
        QString v = rec->value(field);
        const auto d = m_display.constFind(field.toLower());
        if (d != m_display.cend())
            v = (*d)(v);
        else if (numberColumn(*rec, field))
            v = plainNumber(v);
        m_grid->SetText(c, row, v);
    }
    m_filling = filling;
}

// Gives 0 when the active row lies outside the records, so callers can use 0 for no row.
int BoundGrid::currentRow() const
{
    const int r = m_grid->ActiveRow();
    return r >= 1 && r <= rowCount() ? r : 0;
}

// Moving the active cell can write the row being left, through onCurrentChanged. The column stays
// where it was, at least 1. A row number out of range is ignored.
void BoundGrid::setCurrentRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    const int col = std::max(1, m_grid->ActiveCol());
    m_grid->setActiveCell(col, row);
}

// Rows count from 1, the vector from 0. Outside the range the result is null. The pointer belongs
// to the list and ends with a refresh or the row's deletion.
core::Record *BoundGrid::record(int row) const
{
    return row >= 1 && row <= rowCount() ? m_rows[size_t(row - 1)].rec.get() : nullptr;
}

QString BoundGrid::text(int row, const QString &field) const
{
    const core::Record *rec = record(row);
    return rec ? rec->value(field) : QString();
}

// A row is new as long as it has no stored copy.
bool BoundGrid::isNewRow(int row) const { return record(row) && !m_rows[size_t(row - 1)].old; }
bool BoundGrid::isDirty(int row) const { return record(row) && m_rows[size_t(row - 1)].dirty; }

bool BoundGrid::hasPending() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.dirty; });
}

// Appends a new row, fills in the given values and makes it current. The result is its number, or
// 0 when the user may not add.
int BoundGrid::addRow(const QHash<QString, QString> &values)
{
    // Refused at the press: nothing is typed into a row that could never be written.
    if (!mayWrite(true))
        return 0;
    Row row;
    row.rec = m_kind.make();
    listen(*row.rec);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.rec->setValue(it.key(), it.value());
    // Dirty from the start: even a row nobody has typed into counts as pending and is tried at the
    // next save.
    row.dirty = true;
    m_rows.push_back(std::move(row));
    const int r = rowCount();
    m_filling = true;
    m_grid->setMaxRows(r);
    m_filling = false;
    showRow(r);
    lockRowByRights(r);
    // Comes last, when the row has its text and locks, since this move can write the row the user
    // was on.
    setCurrentRow(r);
    return r;
}

// Takes a typed text into the record, where the column's rules may refuse or reshape it. The
// database is not touched here; that happens when the row is left or saved.
bool BoundGrid::editCell(int row, const QString &field, const QString &text)
{
    core::Record *rec = record(row);
    if (!rec || rec->table().indexOf(field) < 0)
        return false;
    const QString before = rec->value(field);
    rec->bDirty = false;
    const bool ok = rec->setValue(field, text);
    // The values are compared after the record has taken the text, so retyping the same value does
    // not make the row dirty.
    if (ok && rec->value(field) != before)
        m_rows[size_t(row - 1)].dirty = true;
    showRow(row); // the stored form, or the old value after a refusal
    return ok;
}

// Sets the columns to their own values, which runs the checks of setValue on them, and stops at
// the first refusal.
bool BoundGrid::checkRow(core::Record &rec)
{
    // Values never typed (a new row's empty cells) meet the column checks here.
    const core::TableDef &def = rec.table();
    for (int i = 0; i < int(def.columns.size()); ++i) {
        const auto &c = def.columns[size_t(i)];
        if (c.has(core::Identity) || c.has(core::NotLoaded))
            continue;
        // Key columns are checked even when hidden. Others count when the grid has them in a
        // visible column, so the user is not held up by a value he cannot see or correct.
        bool shown = c.has(core::Key);
        for (int col = 1; col <= m_grid->MaxCols() && !shown; ++col)
            shown = m_grid->DataField(col).compare(c.name, Qt::CaseInsensitive) == 0 && !m_grid->ColHidden(col);
        if (!shown)
            continue;
        rec.bDirty = false;
        if (!rec.setValue(i, rec.value(i)))
            return false;
    }
    return true;
}

// Answers 1 for a row with this key, 0 for none and -1 when the database could not say. The three
// must be kept apart, since a failed query is no proof that the key is free.
int BoundGrid::keyExists(const core::Record &rec)
{
    const core::TableDef &def = rec.table();
    // A table without a key has nothing to compare, so no row is reported as existing.
    if (def.keys.empty())
        return 0;
    // Two keys A and B give "A = ? AND B = ?"; the values travel as parameters in the same order.
    QStringList conditions;
    QVariantList params;
    for (int k : def.keys) {
        conditions << def.columns[size_t(k)].name + QStringLiteral(" = ?");
        params << rec.value(k);
    }
    const QVariant n = core::Db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                             .arg(def.name, conditions.join(QStringLiteral(" AND "))),
                                         params);
    if (!n.isValid())
        return -1;
    return n.toLongLong() > 0 ? 1 : 0;
}

// Writes one row without asking rights or checking values, which writeRow and writePending have
// done before. It shows its own error on failure. On success the row counts as stored at once,
// even inside a transaction, so writePending must undo that after a rollback.
bool BoundGrid::writeRowUnchecked(int row)
{
    Row &r = m_rows[size_t(row - 1)];
    bool ok;
    if (!r.old) {
        const int exists = keyExists(*r.rec);
        if (exists < 0) {
            // Writing without knowing could overwrite a row.
            ShowBaseDataError(core::Db().lastError().message);
            return false;
        }
        if (exists > 0) {
            QStringList key;
            for (int k : r.rec->table().keys)
                key << r.rec->value(k);
            ui::showMessage(QStringLiteral("“%1”已存在，不能重复添加！").arg(key.join(QLatin1Char(' '))),
                            ui::Icon::Warning, ui::kDefaultTitle);
            return false;
        }
        ok = r.rec->ObjToDb(*r.rec);
    } else {
        // A change of a row deleted meanwhile would write it back as new.
        const int exists = r.old->table().keys.empty() ? 1 : keyExists(*r.old);
        if (exists <= 0) {
            if (exists < 0)
                ShowBaseDataError(core::Db().lastError().message);
            else
                ShowRowGone(false);
            return false;
        }
        ok = r.old->ObjToDb(*r.rec, r.old.get());
    }
    if (!ok) {
        // If the helper holds the write as unknown, an error box here would claim a failure that
        // is not certain.
        if (heldUnknown({row}))
            return false;
        db::DbError said = r.rec->lastError();
        said.message = asCaptioned(m_grid, *r.rec, said.message);
        core::ShowError(said, ui::Icon::Critical, ui::kDefaultTitle);
        return false;
    }
    r.old = m_kind.copy(*r.rec);
    r.dirty = false;
    lockRowByRights(row);
    return true;
}

// Decides by the module's rights whether a new or a stored row may be written. With show the
// refusal is told to the user; without it the question is silent, as needed when setting locks.
bool BoundGrid::mayWrite(bool newRow, bool show) const
{
    if (m_rightsModule.isEmpty()) {
        if (show)
            core::ShowNoRight();
        return false;
    }
    // The window's own letters win; otherwise N is for a new row and M for a stored one.
    const QString letters = !m_rightsLetters.isEmpty() ? m_rightsLetters : newRow ? QStringLiteral("N") : QStringLiteral("M");
    return show ? core::CheckCmdRight(m_rightsModule, letters) : core::HasCmdRight(m_rightsModule, letters);
}

// Asks silently for the pending rows, new and changed ones by their own letters; one that may not
// be written makes the answer false.
bool BoundGrid::mayWritePending() const
{
    for (const Row &r : m_rows)
        if (r.dirty && !mayWrite(!r.old, false))
            return false;
    return true;
}

// Writes one row if it is dirty; a clean or absent row counts as success. Rights come first, then
// the state of earlier writes, the column checks, the window's beforeWrite hook and the write.
// After a refusal the row stays dirty with what was typed.
bool BoundGrid::writeRow(int row)
{
    core::Record *rec = record(row);
    if (!rec || !m_rows[size_t(row - 1)].dirty)
        return true;
    if (!mayWrite(!m_rows[size_t(row - 1)].old) || !readyToWrite())
        return false;
    if (!checkRow(*rec) || (beforeWrite && !beforeWrite(*rec, m_rows[size_t(row - 1)].old.get())))
        return false;
    if (!writeRowUnchecked(row))
        return false;
    // The stored values are read and shown before rowWritten goes out, so its receivers meet the
    // row as the database has it.
    readStoredRow(row);
    showRow(row);
    emit rowWritten(row);
    return true;
}

void BoundGrid::readStoredRow(int row)
{
    // The row as stored: another desk's columns beside this write are what
    // the grid shows and what the row's next write is checked against. A
    // row that cannot be read now stays as written.
    Row &r = m_rows[size_t(row - 1)];
    if (!r.rec->table().keys.empty() && r.rec->ReadStored())
        r.old = m_kind.copy(*r.rec);
}

// Writes the pending rows as one set: either they are all stored or none is. A single row needs no
// transaction of its own here and goes through writeRow.
bool BoundGrid::writePending()
{
    std::vector<int> pending;
    for (int r = 1; r <= rowCount(); ++r)
        if (m_rows[size_t(r - 1)].dirty)
            pending.push_back(r);
    if (pending.empty())
        return true;
    if (pending.size() == 1)
        return writeRow(pending.front());
    // Adding and changing can need different rights, so each kind present is asked about once
    // instead of row by row.
    bool anyNew = false, anyChanged = false;
    for (int r : pending)
        (m_rows[size_t(r - 1)].old ? anyChanged : anyNew) = true;
    if ((anyNew && !mayWrite(true)) || (anyChanged && !mayWrite(false)) || !readyToWrite())
        return false;
    // The whole set is checked before the transaction opens, so a refused value in the last row
    // costs no rollback and no question is put to the user while it is open.
    for (int r : pending) {
        core::Record &rec = *m_rows[size_t(r - 1)].rec;
        if (!checkRow(rec) || (beforeWrite && !beforeWrite(rec, m_rows[size_t(r - 1)].old.get())))
            return false;
    }
    // Keeps the stored copies, null for new rows, because writeRowUnchecked replaces them row by
    // row.
    std::vector<std::unique_ptr<core::Record>> before;
    for (int r : pending) {
        const Row &row = m_rows[size_t(r - 1)];
        before.push_back(row.old ? m_kind.copy(*row.old) : nullptr);
    }
    if (!core::Db().begin()) {
        ShowBaseDataError(core::Db().lastError().message);
        return false;
    }
    bool ok = true;
    // The first failure ends the loop; writeRowUnchecked has dealt with its message.
    for (int r : pending)
        if (!(ok = writeRowUnchecked(r)))
            break;
    if (ok && core::Db().commit()) {
        // Reading back and the signals wait for the commit, so nobody is told of a row that a
        // rollback could still take away.
        for (int r : pending) {
            readStoredRow(r);
            showRow(r);
            emit rowWritten(r);
        }
        return true;
    }
    // Here ok is still true only if the rows went through and the commit did not. The error is
    // read before the rollback, which is a further call on the same connection.
    if (ok && !heldUnknown(pending)) // the commit failed
        ShowBaseDataError(core::Db().lastError().message);
    core::Db().rollback();
    // Nothing of the set was kept: every row is pending again as it was.
    for (size_t i = 0; i < pending.size(); ++i) {
        // If row 2 was changed and written and row 5 then failed, row 2 already has a new copy and
        // counts as clean. Both get their former copy back, and a row that was new is new again.
        Row &row = m_rows[size_t(pending[i] - 1)];
        row.old = std::move(before[i]);
        row.dirty = true;
    }
    return false;
}

// Checks whether a row may leave the list, and tells the user when the right is missing.
bool BoundGrid::mayDeleteRow(int row)
{
    if (!record(row))
        return false;
    // A row never written leaves the grid without any right.
    if (!m_rows[size_t(row - 1)].old)
        return true;
    if (m_rightsModule.isEmpty()) {
        core::ShowNoRight();
        return false;
    }
    // While a write's outcome or its read-back is pending the list may have
    // moved: nothing is deleted until it shows what is stored.
    return core::CheckCmdRight(m_rightsModule, m_rightsLetters.isEmpty() ? QStringLiteral("D") : m_rightsLetters)
           && readyToWrite();
}

// Removes a row from the list, and a stored one from the database first through the remover. If
// that fails the row stays.
bool BoundGrid::deleteRow(int row, const std::function<bool(core::Record &)> &remover)
{
    if (!mayDeleteRow(row))
        return false;
    Row &r = m_rows[size_t(row - 1)];
    // The remover gets the stored copy, so an edited but unsaved key cannot direct the deletion to
    // another row. For a new row it is not called.
    if (r.old && !remover(*r.old))
        return false;
    m_rows.erase(m_rows.begin() + (row - 1));
    // Removing the row moves the current one. Without the flag that move would count as leaving a
    // row and could write a neighbour, so the last row is set by hand instead.
    m_filling = true;
    m_grid->deleteRows(row, 1);
    m_lastRow = currentRow();
    m_filling = false;
    return true;
}

// Writes the row the user has just left. The result is not used: a refused row stays dirty and can
// be corrected, or saved later with the others.
void BoundGrid::onCurrentChanged(int current, int previous)
{
    if (m_filling)
        return;
    // After a refill there may be no previous row in the signal; the remembered one stands in, and
    // 0 means nothing was left.
    const int left = previous ? previous : m_lastRow;
    m_lastRow = current;
    if (left && left != current && left <= rowCount())
        writeRow(left);
}

// A first click on a header sorts upwards, a second on the same column downwards, a third upwards
// again. A column without a field does not sort.
void BoundGrid::sortByColumn(int col)
{
    const QString field = m_grid->DataField(col);
    if (field.isEmpty())
        return;
    if (!m_sortField.isEmpty() && m_sortField.compare(field, Qt::CaseInsensitive) == 0 && !m_sortDesc) {
        m_sortDesc = true;
    } else {
        m_sortField = field;
        m_sortDesc = false;
    }
    // The record is remembered, not its row number, because sorting changes the number but moves
    // the same record. The cursor returns to it afterwards.
    core::Record *current = currentRecord();
    applySort();
    fillGrid();
    for (int r = 1; r <= rowCount(); ++r)
        if (record(r) == current)
            setCurrentRow(r);
}

// Sorts the rows themselves, so row numbers and the grid must be brought in line afterwards with
// fillGrid. Without a chosen column the order stays as read.
void BoundGrid::applySort()
{
    if (m_sortField.isEmpty())
        return;
    const QString field = m_sortField;
    auto less = [&field](const Row &a, const Row &b) {
        const QString x = a.rec->value(field);
        const QString y = b.rec->value(field);
        // Two values that both read as numbers compare as numbers, so 9 comes before 10; as text
        // "10" would come first.
        const auto dx = Decimal::parse(x);
        const auto dy = Decimal::parse(y);
        if (dx && dy)
            return *dx < *dy;
        return x.compare(y) < 0;
    };
    // Downward order swaps the two arguments. Negating the result would call equal rows less than
    // each other, which a sort must not be given, while with the swap they keep their order.
    if (m_sortDesc)
        std::stable_sort(m_rows.begin(), m_rows.end(), [&less](const Row &a, const Row &b) { return less(b, a); });
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
}

namespace {

// Watches one window's events and lets it close when nothing is pending or the question about
// saving allows it. The window is its parent and deletes it.
class BaseDataCloseGuard : public QObject {
public:
    BaseDataCloseGuard(QWidget *window, const QList<BoundGrid *> &grids) : QObject(window)
    {
        // Kept as guarded pointers: a grid destroyed before the window turns null and is passed
        // over.
        for (BoundGrid *g : grids)
            m_grids << g;
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(parent());
        if (watched != window)
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            // Esc closes as the close box does, through the question.
            window->close();
            return true;
        }
        if (event->type() != QEvent::Close || mayClose())
            return false;
        // Ignoring the event keeps the window open, and returning true keeps it from the window's
        // own close handling.
        event->ignore();
        return true;
    }

private:
    // True at once when no grid has pending rows; otherwise the answer is that of the question to
    // the user.
    bool mayClose()
    {
        bool pending = false;
        for (const QPointer<BoundGrid> &g : std::as_const(m_grids))
            pending = pending || (g && g->hasPending());
        if (!pending)
            return true;
        // Who may not store every pending row is not asked.
        bool maySave = true;
        // One grid with a pending row the user may not write is enough to turn this off, since the
        // save would fail there.
        for (const QPointer<BoundGrid> &g : std::as_const(m_grids))
            maySave = maySave && (!g || !g->hasPending() || g->mayWritePending());
        return core::AskSaveOnLeave(QStringLiteral("系统提示：有部分数据修改后未保存，是否保存？"), [this] {
            // Grids are saved in turn up to the first that fails. Those before it are already
            // stored, as each grid writes its rows in its own step.
            for (const QPointer<BoundGrid> &g : std::as_const(m_grids))
                if (g && g->hasPending() && !g->writePending())
                    return false; // the refusal has been shown; the edits stay
            return true;
        }, maySave, QString(), ui::Icon::Warning);
    }

    QList<QPointer<BoundGrid>> m_grids;
};

} // namespace

// The guard needs no further handling by the caller: the window owns it. A null window is ignored.
void AskBeforeClosingWithPending(QWidget *window, const QList<BoundGrid *> &grids)
{
    if (window)
        new BaseDataCloseGuard(window, grids);
}

} // namespace vt::basedata
