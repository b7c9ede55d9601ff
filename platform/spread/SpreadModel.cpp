/*
 * Holds the grid's sheets and serves the active one to the view as a table model, counting rows
 * and columns from 1 inside and from 0 in Qt's indexes. A row's texts lie in one block, either in
 * the sheet's own pool or borrowed from a recordset whose pool the sheet keeps alive. A write
 * builds a new block and leaves the old one as waste until the pool is compacted. Beside its texts
 * a row can carry the server's values where the two differ. Fills, row edits and sorts announce
 * themselves through Qt's begin and end calls, and by the end call row count and row storage must
 * agree.
 */
#include "platform/spread/SpreadModel.h"

#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/decimal/Decimal.h"

#include <QBrush>
#include <QCollator>
#include <QDate>
#include <QTime>
#include <cstring>
#include <functional>
#include <limits>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace vt::spread {

namespace {

// Empty but with a data pointer: a view without one is taken as NULL when a block is built.
const QByteArrayView kEmptyCell("", 0);

// A row from the server whose cells all show their values as stored: a
// block of no cells.
alignas(4) const char kAllAsShown[4] = {0, 0, 0, 0};

// A stored block's cells: null, as shown; "N" the value is NULL; "U" the
// program wrote the cell since (unknown); "V" and the text as stored.
const QByteArrayView kStoredNull("N", 1);
// The leading letter keeps marks and values apart: a stored text "N" is kept as "VN" and so is not
// mistaken for the NULL mark.
const QByteArrayView kStoredUnknown("U", 1);

// The stored block of a row: cells as given, or kAllAsShown when none
// differs from its text.
const char *storedBlock(Sheet &s, int n, const std::vector<QByteArrayView> &cells)
{
    // One cell that differs is enough to need a block; a row without any shares the constant and
    // takes no room in the pool.
    for (const QByteArrayView &c : cells)
        if (c.data())
            return db::RowImage::build(s.pool, n, cells.data());
    return kAllAsShown;
}

// The row's stored cells, n of them (null: as shown).
void storedCells(const RowData &r, int n, std::vector<QByteArrayView> &cells)
{
    // Null entries are the default, so cells past the end of the stored block also count as shown.
    // kAllAsShown has no cells, and the loop then changes nothing.
    cells.assign(size_t(n), QByteArrayView());
    const db::RowImage img(r.stored);
    for (int i = 0; r.stored && i < n && i < img.count(); ++i)
        if (!img.cellIsNull(i))
            cells[size_t(i)] = img.cell(i);
}

// A borrowed row about to be stored as shown keeps what its shown texts
// leave out of the server's values.
void keepBorrowedValues(Sheet &s, RowData &r)
{
    // Nothing to do for a row with a block of its own, or for one whose stored values were already
    // taken down; a second pass would overwrite marks set since.
    if (!r.types || r.stored)
        return;
    const db::RowImage img(r.image);
    const int n = img.count();
    // Owns the "V" texts until storedBlock() has copied them into the pool, as cells holds views
    // only.
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (img.cellIsNull(i)) {
            // r.cell() gives the text as shown and img.cell() the raw value. Only where they
            // differ is the raw value kept; an equal cell stays null, which reads back as shown.
            cells[size_t(i)] = kStoredNull;
        } else if (r.cell(i + 1) != img.cell(i)) {
            texts[size_t(i)] = QByteArray("V", 1) + img.cell(i).toByteArray();
            cells[size_t(i)] = texts[size_t(i)];
        }
    }
    r.stored = storedBlock(s, n, cells);
}

// Rebuilds the pool when edits have left more dead blocks than live ones.
void compactSheet(Sheet &s)
{
    // Both limits must be reached: at least 4 MiB of waste, and at least half of the bytes used.
    // With 10 MiB used, 4 MiB of waste is left alone and 5 MiB starts the rebuild, so small sheets
    // are not copied over and over.
    if (s.poolWaste < (4 << 20) || s.poolWaste < s.pool.usedBytes() / 2)
        return;
    db::TextPool fresh;
    for (RowData &r : s.rows) {
        // kAllAsShown is a constant outside the pool and is compared by address, so it must not be
        // copied. Stored blocks come before the test for borrowed rows, since a borrowed row can
        // have one in this pool too.
        if (r.stored && r.stored != kAllAsShown) {
            const size_t size = db::RowImage(r.stored).blockSize();
            char *p = fresh.alloc(size);
            std::memcpy(p, r.stored, size);
            r.stored = p;
        }
        if (!r.image || r.types) // borrowed rows live in their recordset's pool
            continue;
        const size_t size = db::RowImage(r.image).blockSize();
        char *p = fresh.alloc(size);
        std::memcpy(p, r.image, size);
        r.image = p;
    }
    // Frees the old blocks, so every pointer into them must have been moved by now. Views handed
    // out earlier, such as those of cellUtf8(), end here.
    s.pool = std::move(fresh);
    s.poolWaste = 0;
}

// The row's first n cells as shown, into cells (n entries).
void shownCells(const RowData &r, int n, std::vector<QByteArrayView> &cells)
{
    // Starts from empty texts, so that columns past the row's block, and cells whose view has no
    // data, come out as empty and not as NULL.
    cells.assign(size_t(n), kEmptyCell);
    const int have = std::min(n, r.ncols());
    for (int i = 0; i < have; ++i) {
        const QByteArrayView v = r.cell(i + 1);
        if (v.data())
            cells[size_t(i)] = v;
    }
}

// Gives the row a block of its own in the sheet's pool; a borrowed row's
// cells are stored as shown and it is borrowed no more.
void replaceBlock(Sheet &s, RowData &r, int n, const std::vector<QByteArrayView> &cells)
{
    // Must come first: it compares the borrowed image with its shown texts, and both image and
    // kinds are replaced below.
    keepBorrowedValues(s, r);
    // Only a block in the sheet's own pool becomes waste; a borrowed one belongs to the
    // recordset's pool. The old bytes stay where they are until compactSheet(), so cells may still
    // view them while the new block is built.
    if (!r.types)
        s.poolWaste += qint64(db::RowImage(r.image).blockSize());
    r.image = n > 0 ? db::RowImage::build(s.pool, n, cells.data()) : nullptr;
    // Without kinds the row counts as owning its block, and its cells are read as plain texts.
    r.types = nullptr;
}

// Writes one cell: the row gets a new block with the cell replaced.
void storeCell(Sheet &s, RowData &r, int col, QByteArrayView value, int width)
{
    // An unchanged text returns early, which also leaves the cell's stored value known.
    const int count = r.ncols();
    if (col <= count && r.cell(col) == value)
        return;
    if (col > count && value.isEmpty())
        return; // cells beyond the row's block read as empty anyway
    // The new block is as wide as the sheet at least, and no narrower than the old one. In a sheet
    // of 8 columns, writing column 3 of an empty row builds 8 cells, 7 of them empty.
    const int n = std::max({count, col, width});
    thread_local std::vector<QByteArrayView> cells;
    shownCells(r, n, cells);
    cells[size_t(col - 1)] = value.data() ? value : kEmptyCell;
    replaceBlock(s, r, n, cells);
    // Tested after replaceBlock(), which may just have given a borrowed row its stored block. A
    // row that has none stays without: its values were not known before either.
    if (r.stored) {
        // The program's text: what the cell held as stored is no longer known.
        thread_local std::vector<QByteArrayView> kept;
        storedCells(r, n, kept);
        kept[size_t(col - 1)] = kStoredUnknown;
        r.stored = storedBlock(s, n, kept);
    }
    // Comes last, because value and the views gathered above may point into the pool that it
    // replaces. The thread-local lists hold stale views afterwards and are refilled before each
    // use.
    compactSheet(s);
}

// Cuts a row's block to its first n cells.
void truncateRow(Sheet &s, RowData &r, int n)
{
    // Rows that are narrow enough keep their block, and borrowed ones among them stay borrowed;
    // the others are copied into the sheet's pool.
    if (r.ncols() <= n)
        return;
    thread_local std::vector<QByteArrayView> cells;
    shownCells(r, std::max(n, 0), cells);
    replaceBlock(s, r, std::max(n, 0), cells);
}

// Drops every row, the sheet's pool and the borrowed pools.
void clearRows(Sheet &s)
{
    // Rows go before the pools, as they hold bare pointers into both the sheet's own and the
    // borrowed ones. The columns and the row count are left to the caller.
    s.rows.clear();
    s.rows.shrink_to_fit();
    s.pool.clear();
    s.poolWaste = 0;
    s.borrowed.clear();
}

// With no row left nothing points into the pools: give them back.
void releaseIfEmpty(Sheet &s)
{
    // Called after rows were removed. Blocks of removed rows otherwise stay in the pool, so
    // emptying the sheet is the cheap moment to free them all.
    if (s.rows.empty())
        clearRows(s);
}

// Rows of the recordset the sheet may point at instead of copying: the kinds
// of its fields, kept with its pool for as long as the sheet needs them.
const QMetaType::Type *borrowRows(Sheet &s, const db::Recordset &rs)
{
    // Returns null when the recordset has no pool to share. Otherwise the sheet takes a share in
    // it, so the rows remain readable after the recordset itself is gone.
    std::shared_ptr<const db::TextPool> pool = rs.sharedPool();
    if (!pool)
        return nullptr;
    // Appending from the same recordset again finds its entry here, so the list does not grow with
    // each call.
    for (const auto &b : s.borrowed)
        if (b->pool == pool && b->types == rs.fieldTypes())
            return b->types.data();
    auto b = std::make_unique<BorrowedRows>();
    b->pool = std::move(pool);
    b->types = rs.fieldTypes();
    s.borrowed.push_back(std::move(b));
    // The rows keep this bare pointer, so an entry must live as long as any row that uses it.
    // clearRows() drops the rows and the entries together.
    return s.borrowed.back()->types.data();
}

} // namespace

SpreadModel::SpreadModel(SpreadGrid *grid) : QAbstractTableModel(grid), m_grid(grid)
{
    // The first sheet exists from the start, as the other methods use the active sheet without
    // testing for one.
    m_sheets.push_back(std::make_unique<Sheet>());
}

int SpreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : sheet().maxRows;
}

int SpreadModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : sheet().maxCols;
}

// The view asks this as the user nears the end of the rows; true makes it call fetchMore().
bool SpreadModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_grid->hasPendingRows();
}

void SpreadModel::fetchMore(const QModelIndex &parent)
{
    // Tested again because the feed is null when nothing is pending, and its page size is read
    // from it.
    if (!parent.isValid() && m_grid->hasPendingRows())
        m_grid->fetchPendingRows(m_grid->m_feed->pageRows);
}

void SpreadModel::setMaxRows(int rows)
{
    Sheet &s = sheet();
    rows = std::max(rows, 0);
    if (rows == s.maxRows)
        return;
    if (rows > s.maxRows) {
        // Qt wants the first and last new row counted from 0: growing from 10 to 15 rows announces
        // 10 to 14. The new rows have no block and read as empty.
        beginInsertRows({}, s.maxRows, rows - 1);
        s.rows.resize(size_t(rows));
        s.maxRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, s.maxRows - 1);
        s.rows.erase(s.rows.begin() + rows, s.rows.end());
        s.maxRows = rows;
        // Before endRemoveRows(), so that the views find the sheet in its final state when they
        // are told.
        releaseIfEmpty(s);
        endRemoveRows();
    }
}

void SpreadModel::setMaxCols(int cols)
{
    Sheet &s = sheet();
    cols = std::max(cols, 0);
    if (cols == s.maxCols)
        return;
    if (cols > s.maxCols) {
        beginInsertColumns({}, s.maxCols, cols - 1);
        // One entry more than there are columns, as entry 0 belongs to the row-header column. The
        // rows are not touched: cells past a row's block read as empty, and the next write widens
        // it.
        s.cols.resize(size_t(cols) + 1);
        s.maxCols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, s.maxCols - 1);
        s.cols.resize(size_t(cols) + 1);
        // Texts and attributes of the dropped columns go too; otherwise they would reappear when
        // the sheet is widened again.
        for (RowData &r : s.rows) {
            truncateRow(s, r, cols);
            if (r.extra)
                r.extra->cells.removeIf([cols](const auto &it) { return it.key() > cols; });
        }
        s.maxCols = cols;
        endRemoveColumns();
    }
}

QString SpreadModel::text(int col, int row) const
{
    const Sheet &s = sheet();
    if (row < 0 || row > s.maxRows || col < 0 || col > s.maxCols)
        return {};
    // Row 0 answers with header level 0, and a level that was not set reads as empty. Column 0 is
    // valid here and gives the corner cell.
    if (row == 0)
        return s.cols[size_t(col)].headers.value(0);
    const RowData &r = s.rows[size_t(row - 1)];
    if (col == 0)
        return r.extra ? r.extra->header : QString();
    return QString::fromUtf8(r.cell(col));
}

QByteArrayView SpreadModel::cellUtf8(int col, int row) const
{
    const Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || col < 1 || col > s.maxCols)
        return {};
    // A view into the row's storage without a copy, to be used before the sheet is written again.
    return s.rows[size_t(row - 1)].cell(col);
}

void SpreadModel::setCellUtf8(int col, int row, QByteArrayView text)
{
    Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || col < 1 || col > s.maxCols)
        return;
    // Stores without a signal, so a caller that wants the cell repainted follows up with
    // cellChanged().
    storeCell(s, s.rows[size_t(row - 1)], col, text, s.maxCols);
}

void SpreadModel::setText(int col, int row, const QString &text, bool notify)
{
    Sheet &s = sheet();
    if (row < 0 || row > s.maxRows || col < 0 || col > s.maxCols)
        return;
    if (row == 0) {
        QStringList &h = s.cols[size_t(col)].headers;
        if (h.isEmpty())
            h.append(QString());
        h[0] = text;
        // Column 0 is the corner and has no section in the model, hence no signal for it.
        if (notify && col > 0)
            emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    RowData &r = s.rows[size_t(row - 1)];
    if (col == 0) {
        r.ensureExtra().header = text;
        if (notify)
            emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    storeCell(s, r, col, text.toUtf8(), s.maxCols);
    if (notify) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
}

StoredCellOf SpreadModel::storedCell(int col, int row) const
{
    const Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || col < 1 || col > s.maxCols)
        return {};
    const RowData &r = s.rows[size_t(row - 1)];
    // A borrowed row still points at the server's values, so they are read straight from its
    // image, before any display formatting.
    if (r.types) {
        const db::RowImage img(r.image);
        if (col > img.count())
            return {};
        const bool null = img.cellIsNull(col - 1);
        return {true, null, null ? QByteArrayView() : img.cell(col - 1)};
    }
    // No stored block means that nothing is known about the server's values, as in rows inserted
    // by the program or filled by fillFromQuery(). That differs from kAllAsShown, where every
    // shown text is the stored value.
    if (!r.stored)
        return {};
    const db::RowImage img(r.stored);
    // No entry for this column: the shown text is the stored value, provided that the row's block
    // reaches this far.
    if (col > img.count() || img.cellIsNull(col - 1)) {
        if (col > r.ncols())
            return {};
        return {true, false, r.cell(col)};
    }
    const QByteArrayView c = img.cell(col - 1);
    if (c == kStoredNull)
        return {true, true, {}};
    // What remains is the "U" mark, reported as unknown, or a "V" whose text starts at the second
    // byte. A lone "V" is a known empty text, distinct from NULL.
    if (c.size() < 1 || c[0] != 'V')
        return {};
    return {true, false, c.sliced(1)};
}

void SpreadModel::setStoredCell(int col, int row, const QString &text, bool isNull)
{
    Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || col < 1 || col > s.maxCols)
        return;
    RowData &r = s.rows[size_t(row - 1)];
    keepBorrowedValues(s, r);
    // The stored block can be wider than the sheet after columns were cut; its further cells are
    // carried along.
    const int n = std::max(s.maxCols, r.stored ? db::RowImage(r.stored).count() : 0);
    thread_local std::vector<QByteArrayView> cells;
    storedCells(r, n, cells);
    // The "V" form is used even if the shown text is equal, so the value stays right whatever the
    // cell shows. It replaces a "U" mark left by an earlier write.
    const QByteArray value = QByteArray("V", 1) + text.toUtf8();
    cells[size_t(col - 1)] = isNull ? kStoredNull : QByteArrayView(value);
    if (r.stored && r.stored != kAllAsShown)
        s.poolWaste += qint64(db::RowImage(r.stored).blockSize());
    r.stored = storedBlock(s, n, cells);
}

const CellAttr *SpreadModel::attr(int col, int row) const
{
    const Sheet &s = sheet();
    if (row < 1 || row > s.maxRows)
        return nullptr;
    const RowData &r = s.rows[size_t(row - 1)];
    if (!r.extra)
        return nullptr;
    auto it = r.extra->cells.constFind(col);
    // Null means that the cell has no attributes of its own, and the callers fall back to the row,
    // column or sheet.
    return it == r.extra->cells.cend() ? nullptr : &it.value();
}

CellAttr &SpreadModel::attrFor(int col, int row)
{
    // Creates the row's extra part and the cell's entry if missing, so it is for writing only;
    // reading goes through attr(). The row must lie in 1..maxRows, as no range is tested here.
    return sheet().rows[size_t(row - 1)].ensureExtra().cells[col];
}

CellType SpreadModel::cellType(int col, int row) const
{
    // The cell's own kind wins over its column's; a column out of range counts as Edit.
    if (const CellAttr *a = attr(col, row); a && a->type)
        return *a->type;
    const Sheet &s = sheet();
    return col >= 0 && col <= s.maxCols ? s.cols[size_t(col)].type : CellType::Edit;
}

bool SpreadModel::locked(int col, int row) const
{
    if (const CellAttr *a = attr(col, row); a && a->locked)
        return *a->locked;
    const Sheet &s = sheet();
    return col >= 0 && col <= s.maxCols && s.cols[size_t(col)].locked;
}

QColor SpreadModel::color(int col, int row, bool back) const
{
    // The most specific valid colour wins: cell, then row, then column, then sheet. paintBlock()
    // relies on this order when it decides what to clear.
    auto pick = [back](const Paint &p) { return back ? p.back : p.fore; };
    const Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || col < 1 || col > s.maxCols)
        return {};
    const RowData &r = s.rows[size_t(row - 1)];
    if (r.extra) {
        auto it = r.extra->cells.constFind(col);
        if (it != r.extra->cells.cend() && pick(it->paint).isValid())
            return pick(it->paint);
        if (pick(r.extra->paint).isValid())
            return pick(r.extra->paint);
    }
    if (pick(s.cols[size_t(col)].paint).isValid())
        return pick(s.cols[size_t(col)].paint);
    return pick(s.paint);
}

void SpreadModel::paintBlock(int col1, int row1, int col2, int row2, const QColor &c, bool back)
{
    auto slot = [back](Paint &p) -> QColor & { return back ? p.back : p.fore; };
    Sheet &s = sheet();
    col1 = std::max(col1, 1);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, s.maxCols);
    row2 = std::min(row2, s.maxRows);
    if (col1 > col2 || row1 > row2)
        return;
    // A block that covers the sheet in one direction is stored once for the row, column or sheet.
    // That works only if more specific colours no longer stand in front of it, so each case below
    // clears those first.
    const bool allCols = col1 == 1 && col2 == s.maxCols;
    const bool allRows = row1 == 1 && row2 == s.maxRows;
    auto clearCells = [&](RowData &r, int c1, int c2) {
        if (!r.extra)
            return;
        for (auto it = r.extra->cells.begin(); it != r.extra->cells.end(); ++it)
            if (it.key() >= c1 && it.key() <= c2)
                slot(it->paint) = QColor();
    };
    if (allCols && allRows) {
        for (RowData &r : s.rows) {
            clearCells(r, 1, s.maxCols);
            if (r.extra)
                slot(r.extra->paint) = QColor();
        }
        for (ColumnInfo &ci : s.cols)
            slot(ci.paint) = QColor();
        slot(s.paint) = c;
    } else if (allCols) {
        for (int row = row1; row <= row2; ++row) {
            RowData &r = s.rows[size_t(row - 1)];
            clearCells(r, 1, s.maxCols);
            // Column colours can stay, since a row's colour is looked up before them.
            slot(r.ensureExtra().paint) = c;
        }
    } else if (allRows) {
        for (int col = col1; col <= col2; ++col)
            slot(s.cols[size_t(col)].paint) = c;
        // Take column 2 painted red while row 4 as a whole is yellow: the column gets red, and
        // cell (2, 4) gets red of its own, because the row would win otherwise. Row 4 stays yellow
        // in its other columns.
        for (int row = 1; row <= s.maxRows; ++row) {
            RowData &r = s.rows[size_t(row - 1)];
            clearCells(r, col1, col2);
            if (r.extra && slot(r.extra->paint).isValid()) // a painted row would hide the column's colour
                for (int col = col1; col <= col2; ++col)
                    slot(r.extra->cells[col].paint) = c;
        }
    } else {
        for (int row = row1; row <= row2; ++row)
            for (int col = col1; col <= col2; ++col)
                slot(attrFor(col, row).paint) = c;
    }
    emit dataChanged(index(row1 - 1, col1 - 1), index(row2 - 1, col2 - 1));
}

void SpreadModel::clearPaint()
{
    Sheet &s = sheet();
    s.paint = Paint();
    for (ColumnInfo &ci : s.cols)
        ci.paint = Paint();
    for (RowData &r : s.rows) {
        if (!r.extra)
            continue;
        r.extra->paint = Paint();
        // Only the colours are reset; the entries stay, as they may also hold a kind, a lock or an
        // alignment.
        for (auto it = r.extra->cells.begin(); it != r.extra->cells.end(); ++it)
            it->paint = Paint();
    }
    // In an empty sheet index(0, 0) would be invalid, so nothing is signalled.
    if (s.maxRows > 0 && s.maxCols > 0)
        emit dataChanged(index(0, 0), index(s.maxRows - 1, s.maxCols - 1));
}

void SpreadModel::cellChanged(int col, int row)
{
    if (row >= 1 && col >= 1 && row <= sheet().maxRows && col <= sheet().maxCols) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
}

static bool isChecked(QByteArrayView t)
{
    // The exact text counts, without trimming: "1", "-1" and "true" in any case are checked, while
    // " 1", "2" and an empty cell are not.
    return t == "1" || t == "-1" || t.compare("true", Qt::CaseInsensitive) == 0;
}

Qt::Alignment SpreadModel::alignment(int col, int row, CellType t) const
{
    const CellAttr *ca = attr(col, row);
    // The cell's own alignment comes first, even if it is Default: the kind then decides below,
    // not the column. The column must be in range.
    HAlign a = ca && ca->align ? *ca->align : sheet().cols[size_t(col)].align;
    if (a == HAlign::Default)
        a = (t == CellType::Float || t == CellType::Integer) ? HAlign::Right
            : t == CellType::CheckBox                        ? HAlign::Center
                                                             : HAlign::Left;
    const Qt::Alignment h = a == HAlign::Right ? Qt::AlignRight : a == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

QVariant SpreadModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    const int row = idx.row() + 1;
    const int col = idx.column() + 1;
    const Sheet &s = sheet();
    const CellType t = cellType(col, row);
    switch (role) {
    case Qt::DisplayRole:
        // A check box gives no text, or the view would draw "1" or "0" beside the box.
        if (t == CellType::CheckBox)
            return {};
        if (t == CellType::Button) {
            // The column's caption covers the cell's text; without a caption the button shows that
            // text.
            const QString &caption = s.cols[size_t(col)].buttonText;
            if (!caption.isEmpty())
                return caption;
        }
        return QString::fromUtf8(s.rows[size_t(row - 1)].cell(col));
    case Qt::EditRole:
        return QString::fromUtf8(s.rows[size_t(row - 1)].cell(col));
    case Qt::CheckStateRole:
        // An invalid value here keeps the view from drawing a box in cells of other kinds.
        if (t != CellType::CheckBox)
            return {};
        return isChecked(s.rows[size_t(row - 1)].cell(col)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(col, row, t));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const QColor c = color(col, row, role == Qt::BackgroundRole);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::ToolTipRole:
        if (tips && t != CellType::CheckBox) {
            const QByteArrayView v = s.rows[size_t(row - 1)].cell(col);
            if (!v.isEmpty())
                return QString::fromUtf8(v);
        }
        return {};
    default:
        return {};
    }
}

bool SpreadModel::setData(const QModelIndex &idx, const QVariant &value, int role)
{
    if (!idx.isValid())
        return false;
    const int row = idx.row() + 1;
    const int col = idx.column() + 1;
    // The lock holds for edits that come through the view; program writes through setText() and
    // setCellUtf8() do not test it.
    if (locked(col, row))
        return false;
    QString t;
    if (role == Qt::CheckStateRole)
        t = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    else if (role == Qt::EditRole)
        t = SpreadGrid::valueText(value);
    else
        return false;
    setText(col, row, t);
    // Emitted after the text is stored, so that a slot reading the cell finds the new value. It is
    // sent even if the new text equals the old one.
    emit m_grid->Change(col, row);
    return true;
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex &idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    const int row = idx.row() + 1;
    const int col = idx.column() + 1;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Locked cells can still be selected, but get neither an editor nor a check mark the user can
    // change.
    if (locked(col, row))
        return f;
    const CellType t = cellType(col, row);
    if (t == CellType::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else if (t != CellType::Button)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation o, int role) const
{
    const Sheet &s = sheet();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= s.maxCols)
            return {};
        const QStringList &h = s.cols[size_t(section) + 1].headers;
        QStringList lines;
        // Highest level first, so that level 0 ends up next to the data. With two header rows,
        // level 0 "Qty" and level 1 "Stock" give "Stock" above "Qty".
        for (int level = s.headerRows - 1; level >= 0; --level)
            lines << h.value(level);
        return lines.join(QLatin1Char('\n'));
    }
    if (section < 0 || section >= s.maxRows)
        return {};
    const RowData &r = s.rows[size_t(section)];
    // A row without a header text of its own shows its number, counted from 1.
    return r.extra && !r.extra->header.isEmpty() ? r.extra->header : QString::number(section + 1);
}

void SpreadModel::insertRows(int row, int count)
{
    Sheet &s = sheet();
    if (count <= 0)
        return;
    // Row maxRows + 1 is allowed and appends. Inserting 2 rows at row 3 announces indexes 2 to 3,
    // and the old row 3 becomes row 5.
    row = std::clamp(row, 1, s.maxRows + 1);
    beginInsertRows({}, row - 1, row + count - 2);
    std::vector<RowData> fresh(static_cast<size_t>(count));
    s.rows.insert(s.rows.begin() + (row - 1), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    s.maxRows += count;
    endInsertRows();
}

void SpreadModel::deleteRows(int row, int count)
{
    Sheet &s = sheet();
    if (row < 1 || row > s.maxRows || count <= 0)
        return;
    // Cuts the count at the end of the sheet: deleting 10 rows from row 4 of 6 removes 3,
    // announced as indexes 3 to 5.
    count = std::min(count, s.maxRows - row + 1);
    beginRemoveRows({}, row - 1, row + count - 2);
    s.rows.erase(s.rows.begin() + (row - 1), s.rows.begin() + (row - 1 + count));
    s.maxRows -= count;
    releaseIfEmpty(s);
    endRemoveRows();
}

void SpreadModel::sortRows(int col, bool ascending, int fromRow, int toRow)
{
    Sheet &s = sheet();
    if (toRow < 0 || toRow > s.maxRows)
        toRow = s.maxRows;
    fromRow = std::max(fromRow, 1);
    if (col < 1 || col > s.maxCols || toRow - fromRow < 1)
        return;
    const int n = toRow - fromRow + 1;
    // The column's kind decides how all its cells compare; a kind set on a single cell plays no
    // part.
    const CellType t = s.cols[size_t(col)].type;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Keys are worked out once per row and the sort moves only the numbers in order. The rows
    // themselves stay in place until the comparison is no longer needed.
    auto cellAt = [&](int i) { return s.rows[size_t(fromRow - 1 + i)].cell(col); };
    // Empty cells sort first, then by value.
    std::function<bool(int, int)> less;
    std::vector<std::optional<Decimal>> numbers;
    std::vector<qint64> stamps;
    std::vector<QCollatorSortKey> keys;
    std::vector<bool> empty(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        empty[size_t(i)] = cellAt(i).trimmed().isEmpty();
    if (t == CellType::Float || t == CellType::Integer) {
        numbers.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            numbers[size_t(i)] = Decimal::parse(QString::fromUtf8(cellAt(i)).trimmed());
        less = [&](int a, int b) {
            const auto &x = numbers[size_t(a)];
            const auto &y = numbers[size_t(b)];
            // Texts that do not parse stand before all numbers and are equal among themselves,
            // which keeps the order consistent, as std::stable_sort requires.
            if (!x || !y)
                return !x && y.has_value();
            return *x < *y;
        };
    } else if (t == CellType::Date || t == CellType::Time) {
        stamps.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QString v = QString::fromUtf8(cellAt(i)).trimmed();
            // Stays for a cell that cannot be read as a date or time, and so puts it before all
            // valid ones.
            qint64 k = std::numeric_limits<qint64>::min();
            if (t == CellType::Time) {
                const QTime tm = QTime::fromString(v, QStringLiteral("h:mm:ss"));
                if (tm.isValid())
                    k = tm.msecsSinceStartOfDay();
            } else {
                // The key is the day in milliseconds plus the time of day, so "2000-01-01
                // 01:00:00" comes 3600000 after "2000-01-01". The time is taken from the
                // eighth-character stretch after the separator, which leaves out fractions of a
                // second.
                const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-M-d"));
                const QTime tm = v.size() > 10 ? QTime::fromString(v.mid(11, 8), QStringLiteral("h:mm:ss")) : QTime(0, 0);
                if (d.isValid())
                    k = d.toJulianDay() * 86400000 + (tm.isValid() ? tm.msecsSinceStartOfDay() : 0);
            }
            stamps[size_t(i)] = k;
        }
        less = [&](int a, int b) { return stamps[size_t(a)] < stamps[size_t(b)]; };
    } else {
        // Chinese text in pinyin order, as the users read it.
        QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        // Digits within a text compare by value, so "A2" comes before "A10".
        collator.setNumericMode(true);
        keys.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            keys.push_back(collator.sortKey(QString::fromUtf8(cellAt(i))));
        less = [&](int a, int b) {
            // Cells of blanks alone count as empty and go first, whatever the collator makes of
            // them.
            if (empty[size_t(a)] != empty[size_t(b)])
                return bool(empty[size_t(a)]);
            return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
        };
    }
    // Swapping the arguments, instead of reversing the result, leaves rows with equal keys in
    // their old order when descending too. Empty cells then come last.
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    beginResetModel();
    std::vector<RowData> sorted;
    sorted.reserve(size_t(n));
    // Whole rows move, so header text, colours, locks and stored values go with the texts. A
    // sorted copy is built first because writing in place would overwrite rows not yet moved.
    for (int i : order)
        sorted.push_back(std::move(s.rows[size_t(fromRow - 1 + i)]));
    std::move(sorted.begin(), sorted.end(), s.rows.begin() + (fromRow - 1));
    endResetModel();
}

namespace {

// One row of cells in grid order, ready for a block.
struct RowBuilder {
    // At least one entry, so that a sheet without columns still has a valid pointer to pass on.
    // Each column has its own scratch, since all views of a row must hold until its block is
    // built.
    std::vector<QByteArrayView> cells;
    std::vector<QByteArray> scratch;
    explicit RowBuilder(int n) : cells(size_t(std::max(n, 1)), kEmptyCell), scratch(size_t(std::max(n, 1))) {}
    void reset() { std::fill(cells.begin(), cells.end(), kEmptyCell); }
};

QByteArrayView spreadValueUtf8(const QVariant &v, QByteArray &scratch)
{
    // Strings, the common case, skip the general conversion. The returned view points into scratch
    // and ends when scratch is next written.
    if (v.typeId() == QMetaType::QString && !v.isNull()) {
        scratch = static_cast<const QString *>(v.constData())->toUtf8();
        return scratch;
    }
    if (!v.isValid() || v.isNull())
        return kEmptyCell;
    scratch = SpreadGrid::valueText(v).toUtf8();
    return scratch;
}

} // namespace

void SpreadModel::fill(const db::Recordset &rs, bool headers)
{
    Sheet &s = sheet();
    beginResetModel();
    const int nf = rs.fieldCount();
    s.maxCols = nf;
    // Columns that remain keep their kind, width and colours; only the rows are replaced.
    s.cols.resize(size_t(nf) + 1);
    // Must come before borrowRows(), as it also drops the list of borrowed pools.
    clearRows(s);
    s.maxRows = rs.recordCount();
    s.rows.resize(size_t(s.maxRows));
    // The recordset's rows are the grid's rows: no second copy.
    const QMetaType::Type *types = s.maxRows > 0 && nf > 0 ? borrowRows(s, rs) : nullptr;
    for (int r = 0; types && r < s.maxRows; ++r) {
        RowData &row = s.rows[size_t(r)];
        row.image = rs.row(r).data();
        row.types = types;
    }
    if (headers)
        for (int f = 0; f < nf; ++f) {
            QStringList &h = s.cols[size_t(f) + 1].headers;
            if (h.isEmpty())
                h.append(QString());
            h[0] = rs.fieldName(f);
        }
    endResetModel();
}

void SpreadModel::fillFromQuery(QSqlQuery &q, bool headers)
{
    Sheet &s = sheet();
    beginResetModel();
    const QSqlRecord rec = q.record();
    const int nf = rec.count();
    s.maxCols = nf;
    s.cols.resize(size_t(nf) + 1);
    clearRows(s);
    // Drivers that cannot tell the size of a result return -1; the rows are then added without a
    // reservation.
    if (q.size() > 0)
        s.rows.reserve(size_t(q.size()));
    RowBuilder b(nf);
    while (q.next()) {
        for (int f = 0; f < nf; ++f)
            b.cells[size_t(f)] = spreadValueUtf8(q.value(f), b.scratch[size_t(f)]);
        s.rows.emplace_back().image = db::RowImage::build(s.pool, nf, b.cells.data());
    }
    s.maxRows = int(s.rows.size());
    if (headers)
        for (int f = 0; f < nf; ++f) {
            QStringList &h = s.cols[size_t(f) + 1].headers;
            if (h.isEmpty())
                h.append(QString());
            h[0] = rec.fieldName(f);
        }
    endResetModel();
}

// An estimate: it counts reserved rather than used room, takes a borrowed pool in full for each
// sheet that shares it, and leaves out captions and header texts.
qint64 SpreadModel::heldBytes() const
{
    qint64 bytes = 0;
    for (const auto &sh : m_sheets) {
        bytes += qint64(sh->rows.capacity() * sizeof(RowData)) + sh->pool.reservedBytes();
        for (const auto &b : sh->borrowed)
            bytes += b->pool->reservedBytes();
        for (const RowData &r : sh->rows)
            if (r.extra)
                bytes += qint64(sizeof(RowExtra)) + r.extra->cells.size() * qint64(sizeof(CellAttr) + sizeof(int));
    }
    return bytes;
}

bool SpreadModel::fillFromReader(db::RowReader &reader, bool headers, const std::vector<int> *map,
                                 const std::vector<TextRule> *rules, TrailingFields *trailing)
{
    Sheet &s = sheet();
    const int allFields = reader.fieldCount();
    // The trailing fields stand at the end: 12 fields with a trailing count of 2 give 10 for the
    // columns, and 2 kept in lastRow.
    const int nf = trailing ? std::max(allFields - trailing->count, 0) : allFields;
    if (trailing)
        trailing->lastRow.clear();
    // An empty sheet that keeps its columns only gains rows: a reset would
    // have the header build all its sections again and measure them, the
    // larger part of a short list's reload.
    const bool rowsOnly = s.maxRows == 0 && (map || (nf > 0 && s.maxCols == nf));
    // Rows read below those held (a list's next page) are inserted: a reset
    // would take the clerk back to the top.
    const bool below = map && s.maxRows > 0 && int(s.rows.size()) == s.maxRows;
    const int firstBelow = s.maxRows;
    // Three ways from here: rows into an empty sheet whose columns stay, rows below those held, or
    // a full reset. The first two send no signal until the rows are read.
    if (rowsOnly)
        clearRows(s);
    else if (!below)
        beginResetModel();
    if (!map && !rowsOnly) {
        s.maxCols = nf;
        s.cols.resize(size_t(nf) + 1);
        clearRows(s);
        s.maxRows = 0;
    }
    const int width = s.maxCols;
    RowBuilder b(width);
    const std::vector<QMetaType::Type> &types = reader.fieldTypes();
    // Each row keeps, beside its texts, the values its texts leave out (a
    // rule's rounding, a time's fractions, NULL), for a command that acts
    // on the row as read.
    std::vector<QByteArrayView> stored(static_cast<size_t>(width));
    std::vector<QByteArray> storedText(static_cast<size_t>(width));
    // The mark to cut back to if the reading fails: 0 after clearRows(), or the rows of the
    // earlier pages.
    const size_t kept = s.rows.size();
    while (reader.next()) {
        // With a map some columns may receive no field and would otherwise repeat the last row's
        // text. Without one each column is written anew for every row.
        if (map)
            b.reset();
        stored.assign(size_t(width), QByteArrayView());
        for (int f = 0; f < nf; ++f) {
            // Fields past the end of the map count as 0 and are skipped, as are columns outside
            // the sheet.
            const int c = map ? (f < int(map->size()) ? (*map)[size_t(f)] : 0) : f + 1;
            if (c < 1 || c > width)
                continue;
            const QByteArrayView v = reader.value(f);
            QByteArrayView text = db::displayText(types[size_t(f)], v, v.data() == nullptr);
            // Rules are not run on empty texts, so NULL stays empty whatever the rule does.
            if (rules && size_t(f) < rules->size() && (*rules)[size_t(f)] && !text.isEmpty())
                text = (*rules)[size_t(f)](text, b.scratch[size_t(c - 1)]);
            b.cells[size_t(c - 1)] = text;
            if (v.data() == nullptr) {
                stored[size_t(c - 1)] = kStoredNull;
            } else if (text != v) {
                // A price read as "1100.4000" and shown as "1100.40" is kept as "V1100.4000", from
                // which storedCell() returns "1100.4000". A value shown unchanged takes no room
                // here.
                QByteArray &t = storedText[size_t(c - 1)];
                t.resize(v.size() + 1);
                t[0] = 'V';
                std::memcpy(t.data() + 1, v.data(), size_t(v.size()));
                stored[size_t(c - 1)] = t;
            }
        }
        if (trailing) {
            // Overwritten with every row, so that the last one read remains. Without any row it
            // stays empty, as cleared above.
            trailing->lastRow.resize(size_t(allFields - nf));
            for (int f = nf; f < allFields; ++f) {
                const QByteArrayView v = reader.value(f);
                auto &last = trailing->lastRow[size_t(f - nf)];
                if (v.data() == nullptr) {
                    last.reset();
                    continue;
                }
                // Copied over the last row's text, in its room: no allocation a row.
                if (!last)
                    last.emplace();
                last->resize(v.size());
                std::memcpy(last->data(), v.data(), size_t(v.size()));
            }
        }
        RowData &r = s.rows.emplace_back();
        r.image = db::RowImage::build(s.pool, width, b.cells.data());
        // Set even if nothing differs: kAllAsShown marks the row as known from the server, where
        // null would mean unknown.
        r.stored = storedBlock(s, width, stored);
    }
    // A reading that failed part way shows none of its rows: a part is
    // never taken for the whole list.
    if (reader.error().isError()) {
        s.rows.resize(kept);
        if (trailing)
            trailing->lastRow.clear();
    }
    if (rowsOnly || below) {
        // The rows are in place before the views hear of them.
        const int first = rowsOnly ? 0 : firstBelow;
        const int n = int(s.rows.size());
        // With no new rows the range would end before it starts, which beginInsertRows() does not
        // accept. A second page of 200 below 200 held announces 200 to 399.
        if (n > first) {
            beginInsertRows({}, first, n - 1);
            s.maxRows = n;
            endInsertRows();
        }
    } else {
        s.maxRows = int(s.rows.size());
    }
    if (headers && !map)
        for (int f = 0; f < nf; ++f) {
            QStringList &h = s.cols[size_t(f) + 1].headers;
            const QString &name = reader.fieldNames().at(f);
            // An equal caption is left alone, which saves the header a repaint at each reload.
            // Only level 0 is compared and set; higher levels stay.
            if (!h.isEmpty() && h[0] == name)
                continue;
            if (h.isEmpty())
                h.append(QString());
            h[0] = name;
            // In the other case the reset below makes the views read all captions again.
            if (rowsOnly)
                emit headerDataChanged(Qt::Horizontal, f, f);
        }
    if (!rowsOnly && !below)
        endResetModel();
    return !reader.error().isError();
}

void SpreadModel::append(const db::Recordset &rs, const std::vector<int> &map)
{
    Sheet &s = sheet();
    const int n = rs.recordCount();
    if (n <= 0)
        return;
    beginInsertRows({}, s.maxRows, s.maxRows + n - 1);
    const int first = s.maxRows;
    s.rows.resize(size_t(first + n));
    const int width = s.maxCols;
    const int nf = rs.fieldCount();
    // Fields onto columns 1.. in order, as wide as the grid: the grid points
    // at the recordset's rows instead of copying them.
    bool identity = nf > 0 && nf == width && int(map.size()) >= nf;
    for (int f = 0; identity && f < nf; ++f)
        identity = map[size_t(f)] == f + 1;
    // Null also when the recordset has no pool to share; the rows are then copied.
    if (const QMetaType::Type *types = identity ? borrowRows(s, rs) : nullptr) {
        for (int r = 0; r < n; ++r) {
            RowData &row = s.rows[size_t(first + r)];
            row.image = rs.row(r).data();
            row.types = types;
        }
        s.maxRows += n;
        endInsertRows();
        return;
    }
    RowBuilder b(width);
    for (int r = 0; r < n; ++r) {
        b.reset();
        const db::RowImage img = rs.row(r);
        for (int f = 0; f < nf; ++f) {
            const int c = f < int(map.size()) ? map[size_t(f)] : 0;
            if (c < 1 || c > width)
                continue;
            // The copied rows hold display texts only and get no stored block, so storedCell()
            // reports them as unknown, unlike the borrowed rows above.
            b.cells[size_t(c - 1)] = db::displayText(rs.fieldType(f), img.cell(f), img.cellIsNull(f));
        }
        s.rows[size_t(first + r)].image = db::RowImage::build(s.pool, width, b.cells.data());
    }
    s.maxRows += n;
    endInsertRows();
}

void SpreadModel::setSheetCount(int n)
{
    n = std::max(n, 1);
    if (n == sheetCount())
        return;
    beginResetModel();
    // Grows by the loop, because resize() alone would add null pointers; after it, resize() only
    // cuts.
    while (sheetCount() < n)
        m_sheets.push_back(std::make_unique<Sheet>());
    m_sheets.resize(size_t(n));
    // If the active sheet was cut off, the last remaining one takes its place.
    m_active = std::min(m_active, n - 1);
    endResetModel();
}

void SpreadModel::setActiveSheet(int i)
{
    // Sheets count from 0 here, but from 1 in SpreadGrid. The others keep their rows and columns
    // while inactive.
    if (i < 0 || i >= sheetCount() || i == m_active)
        return;
    beginResetModel();
    m_active = i;
    endResetModel();
}

} // namespace vt::spread
