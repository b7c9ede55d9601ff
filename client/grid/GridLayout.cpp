/*
 * Stores the column layout of each grid in a small SQLite file per login, fills it from the
 * server's factory rows, and applies it to spread grids. ReadGridLayout drives the loading: it
 * makes the file if it is missing, reads the grid's rows, reloads the factory rows when there are
 * none, and falls back to the server last. Writes of rows go through inTransaction or updateWidth,
 * and both clear a cache of read rows shared by all LocalGridLayout objects. SetupSpreadColumns
 * turns rows into columns and ties each to a field name, which FillSpreadFromRecordset and
 * SaveColumnWidth later look up, so it has to run before them.
 */
#include "client/grid/GridLayout.h"
#include "client/grid/GridModeRecord.h"

#include "client/core/LoginSession.h"
#include "client/core/SpreadCellRoutines.h"
#include "client/core/TextUtils.h"
#include "platform/db/ArrayValue.h"
#include "platform/db/Recordset.h"
#include "platform/localstore/LocalFile.h"
#include "platform/spread/SpreadGrid.h"
#include "platform/ui/Messages.h"

#include <QSqlRecord>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPalette>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <sys/stat.h>

namespace vt::grid {

namespace {

// The text columns are NOCASE, so the equality tests in the statements below match names in either
// case. The number defaults agree with those in rowFrom and in the INSERT of replaceRowsFromJson;
// change them together.
const char *kLocalTable =
    "CREATE TABLE IF NOT EXISTS Sys_GridMode ("
    " UserID TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " ObjectName TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " FieldName TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " CName TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " Horizontal INTEGER NOT NULL DEFAULT 0,"
    " Width REAL NOT NULL DEFAULT 10,"
    " ShowOrder INTEGER NOT NULL DEFAULT 0,"
    " Visible INTEGER NOT NULL DEFAULT 1,"
    " DataType TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " DataFormat TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " Locked INTEGER NOT NULL DEFAULT 0,"
    " SysFlag INTEGER NOT NULL DEFAULT 0,"
    " GroupName TEXT COLLATE NOCASE NOT NULL DEFAULT '',"
    " MHJS INTEGER NOT NULL DEFAULT 0)";

// The order is a contract: rowFrom reads by these positions 0 to 13, and the INSERT in
// replaceRowsFromJson supplies its values in the same sequence, with UserID first.
const char *kColumns = "UserID, ObjectName, FieldName, CName, Horizontal, Width, ShowOrder, Visible, DataType, "
                       "DataFormat, Locked, SysFlag, GroupName, MHJS";

// A null number reads as its column's default.
int intOr(const QVariant &v, int dflt) { return v.isNull() || !v.isValid() ? dflt : v.toInt(); }

// A row read with the columns in kColumns' order.
GridModeRow rowFrom(const std::function<QVariant(int)> &get)
{
    GridModeRow r;
    r.userId = get(0).toString();
    r.objectName = get(1).toString();
    r.fieldName = get(2).toString();
    r.cName = get(3).toString();
    r.horizontal = intOr(get(4), 0);
    const QVariant w = get(5);
    r.width = w.isNull() || !w.isValid() ? 10 : w.toString().toDouble();
    r.showOrder = intOr(get(6), 0);
    r.visible = intOr(get(7), 1);
    r.dataType = get(8).toString();
    r.dataFormat = get(9).toString();
    r.locked = intOr(get(10), 0);
    r.sysFlag = intOr(get(11), 0);
    r.groupName = get(12).toString();
    r.mhjs = intOr(get(13), 0);
    return r;
}

void reportError(const QString &text)
{
    ui::showMessage(text, ui::Icon::Critical, ui::kDefaultTitle);
}

// Rows read from the local files, so that a list that loads again does not
// open and read its file again. An entry holds while its file keeps its
// size and time; every write through this program forgets them all.
struct LocalFileStamp {
    // The default values describe a missing file. All five members have to agree for a cached
    // entry to count, so a file replaced by one of the same size is still noticed through its
    // inode or time.
    bool exists = false;
    qint64 size = -1, inode = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const LocalFileStamp &o) const
    {
        return exists == o.exists && size == o.size && inode == o.inode && seconds == o.seconds
               && nanoseconds == o.nanoseconds;
    }
};
// The file's size, identity and time to the nanosecond.
LocalFileStamp localFileStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_size), qint64(st.st_ino), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}
struct LocalRowsEntry {
    LocalFileStamp stamp;
    std::vector<GridModeRow> rows;
};
// One cache for the whole process, keyed by file path, grid name and user, so short-lived
// LocalGridLayout objects profit from each other's reads.
QHash<QString, LocalRowsEntry> &localRowsCache()
{
    static QHash<QString, LocalRowsEntry> cache;
    return cache;
}
// Clears the entries of all grids and users, because a single write may touch many grids and the
// entries are not indexed by what they contain.
void forgetLocalRows() { localRowsCache().clear(); }

} // namespace

// The trimmed ID is used both for the file name and as the UserID of the rows, so stray blanks
// around a login do not lead to a second layout.
LocalGridLayout::LocalGridLayout(const QString &userId) : m_user(userId.trimmed())
{
}

LocalGridLayout::~LocalGridLayout() = default;

QString LocalGridLayout::folder()
{
    return localstore::dataFolder() + QStringLiteral("/SPINI/");
}

QString LocalGridLayout::fileNameFor(const QString &userId)
{
    // Login IDs compare without regard to case, so one file serves every spelling.
    const QByteArray utf8 = userId.trimmed().toUpper().toUtf8();
    QString name;
    // Bytes outside A-Z, 0-9, "_" and "-" become "%" and two hex digits: "ab c" gives
    // "AB%20C.ini". A slash is escaped as well, which keeps the result a single name inside
    // folder(). A non-ASCII letter yields one escape per UTF-8 byte.
    for (char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            name += QLatin1Char(ch);
        else
            name += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    // An empty ID still needs a file. A lone "%" cannot clash with another ID, since an escape has
    // two digits after it.
    if (name.isEmpty())
        name = QStringLiteral("%");
    return name + QStringLiteral(".ini");
}

QString LocalGridLayout::path() const { return folder() + fileNameFor(m_user); }

bool LocalGridLayout::exists() const { return QFileInfo::exists(path()); }

bool LocalGridLayout::create(QString *error)
{
    // The null string, as opposed to an empty one, tells createWithRows to make just the table.
    return createWithRows(QString(), error);
}

bool LocalGridLayout::createWithRows(const QString &rows, QString *error)
{
    forgetLocalRows();
    // The old handle is let go before the file is removed, and m_tableReady is reset because the
    // new file has no table yet.
    m_file.reset();
    m_tableReady = false;
    if (QFileInfo::exists(path()) && !QFile::remove(path())) {
        if (error)
            *error = QStringLiteral("无法替换文件：%1").arg(path());
        return false;
    }
    if (!openFile(error))
        return false;
    // The table and the first rows in one commit: a new file is written and
    // synced once.
    return rows.isNull() ? open(error) : replaceRowsFromJson({}, rows, error);
}

// Opens the file without touching the table. inTransaction relies on this so that it can create
// the table inside its own commit.
bool LocalGridLayout::openFile(QString *error)
{
    if (m_file && m_file->database().isOpen())
        return true;
    m_file = std::make_unique<localstore::LocalFile>(path());
    return m_file->open(true, error);
}

// Both statements do nothing when the table or index exists, so callers may run this on an old
// file. The caller supplies the transaction. The index covers the filter and the sort order of
// rows().
bool LocalGridLayout::makeTable(QSqlQuery &q)
{
    return q.exec(QString::fromLatin1(kLocalTable))
           && q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS Sys_GridMode_Owner ON Sys_GridMode (UserID, ObjectName, ShowOrder)"));
}

// Makes the file usable for reading, table included. After the first success it returns at once
// for as long as the connection stays open.
bool LocalGridLayout::open(QString *error)
{
    if (m_tableReady && m_file && m_file->database().isOpen())
        return true;
    if (!openFile(error))
        return false;
    // The table and its index in one commit.
    QSqlDatabase db = m_file->database();
    QSqlQuery q(db);
    if (!db.transaction() || !makeTable(q) || !db.commit()) {
        // When a statement failed the query holds the reason; when beginning or committing failed
        // the query has no error and the connection is asked instead.
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        db.rollback();
        return false;
    }
    m_tableReady = true;
    return true;
}

QSqlDatabase LocalGridLayout::database() const
{
    // The caller may write through the handle.
    forgetLocalRows();
    return m_file ? m_file->database() : QSqlDatabase();
}

// Returns nullopt when the file could not be opened or read, and an empty vector when it simply
// has no rows for this grid. ReadyGridLayouts depends on the difference.
std::optional<std::vector<GridModeRow>> LocalGridLayout::rows(const QString &objectName, QString *error)
{
    const QString file = path();
    // Grid and user are lowered so that spellings differing in case share one entry; the line
    // feeds keep the three parts apart.
    const QString key = file + QLatin1Char('\n') + objectName.toLower() + QLatin1Char('\n') + m_user.toLower();
    const LocalFileStamp stamp = localFileStamp(file);
    // A missing file never answers from the cache; open() below then creates it. The entry stored
    // after that carries the missing-file stamp, so the next call reads the file once more and
    // caches it under its real stamp.
    if (stamp.exists) {
        const auto it = localRowsCache().constFind(key);
        if (it != localRowsCache().constEnd() && it->stamp == stamp)
            return it->rows;
    }
    if (!open(error))
        return std::nullopt;
    QSqlQuery q(m_file->database());
    q.prepare(QStringLiteral("SELECT %1 FROM Sys_GridMode WHERE ObjectName = ? AND UserID = ? ORDER BY ShowOrder")
                  .arg(QLatin1String(kColumns)));
    q.addBindValue(objectName);
    q.addBindValue(m_user);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    std::vector<GridModeRow> out;
    while (q.next())
        out.push_back(rowFrom([&](int column) { return q.value(column); }));
    // The time taken before the read: a change made meanwhile reads again.
    localRowsCache().insert(key, {stamp, out});
    return out;
}

// An empty objectName replaces the contents of the whole file, otherwise just this user's rows of
// that grid. The check runs over all rows before anything is deleted, so a refused save leaves the
// old layout intact.
bool LocalGridLayout::replaceRows(const QString &objectName, const std::vector<GridModeRow> &rows, QString *error)
{
    // The file keeps a text up to its first control character: a field name
    // holding one would be stored cut, naming another column.
    for (const GridModeRow &r : rows)
        if (core::HasControlCharacter(r.fieldName) || core::HasControlCharacter(r.cName)) {
            if (error)
                *error = QStringLiteral("列表设置的字段“%1”含有控制字符，未保存。")
                             .arg(r.cName.trimmed().isEmpty() ? r.fieldName.trimmed() : r.cName.trimmed());
            return false;
        }
    // Each row becomes an array of 13 values in kColumns order without UserID, so position 0 is
    // ObjectName and position 12 is MHJS. readFactoryRows builds the same shape on the server.
    QJsonArray list;
    for (const GridModeRow &r : rows)
        list.append(QJsonArray{r.objectName, r.fieldName, r.cName, r.horizontal, r.width, r.showOrder, r.visible,
                               r.dataType, r.dataFormat, r.locked, r.sysFlag, r.groupName, r.mhjs});
    return replaceRowsFromJson(objectName.isEmpty() ? QStringList() : QStringList{objectName},
                               QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)), error);
}

bool LocalGridLayout::replaceRowsFromJson(const QStringList &objectNames, const QString &rows, QString *error)
{
    // Every row in one statement with one bound text: a file made from the
    // factory rows costs one insert, not one per row.
    return inTransaction(error, [&](const auto &run) {
        // No names means the table is emptied, whichever user the rows belong to. With names, the
        // list travels as one JSON text, so the statement stays the same for any number of grids,
        // and the NOCASE collation of ObjectName applies to the IN test.
        const bool cleared =
            objectNames.isEmpty()
                ? run(QStringLiteral("DELETE FROM Sys_GridMode"), {})
                : run(QStringLiteral("DELETE FROM Sys_GridMode WHERE UserID = ?"
                                     " AND ObjectName IN (SELECT CAST(value AS TEXT) FROM json_each(?))"),
                      {m_user, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(objectNames)).toJson(QJsonDocument::Compact))});
        if (!cleared)
            return false;
        // The first placeholder is m_user, so factory rows are stored as the user's own. The
        // positions 0 to 12 pick the array's values, and a JSON null takes the column's default:
        // ["g","f","C","1",null,...] is stored with Horizontal 1 and Width 10. Numbers sent as
        // text are converted by the column's affinity.
        return run(QStringLiteral("INSERT INTO Sys_GridMode (%1)"
                                  " SELECT ?, coalesce(j.value ->> 0, ''), coalesce(j.value ->> 1, ''),"
                                  " coalesce(j.value ->> 2, ''), coalesce(j.value ->> 3, 0), coalesce(j.value ->> 4, 10),"
                                  " coalesce(j.value ->> 5, 0), coalesce(j.value ->> 6, 1), coalesce(j.value ->> 7, ''),"
                                  " coalesce(j.value ->> 8, ''), coalesce(j.value ->> 9, 0), coalesce(j.value ->> 10, 0),"
                                  " coalesce(j.value ->> 11, ''), coalesce(j.value ->> 12, 0)"
                                  " FROM json_each(?) AS j ORDER BY j.key")
                       .arg(QLatin1String(kColumns)),
                   {m_user, rows});
    });
}

// Returns -1 on failure, 0 when no row matches the key, otherwise the number of rows changed.
// SQLite counts matched rows even if the width was already the same, so 0 really means not found.
int LocalGridLayout::updateWidth(const QString &objectName, const QString &key, double width)
{
    forgetLocalRows();
    if (!open(nullptr))
        return -1;
    // The key is tried as a field name first and as a caption only if no field name matched, so a
    // column without a field name can still be saved.
    for (const char *column : {"FieldName", "CName"}) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("UPDATE Sys_GridMode SET Width = ? WHERE UserID = ? AND ObjectName = ? AND %1 = ?")
                      .arg(QLatin1String(column)));
        q.addBindValue(width);
        q.addBindValue(m_user);
        q.addBindValue(objectName);
        q.addBindValue(key);
        if (!q.exec())
            return -1;
        if (q.numRowsAffected() > 0)
            return q.numRowsAffected();
    }
    return 0;
}

// Runs body as one transaction: either all its statements take effect or none. The body gets run,
// which executes one statement with its values, and must return false as soon as run does, so that
// the query still holds the error to report.
template <typename Body>
bool LocalGridLayout::inTransaction(QString *error, Body body)
{
    forgetLocalRows();
    // Uses openFile and not open(), which would commit the table separately and cost a second
    // write for a new file.
    if (!openFile(error))
        return false;
    QSqlDatabase db = database();
    QSqlQuery q(db);
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return fail(db.lastError().text());
    // A new file gets its table in the same commit as its first rows.
    if (!m_tableReady && !makeTable(q))
        return fail(q.lastError().text());
    // A statement run again with other values is prepared once.
    QString prepared;
    const auto run = [&](const QString &sql, const QVariantList &values) {
        if (sql != prepared) {
            // Cleared before preparing, so that a failed prepare is not mistaken for a ready
            // statement on the next call.
            prepared.clear();
            if (!q.prepare(sql))
                return false;
            prepared = sql;
        }
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    };
    if (!body(run))
        return fail(q.lastError().text());
    if (!db.commit())
        return fail(db.lastError().text());
    // Set only after the commit, because a rollback also takes back a table made in this
    // transaction.
    m_tableReady = true;
    return true;
}

bool LocalGridLayout::setShownFields(const QString &objectName, const QStringList &hiddenFields,
                                     const QStringList &shownFields, QString *error)
{
    return inTransaction(error, [&](const auto &run) {
        // Rows with a SysFlag other than 0 are left alone by both loops. Hidden fields keep their
        // ShowOrder.
        for (const QString &f : hiddenFields)
            if (!run(QStringLiteral("UPDATE Sys_GridMode SET Visible = 0 WHERE UserID = ? AND ObjectName = ?"
                                    " AND FieldName = ? AND SysFlag = 0"),
                     {m_user, objectName, f}))
                return false;
        // The position in the list becomes the new order, counted from 1: {"B", "A"} gives B order
        // 1 and A order 2. This loop runs second, so a field in both lists ends up visible.
        for (int i = 0; i < shownFields.size(); ++i)
            if (!run(QStringLiteral("UPDATE Sys_GridMode SET Visible = 1, ShowOrder = ? WHERE UserID = ?"
                                    " AND ObjectName = ? AND FieldName = ? AND SysFlag = 0"),
                     {i + 1, m_user, objectName, shownFields[i]}))
                return false;
        return true;
    });
}

bool LocalGridLayout::setFuzzySearch(const QString &objectName, const std::vector<std::pair<QString, bool>> &ticks,
                                     QString *error)
{
    return inTransaction(error, [&](const auto &run) {
        // Columns are found by caption, so several columns of the grid with the same caption get
        // the same tick. A caption matching no row is not an error.
        for (const auto &[caption, ticked] : ticks)
            if (!run(QStringLiteral("UPDATE Sys_GridMode SET MHJS = ? WHERE CName = ? AND UserID = ? AND ObjectName = ?"),
                     {ticked ? 1 : 0, caption, m_user, objectName}))
                return false;
        return true;
    });
}

// An empty objectName returns the rows of all grids for the user. As in rows(), nullopt stands for
// no connection or a failed query and an empty vector for no rows. The id breaks ties between
// equal showorder values.
std::optional<std::vector<GridModeRow>> ServerGridRows(const QString &objectName, const QString &userId)
{
    if (!core::IsConnected())
        return std::nullopt;
    QString sql = QStringLiteral("SELECT %1 FROM sys_gridmode WHERE userid = ?").arg(QLatin1String(kColumns));
    QVariantList params{userId};
    if (!objectName.isEmpty()) {
        sql += QStringLiteral(" AND objectname = ?");
        params << objectName;
    }
    auto rs = core::Db().query(sql + QStringLiteral(" ORDER BY objectname, showorder, id"), params);
    if (!rs)
        return std::nullopt;
    std::vector<GridModeRow> out;
    out.reserve(size_t(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back(rowFrom([&](int column) { return rs->value(column); }));
    return out;
}

namespace {

// The factory rows of the named grids (every grid when none is named) as
// one JSON text in the order the local file keeps them, and how many: one
// value to read rather than a row of fourteen per column.
struct FactoryRows {
    // Tells an empty result apart without parsing the JSON.
    qint64 count = 0;
    // An array of 13-value arrays in the form replaceRowsFromJson expects, "[]" when no row was
    // found.
    QString json;
};
std::optional<FactoryRows> readFactoryRows(const QStringList &objectNames)
{
    if (!core::IsConnected())
        return std::nullopt;
    // Each row an array of texts (the file's columns take numbers back by
    // their kinds), the grids in case-blind order with each name lowered
    // once: half the server's time of a JSON value built per column.
    QString sql = QStringLiteral(
        "SELECT count(*), coalesce(CAST(array_to_json(array_agg(ARRAY[CAST(objectname AS text), CAST(fieldname AS text),"
        " CAST(cname AS text), CAST(horizontal AS text), CAST(width AS text), CAST(showorder AS text),"
        " CAST(visible AS text), CAST(datatype AS text), CAST(dataformat AS text), CAST(locked AS text),"
        " CAST(sysflag AS text), CAST(groupname AS text), CAST(mhjs AS text)]"
        " ORDER BY lower(CAST(objectname AS text)), showorder, id)) AS text), '[]')"
        " FROM sys_gridmode WHERE userid = 'system'");
    QVariantList params;
    // A single name is compared directly; several go as one array parameter, cast to citext so
    // that the match ignores case. With no names the filter stays off and all grids are read.
    if (objectNames.size() == 1) {
        sql += QStringLiteral(" AND objectname = ?");
        params << objectNames.front();
    } else if (!objectNames.isEmpty()) {
        sql += QStringLiteral(" AND objectname = ANY (CAST(? AS citext[]))");
        params << db::arrayValue(objectNames);
    }
    const auto rs = core::Db().query(sql, params);
    // An aggregate without GROUP BY yields exactly one row even when nothing matches, so any other
    // count is treated as a failed read.
    if (!rs || rs->recordCount() != 1)
        return std::nullopt;
    return FactoryRows{rs->at(0, 0).toLongLong(), rs->at(0, 1).toString()};
}

// Whether the server holds factory rows of any grid; a failed read says why.
bool hasAnyFactoryRow()
{
    const QVariant any = core::Db().scalar(QStringLiteral("SELECT 1 FROM sys_gridmode WHERE userid = 'system' LIMIT 1"));
    if (core::Db().lastError().isError()) {
        reportError(core::Db().lastError().message);
        return false;
    }
    return any.isValid();
}

} // namespace

// Overwrites the user's local rows of one grid, or of all grids when objectName is empty, with the
// factory rows. True means the local file was rewritten, not that the grid has rows now. Failures
// are shown to the user here.
bool LoadSystemGridLayout(const QString &objectName)
{
    const auto factory = readFactoryRows(objectName.isEmpty() ? QStringList() : QStringList{objectName});
    if (!factory) {
        reportError(core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库未连接"));
        return false;
    }
    if (factory->count == 0) {
        // Factory rows of other grids still count as a reload: the grid then
        // stays empty without the warning that the server has no layout.
        if (objectName.isEmpty())
            return false;
        // When other grids do have factory rows, control goes on with "[]", which deletes this
        // user's rows of the grid and adds none.
        if (!hasAnyFactoryRow())
            return false;
    }
    LocalGridLayout local(core::login().userId);
    QString error;
    if (!local.replaceRowsFromJson(objectName.isEmpty() ? QStringList() : QStringList{objectName}, factory->json, &error)) {
        reportError(error);
        return false;
    }
    return true;
}

// Fetches the missing layouts of several grids in one server query, ahead of the separate loads
// that would each need their own.
void ReadyGridLayouts(const QStringList &objectNames)
{
    // A missing file is made by the first grid's own load, as ever.
    LocalGridLayout local(core::login().userId);
    if (!local.exists())
        return;
    QStringList missing;
    // Only a successful read that found nothing counts as missing. A grid whose read failed is
    // skipped, so its rows are not replaced. Reading here also fills the cache for the later
    // loads.
    for (const QString &name : objectNames)
        if (const auto rows = local.rows(name); rows && rows->empty())
            missing << name;
    if (missing.isEmpty())
        return;
    // Anything that fails here, or a server without factory rows of these
    // grids, is left to each grid's own load, which says what went wrong.
    const auto factory = readFactoryRows(missing);
    if (!factory || factory->count == 0)
        return;
    QString error;
    local.replaceRowsFromJson(missing, factory->json, &error);
}

bool CreateLocalGridFile(const QString &)
{
    // Every grid's factory rows, so that a window opened later (with the
    // server out of reach too) finds its layout: read as one value and
    // written with the new file's table in one statement and one commit.
    const auto factory = readFactoryRows({});
    if (!factory) {
        reportError(core::IsConnected() ? core::Db().lastError().message : QStringLiteral("数据库未连接"));
        return false;
    }
    LocalGridLayout local(core::login().userId);
    QString error;
    if (!local.createWithRows(factory->json, &error)) {
        reportError(error);
        return false;
    }
    // With no factory rows the file exists, holding an empty table, but the result is false, and
    // ReadGridLayout then reads from the server for this call.
    return factory->count > 0;
}

// Tries the sources in turn and returns an empty vector when none has rows, so callers need to
// handle an empty layout but no error value.
std::vector<GridModeRow> ReadGridLayout(const QString &objectName)
{
    const QString user = core::login().userId;
    LocalGridLayout local(user);
    // Decided once, so both calls of read() below use the same source. A file that already exists
    // is taken even if it lacks this grid.
    const bool useLocal = local.exists() || CreateLocalGridFile(objectName);
    auto read = [&]() -> std::vector<GridModeRow> {
        auto r = useLocal ? local.rows(objectName) : ServerGridRows(objectName, user);
        return r ? *r : std::vector<GridModeRow>{};
    };
    std::vector<GridModeRow> rows = read();
    if (!rows.empty())
        return rows;
    // Reached when the first read was empty or failed. After a successful reload the result is
    // returned as it is, even if still empty.
    if (LoadSystemGridLayout(objectName))
        return read();
    // A read that failed has said why: the server's rows are out of reach too.
    if (!core::IsConnected() || core::Db().lastError().isError())
        return {};
    ui::showMessage(QStringLiteral("用户本地配置文件不全，将使用服务器配置。"), ui::Icon::Warning, ui::kDefaultTitle);
    auto fallback = ServerGridRows(objectName, QStringLiteral(""));
    return fallback ? *fallback : std::vector<GridModeRow>{};
}

// Case and surrounding blanks are ignored. "money" and "float" share one cell type, and an empty
// or unknown type becomes a plain edit cell.
static spread::CellType cellTypeOf(const QString &dataType)
{
    const QString t = dataType.trimmed().toLower();
    if (t == u"check")
        return spread::CellType::CheckBox;
    if (t == u"date")
        return spread::CellType::Date;
    if (t == u"button")
        return spread::CellType::Button;
    if (t == u"money" || t == u"float")
        return spread::CellType::Float;
    if (t == u"int")
        return spread::CellType::Integer;
    if (t == u"time")
        return spread::CellType::Time;
    if (t == u"combobox")
        return spread::CellType::ComboBox;
    return spread::CellType::Edit;
}

void SetupSpreadColumns(const QString &objectName, spread::SpreadGrid *grid, int startCol, bool applyLayout,
                        bool applyTips)
{
    // Tips and layout are independent switches, so a caller can refresh the tips without having
    // its columns rebuilt.
    if (applyTips)
        ApplySpreadTextTip(grid);
    if (!applyLayout)
        return;
    // Cuts the grid back to the caller's own leading columns first, so columns from an earlier
    // layout do not remain.
    grid->setMaxCols(startCol);
    grid->setMaxRows(1);
    const std::vector<GridModeRow> rows = ReadGridLayout(objectName);
    if (rows.empty())
        return; // startCol columns and one empty row
    int c = startCol;
    for (const GridModeRow &r : rows) {
        // Layout columns follow the leading ones: with startCol 1 and three rows they become
        // columns 2, 3 and 4. The column has to exist before its properties are set.
        ++c;
        grid->setMaxCols(c);
        grid->setColLocked(c, r.locked != 0);
        const spread::CellType type = cellTypeOf(r.dataType);
        grid->setColCellType(c, type);
        if (type == spread::CellType::Button)
            grid->setColButtonText(c, QStringLiteral("※"));
        // The number comes from stored data, so it is cast to HAlign only within 0 to 2; anything
        // else takes the default alignment.
        grid->setColAlignment(c, r.horizontal >= 0 && r.horizontal <= 2 ? spread::HAlign(r.horizontal)
                                                                         : spread::HAlign::Default);
        grid->SetText(c, 0, r.cName);
        // This name links the column to recordset fields in FillSpreadFromRecordset and is the key
        // under which SaveColumnWidth stores the width.
        grid->setDataField(c, r.fieldName);
        grid->setColWidth(c, r.width);
        // Hidden columns are still created, so they can hold data. A SysFlag other than 0 hides
        // the column whatever Visible says.
        grid->setColHidden(c, r.sysFlag != 0 || r.visible == 0);
    }
    grid->setMaxRows(0);
}

void SaveColumnWidth(spread::SpreadGrid *grid, int col, const QString &objectName)
{
    LocalGridLayout local(core::login().userId);
    // Without a local file nothing is stored, not on the server either. Column 0, the row header,
    // is excluded along with numbers past the last column.
    if (!local.exists() || col < 1 || col > grid->MaxCols())
        return;
    const QString key = grid->DataField(col);
    // With the default rounding mode 10.5 is stored as 10 and 11.5 as 12.
    const double width = std::nearbyint(grid->ColWidth(col)); // halves go to the even neighbour
    // A local failure stops here, but a result of 0 goes on, since the server may have the row
    // even if the file does not.
    if (local.updateWidth(objectName, key, width) < 0 || !core::IsConnected())
        return;
    // Only the user's uploaded rows live on the server; with none nothing changes.
    for (const char *column : {"FIELDNAME", "CNAME"}) {
        int affected = 0;
        Sys_GridMode row;
        // The same order of keys as in updateWidth. The caption is tried only when the field name
        // succeeded without changing a row; a failure ends the attempt silently.
        if (!row.SetWidth(core::login().userId, objectName, QLatin1String(column), key, width, &affected) || affected > 0)
            return;
    }
}

// Call once per grid, as each call adds its own connections. With the grid as context they end
// when it is destroyed, and objectName is captured by value because the handlers outlive this
// call.
void SortAndKeepWidths(spread::SpreadGrid *grid, const QString &objectName)
{
    QObject::connect(grid, &spread::SpreadGrid::HeaderClick, grid,
                     [grid](int col) { core::SortSpreadByColumn(grid, col); });
    QObject::connect(grid, &spread::SpreadGrid::ColWidthChange, grid,
                     [grid, objectName](int col) { SaveColumnWidth(grid, col, objectName); });
}

void FillSpreadFromRecordset(const db::Recordset *rs, spread::SpreadGrid *grid, int startRows)
{
    if (!rs)
        return;
    // Done before the check for records, so an empty recordset still resets the grid to startRows
    // rows, while a null one leaves it untouched.
    grid->setMaxRows(startRows);
    if (rs->recordCount() == 0)
        return;
    // Index is the recordset's field, value the grid column bound to that name. Looking the names
    // up once here spares a search per record.
    std::vector<int> map(static_cast<size_t>(rs->fieldCount()));
    for (int f = 0; f < rs->fieldCount(); ++f)
        map[size_t(f)] = grid->columnOfField(rs->fieldName(f));
    grid->appendRecordset(*rs, map);
}

void LoadTextTipSettings()
{
    if (!core::IsConnected())
        return;
    auto rs = core::Db().query(QStringLiteral("SELECT * FROM b_wgtsgs WHERE yhm = ?"), {core::login().userId});
    // The second query runs only if the first succeeded with no row. If either fails, rs is empty
    // and the error is reported below.
    if (rs && rs->recordCount() == 0)
        rs = core::Db().query(QStringLiteral("SELECT * FROM b_wgtsgs WHERE yhm = ''"));
    if (!rs) {
        reportError(core::Db().lastError().message);
        return;
    }
    // The settings keep their previous values when neither query found a row.
    if (rs->recordCount() == 0)
        return;
    rs->moveFirst();
    GridTextTip.fontName = rs->text(QStringLiteral("ztmc"));
    GridTextTip.fontSize = rs->value(QStringLiteral("ztdx")).toInt();
    GridTextTip.bold = rs->value(QStringLiteral("ct")).toInt() != 0;
    GridTextTip.italic = rs->value(QStringLiteral("xt")).toInt() != 0;
    GridTextTip.backColor = spread::colorFromNumber(rs->value(QStringLiteral("bjs")).toLongLong());
    GridTextTip.textColor = spread::colorFromNumber(rs->value(QStringLiteral("qjs")).toLongLong());
}

void ApplySpreadTextTip(spread::SpreadGrid *grid)
{
    // An empty font name serves as the mark for not loaded yet. Once a name is set, later grids
    // reuse the shared settings without a query; while it stays empty, each call asks again.
    if (GridTextTip.fontName.isEmpty())
        LoadTextTipSettings();
    // Tips are switched on even without stored settings; the grid then keeps its own tip
    // appearance.
    grid->setTextTips(true, 250);
    if (GridTextTip.fontName.isEmpty())
        return;
    QFont f(GridTextTip.fontName);
    // QFont accepts only point sizes above 0, so a missing or zero size leaves the font's default.
    if (GridTextTip.fontSize > 0)
        f.setPointSize(GridTextTip.fontSize);
    f.setBold(GridTextTip.bold);
    f.setItalic(GridTextTip.italic);
    // The tips of this grid only; other tooltips of the program keep theirs.
    grid->setTipAppearance(f, GridTextTip.textColor, GridTextTip.backColor);
}

} // namespace vt::grid
