#pragma once
// The business-record pattern: one class per table, declared as its column
// list (name, type, length, scale, nullability, caption, default) plus what
// is special about it. Every value is text and is validated by CheckData on
// the way in; statements are built from the column list with bound values.
//
// The record layer shows nothing: a member that fails returns false and
// keeps the error (lastError()); the window shows it.
#include "client/core/ColumnType.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/decimal/Decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace vt::core {

// What a column is beyond its type.
enum ColumnFlag : unsigned {
    Key = 1,          // part of the key, in declaration order
    Identity = 2,     // numbered by the server (an identity column): read, never written
    NotWritten = 4,   // read, never written by ObjToDb: set by other routines (audit columns)
    NotLoaded = 8,    // not read from the row; keeps its default
    DefaultToday = 16, // a new object starts with the server's date
    GbkBytes = 32,    // the length is a count of GBK bytes
    SaveStamp = 64,   // set by every save (its time, its user): written, but not a change another desk's save is checked for
};

// One column as a record class declares it. Names and captions are UTF-8
// literals of the class.
struct ColumnDef {
    const char *name;
    ColumnType type;
    int length;
    int scale;
    bool nullable;
    const char *caption = "";
    const char *defaultValue = "";
    unsigned flags = 0;
};

// Column names compare without regard to case, as PostgreSQL folds them.
constexpr bool sameColumnName(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// A table that deletes by setting a flag instead of removing the row.
struct SoftDelete {
    const char *column = nullptr;
    const char *value = nullptr;
};

// The row a table's rows belong to (a job's tables belong to its A_GZZB
// row, a scan to its document, a contact to its customer). Every write of a
// row whose owner is gone (or flagged deleted) is refused and writes
// nothing, in goneText; an update of a row deleted since it was loaded says
// rowGoneText, or goneText where the row is one with its owner. An owner
// that has an owner of its own (a document's job) is held with it. An owner
// keyed by several columns (a customer's route area) names them in order,
// comma separated, in key and in column alike.
struct RowOwner {
    const char *table = nullptr;       // the owner's table; null: none
    const char *key = nullptr;         // its key column(s)
    const char *column = nullptr;      // this table's column(s) that hold the key
    const char *goneText = nullptr;    // the refusal (%1: the owner's last key value); a general one when null
    const char *rowGoneText = nullptr; // the row itself gone; goneText when null
    const char *deadColumn = nullptr;  // the owner's column that flags it deleted
    const char *deadValue = nullptr;   // and the value that does
};

// lastError().code of a save refused because another desk changed or
// deleted the row (or its owner) since this desk loaded it.
inline const QString kChangedElsewhere = QStringLiteral("changed-elsewhere");
inline const QString kDeletedElsewhere = QStringLiteral("deleted-elsewhere");
// lastError().code of a new record whose key another row already holds: a
// new record is inserted, never written over a stored one.
inline const QString kKeyExists = QStringLiteral("key-exists");

// The name a transaction notes a row lock under (db::Connection::
// noteRowLocked): the table and the key as the server compares it.
QString RowLockKey(const QString &table, const QString &key);

// A statement and its bound values.
struct SqlStatement {
    QString text;
    QVariantList params;
};

class TableDef {
public:
    struct Column {
        QString name, caption, defaultValue;
        QString lowerName; // name in lower case
        QString lengthText, scaleText; // length and scale as the column checks read them
        ColumnType type = ColumnType::VarChar;
        int length = 0;
        int scale = 0;
        bool nullable = true;
        unsigned flags = 0;
        bool has(ColumnFlag f) const { return flags & f; }
    };

    TableDef(const char *table, std::span<const ColumnDef> columns, SoftDelete softDelete = {}, RowOwner owner = {});
    TableDef(const char *table, std::initializer_list<ColumnDef> columnList, SoftDelete softDelete = {},
             RowOwner owner = {})
        : TableDef(table, std::span<const ColumnDef>(columnList.begin(), columnList.size()), softDelete, owner)
    {
    }

    QString name; // as the class spells it; also the name the events carry
    std::vector<Column> columns;
    std::vector<int> keys;
    QString softDeleteColumn, softDeleteValue;
    QString ownerTable, goneText, rowGoneText, ownerDeadColumn, ownerDeadValue;
    QStringList ownerKeys;          // the owner's key columns
    std::vector<int> ownerColumns;  // this table's columns that hold them, in order
    // The refusal of a row gone since it was loaded, and of a row whose
    // owner (of key value ownerKey, as the text names it) is.
    QString rowGoneRefusal() const;
    // A save's refusal of a row gone: the row's words, and that nothing was
    // written, said once.
    QString rowGoneSaveRefusal() const;
    QString ownerGoneRefusal(const QString &ownerKey = QString()) const;
    // The owner key of a row's values (one text per owner column).
    QStringList ownerKeyOf(const std::vector<QString> &values) const;
    bool valid = true; // every name a plain identifier

    // -1 when the table has no such column; letter case is ignored.
    int indexOf(const QString &column) const;

private:
    QHash<QString, int> m_index;
};

// Every record class's table, for checks that must cover them all. A class
// registers with VT_REGISTER_RECORD_TABLE in its .cpp.
using TableGetter = const TableDef &(*)();
const std::vector<TableGetter> &registeredTables();
struct TableRegistration {
    explicit TableRegistration(TableGetter getter);
};
#define VT_REGISTER_RECORD_TABLE(Class)                                                                            \
    namespace {                                                                                                    \
    const ::vt::core::TableRegistration vtTableRegistration_##Class(&Class::Table);                                \
    }

// An event of a record object. Copying an object does not copy its
// listeners: they belong to whoever set them.
template <class Sig>
class Listener {
public:
    Listener() = default;
    Listener(const Listener &) {}
    Listener &operator=(const Listener &) { return *this; }
    template <class F>
    Listener &operator=(F &&f)
    {
        m_f = std::forward<F>(f);
        return *this;
    }
    explicit operator bool() const { return bool(m_f); }
    template <class... A>
    void operator()(A &&...args) const
    {
        if (m_f)
            m_f(std::forward<A>(args)...);
    }

private:
    std::function<Sig> m_f;
};

// The objects a load member returns, in row order, by key text (letter case
// ignored, as keys compare in the database).
template <class T>
class RecordCollection {
public:
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // False when the key is already present.
    bool add(const QString &key, T item)
    {
        const QString k = key.toCaseFolded();
        if (m_index.contains(k))
            return false;
        m_index.insert(k, int(m_items.size()));
        m_items.push_back(std::move(item));
        return true;
    }
    T *item(const QString &key)
    {
        const auto it = m_index.constFind(key.toCaseFolded());
        return it == m_index.cend() ? nullptr : &m_items[size_t(*it)];
    }
    bool contains(const QString &key) const { return m_index.contains(key.toCaseFolded()); }
    T &operator[](int i) { return m_items[size_t(i)]; }
    const T &operator[](int i) const { return m_items[size_t(i)]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
    QHash<QString, int> m_index;
};

class Record {
public:
    virtual ~Record() = default;
    Record(const Record &) = default;
    Record &operator=(const Record &) = default;

    // The values of dr.
    enum Mode : qint16 {
        ModeDefaults = 0,  // setting own defaults: writes are stored as given
        ModeNormal = 2,    // writes are validated and raise the change events
        ModeGetDataEvents = 4, // every read raises Obj2FGetData first
    };
    qint16 dr = ModeNormal;
    // Set by a refused write; the owner resets it before a fill.
    bool bDirty = false;

    Listener<void(const QString &strFieldsName, const QString &strErr)> DataError;
    Listener<void(const QString &strTableName)> NoData;
    Listener<void(const QString &strTableName, const QString &strFieldName, QString &Value)> F2ObjDataChanging;
    Listener<void(const QString &strTableName, const QString &strFieldName, const QString &Value)> F2ObjDataChanged;
    Listener<void(const QString &strTableName, const QString &strFieldName, QString &Value)> Obj2FGetData;

    const TableDef &table() const { return *m_def; }

    // Column read.
    QString value(int column) const;
    QString value(const QString &column) const;
    // Column write: false when the value was refused (the old one stays).
    bool setValue(int column, QString newValue);
    bool setValue(const QString &column, QString newValue);
    // An exact number column (money, rate, quantity) as its decimal; nullopt
    // for NULL (empty) and for a value that is no plain decimal.
    std::optional<Decimal> decimalValue(int column) const;
    // Writes a decimal (nullopt: empty) through the column write.
    bool setDecimalValue(int column, const std::optional<Decimal> &newValue);

    // The error of the last member that returned false; empty after one
    // that succeeded. Windows show it with ShowRecordError.
    const db::DbError &lastError() const { return m_lastError; }

    // The key column values joined without separator, as a collection key.
    QString keyText() const;
    // The key column values, in key order, as held (never trimmed).
    QStringList keyValues() const;
    // Whether a column differs from the values as loaded or last saved.
    bool isChanged(int column) const;
    bool hasSnapshot() const { return savedValues() != nullptr; }
    // Whether this object holds a stored row as loaded or saved, under the
    // key it has now (a copy given a new key is a new row).
    bool isLoadedRow() const;
    // Whether the values are of a row its table's soft delete flags deleted
    // (a table without one: never).
    bool isFlaggedDeleted() const;
    // The captions of the columns the last refused save found changed by
    // another desk, and the columns' names (two columns may share a
    // caption: a window names each by its own box).
    QStringList changedElsewhere() const;
    QStringList changedColumnsElsewhere() const;

    // Takes this object's key row FOR UPDATE (in its own transaction, or a
    // savepoint of the caller's), then inserts obj or updates obj's changed
    // columns. The loaded copy is objOld when given, else obj's values as
    // loaded or saved under the same key:
    // - without a loaded copy obj is new: it is inserted, and a key already
    //   stored is refused (kKeyExists), never written over;
    // - with one, the row must still be there and live (else
    //   kDeletedElsewhere), the class's rules must pass on the row as now
    //   stored (checkStoredRow), and a column is written only while the row
    //   still holds the loaded value: where another desk changed one of the
    //   written columns nothing is written and the code is
    //   kChangedElsewhere (changedElsewhere() names the columns).
    // Runs no update when nothing changed (each value compared as the server
    // stores it). A table with an owner takes the owner's row FOR SHARE
    // first (once per transaction: RowLockKey) and refuses
    // (kDeletedElsewhere) when it is gone. False on failure, the reason in
    // lastError().
    bool ObjToDb(Record &obj, const Record *objOld = nullptr);
    // True when ObjToDb of this object (against objOld, or its own values
    // as loaded or saved) would write no column: a loaded row whose every
    // value is the same stored value. A save that holds the row's owner
    // locked may leave such a row out.
    bool WritesNothing(const Record *objOld = nullptr) const;
    // The same, the save stamps (who saved, when) left aside: a document
    // whose header and lines are untouched is not written, stamps included.
    bool WritesOnlyStamps(const Record *objOld = nullptr) const;
    bool ObjToDb() { return ObjToDb(*this); }
    // Sets the save's stamps (who saved, when: SaveStamp columns) only when
    // the save writes something else, against objOld or the copy as loaded:
    // an untouched save writes no stamp. A stamp set is written by the next
    // save whatever the loaded copy holds, so the saver is named even where
    // another desk's stamp was stored since. False at a refused value.
    bool setSaveStamps(const std::vector<std::pair<QString, QString>> &stamps, const Record *objOld = nullptr);
    // Deletes (or flags deleted) the rows whose key columns equal the
    // non-empty arguments, in key order; false with every argument empty
    // (lastError() then empty too: nothing was tried).
    bool DeleteByID(const QStringList &keys);
    virtual bool ChkWhetherCanEdit(const Record &) const { return true; }
    virtual bool ChkWhetherCanDel(const Record &) const { return true; }
    // The class's edit and delete rules (audited, billed, closed...) run
    // again by ObjToDb and DeleteByID inside their transaction, on the row
    // as stored now and locked, so that a state another desk set after the
    // window opened still refuses. False refuses: nothing is written, the
    // reason in lastError().
    virtual bool checkStoredRow(const Record &stored, const Record &obj)
    {
        (void)stored;
        (void)obj;
        return true;
    }
    virtual bool checkStoredDelete(const Record &stored)
    {
        (void)stored;
        return true;
    }
    // A table whose row holds the settings of its key (the statistics flags
    // of one fee, the parameters of one user): a new object of it writes
    // over the stored row instead of being refused.
    virtual bool settingsOfKey() const { return false; }
    // A class with no rule on the stored row (checkStoredRow as Record has
    // it, no soft delete) may say so: a loaded row of it that changes is
    // then written by its guarded update alone, which takes the row's lock
    // itself and, finding no row, tells a row deleted from one changed,
    // naming the fields. False (the default): the row is read locked first.
    virtual bool noStoredRowRule() const { return false; }
    // For that override: whether T keeps Record's checkStoredRow.
    template <class T>
    static constexpr bool keepsRecordStoredRowRule()
    {
        return std::is_same_v<decltype(&T::checkStoredRow), bool (Record::*)(const Record &, const Record &)>;
    }
    // Copies every column into obj through obj's column writes; false for an
    // object of another class.
    bool Construct(Record &obj) const;

    // Reads the current row into this object as stored: no validation, no
    // events, so a value the column list would refuse is kept, not replaced.
    bool Db2Obj(const db::Recordset &rs);
    // A column as the server wrote it when this object read it (its full
    // time, NULL apart from ''), while the object still holds that value
    // as read: false when it was not read (a new or saved copy) or has
    // changed since.
    bool storedAsRead(int column, QString &text, bool &isNull) const;
    // Reads the row of this object's key as stored now into it (the copy
    // as loaded with it): how a save ends, its window showing the row as
    // stored. False when the row is gone (kDeletedElsewhere) or flagged
    // deleted, or the read failed; the object is then left as it was.
    bool ReadStored();
    // The row this object holds, given a new key by a commit that recoded
    // it (an account's code changed in another window of the desk): the
    // object and its copy as loaded take the key, every other value stays
    // as loaded, so a save compares with what the clerk saw, under the key
    // the row has now. False (nothing changed) for an object holding no
    // stored row, or a key of another length.
    bool followKey(const QStringList &key);

    // Set-wide writes of this table, for a change that concerns every row a
    // condition finds (a job's bill number on its link rows). Column names
    // come from the column list; each value is checked by its column first
    // (a refusal: false, its message in lastError(), nothing run). Filters
    // compare by equality; at least one is required. affected: the number of
    // rows written, when wanted. False with the server's reason on failure.
    using ColumnValues = std::vector<std::pair<QString, QString>>;
    // Column writes of several columns in order; false at the first refusal,
    // its message in lastError() (the columns before it keep their values).
    bool setValues(const ColumnValues &values);
    // Inserts this object as a new row (a key already stored is the
    // server's refusal, never an update of that row).
    bool Insert() { return insertObject(*this); }
    // Inserts each object (of this table) as a new row, many rows to a
    // statement; false at the first failed statement, the rows before it
    // written (the caller's transaction decides). Empty: true, nothing run.
    bool InsertAll(const std::vector<Record *> &objs);
    bool UpdateWhere(const ColumnValues &values, const ColumnValues &filters, int *affected = nullptr);

    // Sets of rows of this table saved at once, in the caller's transaction
    // (the grid lines' save, GridLines.h). False at the first refusal or
    // failure, the reason in lastError(); refused is then the index of the
    // row refused, or -1 when a statement over several rows failed.
    //
    // Each pair: a loaded row's write (its loaded copy holding this desk's
    // changed columns) and that loaded copy. The owners are taken FOR SHARE
    // and the rows FOR UPDATE in key order, a statement each; every row is
    // checked as ObjToDb checks it (still stored and live, the class's rules
    // on the stored row, each written column still as loaded or already as
    // written); then one UPDATE writes the rows that change the same columns.
    bool UpdateLoadedRows(const std::vector<std::pair<Record *, const Record *>> &rows, int &refused);
    // Each row deleted (or flagged) only while it is stored as loaded, by
    // DeleteLoadedLine's rule: locked by one statement, the class's delete
    // rules run on each, removed by one. A row gone already is no failure.
    bool DeleteLoadedRows(const std::vector<const Record *> &rows, int &refused);
    // The owners of the rows taken FOR SHARE, each once; a row whose owner
    // is gone is refused as ObjToDb refuses it.
    bool LockOwners(const std::vector<const Record *> &rows, int &refused);
    // The owner of a row of this table whose owner column(s) hold ownerKey,
    // taken FOR SHARE inside the caller's transaction (its own owner first);
    // false (kDeletedElsewhere, goneText) when it is gone: the one check of
    // a write that does not go through ObjToDb (a file stored by its own
    // statement). True for a table without an owner or an empty key.
    bool LockOwnerKey(const QStringList &ownerKey);
    bool LockOwnerKey(const QString &ownerKey) { return LockOwnerKey(QStringList{ownerKey}); }
    // The indexes of the rows whose key is stored already, those rows read
    // FOR UPDATE by one statement.
    bool StoredKeys(const std::vector<const Record *> &rows, std::vector<int> &stored);
    // Removes the rows, also of a table whose DeleteByID only flags them.
    bool DeleteWhere(const ColumnValues &filters, int *affected = nullptr);

protected:
    explicit Record(const TableDef &def);
    // Hook for a column whose stored form differs from the written text.
    virtual void storeValue(int column, QString &value);
    // "SELECT <loaded columns> FROM table" and a condition per non-blank
    // filter (the value bound as given), in the order passed.
    SqlStatement selectWhere(std::initializer_list<std::pair<int, QString>> filters) const;
    // For a save against an explicit loaded copy (ObjToDb with objOld): false
    // (kChangedElsewhere, changedElsewhere() naming the columns) when a
    // column that record changes against loaded holds another value in
    // stored (the row as read now, for update) than in loaded.
    bool checkUnchangedSince(const Record &record, const Record &loaded, const Record &stored);
    // ObjToDb of a loaded row that writes only these columns: the others are
    // saved as loaded, whatever this object holds (boxes of a window whose
    // save does not own them). The values written become the loaded copy.
    bool saveColumns(const std::vector<int> &columns);
    // The writers of ObjToDb for classes whose Part names them.
    bool insertObject(Record &obj);
    // Every written column when objOld is null, else those that differ. An
    // update that finds no row under the key fails (kDeletedElsewhere).
    bool updateObject(Record &obj, const Record *objOld = nullptr);
    void setError(const QString &code, const QString &message) const { m_lastError = {code, message}; }
    // A refusal carried over from the record that met it, with the columns
    // another desk changed (kChangedElsewhere).
    void keepRefusalOf(const Record &from)
    {
        m_lastError = from.m_lastError;
        m_changedColumns = from.m_def == m_def ? from.m_changedColumns : std::vector<int>{};
    }
    void clearError() const { m_lastError = {}; }
    // Keeps the connection's last error as this record's and answers false.
    bool failWithDbError() const;
    // The load member: replaces coll with the rows of the statement.
    template <class T>
    bool loadInto(RecordCollection<T> &coll, const SqlStatement &st)
    {
        coll.clear();
        return loadRows(st, [&coll](const db::Recordset &rs, QString &error) {
            T obj;
            obj.Db2Obj(rs);
            if (coll.add(obj.keyText(), obj))
                return true;
            error = QStringLiteral("关键字重复: ") + obj.keyText();
            return false;
        });
    }

private:
    bool loadRows(const SqlStatement &st, const std::function<bool(const db::Recordset &, QString &)> &addRow);
    // Whether an update of obj against the loaded values writes any column.
    bool changesAny(const Record &obj, const std::vector<QString> &loaded, bool stampsCount = true) const;
    // WritesNothing (stamps counted) and WritesOnlyStamps.
    bool unchangedFrom(const Record *objOld, bool stampsCount) const;
    // The values obj is saved against: objOld's, unless obj was saved since
    // objOld was taken (then obj's own save, ownSaveNewer set), else obj's
    // own values as loaded or saved; null when there are none.
    static const std::vector<QString> *loadedCopy(const Record &obj, const Record *objOld,
                                                  bool *ownSaveNewer = nullptr);
    bool insertRow(Record &obj);
    bool updateRow(Record &obj, const Record *objOld);
    // ObjToDb's work once the transaction is open.
    bool saveLocked(Record &obj, const Record *objOld);
    // The row of these key values FOR UPDATE into stored; false with no
    // error when there is none.
    bool lockStoredRow(const QStringList &keyValues, Record &stored, bool &found);
    // The columns a load reads, as a select list (each after prefix).
    QString loadedColumns(const QString &prefix = {}) const;
    // Rows of this table as one JSON array of these columns' bound texts,
    // read on the server by json_populate_recordset(NULL::<table>, ...).
    QString rowsJson(const std::vector<const Record *> &rows, const std::vector<int> &columns) const;
    // Rows of this table with a key, and the connection ready; false with
    // the reason set otherwise.
    bool readyForKeyedRows(const std::vector<const Record *> &rows);
    // The stored rows of these rows' keys, FOR UPDATE in key order, by
    // their keys as the server compares them; nullopt when the read failed.
    std::optional<QHash<QString, Record>> lockStoredRows(const std::vector<const Record *> &rows);
    // "t.k = v.k AND ..." over the key columns.
    QString keysJoin() const;
    // The rows of the conditions, every loaded column, locked FOR UPDATE.
    std::optional<db::Recordset> lockRows(const QStringList &conditions, const QVariantList &params);
    bool ready() const;
    bool run(const SqlStatement &st, int *rowsAffected = nullptr);
    QVariant bindValue(int column) const;
    QVariant bindText(int column, const QString &v) const;
    // The text a column's value v is written as; nullopt for NULL.
    std::optional<QString> boundText(int column, const QString &v) const;
    bool lockOwner(const Record &obj);
    // A condition that column still holds loaded (or already holds written).
    QString unchangedCondition(int column, const QString &loaded, const QString &written, QVariantList &params) const;
    bool reportChangedElsewhere(Record &obj, const std::vector<QString> &loaded, const std::vector<int> &written);
    void takeSnapshot();
    // The values as last loaded or saved by committed (or still open) work;
    // null when there are none.
    const std::vector<QString> *savedValues() const;
    // When savedValues() were taken (a clock shared by all objects, 0: never)
    // and whether by a save of this object rather than a load.
    quint64 snapshotTime(bool *bySave = nullptr) const;

    const TableDef *m_def;
    mutable db::DbError m_lastError;
    std::vector<int> m_changedColumns; // of the last refused save, in column order
    std::vector<QString> m_values;
    mutable std::vector<QString> m_saved;
    mutable bool m_hasSnapshot = false;
    mutable quint64 m_savedAt = 0;
    mutable bool m_savedBySave = false;
    // Written inside a transaction: the values become the saved copy when
    // the transaction commits and are dropped when it rolls back, so that a
    // failed save leaves the next one every edit to write.
    struct PendingSnapshot {
        std::shared_ptr<const db::TxScope> scope;
        std::vector<QString> values;
        quint64 at = 0;
    };
    mutable std::vector<PendingSnapshot> m_pending;
    bool m_allColumns = false; // updateObject without an old object
    // The columns setSaveStamps set for the next save: written with it even
    // when the loaded copy holds the same value.
    std::vector<int> m_stamped;
    // The columns whose text as the server wrote it is not the held text
    // (a time's microseconds, NULL), as last read by Db2Obj; valid while
    // the saved copy is that read.
    struct ReadAs {
        int column;
        QString text;
        bool isNull;
    };
    std::vector<ReadAs> m_readAs;
    quint64 m_readAt = 0; // the snapshot time of that read; 0: none
};

// A column property of a record class: NAME() reads, setNAME(v) writes.
// The class declares its column list as `static constexpr ColumnDef
// Columns[]`; the index must name the column of the property's name.
#define VT_COLUMN(index, NAME)                                                                                    \
    static_assert(::vt::core::sameColumnName(Columns[index].name, #NAME), "column index does not match " #NAME);   \
    QString NAME() const { return value(index); }                                                                  \
    bool set##NAME(const QString &newValue) { return setValue(index, newValue); }

// An exact number column: also NAMEValue() as a decimal (nullopt for NULL)
// and setNAME(decimal).
#define VT_DECIMAL_COLUMN(index, NAME)                                                                            \
    VT_COLUMN(index, NAME)                                                                                         \
    static_assert(::vt::core::isDecimalType(Columns[index].type), #NAME " is no exact number column");             \
    std::optional<::vt::Decimal> NAME##Value() const { return decimalValue(index); }                              \
    bool set##NAME(const std::optional<::vt::Decimal> &newValue) { return setDecimalValue(index, newValue); }

// The column-index enum ends with ColumnCount; the list must have as many.
#define VT_COLUMN_LIST_CHECK()                                                                                    \
    static_assert(std::size(Columns) == size_t(ColumnCount), "column list and column enum differ in length")

} // namespace vt::core
