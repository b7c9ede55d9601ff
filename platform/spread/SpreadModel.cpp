#include "platform/spread/SpreadModel.h"

#include "platform/db/Recordset.h"
#include "platform/decimal/Decimal.h"

#include <QBrush>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace vt::spread {

void RowData::setCell(int col, int maxCols, const QString &value)
{
    if (col > ncols) {
        const int n = std::max(col, maxCols);
        auto wider = std::make_unique<quint32[]>(size_t(n));
        for (int i = 0; i < ncols; ++i)
            wider[i] = ends[i];
        for (int i = ncols; i < n; ++i)
            wider[i] = quint32(text.size());
        ends = std::move(wider);
        ncols = n;
    }
    const quint32 start = col == 1 ? 0 : ends[col - 2];
    const qsizetype oldLen = qsizetype(ends[col - 1] - start);
    if (oldLen == 0 && value.isEmpty())
        return;
    text.replace(start, oldLen, value);
    const qint64 delta = value.size() - oldLen;
    for (int i = col - 1; i < ncols; ++i)
        ends[i] = quint32(qint64(ends[i]) + delta);
}

void RowData::truncate(int maxCols)
{
    if (ncols <= maxCols)
        return;
    if (maxCols <= 0) {
        text.clear();
        ends.reset();
        ncols = 0;
        return;
    }
    text.truncate(ends[maxCols - 1]);
    ncols = maxCols;
}

SpreadModel::SpreadModel(SpreadGrid *grid) : QAbstractTableModel(grid), m_grid(grid)
{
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

void SpreadModel::setMaxRows(int rows)
{
    Sheet &s = sheet();
    rows = std::max(rows, 0);
    if (rows == s.maxRows)
        return;
    if (rows > s.maxRows) {
        beginInsertRows({}, s.maxRows, rows - 1);
        s.rows.resize(size_t(rows));
        s.maxRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, s.maxRows - 1);
        s.rows.erase(s.rows.begin() + rows, s.rows.end());
        s.maxRows = rows;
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
        s.cols.resize(size_t(cols) + 1);
        s.maxCols = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, cols, s.maxCols - 1);
        s.cols.resize(size_t(cols) + 1);
        for (RowData &r : s.rows) {
            r.truncate(cols);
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
    if (row == 0)
        return s.cols[size_t(col)].headers.value(0);
    const RowData &r = s.rows[size_t(row - 1)];
    if (col == 0)
        return r.extra ? r.extra->header : QString();
    return r.cell(col).toString();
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
    r.setCell(col, s.maxCols, text);
    if (notify) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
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
    return it == r.extra->cells.cend() ? nullptr : &it.value();
}

CellAttr &SpreadModel::attrFor(int col, int row)
{
    return sheet().rows[size_t(row - 1)].ensureExtra().cells[col];
}

CellType SpreadModel::cellType(int col, int row) const
{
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
            slot(r.ensureExtra().paint) = c;
        }
    } else if (allRows) {
        for (int col = col1; col <= col2; ++col)
            slot(s.cols[size_t(col)].paint) = c;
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

void SpreadModel::cellChanged(int col, int row)
{
    if (row >= 1 && col >= 1 && row <= sheet().maxRows && col <= sheet().maxCols) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }
}

static bool isChecked(QStringView t)
{
    return t == u"1" || t == u"-1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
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
        if (t == CellType::CheckBox)
            return {};
        if (t == CellType::Button) {
            const QString &caption = s.cols[size_t(col)].buttonText;
            if (!caption.isEmpty())
                return caption;
        }
        return s.rows[size_t(row - 1)].cell(col).toString();
    case Qt::EditRole:
        return s.rows[size_t(row - 1)].cell(col).toString();
    case Qt::CheckStateRole:
        if (t != CellType::CheckBox)
            return {};
        return isChecked(s.rows[size_t(row - 1)].cell(col)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        const CellAttr *ca = attr(col, row);
        HAlign a = ca && ca->align ? *ca->align : s.cols[size_t(col)].align;
        if (a == HAlign::Default)
            a = (t == CellType::Float || t == CellType::Integer) ? HAlign::Right
                : t == CellType::CheckBox                        ? HAlign::Center
                                                                 : HAlign::Left;
        const Qt::Alignment h = a == HAlign::Right ? Qt::AlignRight : a == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const QColor c = color(col, row, role == Qt::BackgroundRole);
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::ToolTipRole:
        if (tips && t != CellType::CheckBox) {
            const QStringView v = s.rows[size_t(row - 1)].cell(col);
            if (!v.isEmpty())
                return v.toString();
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
        for (int level = s.headerRows - 1; level >= 0; --level)
            lines << h.value(level);
        return lines.join(QLatin1Char('\n'));
    }
    if (section < 0 || section >= s.maxRows)
        return {};
    const RowData &r = s.rows[size_t(section)];
    return r.extra && !r.extra->header.isEmpty() ? r.extra->header : QString::number(section + 1);
}

void SpreadModel::insertRows(int row, int count)
{
    Sheet &s = sheet();
    if (count <= 0)
        return;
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
    count = std::min(count, s.maxRows - row + 1);
    beginRemoveRows({}, row - 1, row + count - 2);
    s.rows.erase(s.rows.begin() + (row - 1), s.rows.begin() + (row - 1 + count));
    s.maxRows -= count;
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
    const CellType t = s.cols[size_t(col)].type;
    const bool numeric = t == CellType::Float || t == CellType::Integer;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    auto rowAt = [&](int i) -> const RowData & { return s.rows[size_t(fromRow - 1 + i)]; };
    if (numeric) {
        std::vector<std::optional<Decimal>> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            keys[size_t(i)] = Decimal::parse(rowAt(i).cell(col).trimmed());
        auto less = [&](int a, int b) {
            const auto &x = keys[size_t(a)];
            const auto &y = keys[size_t(b)];
            if (!x || !y)
                return !x && y.has_value();
            return *x < *y;
        };
        if (ascending)
            std::stable_sort(order.begin(), order.end(), less);
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    } else {
        auto less = [&](int a, int b) { return rowAt(a).cell(col).compare(rowAt(b).cell(col)) < 0; };
        if (ascending)
            std::stable_sort(order.begin(), order.end(), less);
        else
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
    }
    beginResetModel();
    std::vector<RowData> sorted;
    sorted.reserve(size_t(n));
    for (int i : order)
        sorted.push_back(std::move(s.rows[size_t(fromRow - 1 + i)]));
    std::move(sorted.begin(), sorted.end(), s.rows.begin() + (fromRow - 1));
    endResetModel();
}

// Appends a value's cell text; text values are copied without a temporary.
static void appendText(QString &out, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        if (!v.isNull())
            out.append(*static_cast<const QString *>(v.constData()));
        return;
    }
    if (v.isValid() && !v.isNull())
        out.append(SpreadGrid::valueText(v));
}

// A row's text gets an allocation of its exact size.
static void finishRow(RowData &rd, const QString &scratch, const std::vector<quint32> &ends, int n)
{
    rd.text = scratch.isEmpty() ? QString() : QString(scratch.constData(), scratch.size());
    rd.ends = std::make_unique<quint32[]>(size_t(std::max(n, 1)));
    std::copy(ends.begin(), ends.begin() + n, rd.ends.get());
    rd.ncols = n;
}

// Puts one record into a row: texts by column, then one string and its ends.
static void buildRow(RowData &rd, const db::Recordset &rs, int rec, const std::vector<int> &map,
                     int maxCols, std::vector<QString> &tmp)
{
    qsizetype total = 0;
    const int nf = rs.fieldCount();
    for (int f = 0; f < nf; ++f) {
        const int c = f < int(map.size()) ? map[size_t(f)] : 0;
        if (c < 1 || c > maxCols)
            continue;
        tmp[size_t(c)] = SpreadGrid::valueText(rs.at(rec, f));
        total += tmp[size_t(c)].size();
    }
    rd.text = QString();
    rd.text.reserve(total);
    rd.ends = std::make_unique<quint32[]>(size_t(std::max(maxCols, 1)));
    rd.ncols = maxCols;
    for (int c = 1; c <= maxCols; ++c) {
        QString &t = tmp[size_t(c)];
        if (!t.isEmpty()) {
            rd.text.append(t);
            t = QString();
        }
        rd.ends[size_t(c - 1)] = quint32(rd.text.size());
    }
}

void SpreadModel::fill(const db::Recordset &rs, bool headers)
{
    Sheet &s = sheet();
    beginResetModel();
    const int nf = rs.fieldCount();
    s.maxCols = nf;
    s.cols.resize(size_t(nf) + 1);
    s.maxRows = rs.recordCount();
    s.rows.clear();
    s.rows.shrink_to_fit();
    s.rows.resize(size_t(s.maxRows));
    QString scratch;
    std::vector<quint32> ends(size_t(std::max(nf, 1)));
    for (int r = 0; r < s.maxRows; ++r) {
        scratch.resize(0);
        for (int f = 0; f < nf; ++f) {
            appendText(scratch, rs.at(r, f));
            ends[size_t(f)] = quint32(scratch.size());
        }
        finishRow(s.rows[size_t(r)], scratch, ends, nf);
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
    s.rows.clear();
    s.rows.shrink_to_fit();
    if (q.size() > 0)
        s.rows.reserve(size_t(q.size()));
    QString scratch;
    std::vector<quint32> ends(size_t(std::max(nf, 1)));
    while (q.next()) {
        scratch.resize(0);
        for (int f = 0; f < nf; ++f) {
            appendText(scratch, q.value(f));
            ends[size_t(f)] = quint32(scratch.size());
        }
        finishRow(s.rows.emplace_back(), scratch, ends, nf);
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

void SpreadModel::append(const db::Recordset &rs, const std::vector<int> &map)
{
    Sheet &s = sheet();
    const int n = rs.recordCount();
    if (n <= 0)
        return;
    beginInsertRows({}, s.maxRows, s.maxRows + n - 1);
    const int first = s.maxRows;
    s.rows.resize(size_t(first + n));
    std::vector<QString> tmp(size_t(s.maxCols) + 1);
    for (int r = 0; r < n; ++r)
        buildRow(s.rows[size_t(first + r)], rs, r, map, s.maxCols, tmp);
    s.maxRows += n;
    endInsertRows();
}

void SpreadModel::setSheetCount(int n)
{
    n = std::max(n, 1);
    if (n == sheetCount())
        return;
    beginResetModel();
    while (sheetCount() < n)
        m_sheets.push_back(std::make_unique<Sheet>());
    m_sheets.resize(size_t(n));
    m_active = std::min(m_active, n - 1);
    endResetModel();
}

void SpreadModel::setActiveSheet(int i)
{
    if (i < 0 || i >= sheetCount() || i == m_active)
        return;
    beginResetModel();
    m_active = i;
    endResetModel();
}

} // namespace vt::spread
