#pragma once
// The grid's storage: each row keeps its cells' texts in one string with the
// cells' end offsets beside it; attributes exist only where they were set.
#include "platform/spread/SpreadGrid.h"
#include <QAbstractTableModel>
#include <QHash>
#include <vector>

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
    QString text;
    std::unique_ptr<quint32[]> ends; // ends[c - 1] = end of column c in text
    int ncols = 0;
    std::unique_ptr<RowExtra> extra;

    QStringView cell(int col) const
    {
        if (col < 1 || col > ncols)
            return {};
        const quint32 start = col == 1 ? 0 : ends[col - 2];
        return QStringView(text).mid(start, ends[col - 1] - start);
    }
    RowExtra &ensureExtra()
    {
        if (!extra)
            extra = std::make_unique<RowExtra>();
        return *extra;
    }
    void setCell(int col, int maxCols, const QString &value);
    void truncate(int maxCols);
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

struct Sheet {
    int maxRows = 0;
    int maxCols = 0;
    int row = 0;
    int col = 0;
    int headerRows = 1;
    std::vector<RowData> rows;
    std::vector<ColumnInfo> cols{1}; // index 0 = the row-header column
    Paint paint;
};

class SpreadModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SpreadModel(SpreadGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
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
    const CellAttr *attr(int col, int row) const;
    CellAttr &attrFor(int col, int row);
    CellType cellType(int col, int row) const;
    bool locked(int col, int row) const;
    QColor color(int col, int row, bool back) const;
    void paintBlock(int col1, int row1, int col2, int row2, const QColor &c, bool back);
    void cellChanged(int col, int row);
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    void sortRows(int col, bool ascending, int fromRow, int toRow);
    void fill(const db::Recordset &rs, bool headers);
    void append(const db::Recordset &rs, const std::vector<int> &map);
    void fillFromQuery(QSqlQuery &q, bool headers);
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
