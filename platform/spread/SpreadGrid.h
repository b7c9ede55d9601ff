#pragma once
// The grid control of the suite: a QTableView over a compact model of our own,
// addressed cell by cell through Row, Col and Text. Row 0 is the column-header
// row and column 0 the row-header column; data rows and columns count from 1.
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace vt::db {
class Recordset;
class RowReader;
}

namespace vt::spread {

// A column's rule for its cells' texts as they are filled from a reader:
// the text read in, the text kept out (new bytes go into scratch). One rule
// per column, chosen once, rather than a second pass over every cell.
using TextRule = QByteArrayView (*)(QByteArrayView text, QByteArray &scratch);
// Numbers to whole cents (halves away from zero); numbers without trailing
// zeros; date-times as their day (the first ten characters). A text that is
// no number stays as it is.
QByteArrayView CentsText(QByteArrayView text, QByteArray &scratch);
QByteArrayView PlainNumberText(QByteArrayView text, QByteArray &scratch);
// A price: two decimals at least, more only where the value has them
// ("1100.4000" -> "1100.40", "0.1250" -> "0.125").
QByteArrayView PriceText(QByteArrayView text, QByteArray &scratch);
QByteArrayView DayText(QByteArrayView text, QByteArray &scratch);

// Cell kinds, numbered as the layouts and callers know them.
enum class CellType : int {
    Date = 0,
    Edit = 1,
    Float = 2,
    Integer = 3,
    Time = 6,
    Button = 7,
    ComboBox = 8,
    CheckBox = 10,
};

// Horizontal alignment codes of the layouts: 0 left, 1 right, 2 centre;
// Default leaves numbers right and the rest left.
enum class HAlign : int { Default = -1, Left = 0, Right = 1, Center = 2 };

class SpreadModel;

// Fields a reader gives after the shown ones that fill no column: the
// values of the last row read are kept (a list read a page at a time goes
// on after that row).
struct TrailingFields {
    int count = 0;
    std::vector<std::optional<QByteArray>> lastRow; // empty: no row read; nullopt = NULL
};

// A colour kept as a number with red in the low byte (255 is red).
QColor colorFromNumber(qint64 value);

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    explicit SpreadGrid(QWidget *parent = nullptr);
    ~SpreadGrid() override;
    using QTableView::edit;

    // Size and position. MaxRows is every row of the list: rows of a list
    // read a page at a time that are still to come are read first (a
    // window's pass over the rows, an export, a sort, a total sees them
    // all). setMaxRows and setMaxCols end the list's paging.
    int MaxRows() const;
    void setMaxRows(int rows);
    // The rows the grid holds now, without reading the rest of the list.
    int loadedRows() const;
    // How many rows the list has: the server's count while some are still
    // to come (no row read for it), else the rows held.
    int listRowCount() const;

    // A list read a page at a time: more(grid, wanted) adds up to wanted
    // rows below those held (all of them when wanted < 0) and says whether
    // rows remain (false also after a failure it reported); count() gives
    // the whole list's number of rows. The view asks for the next page as
    // the clerk scrolls to the end.
    struct RowFeed {
        std::function<bool(SpreadGrid *grid, int wanted)> more;
        std::function<int()> count;
        // Rows read earlier that left the list's statement (deleted here):
        // the list's count is that many rows less.
        std::function<void(int rows)> gone;
        int pageRows = 200; // rows asked for when the clerk scrolls on
    };
    void setRowFeed(std::shared_ptr<RowFeed> feed);
    bool hasPendingRows() const { return m_feed != nullptr; }
    // Reads up to wanted more rows (all when wanted < 0).
    void fetchPendingRows(int wanted = -1);
    // Reads every row still to come, a page at a time under a progress
    // dialog the clerk may cancel (shown once the reading lasts). False
    // when cancelled: the rows read stay, the rest is still to come.
    bool readRestOfList();
    // Select-all selects every row of the list: the rows still to come are
    // read first; cancelled, the selection stays as it was.
    void selectAll() override;
    // Rows held that the program deleted from the database and the grid.
    void listRowsGone(int rows);
    int MaxCols() const;
    void setMaxCols(int cols);
    // For a reload into the same columns: every column as new (no field,
    // kind, width or other attribute; the caption kept for the next fill to
    // compare), while the header keeps its sections as they are until
    // syncColumnView(); widths and hidden columns set meanwhile are kept
    // for it. Rebuilding the columns would have the header build and
    // measure every section again at each reload, and a width set twice
    // (stored, then fitted) repaints the list a second time.
    void renewColumns();
    // The header's sections to the columns' widths and hidden state, each
    // only where it differs.
    void syncColumnView();
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // Text of the cell at (Col, Row); row 0 gives the header, column 0 the
    // row header. Out of range reads as empty and writes are ignored.
    QString Text() const;
    void setText(const QString &text);
    QString GetText(int col, int row) const;
    void SetText(int col, int row, const QString &text);

    // A cell's value as the server stored it, as the query that filled the
    // row read it (its text shows it rounded, without a time's fractions,
    // NULL as empty): known false where the program wrote the cell since or
    // the row never came from the server.
    struct StoredValue {
        bool known = false;
        bool isNull = false;
        QString text;
    };
    StoredValue storedValue(int col, int row) const;
    // The value stored now, after a command wrote the row.
    void setStoredValue(int col, int row, const QString &text, bool isNull);

    // The cell the user is on; 0 when none.
    int ActiveRow() const;
    int ActiveCol() const;
    void setActiveCell(int col, int row);

    // Columns.
    QString DataField(int col) const;
    void setDataField(int col, const QString &field);
    // First column whose data field equals the name, case ignored; 0 when none.
    int columnOfField(const QString &field) const;
    CellType colCellType(int col) const;
    void setColCellType(int col, CellType type);
    bool colLocked(int col) const;
    void setColLocked(int col, bool locked);
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // Width in characters of the grid's font.
    double ColWidth(int col) const;
    void setColWidth(int col, double chars);
    HAlign colAlignment(int col) const;
    void setColAlignment(int col, HAlign align);
    void setColButtonText(int col, const QString &caption);
    void setColComboItems(int col, const QStringList &items);

    // Header rows: level 0 is row 0; higher levels stand above it.
    int columnHeaderRows() const;
    void setColumnHeaderRows(int count);
    QString headerText(int col, int level) const;
    void setHeaderText(int col, int level, const QString &text);

    // Cells.
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);
    bool isLocked(int col, int row) const;
    void setCellLocked(int col, int row, bool locked);
    HAlign cellAlignment(int col, int row) const;
    void setCellAlignment(int col, int row, HAlign align);
    QStringList comboItems(int col, int row) const;
    void setCellComboItems(int col, int row, const QStringList &items);
    QColor cellBackColor(int col, int row) const;
    QColor cellForeColor(int col, int row) const;
    // Paints a block; a block that spans the whole grid, a whole row or a
    // whole column is stored once, not per cell.
    void setBlockBackColor(int col1, int row1, int col2, int row2, const QColor &color);
    // Every colour of the active sheet dropped (a colour given to all the
    // rows a sheet had holds for rows added later, until this).
    void clearColors();
    void setBlockForeColor(int col1, int row1, int col2, int row2, const QColor &color);
    void setBlockLocked(int col1, int row1, int col2, int row2, bool locked);

    // Rows.
    bool RowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    void insertRows(int row, int count = 1);
    void deleteRows(int row, int count = 1);
    // Sorts rows from..to by one column; numbers by value, text by text.
    void sortRows(int col, bool ascending, int fromRow = 1, int toRow = -1);

    // Sheets, for windows that keep several pages in one grid (1-based).
    int sheetCount() const;
    void setSheetCount(int count);
    int activeSheet() const;
    void setActiveSheet(int sheet);

    // Text tips: the cell's whole text as a tip after a delay.
    void setTextTips(bool on, int delayMs = 250);
    bool textTips() const;
    // Font and colours of this grid's tips; other tooltips keep theirs.
    void setTipAppearance(const QFont &font, const QColor &text, const QColor &back);
    QFont tipFont() const { return m_tipFont; }
    QColor tipTextColor() const { return m_tipText; }
    QColor tipBackColor() const { return m_tipBack; }
    QString tipStyleSheet() const;

    // A header cell spanning count columns from col on one header level
    // (0 = row 0, the level next to the data); the columns' own texts on
    // that level are covered by it.
    void addHeaderSpan(int level, int col, int count, const QString &text);
    void clearHeaderSpans();
    // The span covering (col, level): its first column and count; false when none.
    bool headerSpanAt(int col, int level, int *first, int *count, QString *text = nullptr) const;

    // A totals row under the data: the exact sum of each number column over
    // the rows shown (hidden rows left out).
    void setTotalsRow(bool on);
    bool totalsRow() const;
    QString totalText(int col) const;

    // Bulk fills in one pass. fillRows puts the recordset's fields into
    // columns 1.. and its rows into rows 1..; appendRecordset adds one row
    // per record, field i going to column columnOfField[i] (0 = skipped).
    void fillFromRecordset(const db::Recordset &rs, bool headersFromFields = true);
    void appendRecordset(const db::Recordset &rs, const std::vector<int> &columnOfField);
    // The same as fillFromRecordset straight from an executed query, for
    // long lists: no copy of the result is held beside the grid.
    void fillFromQuery(QSqlQuery &query, bool headersFromFields = true);
    // Streams an executed reader's rows into the grid as they arrive. With
    // columnOfField the columns stay and the rows are added by that map;
    // without it the reader's fields become the columns. False when reading
    // failed part way (reader.error()); the rows read stay.
    // textRules: a rule per field (nullptr = the text as read).
    bool fillFromReader(db::RowReader &reader, bool headersFromFields = true,
                        const std::vector<int> *columnOfField = nullptr,
                        const std::vector<TextRule> *textRules = nullptr, TrailingFields *trailing = nullptr);
    // A cell's text as UTF-8, valid until the grid changes; for exports.
    QByteArrayView cellUtf8(int col, int row) const;
    // Text for a cell from a database value: NULL as "", booleans "1"/"0",
    // dates as yyyy-MM-dd, times hh:mm:ss.
    static QString valueText(const QVariant &v);

    // Memory held by the cell texts and their bookkeeping, and the text alone.
    qint64 cellMemoryBytes() const;
    qint64 cellTextBytes() const;

signals:
    // The user changed a column's width by dragging its border.
    void ColWidthChange(int col);
    // A header cell (row 0) or a cell was clicked.
    void HeaderClick(int col);
    void ButtonClicked(int col, int row);
    // The user edited a cell.
    void Change(int col, int row);
    // The active cell moves from (col, row) to (newCol, newRow); 0 = none.
    void LeaveCell(int col, int row, int newCol, int newRow);
    // A cell's editor opens (mode 1) or closes (mode 0); changeMade tells
    // whether the closing editor changed the cell.
    void EditMode(int col, int row, int mode, bool changeMade);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    friend class SpreadModel;
    friend class SpreadHeader;
    friend class SpreadTotalsBar;

    void syncViewState();
    void onSectionResized(int section, int oldSize, int newSize);
    int charWidth() const;
    void placeTotalsBar();

    SpreadModel *m_model; // child of the grid
    std::shared_ptr<RowFeed> m_feed; // rows still to come; null when none
    bool m_feeding = false;
    QWidget *m_totalsBar = nullptr;
    bool m_settingWidth = false;
    bool m_columnViewDeferred = false; // between renewColumns() and syncColumnView()
    bool m_dragging = false;       // a column border is being dragged
    std::vector<int> m_pendingWidths; // columns resized during the drag
    QModelIndex m_editing;
    QString m_editStartText;
    QFont m_tipFont;
    QColor m_tipText;
    QColor m_tipBack;
    // Carries the tips' style sheet; never shown.
    QWidget *m_tipHost = nullptr;
};

} // namespace vt::spread
