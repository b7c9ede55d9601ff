#pragma once
// Saving the lines of a grid against the copies the window loaded, the
// rule a document's header already follows, line by line:
// - a line with a loaded copy (same key) writes only the columns this desk
//   changed, and only while the stored line still holds what was loaded;
//   another desk's change to such a column refuses the save, naming the line
//   and the columns; a line this desk left as loaded is not written at all,
//   so another desk's change to it, or its removal, stands;
// - a loaded line the grid no longer holds is deleted only while it is
//   stored as loaded (a line another desk changed meanwhile is refused);
// - a line without a loaded copy is inserted, never written over a stored
//   row.
// Runs inside the caller's transaction (each step under its own savepoint);
// the first refusal stops the save and the caller rolls back.
#include "client/core/Record.h"

#include <QHash>
#include <functional>
#include <vector>

namespace vt::core {

// Two texts of one column as the same stored value: numbers by value, times
// to the millisecond (the record layer's own comparison).
bool sameStoredValue(ColumnType type, const QString &a, const QString &b);

// Deletes the row loaded holds, only while the stored row still holds what
// was loaded (text without regard to case, as the server compares it): a
// row another desk changed since is refused naming the columns; a row
// already gone is no failure. The class's delete rules run on the row as
// stored, locked. False with error set.
bool DeleteLoadedLine(Record &loaded, db::DbError &error);

// The columns of line whose stored value differs from loaded (numbers by
// value): the written ones, not the stamps of a save.
std::vector<int> ChangedLineColumns(const Record &line, const Record &loaded);
// Copies those columns, and the save stamps, from `from` into `into` as
// given (no column checks: the caller's record wrote them already).
void TakeLineColumns(Record &into, const Record &from, const std::vector<int> &columns);
// A line's own insert: a server-numbered or keyless row is inserted; a row
// of a natural key through ObjToDb, which refuses a key already stored,
// unless that row is only flagged deleted (a line removed earlier): the new
// line is written over it.
bool InsertGridLine(Record &line);
// The refusal of one line as the window shows it: "<name>：<reason>".
db::DbError GridLineError(const QString &lineName, const db::DbError &error);

// Saves lines against loaded (both of one record class T), matched by key
// (letter case ignored; an empty key or one not among loaded is a new
// line). lineName names a line in a refusal. A class whose own insert does
// more than the row (a change log, figures beside it) gives it as insert;
// without one InsertGridLine inserts. False with error set at the first
// refusal or failure.
template <class T>
bool SaveGridLines(const std::vector<T> &lines, const std::vector<T> &loaded,
                   const std::function<QString(const T &)> &lineName, db::DbError &error,
                   const std::function<bool(T &)> &insert = {})
{
    error = {};
    QHash<QString, int> byKey;
    for (int i = 0; i < int(loaded.size()); ++i)
        byKey.insert(loaded[size_t(i)].keyText().trimmed().toCaseFolded(), i);
    std::vector<bool> kept(loaded.size(), false);
    for (const T &line : lines) {
        const QString key = line.keyText().trimmed().toCaseFolded();
        const int at = key.isEmpty() ? -1 : byKey.value(key, -1);
        if (at < 0 || kept[size_t(at)]) {
            T added = line;
            if (!(insert ? insert(added) : InsertGridLine(added))) {
                error = GridLineError(lineName(line), added.lastError());
                return false;
            }
            continue;
        }
        kept[size_t(at)] = true;
        const T &was = loaded[size_t(at)];
        const std::vector<int> columns = ChangedLineColumns(line, was);
        if (columns.empty())
            continue;
        T write = was;
        TakeLineColumns(write, line, columns);
        if (!write.ObjToDb(write, &was)) {
            error = GridLineError(lineName(line), write.lastError());
            return false;
        }
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (kept[i])
            continue;
        T gone = loaded[i];
        db::DbError why;
        if (!DeleteLoadedLine(gone, why)) {
            error = GridLineError(lineName(loaded[i]), why);
            return false;
        }
    }
    return true;
}

} // namespace vt::core
