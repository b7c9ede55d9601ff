#pragma once
// What this desk itself committed: after each commit the server confirmed,
// each row the desk's work updated is kept with the version the commit left
// and the columns it wrote, so that a list or window of the desk that showed
// the row before is not refused for the desk's own change.
// "Own" is the desk's, not the user's: the same clerk signed in at another
// desk is another desk, whose change is refused as any other.
#include "client/core/Record.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vt::core {

// The desk that acts now: one per running program. A program that plays
// several desks (a test harness) gives each its own while it acts for it.
int CurrentDesk();
// A desk never used before in this program.
int NewDesk();
// Acts as the given desk until it ends, then as the desk before.
class DeskScope {
public:
    explicit DeskScope(int desk);
    ~DeskScope();
    DeskScope(const DeskScope &) = delete;
    DeskScope &operator=(const DeskScope &) = delete;

private:
    int m_was;
};

// A row the desk's work wrote, told with the commit that holds it: its key
// when the write named the whole key (else the table alone), the columns
// written (none: the row added or removed) and the object that wrote it.
// The record writes tell theirs; a record class's command that writes by a
// statement of its own tells its rows too.
void NoteRowWritten(const TableDef &def, const QStringList &keyValues, const QStringList &columns,
                    const void *writer = nullptr);
// The same, with each written column's stored value before the write and
// the value written (in the order of columns), where the writer read them.
void NoteRowWrittenOver(const TableDef &def, const QStringList &keyValues, const QStringList &columns,
                        const QStringList &before, const QStringList &after, const void *writer = nullptr);

// The key a written row has after its write: where the write gave a key
// column a new value it tells (a code changed), that value; the key as
// told otherwise.
QStringList KeyAfterWrite(const db::WrittenRow &w);

// A line of a document written (core::DocumentLinesDef): the document is
// told as written too, its lines (kLinesCaption) the change, so that the
// desk's lists of the document read it again and its own line save is its
// own to them. valueOf gives the line's value of a column.
void NoteLineWritten(const TableDef &linesDef, const std::function<QString(const QString &column)> &valueOf,
                     const void *writer = nullptr);
// The same for a line written through the record layer.
void NoteLineWritten(const TableDef &linesDef, const Record &line);

// A record class's own UPDATE or DELETE of rows of def's table, the rows
// it names by any condition: run with their keys returned, each row told
// (NoteRowWritten, and NoteLineWritten for a document's lines). columns:
// those written (empty for a DELETE); alias: the table's name in sql where
// it gives one. False with Db().lastError().
bool ExecuteTold(const TableDef &def, const QString &sql, const QVariantList &params, const QStringList &columns,
                 int *rows = nullptr, const QString &alias = {});

// The version of a document's lines as the current desk's own last commit
// of them left it (the lines read after it; empty: none left), nullopt
// when this desk did not write them: while the lines are still that
// version, their change is the desk's own.
std::optional<QString> OwnLinesVersion(const QString &documentTable, const QStringList &keyValues);

// The columns the current desk's own commits wrote on the row, while the
// row's stored version is still the one its last commit left; nullopt when
// it is not (another desk wrote since, or this desk never wrote it).
std::optional<QStringList> OwnWrittenColumns(const QString &table, const QStringList &keyValues,
                                             const QString &storedVersion);

// The stored values the current desk's own commits replaced in column (its
// name) of the row, nullopt when the desk does not know them: it never
// wrote the column, or a write of it came whose replaced value it did not
// read.
std::optional<QStringList> OwnReplacedValues(const QString &table, const QStringList &keyValues, const QString &column);

// The value the current desk's own commits last wrote into column of the
// row, when one of them replaced `loaded` there: a copy of the row that
// loaded `loaded` and finds that value stored finds the clerk's own work,
// not another desk's. nullopt when the desk never replaced `loaded`, or a
// write of the column whose replaced value it does not know came since. A
// copy that loaded what another desk stored before the desk's write (a
// window that took the other desk's value in) does not match.
std::optional<QString> OwnValueOver(const TableDef &def, const QStringList &keyValues, int column,
                                    const QString &loaded);

// The rows each commit of a desk wrote, told after the desk's log has them
// (a window of the desk takes the stored row); an id for the end.
using DeskCommitListener = std::function<void(const std::vector<db::WrittenRow> &rows)>;
int ListenToDeskCommits(int desk, DeskCommitListener listener);
void StopListeningToDeskCommits(int id);

// A cache of what rows of these tables hold: forget runs after every commit
// that wrote one of them, whether its answer came or the server said later
// that it stands (a lost answer asked again), so the next read takes the
// stored rows. Work rolled back, or whose outcome is still unknown, keeps it.
void ForgetAfterWritesTo(const QStringList &tables, std::function<void()> forget);

} // namespace vt::core
