#include "platform/localstore/LocalFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

namespace vt::localstore {

QString dataFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

LocalFile::LocalFile(QString path) : m_path(std::move(path))
{
    static QAtomicInt counter;
    m_connection = QStringLiteral("vt_local_%1").arg(counter.fetchAndAddRelaxed(1));
}

LocalFile::~LocalFile()
{
    if (!QCoreApplication::instance())
        return;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool LocalFile::open(bool create, QString *error)
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        if (!create) {
            if (error)
                *error = QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        QDir().mkpath(info.absolutePath());
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("无法创建文件：%1").arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        f.close();
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase LocalFile::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

} // namespace vt::localstore
