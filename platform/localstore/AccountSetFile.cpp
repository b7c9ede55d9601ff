/*
 * Reads and rewrites the list of account sets in one SQLite file. The object holds only the path;
 * each read or write opens its own LocalFile and lets it go on return. Changes go through the
 * whole list: save() reads the rows with readAll(), edits them in memory and passes them to
 * replaceAll(), which deletes and reinserts everything in one transaction. defaultAccountSet() is
 * a search over the same readAll().
 */
#include "platform/localstore/AccountSetFile.h"

#include "platform/localstore/LocalFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace vt::localstore {
namespace {

// The table has no unique constraint, so it accepts two rows of one name; matching by name is done
// in save(). IF NOT EXISTS leaves a table that is already there as it is, with its columns.
const char *kCreateTable =
    "CREATE TABLE IF NOT EXISTS Sys_DataBaseLink ("
    " Cname TEXT COLLATE NOCASE NOT NULL,"
    " ServerName TEXT COLLATE NOCASE,"
    " DataBaseName TEXT COLLATE NOCASE,"
    " UserID TEXT COLLATE NOCASE,"
    " Pwd TEXT,"
    " DQSZ INTEGER NOT NULL DEFAULT 0,"
    " IsPZ INTEGER NOT NULL DEFAULT 0,"
    " cJSJ TEXT)";

// Values are taken by position, so the column order must stay the same as in the SELECT of
// readAll(). A NULL text column becomes an empty string, and a NULL flag converts to 0 and so to
// false.
AccountSet readRow(const QSqlQuery &q)
{
    AccountSet s;
    s.name = q.value(0).toString();
    s.server = q.value(1).toString();
    s.database = q.value(2).toString();
    s.login = q.value(3).toString();
    s.password = q.value(4).toString();
    s.isDefault = q.value(5).toInt() != 0;
    s.isVoucherDb = q.value(6).toInt() != 0;
    s.cJSJ = q.value(7).toString();
    return s;
}

// Runs inside the transaction of replaceAll() and leaves the rollback to it. The bind calls must
// follow the order of the column list, since the placeholders carry no names.
bool insertRow(QSqlDatabase &db, const AccountSet &s, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Sys_DataBaseLink (Cname, ServerName, DataBaseName, UserID, Pwd, DQSZ, IsPZ, cJSJ)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(s.name);
    q.addBindValue(s.server);
    q.addBindValue(s.database);
    q.addBindValue(s.login);
    q.addBindValue(s.password);
    q.addBindValue(s.isDefault ? 1 : 0);
    q.addBindValue(s.isVoucherDb ? 1 : 0);
    q.addBindValue(s.cJSJ);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

} // namespace

// Calling this creates the data folder as a side effect, through dataFolder().
QString AccountSetFile::defaultPath()
{
    return dataFolder() + QStringLiteral("/Server-Link.db");
}

AccountSetFile::AccountSetFile(QString path) : m_path(std::move(path)) {}

bool AccountSetFile::exists() const
{
    return QFileInfo::exists(m_path);
}

std::optional<QList<AccountSet>> AccountSetFile::readAll(QString *error) const
{
    if (!exists()) {
        if (error)
            *error = QStringLiteral("未找到帐套文件：%1\n本机尚未录入帐套。请管理员在本机录入：vantorra-setup --record-only "
                                    "（只需帐套的工作登录名及其密码，见安装说明）。")
                         .arg(QDir::toNativeSeparators(m_path));
        return std::nullopt;
    }
    // Declared before the database handle and the query so that it is destroyed after them: its
    // destructor removes the connection, which must no longer be in use by then.
    LocalFile file(m_path);
    if (!file.open(false, error))
        return std::nullopt;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    // The rowid order is the order in which replaceAll() inserted the rows, so a list comes back
    // as it was written.
    if (!q.exec(QStringLiteral("SELECT Cname, ServerName, DataBaseName, UserID, Pwd, DQSZ, IsPZ, cJSJ"
                               " FROM Sys_DataBaseLink ORDER BY rowid"))) {
        if (error)
            *error = QStringLiteral("帐套文件无法读取：%1").arg(q.lastError().text());
        return std::nullopt;
    }
    QList<AccountSet> sets;
    while (q.next())
        sets << readRow(q);
    return sets;
}

std::optional<AccountSet> AccountSetFile::defaultAccountSet(QString *error) const
{
    const auto sets = readAll(error);
    if (!sets)
        return std::nullopt;
    // Should several rows carry the flag, the earliest one wins.
    for (const AccountSet &s : *sets) {
        if (s.isDefault)
            return s;
    }
    if (error)
        *error = QStringLiteral("帐套文件中没有默认帐套");
    return std::nullopt;
}

bool AccountSetFile::replaceAll(const QList<AccountSet> &sets, QString *error)
{
    LocalFile file(m_path);
    if (!file.open(true, error))
        return false;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    // The table is created before the transaction starts, so a later rollback undoes the delete
    // and the inserts but leaves the table in place.
    if (!q.exec(QString::fromLatin1(kCreateTable)) || !db.transaction()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    bool ok = q.exec(QStringLiteral("DELETE FROM Sys_DataBaseLink"));
    if (!ok && error)
        *error = q.lastError().text();
    // With an empty list the loop does nothing, and the commit leaves an empty table.
    for (const AccountSet &s : sets) {
        if (!ok)
            break;
        ok = insertRow(db, s, error);
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool AccountSetFile::save(const AccountSet &set, QString *error)
{
    QList<AccountSet> sets;
    // An empty file (left by a failed write) holds no sets: it is written
    // afresh rather than refused as unreadable.
    if (exists() && QFileInfo(m_path).size() > 0) {
        // A failed read ends the save here; going on with an empty list would replace the stored
        // rows by this one set.
        const auto current = readAll(error);
        if (!current)
            return false;
        sets = *current;
    }
    bool replaced = false;
    // There is no early exit, so every row of that name is replaced, in its place. With A
    // (default) and B stored, saving "b" as default clears the flag of A and puts the new set,
    // spelled "b", where B was.
    for (AccountSet &s : sets) {
        if (set.isDefault)
            s.isDefault = false;
        if (s.name.compare(set.name, Qt::CaseInsensitive) == 0) {
            s = set;
            replaced = true;
        }
    }
    if (!replaced)
        sets << set;
    return replaceAll(sets, error);
}

} // namespace vt::localstore
