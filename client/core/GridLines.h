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
// Runs inside the caller's transaction, under a savepoint of its own; the
// first refusal stops the save and the caller rolls back. The lines go as
// sets: each set locked and checked by one statement, one UPDATE per set of
// changed columns (for a class that writes through the record layer; one
// that writes its own way saves each changed line itself), one INSERT of
// the new lines, one DELETE of the removed ones. A set statement the server
// refuses is taken back and the save run line by line, so that the refusal
// names its line.
#include "client/core/Record.h"

#include <QHash>
#include <concepts>
#include <functional>
#include <vector>

namespace vt::core {

// Two texts of one column as the same stored value: numbers by value, times
// to the millisecond (the record layer's own comparison).
bool sameStoredValue(ColumnType type, const QString &a, const QString &b);
// The same, with text compared as the server compares it (letter case
// ignored): what a guarded write finds still holding the value.
bool sameAsServerCompares(ColumnType type, const QString &a, const QString &b);
// Whether a value written over the loaded one changes the column, by its
// own equality: a column that ignores case (citext) takes "USD" over "usd"
// as no change.
bool sameColumnValue(const TableDef &def, int column, const QString &a, const QString &b);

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

// The captions of the columns whose stored value differs from the one
// loaded (text without regard to case, as the server compares it): what
// stops the removal of a line another desk changed.
QStringList ColumnsChangedSince(const Record &loaded, const Record &stored);

// Removes the row of loaded (also from a table whose deletes only flag, for
// a key that must be free again) only while it is stored as loaded: read
// locked, a row another desk changed is refused (kChangedElsewhere naming
// the fields), one removed (or flagged) since it was loaded leaves removed
// 0. False with the reason in error.
bool RemoveLoadedRow(const Record &loaded, int &removed, db::DbError &error);

// A class whose loaded rows are written by the record layer's own update
// (it adds no write of its own): its changed lines go as sets.
template <class T>
concept WritesThroughRecord = requires { static_cast<bool (Record::*)(Record &, const Record *)>(&T::ObjToDb); };
// A class whose loaded line is written by the record layer's own update
// after a lock of its own (its document's header): it gives that lock for a
// set of its lines, LockForLineSet, and its changed lines go as sets after
// it.
template <class T>
concept LocksForLineSet = requires(T &t, const std::vector<const Record *> &rows) {
    { t.LockForLineSet(rows) } -> std::same_as<bool>;
};

// The lines of a save sorted out against the copies loaded: indexes into
// lines (added), into loaded (removed), and the changed lines' writes (each
// a loaded copy holding the columns this desk changed) with the line and
// the loaded copy each came from.
template <class T>
struct GridLinePlan {
    std::vector<size_t> added;
    std::vector<T> writes;
    std::vector<size_t> writeLine, writeLoaded;
    std::vector<size_t> removed;
};

template <class T>
GridLinePlan<T> PlanGridLines(const std::vector<T> &lines, const std::vector<T> &loaded)
{
    GridLinePlan<T> plan;
    QHash<QString, int> byKey;
    for (int i = 0; i < int(loaded.size()); ++i)
        byKey.insert(loaded[size_t(i)].keyText().trimmed().toCaseFolded(), i);
    std::vector<bool> kept(loaded.size(), false);
    for (size_t n = 0; n < lines.size(); ++n) {
        const T &line = lines[n];
        const QString key = line.keyText().trimmed().toCaseFolded();
        const int at = key.isEmpty() ? -1 : byKey.value(key, -1);
        if (at < 0 || kept[size_t(at)]) {
            plan.added.push_back(n);
            continue;
        }
        kept[size_t(at)] = true;
        const T &was = loaded[size_t(at)];
        const std::vector<int> columns = ChangedLineColumns(line, was);
        if (columns.empty())
            continue;
        T write = was;
        TakeLineColumns(write, line, columns);
        plan.writes.push_back(std::move(write));
        plan.writeLine.push_back(n);
        plan.writeLoaded.push_back(size_t(at));
    }
    for (size_t i = 0; i < loaded.size(); ++i)
        if (!kept[i])
            plan.removed.push_back(i);
    return plan;
}

// Whether a new line is inserted with a key the server gives (or none).
bool NumberedGridLine(const Record &line);
// The savepoint of a set-based save: begun, and rolled back unless kept.
class GridLineScope {
public:
    GridLineScope();
    ~GridLineScope();
    GridLineScope(const GridLineScope &) = delete;
    GridLineScope &operator=(const GridLineScope &) = delete;
    bool started() const { return m_started; }
    bool keep();
    // Why it did not begin or could not be kept.
    const db::DbError &error() const { return m_error; }

private:
    bool m_started = false, m_done = false;
    db::DbError m_error;
};

// The save one line at a time, each step its own savepoint: the way of a
// class that writes its lines its own way, and how a set statement the
// server refused finds the line to name.
template <class T>
bool SaveGridLinesOneByOne(const std::vector<T> &lines, const std::vector<T> &loaded, const GridLinePlan<T> &plan,
                           const std::function<QString(const T &)> &lineName, db::DbError &error,
                           const std::function<bool(T &)> &insert)
{
    for (size_t n : plan.added) {
        T added = lines[n];
        if (!(insert ? insert(added) : InsertGridLine(added))) {
            error = GridLineError(lineName(lines[n]), added.lastError());
            return false;
        }
    }
    for (size_t w = 0; w < plan.writes.size(); ++w) {
        T write = plan.writes[w];
        const T &was = loaded[plan.writeLoaded[w]];
        if (!write.ObjToDb(write, &was)) {
            error = GridLineError(lineName(was), write.lastError());
            return false;
        }
    }
    for (size_t i : plan.removed) {
        T gone = loaded[i];
        db::DbError why;
        if (!DeleteLoadedLine(gone, why)) {
            error = GridLineError(lineName(loaded[i]), why);
            return false;
        }
    }
    return true;
}

// The set-based save: changed lines (of a class that writes through the
// record layer) by one UPDATE per set of changed columns, new lines by one
// INSERT (a class's own insert, when it gives one, line by line), removed
// lines by one DELETE, each set locked and checked by one statement.
// Refused: error names the line, true in refused. Failed with no line to
// name: false, refused false.
template <class T>
bool SaveGridLineSets(const std::vector<T> &lines, const std::vector<T> &loaded, GridLinePlan<T> &plan,
                      const std::function<QString(const T &)> &lineName, db::DbError &error, bool &refused,
                      const std::function<bool(T &)> &insert)
{
    refused = false;
    const auto refuse = [&](const T &line, const Record &why) {
        error = GridLineError(lineName(line), why.lastError());
        refused = true;
        return false;
    };
    int at = -1;
    // Changed lines.
    if constexpr (WritesThroughRecord<T> || LocksForLineSet<T>) {
        if (!plan.writes.empty()) {
            std::vector<std::pair<Record *, const Record *>> rows;
            for (size_t w = 0; w < plan.writes.size(); ++w)
                rows.emplace_back(&plan.writes[w], &loaded[plan.writeLoaded[w]]);
            T runner = plan.writes.front();
            if constexpr (LocksForLineSet<T>) {
                std::vector<const Record *> held;
                for (const T &w : plan.writes)
                    held.push_back(&w);
                if (!runner.LockForLineSet(held)) {
                    error = runner.lastError();
                    return false;
                }
            }
            if (!runner.UpdateLoadedRows(rows, at)) {
                if (at >= 0)
                    return refuse(loaded[plan.writeLoaded[size_t(at)]], runner);
                error = runner.lastError();
                return false;
            }
        }
    } else {
        for (size_t w = 0; w < plan.writes.size(); ++w) {
            T write = plan.writes[w];
            if (!write.ObjToDb(write, &loaded[plan.writeLoaded[w]]))
                return refuse(loaded[plan.writeLoaded[w]], write);
        }
    }
    // New lines: those of a key of their own checked against the stored
    // keys first (a stored one, or a line that is a loaded row, goes
    // through its own insert, which refuses or keeps it as the record layer
    // does); the rest inserted together.
    std::vector<T> fresh;
    std::vector<size_t> freshLine;
    std::vector<size_t> ownInsert;
    std::vector<const Record *> keyed;
    std::vector<size_t> keyedLine;
    for (size_t n : plan.added) {
        if (insert) {
            ownInsert.push_back(n);
        } else if (NumberedGridLine(lines[n])) {
            fresh.push_back(lines[n]);
            freshLine.push_back(n);
        } else if (lines[n].isLoadedRow()) {
            ownInsert.push_back(n);
        } else {
            keyed.push_back(&lines[n]);
            keyedLine.push_back(n);
        }
    }
    if (!keyed.empty()) {
        T runner = lines[keyedLine.front()];
        std::vector<int> stored;
        if (!runner.StoredKeys(keyed, stored)) {
            error = runner.lastError();
            return false;
        }
        std::vector<bool> isStored(keyed.size(), false);
        for (int k : stored)
            isStored[size_t(k)] = true;
        for (size_t k = 0; k < keyed.size(); ++k) {
            if (isStored[k]) {
                ownInsert.push_back(keyedLine[k]);
            } else {
                fresh.push_back(lines[keyedLine[k]]);
                freshLine.push_back(keyedLine[k]);
            }
        }
    }
    for (size_t n : ownInsert) {
        T added = lines[n];
        if (!(insert ? insert(added) : InsertGridLine(added)))
            return refuse(lines[n], added);
    }
    if (!fresh.empty()) {
        std::vector<const Record *> owned;
        std::vector<Record *> rows;
        for (T &line : fresh) {
            owned.push_back(&line);
            rows.push_back(&line);
        }
        T runner = fresh.front();
        if (!runner.LockOwners(owned, at)) {
            if (at >= 0)
                return refuse(lines[freshLine[size_t(at)]], runner);
            error = runner.lastError();
            return false;
        }
        if (!runner.InsertAll(rows)) {
            error = runner.lastError();
            return false;
        }
    }
    // Removed lines.
    if (!plan.removed.empty()) {
        std::vector<const Record *> rows;
        for (size_t i : plan.removed)
            rows.push_back(&loaded[i]);
        T runner = loaded[plan.removed.front()];
        if (!runner.DeleteLoadedRows(rows, at)) {
            if (at >= 0)
                return refuse(loaded[plan.removed[size_t(at)]], runner);
            error = runner.lastError();
            return false;
        }
    }
    return true;
}

// Saves lines against loaded (both of one record class T), matched by key
// (letter case ignored; an empty key or one not among loaded is a new
// line). lineName names a line in a refusal: a changed or removed line by
// the stored row the window loaded, not by what this desk typed over it. A class whose own insert does
// more than the row (a change log, figures beside it) gives it as insert;
// without one InsertGridLine inserts. False with error set at the first
// refusal or failure.
template <class T>
bool SaveGridLines(const std::vector<T> &lines, const std::vector<T> &loaded,
                   const std::function<QString(const T &)> &lineName, db::DbError &error,
                   const std::function<bool(T &)> &insert = {})
{
    error = {};
    GridLinePlan<T> plan = PlanGridLines(lines, loaded);
    if (plan.added.empty() && plan.writes.empty() && plan.removed.empty())
        return true;
    {
        GridLineScope scope;
        if (!scope.started()) {
            error = scope.error();
            return false;
        }
        bool refused = false;
        if (SaveGridLineSets(lines, loaded, plan, lineName, error, refused, insert)) {
            if (scope.keep())
                return true;
            error = scope.error();
            return false;
        }
        if (refused)
            return false;
    }
    // A set statement the server refused: line by line, to name the line.
    error = {};
    return SaveGridLinesOneByOne(lines, loaded, plan, lineName, error, insert);
}

} // namespace vt::core
