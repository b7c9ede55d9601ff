#pragma once
// What the base-data editors share: the fifteen-button toolbar and the grid
// bound to the rows of one table through its record class. Every edit goes
// through the record's column checks; a changed or added row is written
// when the current row moves away from it, or by the commit command.
#include "client/core/Record.h"
#include "client/core/SavedReadBack.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QToolBar>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

// The toolbar Toolbar1 of the editors; each action's objectName is its key.
class BaseDataToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit BaseDataToolbar(QWidget *parent = nullptr);

    QAction *button(const QString &key) const;
    // Shows exactly the buttons and separators named, hides the others.
    void showOnly(const QStringList &keys);
    // The key of every visible button and separator, in order.
    QStringList visibleKeys() const;
    // Runs the button as a click does (hidden buttons included).
    void click(const QString &key);

private:
    // Each shown button's caption letter ("查询(&S)", "添加(A)") is its Alt
    // key while its window is active; of two shown buttons with one letter
    // (关闭 and 退出) the first takes it.
    void assignLetters();

signals:
    void ButtonClick(const QString &key);
};

// The error of a failed toolbar command: the text, error icon, "系统提示";
// nothing for an empty text (a refusal that has shown its own message).
void ShowBaseDataError(const QString &text);

// Where the editors report a record write or delete that returned false.
void ReportRecordFailure(const core::Record &record);

// A row another desk removed meanwhile: the delete or the change wrote
// nothing, and the message says so (warning icon, "系统提示").
void ShowRowGone(bool deleting);

// How a bound grid makes and copies the objects of its record class.
struct RecordKind {
    std::function<std::unique_ptr<core::Record>()> make;
    std::function<std::unique_ptr<core::Record>(const core::Record &)> copy;
};
template <class T>
RecordKind recordKindOf()
{
    return {[] { return std::make_unique<T>(); },
            [](const core::Record &r) { return std::make_unique<T>(static_cast<const T &>(r)); }};
}

// One grid bound to a record source. Columns come from the user's layout of
// layoutName (field = the record's column) or, without one, from the
// columns given to setColumns.
class BoundGrid : public QObject {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        double width = 12;
        bool locked = false;
    };

    BoundGrid(spread::SpreadGrid *grid, RecordKind kind, QString layoutName, QObject *parent = nullptr);
    ~BoundGrid() override;

    spread::SpreadGrid *grid() const { return m_grid; }
    void setColumns(const std::vector<Column> &columns);
    // A column shown through a mapping of the stored text (read-only).
    void setDisplay(const QString &field, std::function<QString(const QString &)> display);

    // The statement whose rows the grid shows; its columns are named as the
    // record's columns.
    void setRecordSource(const QString &sql, const QVariantList &params = {});
    QString recordSource() const { return m_sql; }
    QVariantList recordSourceParams() const { return m_params; }
    bool hasRecordSource() const { return !m_sql.isEmpty(); }
    void clearRecordSource();
    // Re-runs the record source; writes nothing. False with lastError when
    // the statement failed, or when rows the clerk changed are not saved
    // (they stay as typed).
    bool refresh();
    QString lastError() const { return m_error; }

    int rowCount() const { return int(m_rows.size()); }
    // 1-based; 0 when the grid stands on no row.
    int currentRow() const;
    void setCurrentRow(int row);
    core::Record *record(int row) const;
    core::Record *currentRecord() const { return record(currentRow()); }
    QString text(int row, const QString &field) const;
    bool isNewRow(int row) const;
    bool isDirty(int row) const;
    bool hasPending() const;

    // Appends a new row with these values and stands on it; 0 (the refusal
    // shown) when the user may not add rows to this grid.
    int addRow(const QHash<QString, QString> &values = {});
    // Writes the cell's text into the row's record as the user's edit does.
    bool editCell(int row, const QString &field, const QString &text);
    // Writes the row when it has changes; false (after a message) when the
    // record refused it or the database did.
    bool writeRow(int row);
    // Writes every pending row in one transaction.
    bool writePending();
    // Whether this user may write every pending row (no message).
    bool mayWritePending() const;
    // Whether the row may be deleted: a stored row needs the grid's delete
    // right, refused with its message; a row never written may always go.
    // Asked before the window's question, and again by deleteRow.
    bool mayDeleteRow(int row);
    // Removes the row: a row not yet written only from the grid; any other
    // through remover, which deletes it from the table.
    bool deleteRow(int row, const std::function<bool(core::Record &)> &remover);

    // Header click: ascending, then descending, then ascending again.
    void sortByColumn(int col);
    QString sortField() const { return m_sortField; }
    bool sortDescending() const { return m_sortDesc; }

    // The module whose rights every write and delete of the grid needs: N
    // for a new row, M for a change, D for a removal. A grid given none
    // writes nothing (fail closed).
    // An editor whose every command asks one letter gives it for all three.
    // The cells of stored rows take typing only for a user who may change
    // them (a row added here takes it while new).
    void setRightsModule(const QString &module, const QString &allLetters = QString());

    // Refuses a write before it runs: (record, values as loaded or nullptr
    // for a new row); shows its own message.
    std::function<bool(core::Record &, const core::Record *)> beforeWrite;

    // The window's end of its writes: every write of the grid asks it first
    // (while a write's outcome or its read-back is pending nothing is
    // written), and a write whose commit's outcome the server could not
    // tell is held there, its rows taken as stored once the server says they
    // are. rowWord names a row in its words ("汇率").
    void endWritesOn(core::SavedReadBack *stored, const QString &rowWord);
    // The same for a window of this one grid: the grid's own re-read ends
    // its writes.
    void readBackOwnWrites(const QString &rowWord);
    // Writes the rows changed here, then reads the list as stored; a stored
    // write is said as stored when the list cannot be read. False when
    // something was refused or could not be read (said).
    bool saveAndReadBack();
    // Deletes the row as deleteRow does and ends on the read-back: done is
    // shown when the list was read as stored (empty: nothing), else one box
    // says the delete is stored. A delete whose outcome is unknown is held
    // (remover has said so). False when nothing was deleted here.
    bool deleteAndReadBack(int row, const std::function<bool(core::Record &)> &remover, const QString &done,
                           const QString &title);
    // The rows as stored; rows being edited here stay as typed. False after
    // its message.
    bool reread();

signals:
    void rowWritten(int row);

private:
    struct Row {
        std::unique_ptr<core::Record> rec;
        std::unique_ptr<core::Record> old; // as loaded or last written; null while new
        bool dirty = false;
    };
    void layoutColumns();
    void showRow(int row);
    void fillGrid();
    void applySort();
    bool checkRow(core::Record &rec);
    int keyExists(const core::Record &rec); // 1 yes, 0 no, -1 failed
    bool writeRowUnchecked(int row);
    void readStoredRow(int row);
    void onCurrentChanged(int current, int previous);
    void listen(core::Record &rec);
    bool mayWrite(bool newRow, bool show = true) const;
    // A column shown read-only whatever the user's rights (a mapped display,
    // a column given as locked).
    bool lockedByLayout(int col) const;
    // Locks the cells the user may not type into: every stored row's
    // without the change right; a new row's cells stay open.
    void applyEditRights();
    void lockRowByRights(int row);
    QString m_rightsModule;
    QString m_rightsLetters;

    spread::SpreadGrid *m_grid;
    RecordKind m_kind;
    QString m_layoutName;
    std::vector<Column> m_columns;
    QHash<QString, std::function<QString(const QString &)>> m_display;
    QString m_sql;
    QVariantList m_params;
    std::vector<Row> m_rows;
    QString m_error;
    QString m_sortField;
    bool m_sortDesc = false;
    bool m_filling = false;
    core::SavedReadBack *m_stored = nullptr;
    bool m_settling = false; // inside the end of save's read-back
    std::unique_ptr<core::SavedReadBack> m_ownReadBack;
    int m_fills = 0; // how often the rows were read anew
    QString m_rowWord;
    bool readyToWrite() const { return !m_stored || m_stored->readyToWrite(); }
    // A write of these rows failed: true when its outcome is unknown (held
    // and said by the window's read-back end).
    bool heldUnknown(const std::vector<int> &rows);
    int m_lastRow = 0;
};

// The buttons every editor answers alike: 显示 reads its lists again (rows
// not yet written are written first), 导出 exports the list the user is in
// (else the first) and says when it is done, 帮助 says what the window is
// for, 退出 closes the window. The editor's own handler answers the rest.
void AnswerCommonButtons(BaseDataToolbar *bar, QWidget *window, const QList<BoundGrid *> &lists,
                         const QString &purpose);

// Closing the window (close box, Esc, 关闭) with rows of the grids not yet
// written asks "系统提示：有部分数据修改后未保存，是否保存？": Yes writes them
// (a refused row keeps the window open), No drops them, Cancel stays.
void AskBeforeClosingWithPending(QWidget *window, const QList<BoundGrid *> &grids);

} // namespace vt::basedata
