/*
 * Reads, writes, finds, sorts, sums and colours cells of a SpreadGrid, fills one from SQL, and
 * lays out a data-bound QTableView from stored settings. Row 0 holds the column captions and data
 * rows count from 1. The grid's own text calls take the column first, while several functions here
 * take the row first. Functions that work by field name get the column from columnOfField, where 0
 * means not found. The summing functions read cell text through LeadingNumber, so formatted
 * amounts can be added up. Queries run on the Db() connection, and SortDescendingNext keeps the
 * sort direction between calls.
 */
#include "client/core/SpreadCellRoutines.h"

#include <algorithm>

#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QTableView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>

namespace vt::core {

using spread::CellType;

QString ReadSpreadCell(SpreadGrid *grid, int col, int row) { return grid->GetText(col, row); }

void WriteSpreadCell(SpreadGrid *grid, int col, int row, const QString &text) { grid->SetText(col, row, text); }

void SetCellForeColor(SpreadGrid *grid, int row, const QColor &color, int col)
{
    grid->setBlockForeColor(col, row, col, row, color);
}

void SetCellBackColor(SpreadGrid *grid, int row, const QColor &color, int col)
{
    grid->setBlockBackColor(col, row, col, row, color);
}

void DeleteSpreadRow(SpreadGrid *grid, int row)
{
    if (grid->Row() == 0 || grid->MaxRows() == 0)
        return;
    grid->setRow(row);
    grid->deleteRows(row, 1);
}

void DeleteActiveSpreadRow(SpreadGrid *grid)
{
    const int row = grid->ActiveRow();
    if (row == 0 || grid->MaxRows() == 0)
        return;
    grid->setRow(row);
    grid->deleteRows(row, 1);
}

// The result 0 stands for both an unknown field and a grid without rows. The unnamed int has no
// effect.
int FindSpreadColumnByDataField(SpreadGrid *grid, int, const QString &field)
{
    return grid->MaxRows() == 0 ? 0 : grid->columnOfField(field);
}

// Reads the connection's last error, so it belongs directly after the failed query.
static void reportFillError()
{
    ui::showMessage(QStringLiteral("错误发生在数据填充") + Db().lastError().message, ui::Icon::Warning,
                    QStringLiteral("提示"));
}

// A failed query and an empty result differ: a failure shows the message and leaves the grid as it
// was, while an empty result removes the rows.
void FillSpreadFromSql(const QString &sql, SpreadGrid *grid, const QVariantList &params)
{
    auto rs = Db().query(sql, params);
    if (!rs) {
        reportFillError();
        return;
    }
    if (rs->recordCount() == 0) {
        grid->setMaxRows(0);
        return;
    }
    grid->fillFromRecordset(*rs);
}

QString GetSpreadCellByField(SpreadGrid *grid, int row, const QString &field)
{
    if (grid->MaxRows() == 0)
        return QString();
    const int col = grid->columnOfField(field);
    return col == 0 ? QString() : grid->GetText(col, row);
}

// Does nothing when the grid has no rows or the field has no column.
void SetSpreadCellByField(SpreadGrid *grid, int row, const QString &field, const QString &text)
{
    if (grid->MaxRows() == 0)
        return;
    const int col = grid->columnOfField(field);
    if (col == 0)
        return;
    // A combo cell becomes a plain edit cell before the text goes in and stays one after the call.
    if (grid->cellType(col, row) == CellType::ComboBox)
        grid->setCellType(col, row, CellType::Edit);
    grid->SetText(col, row, text);
}

// Remembers the active row by its key text, not its number, because reload may reorder, add or
// drop rows. If the key is empty or gone afterwards, the active cell stays where reload left it.
void ReloadKeepingActiveRow(SpreadGrid *grid, const QString &keyField, const std::function<void()> &reload)
{
    const int was = grid->ActiveRow();
    // The key has to be read before reload replaces the rows. Only a row already loaded is asked,
    // so a list read by pages does not read on for this.
    const QString key = was > 0 && was <= grid->loadedRows() ? GetSpreadCellByField(grid, was, keyField) : QString();
    reload();
    if (key.isEmpty())
        return;
    // The old row number serves as the hint: when the row did not move, one comparison finds it.
    const int now = FindSpreadRowByField(grid, keyField, key, was);
    if (now > 0)
        grid->setActiveCell(std::max(1, grid->ActiveCol()), now);
}

// Returns -1 when the field or value is not found. A matching hint wins over later matches: with
// the value in rows 3 and 9, hint 3 gives 3, while a hint that misses gives 9.
int FindSpreadRowByField(SpreadGrid *grid, const QString &field, const QString &value, int hintRow)
{
    const int col = grid->loadedRows() == 0 ? 0 : grid->columnOfField(field);
    if (col == 0)
        return -1;
    // The last row that holds the value. The grid keeps its cells as UTF-8:
    // the value is compared in that form, from the end, without a text made
    // for every row (a job window asks this of a 100,000-row list at each open).
    const QByteArray utf8 = value.toUtf8();
    const bool exact = QString::fromUtf8(utf8) == value; // else a lone surrogate: compare as text
    const auto holds = [&](int r) {
        return exact ? grid->cellUtf8(col, r) == QByteArrayView(utf8) : grid->GetText(col, r) == value;
    };
    // The hint is a row held: a list read a page at a time reads on only
    // when the hint misses.
    if (hintRow >= 1 && hintRow <= grid->loadedRows() && holds(hintRow))
        return hintRow;
    for (int r = grid->MaxRows(); r >= 1; --r)
        if (holds(r))
            return r;
    return -1;
}

// Empties the data cells only; the rows themselves and the captions in row 0 stay.
void ClearSpreadCells(SpreadGrid *grid)
{
    for (int r = 1; r <= grid->MaxRows(); ++r)
        for (int c = 1; c <= grid->MaxCols(); ++c)
            grid->SetText(c, r, QString());
}

// Strips one leading sort arrow, so that repeated sorting does not pile up arrows in the caption.
static QString withoutArrow(const QString &t)
{
    return t.startsWith(u'↑') || t.startsWith(u'↓') ? t.mid(1) : t;
}

// Each valid call flips the direction for the next one, whichever column it sorts; a column out of
// range returns before the flip. Sorting starts at row 1 to keep the captions in place.
void SortSpreadByColumn(SpreadGrid *grid, int col, int)
{
    if (col <= 0 || col > grid->MaxCols())
        return;
    const bool ascending = !SortDescendingNext;
    SortDescendingNext = !SortDescendingNext;
    grid->sortRows(col, ascending, 1, grid->MaxRows());
    // Only one caption may carry an arrow: the sorted column gets a fresh one and the others lose
    // theirs. Captions without an arrow are not rewritten.
    for (int c = 1; c <= grid->MaxCols(); ++c) {
        const QString t = grid->GetText(c, 0);
        const QString plain = withoutArrow(t);
        if (c == col)
            grid->SetText(c, 0, (ascending ? QStringLiteral("↑") : QStringLiteral("↓")) + plain);
        else if (plain != t)
            grid->SetText(c, 0, plain);
    }
}

namespace {

// Lock and alignment of a data-bound view's columns.
class LayoutDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Both maps are keyed by the model's column, not the visual position, so the settings stay
    // with a column when its section is moved.
    QHash<int, bool> locked;
    QHash<int, Qt::Alignment> align;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Without an editor the cell cannot be edited in place. A column missing from the map
        // counts as unlocked.
        return locked.value(index.column()) ? nullptr : QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (align.contains(index.column()))
            option->displayAlignment = align.value(index.column()) | Qt::AlignVCenter;
    }
};

} // namespace

// Applies the layout rows stored for objectName under the empty userid, in showorder. When the
// query fails, has no rows, or the view has no model yet, the view keeps its present look; the
// model must therefore be set first.
void LoadGridModeToDataGrid(const QString &objectName, QTableView *view)
{
    auto rs = Db().query(QStringLiteral("SELECT fieldname, cname, ename, cename, horizontal, width, visible, locked "
                                        "FROM sys_gridmode WHERE objectname = ? AND userid = '' ORDER BY showorder"),
                         {objectName});
    QAbstractItemModel *model = view->model();
    if (!rs || rs->recordCount() == 0 || !model)
        return;
    auto *sqlModel = qobject_cast<QSqlQueryModel *>(model);
    // The view is the parent because setItemDelegate does not take ownership.
    auto *delegate = new LayoutDelegate(view);
    QHeaderView *header = view->horizontalHeader();
    const int cw = std::max(1, view->fontMetrics().averageCharWidth());
    QList<int> placed;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString field = rs->text(QStringLiteral("fieldname"));
        const int col = sqlModel ? sqlModel->record().indexOf(field) : -1;
        // Skips fields the query does not deliver. If a field is listed twice, its first row in
        // showorder counts.
        if (col < 0 || placed.contains(col))
            continue;
        // The count of columns placed so far is the next visual position. The current position is
        // looked up anew each time because earlier moves shift it: for columns 0, 1, 2 and layout
        // 2, 0, the first move gives 2, 0, 1, so column 0 is then found at position 1.
        header->moveSection(header->visualIndex(col), int(placed.size()));
        placed << col;
        const bool english = rs->value(QStringLiteral("cename")).toInt() == 1;
        model->setHeaderData(col, Qt::Horizontal, rs->text(english ? QStringLiteral("ename") : QStringLiteral("cname")));
        // The stored width counts average characters: 10 at 7 pixels each gives 70 pixels.
        view->setColumnWidth(col, qRound(rs->text(QStringLiteral("width")).toDouble() * cw));
        view->setColumnHidden(col, rs->value(QStringLiteral("visible")).toInt() == 0);
        const int h = rs->value(QStringLiteral("horizontal")).toInt();
        delegate->align.insert(col, h == 1 ? Qt::AlignRight : h == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        delegate->locked.insert(col, rs->value(QStringLiteral("locked")).toInt() != 0);
    }
    // Columns the layout did not place are hidden, not left at the end.
    for (int c = 0; c < model->columnCount(); ++c)
        if (!placed.contains(c))
            view->setColumnHidden(c, true);
    view->setItemDelegate(delegate);
}

// Row 0 and column 0 are in range, so captions can be read too. Outside the grid the result is an
// empty text.
QString GetSpreadCellText(SpreadGrid *grid, int row, int col)
{
    if (row < 0 || row > grid->MaxRows() || col < 0 || col > grid->MaxCols())
        return QString();
    return grid->GetText(col, row);
}

void SetSpreadCellText(SpreadGrid *grid, int row, int col, const QString &text)
{
    if (row < 0 || row > grid->MaxRows() || col < 0 || col > grid->MaxCols())
        return;
    grid->SetText(col, row, text);
}

// Paints the whole grid white first, which removes the previous highlight but also any other cell
// background. A negative row is taken as row 0.
void HighlightSpreadRow(SpreadGrid *grid, int row, int col)
{
    grid->setActiveCell(col, row);
    grid->setBlockBackColor(0, 0, grid->MaxCols(), grid->MaxRows(), Qt::white);
    grid->setBlockBackColor(0, std::max(row, 0), grid->MaxCols(), std::max(row, 0), kHighlightColor);
}

// The reset to white starts at row 1 and column 1, so other background colours of the data cells
// are lost while the caption row keeps its own.
void HighlightSpreadColumn(SpreadGrid *grid, int col, int row)
{
    grid->setActiveCell(col, row);
    grid->setBlockBackColor(1, 1, grid->MaxCols(), grid->MaxRows(), Qt::white);
    grid->setBlockBackColor(std::max(col, 0), 1, std::max(col, 0), grid->MaxRows(), kHighlightColor);
}

void SetCellComboFromSql(SpreadGrid *grid, int row, int col, const QString &sql, const QVariantList &params)
{
    grid->setCellType(col, row, CellType::ComboBox);
    QStringList items{QString()};
    // The list with just the empty choice is set before the query, so a failed query leaves a
    // usable combo without old entries.
    grid->setCellComboItems(col, row, items);
    auto rs = Db().query(sql, params);
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::Warning, ui::programTitle());
        return;
    }
    for (int r = 0; r < rs->recordCount(); ++r)
        items << SpreadGrid::valueText(rs->at(r, 0));
    grid->setCellComboItems(col, row, items);
}

// Reads the number at the start of a text and ignores what follows it: " -1,234.50 kg" gives
// -1234.50. A text without a leading number, an empty one or a lone sign gives zero, as does one
// that Decimal cannot parse.
Decimal LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    QString digits;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        digits += text[i++];
    bool any = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch.isDigit() && ch.unicode() < 128) {
            digits += ch;
            // Set by a digit on either side of the point, so ".5" counts as a number but "-" and
            // "." do not.
            any = true;
        } else if (ch == u',' && any && i + 1 < n && text[i + 1].isDigit()) {
            continue; // a thousands separator inside the number
        } else {
            break;
        }
    }
    if (i < n && text[i] == u'.') {
        digits += u'.';
        for (++i; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            digits += text[i];
            any = true;
        }
    }
    if (!any)
        return Decimal();
    // "12." is parsed as "12".
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return Decimal::parse(digits).value_or(Decimal());
}

QString FormatAmount(const Decimal &value, const QString &format)
{
    return FormatNumber(value, format);
}

// Adds a sum row under each run of adjacent rows with the same trimmed key. A key that comes back
// after another one starts a new group, so the rows should be sorted by keyCol beforehand. Sum
// rows are real grid rows: a second call would count them as data.
void InsertGroupSubtotals(SpreadGrid *grid, int firstRow, int firstSumCol, int lastRow, int lastSumCol, int keyCol,
                          int countCol, bool grandTotal, spread::HAlign align, const QString &format)
{
    // A last row or last column below 1 means up to the end of the grid.
    if (lastRow < 1)
        lastRow = grid->MaxRows();
    if (lastSumCol < 1)
        lastSumCol = grid->MaxCols();
    if (grid->MaxRows() == 0 || grid->MaxCols() == 0 || firstRow < 1 || firstRow > lastRow
        || lastRow > grid->MaxRows() || firstSumCol < 1 || firstSumCol > lastSumCol || lastSumCol > grid->MaxCols())
        return;
    struct Group {
        int first;
        int last;
        std::vector<Decimal> sums;
    };
    // The sums are indexed directly by column number, hence the size lastSumCol + 1; the slots
    // below firstSumCol stay unused.
    std::vector<Group> groups;
    std::vector<Decimal> total(size_t(lastSumCol + 1));
    QString key;
    for (int r = firstRow; r <= lastRow; ++r) {
        const QString k = grid->GetText(keyCol, r).trimmed();
        // The test for no groups lets a first row with an empty key open a group, as it would
        // otherwise equal the initial empty key.
        if (groups.empty() || k != key) {
            groups.push_back({r, r, std::vector<Decimal>(size_t(lastSumCol + 1))});
            key = k;
        }
        Group &g = groups.back();
        g.last = r;
        for (int c = firstSumCol; c <= lastSumCol; ++c) {
            const Decimal v = LeadingNumber(grid->GetText(c, r));
            g.sums[size_t(c)] += v;
            total[size_t(c)] += v;
        }
    }
    auto writeSums = [&](int row, const std::vector<Decimal> &sums) {
        for (int c = firstSumCol; c <= lastSumCol; ++c) {
            grid->SetText(c, row, FormatAmount(sums[size_t(c)], format));
            grid->setCellAlignment(c, row, align);
        }
    };
    // From the bottom up, so that the rows above keep their numbers.
    if (grandTotal) {
        grid->insertRows(lastRow + 1, 1);
        writeSums(lastRow + 1, total);
    }
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        const int row = g->last + 1;
        grid->insertRows(row, 1);
        writeSums(row, g->sums);
        if (countCol > 0) {
            grid->SetText(countCol, row, QString::number(g->last - g->first + 1));
            grid->setCellAlignment(countCol, row, spread::HAlign::Center);
        }
    }
}

// Returns the number of rows summed, 4 for rows 2 to 5. The sums are indexed by column number, so
// fromCol must not be negative. On the return of 0, sums keeps its old content.
int SumSpreadColumns(SpreadGrid *grid, int fromRow, int toRow, int fromCol, int toCol, std::vector<Decimal> &sums)
{
    if (fromRow > toRow || fromCol > toCol || grid->MaxRows() == 0 || grid->MaxCols() == 0)
        return 0;
    sums.assign(size_t(std::max(toCol, 0) + 1), Decimal());
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = fromCol; c <= toCol; ++c)
            sums[size_t(c)] += LeadingNumber(grid->GetText(c, r));
    return toRow - fromRow + 1;
}

void LockSpread(SpreadGrid *grid) { grid->setBlockLocked(1, 1, grid->MaxCols(), -1, true); }

void SetSpreadColors(SpreadGrid *grid, const QColor &back, const QColor &fore)
{
    grid->setBlockBackColor(1, 1, grid->MaxCols(), grid->MaxRows(), back);
    grid->setBlockForeColor(1, 1, grid->MaxCols(), grid->MaxRows(), fore);
}

// The comparison is exact and covers the arrow that SortSpreadByColumn puts before a sorted
// caption.
int FindSpreadColumnByCaption(SpreadGrid *grid, const QString &caption)
{
    for (int c = 1; c <= grid->MaxCols(); ++c)
        if (grid->GetText(c, 0) == caption)
            return c;
    return -1;
}

// The search includes fromRow and ignores case. To find the next match, pass the found row plus 1;
// a start of 0 or less includes the caption row.
int FindSpreadRow(const QString &text, SpreadGrid *grid, int col, int fromRow)
{
    for (int r = std::max(fromRow, 0); r <= grid->MaxRows(); ++r)
        if (grid->GetText(col, r).compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

int FindSpreadCol(const QString &text, SpreadGrid *grid, int row, int fromCol)
{
    for (int c = std::max(fromCol, 0); c <= grid->MaxCols(); ++c)
        if (grid->GetText(c, row).compare(text, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void SetSpreadColumnVisible(SpreadGrid *grid, int col, bool visible)
{
    if (col >= 0 && col <= grid->MaxCols())
        grid->setColHidden(col, !visible);
}

// Row 0 stands for the header, -1 for all data rows at once; other negative rows are ignored.
void SetSpreadRowVisible(SpreadGrid *grid, int row, bool visible)
{
    if (row < -1 || row > grid->MaxRows())
        return;
    if (row == 0) {
        grid->horizontalHeader()->setVisible(visible);
    } else if (row == -1) {
        for (int r = 1; r <= grid->MaxRows(); ++r)
            grid->setRowHidden(r, !visible);
    } else {
        grid->setRowHidden(row, !visible);
    }
}

// Compares the exact text with every other data row of the column. Empty cells count as well: two
// blanks are duplicates of each other.
bool SpreadCellIsDuplicate(SpreadGrid *grid, int col, int row)
{
    if (col < 1 || col > grid->MaxCols() || row < 1 || row > grid->MaxRows())
        return false;
    const QString t = grid->GetText(col, row);
    for (int r = 1; r <= grid->MaxRows(); ++r)
        if (r != row && grid->GetText(col, r) == t)
            return true;
    return false;
}

} // namespace vt::core
