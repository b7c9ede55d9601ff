#pragma once
// Binds a window's controls to record columns: the window declares once,
// per control, the record and column it shows and how (its kind); the
// mapper fills the controls from the records, writes edited values back
// through the records' column writes, knows which controls the user changed
// and names the control of a refused value.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>
#include <functional>
#include <vector>

class QWidget;

namespace vt::db {
struct WrittenRow;
}

namespace vt::core {

class Record;
struct ShownRow;

// One box of a window and the column it shows, as the window's mapper holds
// them: what a refusal calls the column is read from here.
struct MappedField {
    const QWidget *control = nullptr;
    QString table, column, caption;
};

enum class MapKind {
    Text,     // as typed: line edits, text boxes, labels
    Code,     // trimmed: codes and keys
    Date,     // yyyy-MM-dd: date pickers or line edits
    DateTime, // yyyy-MM-dd HH:mm:ss
    Decimal,  // an exact number shown with a fixed number of decimals
    Check,    // check boxes: "1" / "0"
    Combo,    // combo boxes: the item's data when items carry data, else the text
    Lines,    // multi-line text stored with CR LF line ends
    Number,   // an exact number shown without the column's trailing zeros (120, not 120.0000), written as typed
};

// Which way a mapping works. Most controls show and write their column; a
// control may also only show a column that other code writes (a job's
// number from its master row), or write a second column that keeps the
// value it shows through another mapping.
enum class MapUse {
    FillAndWrite,
    FillOnly,
    WriteOnly,
};

class RecordMapper : public QObject {
    Q_OBJECT
public:
    explicit RecordMapper(QObject *parent = nullptr);
    ~RecordMapper() override;
    // The boxes of every live mapper that lie inside window (the window's
    // own field table, also of the dialogs it holds).
    static std::vector<MappedField> fieldsInside(const QWidget *window);

    // The control shows column of record; decimals for Decimal only. The
    // record must outlive the mapping (a window keeps its record objects as
    // members and assigns loaded values to them).
    void addMapping(QWidget *control, Record *record, const QString &column, MapKind kind, int decimals = 2);
    // A control may have several mappings: fills run in the order the
    // mappings were added (the last filled value shows), writes go to each.
    void addMapping(QWidget *control, Record *record, const QString &column, MapKind kind, MapUse use,
                    int decimals = 2);
    int mappingCount() const { return int(m_maps.size()); }
    // A copy of record as loaded that the window keeps beside it and saves
    // against (copy() gives it; nullptr while there is none). When the
    // desk's own commit elsewhere makes record take the stored row, the
    // copy takes it too: the next save compares with what the boxes then
    // show, and the desk's own work is no change of another's.
    void keepLoadedCopy(const Record *record, std::function<Record *()> copy);
    void keepLoadedCopy(const Record *record, Record *copy)
    {
        keepLoadedCopy(record, [copy] { return copy; });
    }

    // Every control from its record; what they then show is the clean state.
    void fillControls();
    // Only the controls of record (a record read apart from the others,
    // e.g. when its row exists). A control that shows several records
    // keeps the last filled value.
    void fillControls(const Record *record);
    // Only the controls of these columns of record (a state change beside
    // edits the user has not saved yet).
    void fillColumns(const Record *record, const QStringList &columns);
    // Shows values from elsewhere in the controls of record's columns without
    // writing the record: a prefill, which the next writeBack checks and
    // writes like typing, or (asClean) a row the window keeps apart, shown as
    // the clean state. Columns without a control are passed over.
    void showValues(const Record *record, const std::vector<std::pair<QString, QString>> &values,
                    bool asClean = false);
    // How writeBack meets a refused value: it stops there, or goes on and
    // marks the control of every refused value (errorControl() names the
    // first), so that one save shows all a form's bad values.
    enum class Refusals { StopAtFirst, MarkEach };
    // Writes the controls the clerk changed since the last fill or
    // markClean into their records through the column writes: a record
    // that holds a stored row takes only those (a control showing another
    // copy, a second column or a proposed value is no change); a new record
    // takes what every control shows. False when a record refuses a value:
    // that control is marked and focused and errorControl() names it; the
    // controls keep what the user typed.
    bool writeBack(Refusals refusals = Refusals::StopAtFirst);
    // The same for the mappings of record only (records saved one by one).
    bool writeBack(const Record *record, Refusals refusals = Refusals::StopAtFirst);
    // Every control of record into it, for a row this save has just created
    // (its stored values are the server's defaults, never shown).
    bool writeBackCreatedRow(const Record *record, Refusals refusals = Refusals::StopAtFirst);
    // Only the controls the clerk changed, into record: for a window that
    // starts record from the stored copy it keeps apart and saves against.
    bool writeChanges(const Record *record, Refusals refusals = Refusals::StopAtFirst);
    // A control that shows no value of the record (a masked contact) is
    // not written back until it is writable again.
    void setWritable(QWidget *control, bool writable);
    // What the controls now show becomes the clean state (after a save).
    void markClean();

    bool isDirty() const;
    bool isDirty(const QWidget *control) const;
    // Whether the clerk changed a control that writes a column of record.
    bool isDirty(const Record *record) const;
    QList<QWidget *> dirtyControls() const;
    // The columns of record whose controls the clerk changed, each with the
    // value its control showed before: what this desk saw of them, to save
    // its changes against a row stored meanwhile by another desk.
    std::vector<std::pair<QString, QString>> valuesSeenBeforeChanges(const Record *record) const;

    QWidget *controlOf(const Record *record, const QString &column) const;
    // A refused save's text: another desk's change names the fields as this
    // window's boxes label them (the boxes of `shown`, the record the boxes
    // are bound to, when the save wrote a copy of it); anything else as the
    // record says it.
    QString refusalText(const Record &refused, const Record *shown = nullptr) const;
    // The fields another desk changed (refused.changedColumnsElsewhere()),
    // each named once, column by column: by the label beside the box boxOf
    // gives for the column, else by the caption of the column that box
    // shows here, else by the refused column's caption. Two columns that
    // share a caption are so named by their own boxes.
    QStringList changedFieldNames(const Record &refused,
                                  const std::function<const QWidget *(const QString &column)> &boxOf) const;
    // A row a command acts on (ShownRecordRow of the record bound here):
    // each field a box of bound shows is named as the box is labelled, its
    // state captions with it, so a refusal speaks the window's words.
    void nameShownFields(ShownRow &row, const Record *bound) const;
    // The name of a box as a message gives it: its label, else the caption
    // of the (first) column it shows, else fallback.
    QString fieldName(const QWidget *box, const QString &fallback) const;
    // The control of the last refused value; nullptr when none.
    QWidget *errorControl() const { return m_errorControl; }
    // Marks and focuses the control of a column, for a refusal found by the
    // window or the data layer; false when no control shows it.
    bool markError(const Record *record, const QString &column);
    // The record's refused values are shown at their controls from now on
    // (the data-error message, under title when one is given, and the mark).
    void showErrorsOf(Record &record, const QString &title = QString());

    // A control's value as the mapper reads and writes it.
    static QString controlValue(const QWidget *control, MapKind kind, int decimals = 2);
    static void setControlValue(QWidget *control, MapKind kind, const QString &value, int decimals = 2);

private:
    struct Mapping {
        QWidget *control;
        Record *record;
        int column;
        MapKind kind;
        int decimals;
        MapUse use;
        bool writable;
        QString clean; // the control's value after the last fill or markClean
    };
    void fillWhere(const std::function<bool(const Mapping &)> &wanted);
    // A record the clerk typed in, whose row a commit of rows gave a new
    // key: it takes the key and keeps the rest as loaded.
    void followMovedKey(Record *r, const std::vector<db::WrittenRow> &rows);
    enum class WriteScope { ByRecord, EveryControl, ChangedOnly };
    bool writeMappings(const Record *record, WriteScope scope, Refusals refusals);
    std::vector<Mapping> m_maps;
    std::vector<std::pair<const Record *, std::function<Record *()>>> m_loadedCopies;
    QWidget *m_errorControl = nullptr;
};

// True for a line edit or multi-line box that is empty and has nothing to
// undo or redo: emptying it again changes nothing, and rebuilding a box's
// text is the dearest step of a window's fill.
bool IsUntouchedEmpty(const QWidget *w);


} // namespace vt::core
