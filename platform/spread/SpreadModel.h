#pragma once
// The grid's storage: each row keeps its cells' UTF-8 texts in one block of
// the sheet's pool (no QString or QVariant per cell); attributes exist only
// where they were set.
#include "platform/db/RowImage.h"
#include "platform/db/RowReader.h"
#include "platform/spread/SpreadGrid.h"
#include <QAbstractTableModel>
#include <QHash>
#include <vector>

namespace vt::db {
class RowReader;
}

namespace vt::spread {

struct Paint {
    QColor fore;
    QColor back;
};

struct CellAttr {
    std::optional<CellType> type;
    std::optional<bool> locked;
    std::optional<HAlign> align;
    Paint paint;
    std::optional<QStringList> combo;
};

struct RowExtra {
    QHash<int, CellAttr> cells;
    Paint paint;
    QString header;
    bool hidden = false;
};

struct RowData {
    const char *image = nullptr; // the cells' UTF-8 text in the sheet's pool, or a recordset's row
    // Set while image is a recordset's row, borrowed as the server sent it:
    // the fields' kinds, so a cell reads as its displayText. Rebuilding the
    // row's block clears it.
    const QMetaType::Type *types = nullptr;
    std::unique_ptr<RowExtra> extra;
    // The row as the server stored it, where a row came from the server and
    // was not borrowed: a block of the sheet's pool (see StoredCellOf), or
    // null when the row never came from the server.
    const char *stored = nullptr;

    int ncols() const { return db::RowImage(image).count(); }
    // The cell's text as the grid shows it (col counts from 1).
    QByteArrayView cell(int col) const
    {
        const db::RowImage img(image);
        if (!types || col < 1 || col > img.count())
            return img.cell(col - 1);
        return db::displayText(types[col - 1], img.cell(col - 1), img.cellIsNull(col - 1));
    }
    RowExtra &ensureExtra()
    {
        if (!extra)
            extra = std::make_unique<RowExtra>();
        return *extra;
    }
};

// What a cell holds of its value as stored: unknown (the program wrote
// the cell), or the value as the server gave it (NULL, or its text).
struct StoredCellOf {
    bool known = false;
    bool isNull = false;
    QByteArrayView text;
};

struct ColumnInfo {
    QString dataField;
    QStringList headers; // by level
    CellType type = CellType::Edit;
    bool locked = false;
    bool hidden = false;
    HAlign align = HAlign::Default;
    double width = -1; // characters; -1 = the view's default
    Paint paint;
    QStringList combo;
    QString buttonText;
};

// A recordset's pool that rows of a sheet point into, kept alive by the
// sheet, with the kinds of the recordset's fields.
struct BorrowedRows {
    std::shared_ptr<const db::TextPool> pool;
    std::vector<QMetaType::Type> types;
};

struct Sheet {
    int maxRows = 0;
    int maxCols = 0;
    int row = 0;
    int col = 0;
    int headerRows = 1;
    std::vector<RowData> rows;
    db::TextPool pool;
    qint64 poolWaste = 0; // bytes of row blocks replaced by edits
    std::vector<std::unique_ptr<BorrowedRows>> borrowed;
    bool hasTotals = false;
    std::vector<QString> totals; // by column; the totals row's texts
    struct Span {
        int level, col, count;
        QString text;
    };
    std::vector<Span> headerSpans;
    std::vector<ColumnInfo> cols{1}; // index 0 = the row-header column
    Paint paint;
};

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpreadModel(SpreadGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    // A list read a page at a time: the next page when the view reaches the end.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    Sheet &sheet() { return *m_sheets[size_t(m_active)]; }
    const Sheet &sheet() const { return *m_sheets[size_t(m_active)]; }

    void setMaxRows(int rows);
    void setMaxCols(int cols);
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text, bool notify = true);
    void setCellUtf8(int col, int row, QByteArrayView text);
    QByteArrayView cellUtf8(int col, int row) const;
    StoredCellOf storedCell(int col, int row) const;
    void setStoredCell(int col, int row, const QString &text, bool isNull);
    const CellAttr *attr(int col, int row) const;
    CellAttr &attrFor(int col, int row);
    CellType cellType(int col, int row) const;
    bool locked(int col, int row) const;
    QColor color(int col, int row, bool back) const;
    // The cell's text alignment, as its kind t and the set codes give it.
    Qt::Alignment alignment(int col, int row, CellType t) const;
    void paintBlock(int col1, int row1, int col2, int row2, const QColor &c, bool back);
    // Drops every colour of the sheet: its own, its columns', rows' and cells'.
    void clearPaint();
    void cellChanged(int col, int row);
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    void sortRows(int col, bool ascending, int fromRow, int toRow);
    void fill(const db::Recordset &rs, bool headers);
    void append(const db::Recordset &rs, const std::vector<int> &map);
    void fillFromQuery(QSqlQuery &q, bool headers);
    // Streams the reader's rows into the sheet; false on a read failure
    // (the rows read so far stay).
    bool fillFromReader(db::RowReader &reader, bool headers, const std::vector<int> *map,
                        const std::vector<TextRule> *rules = nullptr, TrailingFields *trailing = nullptr);
    // Bytes the sheets keep for their rows: the row table, the pools
    // (borrowed ones too) and the cells' attributes.
    qint64 heldBytes() const;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    int sheetCount() const { return int(m_sheets.size()); }
    void setSheetCount(int n);
    int activeSheet() const { return m_active; }
    void setActiveSheet(int i);
    bool tips = false;
    int tipDelay = 250;

private:
    SpreadGrid *m_grid;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    int m_active = 0;
};

} // namespace vt::spread
