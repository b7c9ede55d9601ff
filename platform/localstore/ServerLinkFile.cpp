/*
 * Stores the connection details as a row of one SQLite file and the LX = '1' path row in another.
 * Each operation opens its own LocalFile and releases it on return, so no connection stays open
 * between calls. The writers change rows inside a transaction and roll back when a statement
 * fails. Failed statements are reported through serverLinkFail(), while a failure to open keeps
 * the text of LocalFile.
 */
#include "platform/localstore/ServerLinkFile.h"

#include "platform/localstore/LocalFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace vt::localstore {

namespace {

// A file that is no connection file (another program's, damaged) or that
// can't be written: said in Chinese, the driver's words left out.
bool serverLinkFail(const QSqlQuery &, QString *error)
{
    // The result is false on both paths, so a bool function can return this call directly; read()
    // returns an optional and therefore adds its own nullopt.
    if (error)
        *error = QStringLiteral("服务器连接文件无法读写：它不是有效的服务器连接文件，或已损坏。");
    return false;
}

} // namespace

// AccountSetFile uses Server-Link.db in the same folder. Both files have a table named
// Sys_DataBaseLink, but with different columns, so the two paths are not interchangeable.
QString ServerLinkFile::defaultPath()
{
    return QDir(dataFolder()).filePath(QStringLiteral("Server-Link"));
}

ServerLinkFile::ServerLinkFile(QString path) : m_path(std::move(path)) {}

std::optional<ServerLink> ServerLinkFile::read(QString *error) const
{
    if (!QFileInfo::exists(m_path)) {
        if (error)
            *error = QStringLiteral("服务器连接文件不存在：%1").arg(QDir::toNativeSeparators(m_path));
        return std::nullopt;
    }
    LocalFile file(m_path);
    if (!file.open(false, error))
        return std::nullopt;
    QSqlQuery q(file.database());
    // All columns are selected and then looked up by name, so a table lacking one of the four
    // still reads: indexOf() gives -1 for it and the field stays empty.
    if (!q.exec(QStringLiteral("SELECT * FROM Sys_DataBaseLink LIMIT 1"))) {
        serverLinkFail(q, error);
        return std::nullopt;
    }
    ServerLink link;
    if (q.next()) {
        const auto text = [&q](const char *name) {
            const int i = q.record().indexOf(QString::fromLatin1(name));
            return i < 0 ? QString() : q.value(i).toString().trimmed();
        };
        link.login = text("UserID");
        link.password = text("Pwd");
        link.server = text("ServerName");
        link.database = text("DataBaseName");
    }
    return link;
}

bool ServerLinkFile::write(const ServerLink &link, QString *error)
{
    LocalFile file(m_path);
    if (!file.open(true, error))
        return false;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    // An existing table keeps its own columns, which is why the INSERT below names the four it
    // fills. Creation comes before the transaction and is not undone by a rollback.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Sys_DataBaseLink (UserID TEXT COLLATE NOCASE, Pwd TEXT, "
                               "ServerName TEXT COLLATE NOCASE, DataBaseName TEXT COLLATE NOCASE)")))
        return serverLinkFail(q, error);
    db.transaction();
    if (!q.exec(QStringLiteral("DELETE FROM Sys_DataBaseLink"))) {
        db.rollback();
        return serverLinkFail(q, error);
    }
    q.prepare(QStringLiteral("INSERT INTO Sys_DataBaseLink (UserID, Pwd, ServerName, DataBaseName) VALUES (?, ?, ?, ?)"));
    q.addBindValue(link.login);
    q.addBindValue(link.password);
    q.addBindValue(link.server);
    q.addBindValue(link.database);
    if (!q.exec()) {
        db.rollback();
        return serverLinkFail(q, error);
    }
    return db.commit();
}

// rowsStored must not be null, as it is written before anything is checked. It gets its count only
// after the commit, so it is 0 after any failure.
bool ServerLinkFile::writeLogin(const QString &login, const std::optional<QString> &password, int *rowsStored,
                                QString *error)
{
    *rowsStored = 0;
    if (!QFileInfo::exists(m_path)) {
        if (error)
            *error = QStringLiteral("服务器连接文件不存在：%1").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    // Opened without create: unlike write(), this changes only a file that is already there.
    LocalFile file(m_path);
    if (!file.open(false, error))
        return false;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    db.transaction();
    // With nullopt the statement leaves Pwd out, so the stored password stays. A password that is
    // given but empty does overwrite it.
    if (password)
        q.prepare(QStringLiteral("UPDATE Sys_DataBaseLink SET UserID = ?, Pwd = ?"));
    else
        q.prepare(QStringLiteral("UPDATE Sys_DataBaseLink SET UserID = ?"));
    q.addBindValue(login);
    if (password)
        q.addBindValue(*password);
    if (!q.exec()) {
        db.rollback();
        return serverLinkFail(q, error);
    }
    // The UPDATE has no WHERE, so three rows give 3. A count of 0 means an empty table: one row is
    // inserted instead and the count becomes 1.
    int stored = q.numRowsAffected();
    if (stored <= 0) {
        // An empty table gets the row the program reads.
        q.prepare(QStringLiteral("INSERT INTO Sys_DataBaseLink (UserID, Pwd) VALUES (?, ?)"));
        // ServerName and DataBaseName are not set here and stay NULL, which read() returns as
        // empty strings.
        q.addBindValue(login);
        q.addBindValue(password.value_or(QString()));
        if (!q.exec()) {
            db.rollback();
            return serverLinkFail(q, error);
        }
        stored = q.numRowsAffected();
    }
    if (!db.commit()) {
        if (error)
            *error = QStringLiteral("服务器连接文件无法写入。");
        return false;
    }
    *rowsStored = stored;
    return true;
}

bool readDatabaseLinkPath(const QString &templatePathFile, QString *path, QString *error)
{
    // Cleared first, so the path is also empty after a failure; only the return value tells that
    // from a file without the row. The pointer must not be null.
    path->clear();
    if (!QFileInfo::exists(templatePathFile)) {
        if (error)
            *error = QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(templatePathFile));
        return false;
    }
    LocalFile file(templatePathFile);
    if (!file.open(false, error))
        return false;
    QSqlQuery q(file.database());
    q.prepare(QStringLiteral("SELECT LJ FROM Database_Link_Path WHERE LX = ? LIMIT 1"));
    q.addBindValue(QStringLiteral("1"));
    if (!q.exec())
        return serverLinkFail(q, error);
    if (q.next())
        *path = q.value(0).toString().trimmed();
    return true;
}

bool writeDatabaseLinkPath(const QString &templatePathFile, const QString &path, QString *error)
{
    LocalFile file(templatePathFile);
    if (!file.open(true, error))
        return false;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    // Both tables are made because TemplatePathFile::readFirst() accepts a missing file but fails
    // on a file without WJLJ, which a file newly created here would otherwise be.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Database_Link_Path (LX TEXT COLLATE NOCASE, LJ TEXT)")))
        return serverLinkFail(q, error);
    // The root settings live in the same file.
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS WJLJ (LJLX INTEGER, LJ TEXT COLLATE NOCASE)")))
        return serverLinkFail(q, error);
    db.transaction();
    // Only rows with LX = '1' are removed; rows with another LX stay. Deleting before inserting
    // keeps repeated calls from piling up rows.
    q.prepare(QStringLiteral("DELETE FROM Database_Link_Path WHERE LX = ?"));
    q.addBindValue(QStringLiteral("1"));
    if (!q.exec()) {
        db.rollback();
        return serverLinkFail(q, error);
    }
    q.prepare(QStringLiteral("INSERT INTO Database_Link_Path (LX, LJ) VALUES (?, ?)"));
    q.addBindValue(QStringLiteral("1"));
    q.addBindValue(path);
    if (!q.exec()) {
        db.rollback();
        return serverLinkFail(q, error);
    }
    return db.commit();
}

} // namespace vt::localstore
