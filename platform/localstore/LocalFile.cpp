/*
 * Opens a SQLite file through a Qt connection of its own, with the file's mode held to owner read
 * and write. open() has makePrivateFile() create or restrict the file first, and only then lets
 * the driver open it. database() looks the connection up by name, and the destructor closes and
 * unregisters it, so handles and queries must be gone before their LocalFile is.
 */
#include "platform/localstore/LocalFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Qt's connection names are shared by the whole process; the counter gives vt_local_0,
    // vt_local_1 and so on, which keeps two LocalFile objects on one path apart.
    static QAtomicInt counter;
    m_connection = QStringLiteral("vt_local_%1").arg(counter.fetchAndAddRelaxed(1));
}

LocalFile::~LocalFile()
{
    if (!QCoreApplication::instance())
        return;
    if (QSqlDatabase::contains(m_connection)) {
        // The temporary handle ends with this statement, before removeDatabase() runs.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

namespace {

// The file itself made readable by its owner only, never what a link points
// to: a link or anything but a plain file is refused. The file is opened
// without following a link and its mode set through that handle, so that
// nothing can be swapped in between the check and the change.
bool makePrivateFile(const QString &path, bool create, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text.arg(QDir::toNativeSeparators(path));
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a special file before the S_ISREG test can refuse
    // it.
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    if (create)
        flags |= O_CREAT;
    const int fd = ::open(native.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == ELOOP)
            return fail(QStringLiteral("文件是一个链接，为安全起见不予使用：%1"));
        if (errno == EISDIR)
            return fail(QStringLiteral("这是一个文件夹，不是文件：%1"));
        if (errno == ENOENT)
            return fail(QStringLiteral("文件不存在：%1"));
        if (errno == EACCES || errno == EPERM)
            return fail(QStringLiteral("没有权限读写文件：%1"));
        return fail(QStringLiteral("无法打开文件：%1"));
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("这不是一个普通文件：%1"));
    }
    // The mode passed to open() affects only a newly created file, so an existing one at 0644 is
    // changed to 0600 here.
    ok = ok && ((st.st_mode & 0777) == (S_IRUSR | S_IWUSR) || ::fchmod(fd, S_IRUSR | S_IWUSR) == 0);
    ::close(fd);
    if (!ok)
        return fail(QStringLiteral("无法把文件设为仅本人可读写：%1"));
    return true;
}

} // namespace

bool LocalFile::open(bool create, QString *error)
{
    const QFileInfo info(m_path);
    // A link whose target is gone does not exist for QFileInfo, yet goes on to makePrivateFile(),
    // which reports it as a link.
    if (!info.exists() && !info.isSymLink()) {
        if (!create) {
            if (error)
                *error = QStringLiteral("文件不存在：%1").arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        QDir().mkpath(info.absolutePath());
    }
    if (!makePrivateFile(m_path, create, error))
        return false;
    // A second open() on the same object reuses its registered connection.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        if (error)
            *error = QStringLiteral("无法打开文件：%1").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    return true;
}

QSqlDatabase LocalFile::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

} // namespace vt::localstore
