/*
 * Stores an optional kind and an optional folder as the single row of WJLJ; an empty optional is
 * written as NULL and read back as an empty optional. readFirst() never creates the file and
 * counts its absence as success, while write() creates file and table when needed and swaps the
 * row in a transaction.
 */
#include "platform/localstore/TemplatePathFile.h"

#include "platform/localstore/LocalFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vt::localstore {

namespace {

// writeDatabaseLinkPath() can create this table first, so the two definitions must agree.
const char *const kTemplatePathCreate =
    "CREATE TABLE IF NOT EXISTS WJLJ (LJLX INTEGER, LJ TEXT COLLATE NOCASE)";

} // namespace

QString TemplatePathFile::defaultPath()
{
    return QDir(dataFolder()).filePath(QStringLiteral("DYMBLJ.db"));
}

TemplatePathFile::TemplatePathFile(QString path) : m_path(std::move(path)) {}

bool TemplatePathFile::readFirst(std::optional<TemplatePathRow> *row, QString *error) const
{
    row->reset();
    // Nothing written yet: the default root applies.
    if (!QFileInfo::exists(m_path))
        return true;
    LocalFile file(m_path);
    if (!file.open(false, error))
        return false;
    QSqlQuery q(file.database());
    if (!q.exec(QStringLiteral("SELECT LJLX, LJ FROM WJLJ LIMIT 1"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.next()) {
        TemplatePathRow r;
        // toInt() would turn NULL into 0; the test keeps it apart from a stored 0.
        if (!q.value(0).isNull())
            r.kind = q.value(0).toInt();
        if (!q.value(1).isNull())
            r.path = q.value(1).toString();
        *row = r;
    }
    return true;
}

bool TemplatePathFile::write(const TemplatePathRow &row, QString *error)
{
    LocalFile file(m_path);
    if (!file.open(true, error))
        return false;
    QSqlDatabase db = file.database();
    QSqlQuery q(db);
    // The error text is taken before the rollback. When creating the table fails, no transaction
    // is open yet and the rollback has nothing to undo.
    const auto fail = [&] {
        if (error)
            *error = q.lastError().text();
        db.rollback();
        return false;
    };
    if (!q.exec(QString::fromLatin1(kTemplatePathCreate)))
        return fail();
    db.transaction();
    if (!q.exec(QStringLiteral("DELETE FROM WJLJ")))
        return fail();
    q.prepare(QStringLiteral("INSERT INTO WJLJ (LJLX, LJ) VALUES (?, ?)"));
    q.addBindValue(row.kind ? QVariant(*row.kind) : QVariant(QMetaType(QMetaType::Int)));
    q.addBindValue(row.path ? QVariant(*row.path) : QVariant(QMetaType(QMetaType::QString)));
    if (!q.exec())
        return fail();
    // The query itself succeeded here, so the reason comes from the connection.
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace vt::localstore
