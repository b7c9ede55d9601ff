#pragma once
// Why a file could not be opened, read or written, in the user's words: the
// folder that is missing, the part of the path that is no folder, the right
// that is lacking, the disk that is full. The system's own (English) words
// never reach a message.
#include <QFileDevice>
#include <QString>

namespace vt::ui {

enum class FileUse { Read, Write };

// The reason for a failed open, read or write of path through file.
QString fileProblem(const QString &path, const QFileDevice &file, FileUse use);

} // namespace vt::ui
