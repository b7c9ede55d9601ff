/*
 * Looks for the cause of a failure in the file system first and turns to the file object's error
 * code only when the path shows nothing wrong. Checks go from folders to the name itself to access
 * rights, and the first hit is the answer. The disk is examined after the failure, as it stands at
 * the call.
 */
#include "platform/ui/FileProblem.h"

#include <QDir>
#include <QFileInfo>

namespace vt::ui {

QString fileProblem(const QString &path, const QFileDevice &file, FileUse use)
{
    const QFileInfo info(path);
    const auto shown = [](const QString &p) { return QDir::toNativeSeparators(p); };
    // The first part of the path that is missing or is no folder.
    QFileInfo folder(info.absolutePath());
    // Climbs to the topmost missing folder: for D:/a/b/c.txt with only D:/ present, folder moves
    // from D:/a/b to D:/a and the message names D:/a. A root is its own parent, which ends the
    // loop.
    while (!folder.exists() && folder.absoluteFilePath() != folder.absolutePath()) {
        const QFileInfo up(folder.absolutePath());
        if (up.exists() && !up.isDir())
            return QStringLiteral("“%1”不是文件夹").arg(shown(up.absoluteFilePath()));
        if (up.exists())
            return QStringLiteral("文件夹“%1”不存在").arg(shown(folder.absoluteFilePath()));
        folder = up;
    }
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("“%1”不是文件夹").arg(shown(folder.absoluteFilePath()));
    // Reached with a missing root, such as an absent drive.
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在").arg(shown(folder.absoluteFilePath()));
    if (info.isDir())
        return QStringLiteral("“%1”是一个文件夹").arg(shown(path));
    if (use == FileUse::Read) {
        if (!info.exists())
            return QStringLiteral("文件不存在");
        if (!info.isReadable())
            return QStringLiteral("没有读取该文件的权限");
    } else {
        if (info.exists() && !info.isWritable())
            return QStringLiteral("文件为只读，或没有写入该文件的权限");
        if (!info.exists() && !folder.isWritable())
            return QStringLiteral("没有写入文件夹“%1”的权限").arg(shown(folder.absoluteFilePath()));
    }
    switch (file.error()) {
    case QFileDevice::ResourceError: return QStringLiteral("磁盘空间不足或系统资源不足");
    case QFileDevice::WriteError: return QStringLiteral("写入时出错，文件可能不完整");
    case QFileDevice::ReadError: return QStringLiteral("读取时出错");
    case QFileDevice::PermissionsError: return QStringLiteral("没有操作该文件的权限");
    default: return use == FileUse::Read ? QStringLiteral("文件无法打开") : QStringLiteral("文件无法写入");
    }
}

} // namespace vt::ui
