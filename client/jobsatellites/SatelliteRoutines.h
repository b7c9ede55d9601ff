#pragma once
// Shared pieces of the job satellite windows: the volume of a dimension
// line, the overall state of a paper document, and moving file bytes in and
// out of a binary column with a progress dialog.
#include "platform/decimal/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QKeyEvent;
class QWidget;

namespace vt::jobsatellites {

// Length x width x height in centimetres as cubic metres, "#.0000": four
// decimals and no digit before the point below 1 (".2000").
QString FormatVolume(const Decimal &volume);
// nullopt when a side is no number or the sides are too long to multiply.
std::optional<Decimal> LineVolume(const QString &length, const QString &width, const QString &height);

// One stage of a document as the state walk sees it.
struct DocumentStage {
    bool on = false;
    bool dated = false;
};
// Received, sent out, returned to us, returned back, in that order.
QString DeriveFileState(const DocumentStage (&stages)[4]);

// Files of this many bytes or fewer store no image.
inline constexpr qint64 kSmallestStoredFile = 50;
inline constexpr int kFileChunk = 8192;

// Reads a whole file in chunks (the remainder first, then whole chunks);
// a progress dialog shows for large files. nullopt with a reason on error
// or when the user cancels.
std::optional<QByteArray> ReadFileChunked(QWidget *parent, const QString &path, QString *reason);
// Writes bytes to a file in the same chunks; false with a reason.
bool WriteFileChunked(QWidget *parent, const QString &path, const QByteArray &bytes, QString *reason);

// Reads a binary column of one row in slices, with progress for large
// values: `sql` must select the value's length as its only column and
// `sliceSql` "substring(col from ? for ?)" of the same row (the two
// positions are bound before `keys`). nullopt on error with the reason;
// an empty array for NULL.
std::optional<QByteArray> ReadBlob(QWidget *parent, const QString &lengthSql, const QString &sliceSql,
                                   const QVariantList &keys, QString *reason);

// Streams a file into a new server-side large object, one chunk in memory
// at a time, inside the caller's transaction. Its id, or nullopt with the
// reason (also when the user cancels). The caller stores it with
// lo_get(CAST(? AS oid)) and then drops it with DropLargeObject; a rollback
// drops it too.
std::optional<qint64> FileToLargeObject(QWidget *parent, const QString &path, QString *reason);
bool DropLargeObject(qint64 id, QString *reason);

// Reads a binary column as ReadBlob does, but writes each slice straight to
// a file readable by its owner only, so a large value is never held whole.
// False with the reason; a NULL value gives an empty file.
bool ReadBlobToFile(QWidget *parent, const QString &lengthSql, const QString &sliceSql, const QVariantList &keys,
                    const QString &path, QString *reason);

// Progress steps are shown from this size on; tests lower it.
qint64 setBlobProgressThreshold(qint64 bytes);

} // namespace vt::jobsatellites
