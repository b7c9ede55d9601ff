/*
 * Detects whether a file's content changed between an editor's reading and its save, by comparing
 * SHA-256 digests. Take a stamp with of() on opening and pass it to changedSinceOpened() before
 * saving; a rewrite with the same bytes counts as unchanged.
 */
#include "platform/localstore/FileStamp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt::localstore {

FileStamp FileStamp::of(const QString &path)
{
    FileStamp s;
    QFile f(path);
    // An unreadable file gets the same stamp as a missing one.
    if (!QFileInfo::exists(path) || !f.open(QIODevice::ReadOnly))
        return s;
    s.exists = true;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    s.digest = hash.result();
    return s;
}

QString changedSinceOpened(const QString &path, const FileStamp &opened)
{
    const FileStamp now = FileStamp::of(path);
    if (now == opened)
        return {};
    const QString name = QDir::toNativeSeparators(path);
    if (!now.exists)
        return QStringLiteral("文件“%1”在打开后已被其他用户或窗口删除，没有保存，也没有重新建立。如需保留这些修改，请另存为。").arg(name);
    if (!opened.exists)
        return QStringLiteral("文件“%1”在打开后已被其他用户或窗口建立，没有保存，以免覆盖对方的文件。如需保留这些修改，请另存为。").arg(name);
    return QStringLiteral("文件“%1”在打开后已被其他用户或窗口修改，没有保存，以免覆盖对方的修改。请重新打开后再修改。").arg(name);
}

} // namespace vt::localstore
