#include "platform/spread/SpreadGrid.h"

#include "platform/db/Recordset.h"
#include "platform/spread/SpreadModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimeEdit>

namespace vt::spread {

namespace {

// Editors by cell kind; the cell keeps text whatever the editor.
class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(SpreadGrid *grid, SpreadModel *model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        switch (m_model->cellType(col, row)) {
        case CellType::Date: {
            auto *e = new QDateEdit(parent);
            e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            e->setCalendarPopup(true);
            return e;
        }
        case CellType::Time: {
            auto *e = new QTimeEdit(parent);
            e->setDisplayFormat(QStringLiteral("hh:mm:ss"));
            return e;
        }
        case CellType::ComboBox: {
            auto *e = new QComboBox(parent);
            e->addItems(m_grid->comboItems(col, row));
            return e;
        }
        case CellType::Float:
        case CellType::Integer: {
            auto *e = new QLineEdit(parent);
            const bool whole = m_model->cellType(col, row) == CellType::Integer;
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(whole ? QStringLiteral("^-?\\d*$") : QStringLiteral("^-?\\d*(\\.\\d*)?$")), e));
            return e;
        }
        default:
            return QStyledItemDelegate::createEditor(parent, option, index);
        }
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString t = index.data(Qt::EditRole).toString();
        if (auto *d = qobject_cast<QDateEdit *>(editor)) {
            const QDate v = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            d->setDate(v.isValid() ? v : QDate::currentDate());
        } else if (auto *tm = qobject_cast<QTimeEdit *>(editor)) {
            tm->setTime(QTime::fromString(t, QStringLiteral("hh:mm:ss")));
        } else if (auto *c = qobject_cast<QComboBox *>(editor)) {
            c->setCurrentIndex(c->findText(t));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *d = qobject_cast<QDateEdit *>(editor))
            model->setData(index, d->date().toString(QStringLiteral("yyyy-MM-dd")), Qt::EditRole);
        else if (auto *tm = qobject_cast<QTimeEdit *>(editor))
            model->setData(index, tm->time().toString(QStringLiteral("hh:mm:ss")), Qt::EditRole);
        else if (auto *c = qobject_cast<QComboBox *>(editor))
            model->setData(index, c->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    SpreadGrid *m_grid;
    SpreadModel *m_model;
};

} // namespace

SpreadGrid::SpreadGrid(QWidget *parent) : QTableView(parent), m_model(new SpreadModel(this))
{
    setModel(m_model);
    setItemDelegate(new SpreadDelegate(this, m_model));
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { emit HeaderClick(section + 1); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (m_model->cellType(i.column() + 1, i.row() + 1) == CellType::Button)
            emit ButtonClicked(i.column() + 1, i.row() + 1);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &SpreadGrid::syncViewState);
}

SpreadGrid::~SpreadGrid() = default;

int SpreadGrid::MaxRows() const { return m_model->sheet().maxRows; }
void SpreadGrid::setMaxRows(int rows) { m_model->setMaxRows(rows); }
int SpreadGrid::MaxCols() const { return m_model->sheet().maxCols; }

void SpreadGrid::setMaxCols(int cols)
{
    const int before = MaxCols();
    m_model->setMaxCols(cols);
    if (MaxCols() > before) {
        m_settingWidth = true;
        for (int c = before + 1; c <= MaxCols(); ++c) {
            const ColumnInfo &ci = m_model->sheet().cols[size_t(c)];
            setColumnHidden(c - 1, ci.hidden);
        }
        m_settingWidth = false;
    }
}

int SpreadGrid::Row() const { return m_model->sheet().row; }
void SpreadGrid::setRow(int row) { m_model->sheet().row = row; }
int SpreadGrid::Col() const { return m_model->sheet().col; }
void SpreadGrid::setCol(int col) { m_model->sheet().col = col; }
QString SpreadGrid::Text() const { return m_model->text(Col(), Row()); }
void SpreadGrid::setText(const QString &text) { m_model->setText(Col(), Row(), text); }
QString SpreadGrid::GetText(int col, int row) const { return m_model->text(col, row); }
void SpreadGrid::SetText(int col, int row, const QString &text) { m_model->setText(col, row, text); }

int SpreadGrid::ActiveRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int SpreadGrid::ActiveCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 0;
}

void SpreadGrid::setActiveCell(int col, int row)
{
    const QModelIndex i = m_model->index(std::max(row, 1) - 1, std::max(col, 1) - 1);
    if (i.isValid())
        setCurrentIndex(i);
}

static bool validCol(const Sheet &s, int col) { return col >= 0 && col <= s.maxCols; }

QString SpreadGrid::DataField(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].dataField : QString();
}

void SpreadGrid::setDataField(int col, const QString &field)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].dataField = field;
}

int SpreadGrid::columnOfField(const QString &field) const
{
    const Sheet &s = m_model->sheet();
    for (int c = 1; c <= s.maxCols; ++c)
        if (s.cols[size_t(c)].dataField.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

CellType SpreadGrid::colCellType(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].type : CellType::Edit;
}

void SpreadGrid::setColCellType(int col, CellType type)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    s.cols[size_t(col)].type = type;
    if (col > 0 && s.maxRows > 0)
        emit m_model->dataChanged(m_model->index(0, col - 1), m_model->index(s.maxRows - 1, col - 1));
}

bool SpreadGrid::colLocked(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) && s.cols[size_t(col)].locked;
}

void SpreadGrid::setColLocked(int col, bool locked)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].locked = locked;
}

bool SpreadGrid::ColHidden(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) && s.cols[size_t(col)].hidden;
}

void SpreadGrid::setColHidden(int col, bool hidden)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    s.cols[size_t(col)].hidden = hidden;
    m_settingWidth = true;
    if (col == 0)
        verticalHeader()->setVisible(!hidden);
    else
        setColumnHidden(col - 1, hidden);
    m_settingWidth = false;
}

int SpreadGrid::charWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

double SpreadGrid::ColWidth(int col) const
{
    const Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return 0;
    const double w = s.cols[size_t(col)].width;
    if (w >= 0 || col == 0)
        return std::max(w, 0.0);
    return double(horizontalHeader()->defaultSectionSize()) / charWidth();
}

void SpreadGrid::setColWidth(int col, double chars)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col))
        return;
    s.cols[size_t(col)].width = std::max(chars, 0.0);
    if (col == 0)
        return;
    m_settingWidth = true;
    setColumnWidth(col - 1, qRound(s.cols[size_t(col)].width * charWidth()));
    m_settingWidth = false;
}

void SpreadGrid::onSectionResized(int section, int, int newSize)
{
    if (m_settingWidth || newSize <= 0)
        return;
    Sheet &s = m_model->sheet();
    if (section + 1 > s.maxCols)
        return;
    s.cols[size_t(section) + 1].width = double(newSize) / charWidth();
    emit ColWidthChange(section + 1);
}

HAlign SpreadGrid::colAlignment(int col) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].align : HAlign::Default;
}

void SpreadGrid::setColAlignment(int col, HAlign align)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].align = align;
}

void SpreadGrid::setColButtonText(int col, const QString &caption)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].buttonText = caption;
}

void SpreadGrid::setColComboItems(int col, const QStringList &items)
{
    Sheet &s = m_model->sheet();
    if (validCol(s, col))
        s.cols[size_t(col)].combo = items;
}

int SpreadGrid::columnHeaderRows() const { return m_model->sheet().headerRows; }

void SpreadGrid::setColumnHeaderRows(int count)
{
    m_model->sheet().headerRows = std::max(count, 1);
    if (MaxCols() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, MaxCols() - 1);
}

QString SpreadGrid::headerText(int col, int level) const
{
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].headers.value(level) : QString();
}

void SpreadGrid::setHeaderText(int col, int level, const QString &text)
{
    Sheet &s = m_model->sheet();
    if (!validCol(s, col) || level < 0 || level >= s.headerRows)
        return;
    QStringList &h = s.cols[size_t(col)].headers;
    while (h.size() <= level)
        h.append(QString());
    h[level] = text;
    if (col > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

static bool validCell(const Sheet &s, int col, int row)
{
    return col >= 1 && col <= s.maxCols && row >= 1 && row <= s.maxRows;
}

CellType SpreadGrid::cellType(int col, int row) const { return m_model->cellType(col, row); }

void SpreadGrid::setCellType(int col, int row, CellType type)
{
    if (!validCell(m_model->sheet(), col, row))
        return;
    m_model->attrFor(col, row).type = type;
    m_model->cellChanged(col, row);
}

bool SpreadGrid::isLocked(int col, int row) const { return m_model->locked(col, row); }

void SpreadGrid::setCellLocked(int col, int row, bool locked)
{
    if (validCell(m_model->sheet(), col, row))
        m_model->attrFor(col, row).locked = locked;
}

HAlign SpreadGrid::cellAlignment(int col, int row) const
{
    if (const CellAttr *a = m_model->attr(col, row); a && a->align)
        return *a->align;
    return colAlignment(col);
}

void SpreadGrid::setCellAlignment(int col, int row, HAlign align)
{
    if (!validCell(m_model->sheet(), col, row))
        return;
    m_model->attrFor(col, row).align = align;
    m_model->cellChanged(col, row);
}

QStringList SpreadGrid::comboItems(int col, int row) const
{
    if (const CellAttr *a = m_model->attr(col, row); a && a->combo)
        return *a->combo;
    const Sheet &s = m_model->sheet();
    return validCol(s, col) ? s.cols[size_t(col)].combo : QStringList();
}

void SpreadGrid::setCellComboItems(int col, int row, const QStringList &items)
{
    if (validCell(m_model->sheet(), col, row))
        m_model->attrFor(col, row).combo = items;
}

QColor SpreadGrid::cellBackColor(int col, int row) const { return m_model->color(col, row, true); }
QColor SpreadGrid::cellForeColor(int col, int row) const { return m_model->color(col, row, false); }

void SpreadGrid::setBlockBackColor(int col1, int row1, int col2, int row2, const QColor &color)
{
    m_model->paintBlock(col1, row1, col2, row2, color, true);
}

void SpreadGrid::setBlockForeColor(int col1, int row1, int col2, int row2, const QColor &color)
{
    m_model->paintBlock(col1, row1, col2, row2, color, false);
}

void SpreadGrid::setBlockLocked(int col1, int row1, int col2, int row2, bool locked)
{
    Sheet &s = m_model->sheet();
    col1 = std::max(col1, 1);
    col2 = std::min(col2, s.maxCols);
    const bool allRows = row1 <= 1 && (row2 < 0 || row2 >= s.maxRows);
    if (allRows) {
        for (int c = col1; c <= col2; ++c)
            s.cols[size_t(c)].locked = locked;
        return;
    }
    for (int r = std::max(row1, 1); r <= std::min(row2, s.maxRows); ++r)
        for (int c = col1; c <= col2; ++c)
            m_model->attrFor(c, r).locked = locked;
}

bool SpreadGrid::RowHidden(int row) const
{
    const Sheet &s = m_model->sheet();
    if (row < 1 || row > s.maxRows)
        return false;
    const RowData &r = s.rows[size_t(row - 1)];
    return r.extra && r.extra->hidden;
}

void SpreadGrid::setRowHidden(int row, bool hidden)
{
    Sheet &s = m_model->sheet();
    if (row < 1 || row > s.maxRows)
        return;
    RowData &r = s.rows[size_t(row - 1)];
    if (!hidden && !r.extra)
        return;
    r.ensureExtra().hidden = hidden;
    QTableView::setRowHidden(row - 1, hidden);
}

void SpreadGrid::insertRows(int row, int count) { m_model->insertRows(row, count); }
void SpreadGrid::deleteRows(int row, int count) { m_model->deleteRows(row, count); }
void SpreadGrid::sortRows(int col, bool ascending, int fromRow, int toRow) { m_model->sortRows(col, ascending, fromRow, toRow); }

int SpreadGrid::sheetCount() const { return m_model->sheetCount(); }
void SpreadGrid::setSheetCount(int count) { m_model->setSheetCount(count); }
int SpreadGrid::activeSheet() const { return m_model->activeSheet() + 1; }
void SpreadGrid::setActiveSheet(int sheet) { m_model->setActiveSheet(sheet - 1); }

void SpreadGrid::setTextTips(bool on, int delayMs)
{
    m_model->tips = on;
    m_model->tipDelay = delayMs;
}

bool SpreadGrid::textTips() const { return m_model->tips; }

void SpreadGrid::fillFromRecordset(const db::Recordset &rs, bool headersFromFields) { m_model->fill(rs, headersFromFields); }

void SpreadGrid::appendRecordset(const db::Recordset &rs, const std::vector<int> &columnOfField)
{
    m_model->append(rs, columnOfField);
}

void SpreadGrid::fillFromQuery(QSqlQuery &query, bool headersFromFields) { m_model->fillFromQuery(query, headersFromFields); }

QString SpreadGrid::valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                         : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

void SpreadGrid::syncViewState()
{
    const Sheet &s = m_model->sheet();
    m_settingWidth = true;
    verticalHeader()->setVisible(!s.cols[0].hidden);
    for (int c = 1; c <= s.maxCols; ++c) {
        const ColumnInfo &ci = s.cols[size_t(c)];
        if (ci.width >= 0)
            setColumnWidth(c - 1, qRound(ci.width * charWidth()));
        setColumnHidden(c - 1, ci.hidden);
    }
    for (int r = 0; r < s.maxRows; ++r)
        if (s.rows[size_t(r)].extra && s.rows[size_t(r)].extra->hidden)
            QTableView::setRowHidden(r, true);
    m_settingWidth = false;
}

QColor colorFromNumber(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

static qint64 heapBlock(qint64 bytes) { return bytes <= 0 ? 0 : ((bytes + 8 + 15) / 16) * 16; }

qint64 SpreadGrid::cellMemoryBytes() const
{
    const Sheet &s = m_model->sheet();
    qint64 total = qint64(s.rows.capacity() * sizeof(RowData));
    for (const RowData &r : s.rows) {
        if (r.text.capacity() > 0)
            total += heapBlock(16 + (r.text.capacity() + 1) * 2);
        if (r.ends)
            total += heapBlock(qint64(r.ncols) * 4);
        if (r.extra)
            total += heapBlock(sizeof(RowExtra)) + r.extra->cells.size() * qint64(sizeof(CellAttr) + 16);
    }
    return total;
}

qint64 SpreadGrid::cellTextBytes() const
{
    qint64 total = 0;
    for (const RowData &r : m_model->sheet().rows)
        total += r.text.size() * 2;
    return total;
}

} // namespace vt::spread
