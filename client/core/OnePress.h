#pragma once
// One routine for every command pressed on a row a list or window shows
// (confirm, audit, un-audit, void, delete, flag, mark, lock): the command
// acts on the row as the clerk saw it. The row is locked; a row gone since
// is said; a row whose shown fields another desk changed since is refused,
// naming them; only then does the command's own work run, inside the same
// transaction, with the row still locked.
#include "client/core/Record.h"
#include "client/core/SavedReadBack.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::core {

// A field of a row as the clerk saw it: its caption, how the row gives it
// now (a column of the row's table, or an expression over the row, aliased
// "r"; always the program's own text), and the text shown.
struct ShownField {
    QString caption;
    QString expression;
    QString shown;
    // A version of lines, not a value the clerk reads: named, not quoted.
    bool namedOnly = false;
    // The value as stored, as the list's query read it (stored set): the
    // compare takes it by the column's own equality instead of the text.
    bool stored = false;
    bool storedNull = false;
    QString seen;
};

// A row a command acts on, as the list or window showed it.
struct ShownRow {
    QString name;            // the row as the window names it: "费用 F001"
    QString table;           // the row's own table, locked while the command acts
    QString alias = QStringLiteral("r"); // the table's name in the fields' expressions
    QStringList keyColumns;
    QStringList keyValues;
    QString version;         // the row's xmin read with what was shown; empty: unknown
    std::vector<ShownField> fields;
    // A table whose deletes only flag: the column and the value that mark
    // the row deleted.
    QString goneColumn, goneValue;
    // What a row gone says, where the document's own words are better (a
    // void that deletes the row): empty, the common words.
    QString goneText;
    // The row's owner, taken FOR SHARE before the row, the order in which
    // the owner's saves take them (a fee's job): its table and key
    // column(s), and the row's column(s) that name it, in order. Empty: none.
    QString ownerTable;
    QStringList ownerKeys, ownerColumns;
    // Rows the command's work locks before this one, taken first in the
    // order every writer takes them (a bill's fees before the bill); false
    // with the reason refuses.
    std::function<bool(QString &reason)> lockFirst;
    // Where the fields are read again as the list reads them (a list over
    // several tables): one text per field, in order, read once the row is
    // locked; false with the reason. Unset: the fields' expressions.
    std::function<bool(QStringList &now, QString &reason)> readShown;
    // The captions of the row's state (作废, 审核...): when only they
    // changed, the command's own check speaks (voided already, audited
    // already); a command that would still act is refused as changed.
    QStringList stateFields;
};

// What became of a row.
struct PressResult {
    // Said: the routine said what became of the press; nothing is left
    // for the window to say.
    enum Outcome { Done, Changed, Gone, Refused, Declined, Said };
    Outcome outcome = Refused;
    QStringList changed;     // the captions another desk changed (Changed)
    QString message;         // the refusal to show; empty when done
    QStringList now;         // done: each shown field as stored after the work
    QList<bool> nowNull;     // which of them are NULL
    bool done() const { return outcome == Done; }
    // Nothing left to say: the clerk said no, or the routine said it.
    bool quiet() const { return outcome == Declined || outcome == Said; }
};

// The command's own work on the locked row: false refuses, the reason in
// reason (its transaction is then rolled back whole).
using PressWork = std::function<bool(QString &reason)>;

// The command's work as one call on a record of its own type R (made
// fresh, set up by the call as it needs): the record's refusal is the
// reason.
template <typename R, typename Call>
PressWork RecordWork(Call call)
{
    return [call](QString &why) {
        R record;
        if (call(record))
            return true;
        why = record.lastError().message;
        return false;
    };
}

// Acts on one row: locks it, says a row gone, refuses one whose shown
// fields changed since (naming them), else runs work and commits. command
// names the command as its button does ("业务确认"); it is how the
// program's list of one-press commands knows each.
// A command that asks first ("作废当前发票?") gives its question as ask:
// the row is checked as shown before anything is asked (in a unit of its
// own, held by no one while the question waits), so a row changed or gone
// is refused without a question; a question answered no is Declined, with
// nothing written.
PressResult PressOnShownRow(const QString &command, const ShownRow &row, const PressWork &work,
                            const std::function<bool()> &ask = {});

// The check alone, inside the caller's transaction (a command whose work
// holds its own steps): the row locked, gone or changed refused as above;
// done() when the command may act.
PressResult CheckShownRow(const QString &command, const ShownRow &row);

// The same over several rows, each in its own transaction: the rows done
// stay done when a later one is refused. results: one per row, in order.
// A command that asks first gives its question as ask: every row is checked
// as shown before it is asked (as PressOnShownRow does), a row refused then
// keeps its refusal, and with none left nothing is asked; a question
// answered no leaves the others Declined.
std::vector<PressResult> PressOnShownRows(const QString &command, const std::vector<ShownRow> &rows,
                                          const std::function<PressWork(size_t)> &workOf,
                                          const std::function<bool()> &ask = {});

// The end of a command pressed through the routine, as every save ends
// (SavedReadBack, whose read-back is the window's own load of its rows):
// done, the window is read back and `done` said (when given); a read-back
// that fails says the command is stored and the window writes nothing more
// until it has read it. A commit whose answer was lost says so alone, and
// the window's next press first asks the server. `saved` names the work
// ("运价 R1的删除"). True when the command was done; otherwise the result
// is quiet() when nothing is left to say, else the window says its
// refusal. The window asks back.readyToWrite() first thing at the press,
// before it reads the row it acts on.
bool EndPress(SavedReadBack &back, PressResult &result, const QString &saved, const QString &done = {},
              const QString &title = {});
// The same over several rows: true when any was done (`done` then says
// what became of each).
bool EndPresses(SavedReadBack &back, std::vector<PressResult> &results, const QString &saved, const QString &done = {},
                const QString &title = {}, ui::Icon icon = ui::Icon::Information);

// A list read again where it stood: the row whose key column showed the
// active row's key is active again, else the row at the same place.
bool ReloadKeepingRow(spread::SpreadGrid *grid, int keyColumn, const std::function<bool()> &load);

// A row a command left in place, read again as stored (not locked) and
// shown where the grid's key column shows its key: a list whose search
// would no longer find it (a voided receipt among live ones) keeps it,
// shown as it is now. False when the read failed (said); a row not shown
// or gone is left as it is.
bool ReadBackShownRow(spread::SpreadGrid *grid, int keyColumn, const ShownRow &shown);

// What a command over several rows did to which: "<command>完成：A、B" and,
// for each row not done, its name and why.
QString PressSummary(const QString &command, const std::vector<ShownRow> &rows,
                     const std::vector<PressResult> &results);

// After a command done on a grid row: each field whose cell no longer
// shows the stored value takes it, so that the row shows what the next
// command acts on.
void ShowPressedRow(spread::SpreadGrid *grid, int row, const ShownRow &shown, const PressResult &result);

// "SELECT expression AS caption, ..." of the fields a list shows.
QString ShownFieldsSelect(const std::vector<std::pair<QString, QString>> &fields);

// A grid row as shown: each declared field (caption, expression) takes the
// text of the grid's column of that caption; a field the grid does not
// show is left out (nothing the clerk did not see is compared).
ShownRow ShownGridRow(spread::SpreadGrid *grid, int row, const QString &name, const QString &table,
                      const QStringList &keyColumns, const QStringList &keyValues,
                      const std::vector<std::pair<QString, QString>> &fields, const QString &alias = QStringLiteral("r"));

// A row a window loaded into a record: every column it shows (not the
// save's stamps), as loaded.
ShownRow ShownRecordRow(const Record &loaded, const QString &name);

// A row's lines as a window showed them: their versions (xmin), read at
// load by LinesVersion and compared at a command by the field
// LinesVersionField gives (a line changed, added or removed since).
QString LinesVersion(const QString &table, const QString &ownerColumn, const QString &key);
ShownField LinesVersionField(const QString &caption, const QString &table, const QString &ownerColumn,
                             const QString &rowKeyColumn, const QString &shownVersion, const QString &alias = QStringLiteral("r"));

// The version of a document's lines as a field of its row: seen, as the
// list or window read it with the lines it shows (DocumentLinesSql). A
// command refuses when a line moved since, naming the lines.
ShownField LinesField(const QString &documentTable, const QString &seen, const QString &alias = QStringLiteral("r"));
// ", <the version of the lines> AS 明细版本": a list of documents reads it
// with each row (the loader keeps the column hidden).
QString LinesColumnSelect(const QString &documentTable, const QString &alias);
// The lines' version a done command left (seen where the row has none):
// the window's own command is not taken for another desk's next time.
QString LinesAfter(const ShownRow &shown, const PressResult &result, const QString &seen);
// A grid row's lines version, where its list read one, as the row's field.
void TakeListedLines(ShownRow &shown, spread::SpreadGrid *grid, int row);
// The document tables (and commands) pressed on without their lines'
// version since the program started: each should be empty.
QStringList DocumentPressesWithoutLines();

// Each field of a grid row that the grid holds as stored (its list's query
// read it) takes that value: compared as stored, not as its text.
void TakeStoredValues(ShownRow &shown, spread::SpreadGrid *grid, int row);
// A key cell of a grid row as its list read it: never trimmed, a blank the
// stored key ends in is part of it. Empty where the grid has no such column.
QString ListedKey(spread::SpreadGrid *grid, int row, const QString &caption);
// The row's key as its list read it where a field shows the key column:
// a blank the stored key ends in is part of it.
void TakeListedKeys(ShownRow &shown);

// A state column's change in its command's words ("确认", "取消审核",
// "删除"), by its caption and the flag it holds now; empty for a column
// that is no state or a value that is no flag.
QString StateChangeWords(const QString &caption, const QString &now);

// Whether two values of one column, as the server writes them, are one
// stored value by the column's own equality; type is the server's name of
// the column's type. Numbers by value at their stored scale, citext without
// regard to case, character(n) without its padding, booleans by truth;
// texts, keys and times exactly. NULL is only NULL.
bool SameStored(const QString &type, bool aNull, const QString &a, bool bNull, const QString &b);

// Whether a shown text still shows the stored one: numbers by value at the
// shown number of decimals (group separators ignored), dates by the day
// when only a day is shown, text trimmed and without regard to case.
bool StillShows(const QString &shown, const QString &stored);

} // namespace vt::core
