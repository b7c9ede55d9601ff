#pragma once
// Two copies of a row that a window edits: the values as loaded and as now
// shown. From them come the columns that differ, which the window writes
// through the table's record class.
#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace vt::db {
class Connection;
class Recordset;
}

namespace vt::core {

enum class ValueKind { Num, Char };

struct SnapshotItem {
    QString name;
    QString value;     // Char: trimmed, NULL as ""; Num: the number's text
    bool null = false; // Num only: NULL is held apart from "0"
    ValueKind kind = ValueKind::Char;
    bool nullable = true;
};

struct RecordSnapshot {
    std::vector<SnapshotItem> items;
    QHash<QString, int> index; // lower-case column name -> item

    int indexOf(const QString &name) const { return index.value(name.toLower(), -1); }
    QString value(const QString &name) const;
    // A window puts a control's value in by column name; an empty number
    // becomes NULL. False when the snapshot has no such column.
    bool setValue(const QString &name, const QString &value);
};

// The kinds of a table's columns, read from the server's catalogue.
struct TableColumns {
    struct Column {
        ValueKind kind = ValueKind::Char;
        bool nullable = true;
    };
    QHash<QString, Column> byName; // lower-case
    static std::optional<TableColumns> load(db::Connection &c, const QString &table);
};

// Fills the snapshot from the recordset's current row; false (snapshot
// unchanged) when there is no row there. Without column kinds a value's own
// type decides: integers and floating point are Num, the rest Char.
bool SnapshotRecord(RecordSnapshot &snapshot, const db::Recordset &rs, const TableColumns *columns = nullptr);

// After a save: the loaded copy takes the values that were written.
void CopyChangedValues(RecordSnapshot &oldSnap, const RecordSnapshot &newSnap);
// The columns that differ and their new values (empty: NULL), for a record
// class's UpdateWhere; nullopt when new lacks a column of old.
std::optional<std::vector<std::pair<QString, QString>>> ChangedColumnValues(RecordSnapshot &oldSnap,
                                                                           RecordSnapshot &newSnap);

} // namespace vt::core
