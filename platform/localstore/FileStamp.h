#pragma once
// What a file held when an editor opened it. Two editors of one file (two
// desks on a shared template folder, two windows on one settings file):
// the second save is refused, naming the file, when the file changed or
// went since its editor read it, so no one's change is written over unseen.
#include <QByteArray>
#include <QString>

namespace vt::localstore {

struct FileStamp {
    bool exists = false;
    QByteArray digest; // of the content

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

// Empty when the file holds what opened saw; else the refusal, in the
// user's words, naming the file.
QString changedSinceOpened(const QString &path, const FileStamp &opened);

} // namespace vt::localstore
