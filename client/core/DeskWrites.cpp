/*
 * Remembers which rows a desk of this program wrote, so that its own changes can be told from
 * those of others. NoteRowWritten and its relatives hand a written row to the connection; when the
 * commit is told, the installed listener reads the rows' new versions into the shared Hub and then
 * calls the current desk's listeners. The look-ups whose names begin with Own find an entry by
 * table and key and answer only for the desk current at that moment. An entry belongs to one desk,
 * so a write by another desk replaces it.
 */
#include "client/core/DeskWrites.h"
#include "client/core/DocumentLines.h"
#include "client/core/GridLines.h"
#include "client/core/LoginSession.h"
#include "client/core/StoredKey.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace vt::core {

namespace {

// What the desk's writes did to one column: the stored values they
// replaced and the value the last one wrote. A write whose replaced value
// is unknown starts it again empty, so no older copy counts as having seen
// what it replaced.
struct ColumnTrail {
    QStringList replaced;
    QString last;
    bool known = false;
};

struct OwnWrite {
    int desk = 0;
    QString version;
    QSet<QString> columns; // lower case
    QHash<QString, ColumnTrail> trails; // by column, lower case
};

// A change from 10 to 12 and then from 12 to 15 leaves replaced as 10, 12 and last as 15, so a
// copy loaded at either value can be brought to 15.
void keepTrail(OwnWrite &o, const db::WrittenRow &w)
{
    // Both lists must run parallel to the columns; if either does not, no column's old value
    // counts as known.
    const bool known = w.before.size() == w.columns.size() && w.after.size() == w.columns.size();
    const QStringList &before = w.before, &after = w.after;
    for (int n = 0; n < w.columns.size(); ++n) {
        ColumnTrail &t = o.trails[w.columns[n].toLower()];
        if (!known) {
            t = {};
            continue;
        }
        if (!t.known)
            t = {};
        if (!t.replaced.contains(before[n]))
            t.replaced << before[n];
        // A clerk's stale copies are a few; the oldest values go first.
        while (t.replaced.size() > 16)
            t.replaced.removeFirst();
        t.last = after[n];
        t.known = true;
    }
}

// A row by its key as the table's key equality takes it: a write that
// named the row in another spelling (a caseless code in capitals) is the
// same row's.
QString rowKey(const QString &table, const QStringList &keyValues)
{
    return table.toLower() + QChar(0x1f) + KeyAsCompared(table, {}, keyValues);
}

int &deskNow()
{
    // One number for the whole program, returned by reference so that DeskScope can set and
    // restore it. Desk 1 is in force before any scope is opened.
    static int desk = 1;
    return desk;
}

int &lastDesk()
{
    static int last = 1;
    return last;
}

struct OwnLines {
    int desk = 0;
    QString version;
};

struct Hub {
    int connectionListener = 0;
    QHash<QString, OwnWrite> own;
    QHash<QString, OwnLines> ownLines;
    struct Listening {
        int id, desk;
        DeskCommitListener tell;
    };
    std::vector<Listening> listeners;
};

Hub &hub()
{
    static Hub h;
    return h;
}

// Each updated row's version as the commit left it, read by key in a few
// statements per table.
void keepVersions(db::Connection &c, int desk, const std::vector<db::WrittenRow> &rows)
{
    QHash<QString, std::vector<const db::WrittenRow *>> byTable;
    QSet<QString> linesRead;
    // A recoded row is kept under the key it has now: the desk's windows
    // that follow it there find its trail.
    std::vector<db::WrittenRow> moved;
    for (const db::WrittenRow &w : rows) {
        const QStringList key = KeyAfterWrite(w);
        if (key == w.keyValues)
            continue;
        // The old key no longer names this row, so its entry goes; left there, it could be taken
        // for a later row given that key.
        hub().own.remove(rowKey(w.table, w.keyValues));
        moved.push_back(w);
        moved.back().keyValues = key;
    }
    // Holds pointers into rows and moved, taken once moved is complete: a further push_back could
    // reallocate it and leave them dangling.
    std::vector<const db::WrittenRow *> all;
    for (const db::WrittenRow &w : rows)
        if (KeyAfterWrite(w) == w.keyValues)
            all.push_back(&w);
    for (const db::WrittenRow &w : moved)
        all.push_back(&w);
    for (const db::WrittenRow *written : all) {
        const db::WrittenRow &w = *written;
        if (w.keyValues.isEmpty())
            continue;
        if (w.columns == QStringList{kLinesCaption}) {
            // A document's lines: the version they have now is the desk's.
            const QString key = rowKey(w.table, w.keyValues);
            // Several lines of one document may be written in one commit; a single read gives the
            // version after all of them.
            if (linesRead.contains(key))
                continue;
            linesRead.insert(key);
            QString version;
            if (ReadDocumentLines(w.table, w.keyValues, version))
                hub().ownLines[key] = {desk, version};
            else
                hub().ownLines.remove(key);
            continue;
        }
        if (w.columns.isEmpty()) {
            // Added or removed: nothing of it was seen before by a list.
            hub().own.remove(rowKey(w.table, w.keyValues));
            continue;
        }
        byTable[w.table.toLower()].push_back(&w);
    }
    // Keeps the number of parameters in a statement bounded: 450 rows are read in batches of 200,
    // 200 and 50.
    constexpr size_t perStatement = 200;
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        const auto &list = it.value();
        // Taken from the first row for the whole group, so all notes for a table must name the
        // same key columns in the same order.
        const QStringList keys = list.front()->keyColumns;
        for (size_t from = 0; from < list.size(); from += perStatement) {
            QStringList conditions;
            QVariantList params;
            const size_t to = std::min(list.size(), from + perStatement);
            for (size_t n = from; n < to; ++n) {
                QStringList one;
                for (int k = 0; k < keys.size(); ++k) {
                    one << keys[k] + QStringLiteral(" = ?");
                    params << list[n]->keyValues.value(k);
                }
                conditions << u'(' + one.join(QStringLiteral(" AND ")) + u')';
            }
            // The table and key names come from the record classes' own
            // column lists, never from input.
            auto rs = c.query(QStringLiteral("SELECT xmin::text, %1 FROM %2 WHERE %3")
                                  .arg(keys.join(QStringLiteral("::text, ")) + QStringLiteral("::text"), it.key(),
                                       conditions.join(QStringLiteral(" OR "))),
                              params);
            if (!rs)
                continue;
            // Rows come back in no fixed order, so they are matched by key. Column 0 is xmin,
            // PostgreSQL's number of the transaction that wrote this row version, so a later
            // transaction's update changes it; the key parts follow from column 1.
            QHash<QString, QString> versions;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                QStringList key;
                for (int k = 0; k < keys.size(); ++k)
                    key << rs->value(k + 1).toString();
                versions.insert(rowKey(it.key(), key), rs->value(0).toString());
            }
            for (size_t n = from; n < to; ++n) {
                const QString key = rowKey(it.key(), list[n]->keyValues);
                const auto v = versions.constFind(key);
                if (v == versions.constEnd()) {
                    hub().own.remove(key);
                    continue;
                }
                OwnWrite &o = hub().own[key];
                // A new entry has desk 0 and is reset here just as another desk's is. The same
                // desk's entry keeps its columns, so a write of one column and then of another
                // lists both.
                if (o.desk != desk)
                    o = {desk, {}, {}, {}};
                o.version = *v;
                for (const QString &col : list[n]->columns)
                    o.columns.insert(col.toLower());
                keepTrail(o, *list[n]);
            }
        }
    }
    // A desk's log of its own rows stays small: the oldest matter least.
    if (hub().own.size() > 50000)
        hub().own.clear();
    // After a clear the look-ups return nullopt until a row is written again, so callers must
    // treat an unknown write as a normal case.
    if (hub().ownLines.size() > 50000)
        hub().ownLines.clear();
}

// Called wherever a write is noted or looked up, so the listener is in place before the first
// noted write commits; later calls return at once.
void install()
{
    if (hub().connectionListener)
        return;
    hub().connectionListener = db::Connection::addCommitListener([](db::Connection &c, const std::vector<db::WrittenRow> &rows) {
        if (!IsConnected() || &c != &Db())
            return;
        const int desk = CurrentDesk();
        // Comes before the listeners are called, so that one asking OwnWrittenColumns already
        // finds this commit's versions.
        keepVersions(c, desk, rows);
        // By id: a listener may start or end listening (a window closed).
        std::vector<int> ids;
        for (const auto &l : hub().listeners)
            if (l.desk == desk)
                ids.push_back(l.id);
        for (int id : ids) {
            const auto &all = hub().listeners;
            const auto l = std::find_if(all.begin(), all.end(), [id](const Hub::Listening &x) { return x.id == id; });
            if (l == all.end())
                continue;
            // Copied, because the listener may remove itself and so destroy the stored function
            // while it runs.
            const DeskCommitListener tell = l->tell;
            tell(rows);
        }
    });
}

} // namespace

// A row with key A1 whose key column was written as B2 gives B2; key columns that were not written
// keep their value. Without the after values the old key is returned, so a recoding must be noted
// with them.
QStringList KeyAfterWrite(const db::WrittenRow &w)
{
    QStringList key = w.keyValues;
    if (w.after.size() != w.columns.size())
        return key;
    for (int k = 0; k < w.keyColumns.size() && k < key.size(); ++k)
        for (int c = 0; c < w.columns.size(); ++c)
            if (w.columns[c].compare(w.keyColumns[k], Qt::CaseInsensitive) == 0)
                key[k] = w.after[c];
    return key;
}

int CurrentDesk() { return deskNow(); }

int NewDesk() { return ++lastDesk(); }

// The destructor restores the desk found here, so scopes can nest. The commit listener reads the
// desk when the commit is told, so the scope must be in force then, not just when the row is
// noted.
DeskScope::DeskScope(int desk) : m_was(deskNow()) { deskNow() = desk; }

DeskScope::~DeskScope() { deskNow() = m_was; }

// With no before and after values, this resets the trails of the columns named; OwnValueOver then
// has no answer for them.
void NoteRowWritten(const TableDef &def, const QStringList &keyValues, const QStringList &columns, const void *writer)
{
    NoteRowWrittenOver(def, keyValues, columns, {}, {}, writer);
}

void NoteRowWrittenOver(const TableDef &def, const QStringList &keyValues, const QStringList &columns,
                        const QStringList &before, const QStringList &after, const void *writer)
{
    if (!IsConnected())
        return;
    install();
    db::WrittenRow w;
    w.table = def.name;
    w.columns = columns;
    w.writer = writer;
    if (before.size() == columns.size() && after.size() == columns.size()) {
        w.before = before;
        w.after = after;
    }
    if (!def.keys.empty() && keyValues.size() == int(def.keys.size())) {
        for (int k : def.keys)
            w.keyColumns << def.columns[size_t(k)].name;
        w.keyValues = keyValues;
    }
    Db().noteWritten(std::move(w));
}

std::optional<QStringList> OwnWrittenColumns(const QString &table, const QStringList &keyValues,
                                             const QString &storedVersion)
{
    install();
    const auto it = hub().own.constFind(rowKey(table, keyValues));
    // An equal version means that no later transaction has changed the row since the desk's write;
    // an empty one is refused outright.
    if (it == hub().own.constEnd() || it->desk != CurrentDesk() || it->version != storedVersion || storedVersion.isEmpty())
        return std::nullopt;
    return QStringList(it->columns.cbegin(), it->columns.cend());
}

// A line's change is told as a change of its document. valueOf supplies the column, so a record
// and a row returned by SQL can share this path.
void NoteLineWritten(const TableDef &linesDef, const std::function<QString(const QString &column)> &valueOf,
                     const void *writer)
{
    for (const DocumentLinesDef &d : registeredDocumentLines()) {
        // Lines that name their document by another column than its key
        // (a plan's rows by its container) are told by their own table.
        if (d.documentColumn || d.lines().name.compare(linesDef.name, Qt::CaseInsensitive) != 0)
            continue;
        const QString document = valueOf(QString::fromLatin1(d.column));
        if (!document.isEmpty())
            NoteRowWritten(d.document(), {document}, {kLinesCaption}, writer);
    }
}

void NoteLineWritten(const TableDef &linesDef, const Record &line)
{
    NoteLineWritten(linesDef, [&line](const QString &column) { return line.value(column); }, &line);
}

// Runs the statement with RETURNING added, so that the rows it really touched can be noted. The
// statement must therefore end where RETURNING may follow, and must have none of its own.
bool ExecuteTold(const TableDef &def, const QString &sql, const QVariantList &params, const QStringList &columns,
                 int *rows, const QString &alias)
{
    QStringList returned;
    for (int k : def.keys)
        returned << def.columns[size_t(k)].name;
    QStringList documentColumns;
    for (const DocumentLinesDef &d : registeredDocumentLines())
        if (!d.documentColumn && d.lines().name.compare(def.name, Qt::CaseInsensitive) == 0)
            documentColumns << QString::fromLatin1(d.column);
    // A table without a key names no row to tell.
    if (returned.isEmpty() && documentColumns.isEmpty())
        return Db().execute(sql, params, rows);
    QStringList select;
    // PostgreSQL hides a table's name once it has an alias, so an aliased statement must pass it
    // here: alias e and key id give e.id::text.
    for (const QString &c : returned + documentColumns)
        select << (alias.isEmpty() ? def.name : alias) + u'.' + c + QStringLiteral("::text");
    // The names come from the record class's own column list.
    const auto rs = Db().query(sql + QStringLiteral(" RETURNING ") + select.join(QStringLiteral(", ")), params);
    if (!rs)
        return false;
    if (rows)
        *rows = rs->recordCount();
    for (int r = 0; r < rs->recordCount(); ++r) {
        QStringList key;
        for (int k = 0; k < returned.size(); ++k)
            key << rs->at(r, k).toString();
        NoteRowWritten(def, key, columns);
        NoteLineWritten(def, [&](const QString &column) {
            // Document columns follow the keys in the result: with one key column, the second of
            // them is at 1 + 1 = 2.
            const qsizetype at = documentColumns.indexOf(column);
            return at < 0 ? QString() : rs->at(r, int(returned.size() + at)).toString();
        });
    }
    return true;
}

std::optional<QString> OwnLinesVersion(const QString &documentTable, const QStringList &keyValues)
{
    install();
    const auto it = hub().ownLines.constFind(rowKey(documentTable, keyValues));
    if (it == hub().ownLines.constEnd() || it->desk != CurrentDesk())
        return std::nullopt;
    return it->version;
}

std::optional<QString> OwnValueOver(const TableDef &def, const QStringList &keyValues, int column, const QString &loaded)
{
    if (column < 0 || column >= int(def.columns.size()))
        return std::nullopt;
    install();
    const auto it = hub().own.constFind(rowKey(def.name, keyValues));
    if (it == hub().own.constEnd() || it->desk != CurrentDesk())
        return std::nullopt;
    const auto t = it->trails.constFind(def.columns[size_t(column)].name.toLower());
    if (t == it->trails.constEnd() || !t->known)
        return std::nullopt;
    // With replaced 10, 12 and last 15, a copy loaded as 12 gets 15 and one loaded as 11 gets
    // nullopt; sameColumnValue decides what counts as equal.
    for (const QString &was : t->replaced)
        if (sameColumnValue(def, column, was, loaded))
            return t->last;
    return std::nullopt;
}

std::optional<QStringList> OwnReplacedValues(const QString &table, const QStringList &keyValues, const QString &column)
{
    install();
    const auto it = hub().own.constFind(rowKey(table, keyValues));
    if (it == hub().own.constEnd() || it->desk != CurrentDesk())
        return std::nullopt;
    const auto t = it->trails.constFind(column.toLower());
    if (t == it->trails.constEnd() || !t->known)
        return std::nullopt;
    return t->replaced;
}

int ListenToDeskCommits(int desk, DeskCommitListener listener)
{
    static int next = 0;
    install();
    hub().listeners.push_back({++next, desk, std::move(listener)});
    return next;
}

void StopListeningToDeskCommits(int id)
{
    auto &all = hub().listeners;
    all.erase(std::remove_if(all.begin(), all.end(), [id](const Hub::Listening &l) { return l.id == id; }), all.end());
}

// The listener's id is not kept, so it stays registered: whatever forget refers to must live as
// long as commits are told. It runs once per commit, however many rows match.
void ForgetAfterWritesTo(const QStringList &tables, std::function<void()> forget)
{
    // Any desk's: such a cache serves the whole program.
    db::Connection::addCommitListener([tables, forget = std::move(forget)](db::Connection &,
                                                                         const std::vector<db::WrittenRow> &rows) {
        if (std::any_of(rows.begin(), rows.end(),
                        [&tables](const db::WrittenRow &w) { return tables.contains(w.table, Qt::CaseInsensitive); }))
            forget();
    });
}

} // namespace vt::core
