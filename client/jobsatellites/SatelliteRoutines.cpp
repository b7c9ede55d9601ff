/*
 * Moves attachment bytes between files, memory and the database in pieces, and works out line
 * volumes and a document's overall state. The move routines share one pattern: learn the total
 * size, loop until that many bytes are done, and let a MoveProgress report each piece and pass on
 * a cancel. Failure comes back as nullopt or false with the text in reason, so an empty result
 * with a value means an empty file or attachment.
 */
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/ui/FileProblem.h"

#include "client/core/LoginSession.h"
#include "client/core/Numbers.h"
#include "platform/ui/Working.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProgressDialog>

#include <memory>

namespace vt::jobsatellites {

namespace {
// Shared by the file and the database moves; below this size a move shows no dialog and cannot be
// cancelled.
qint64 g_progressThreshold = 1024 * 1024;
// Upper limit of bytes carried by one database statement.
constexpr qint64 kBlobSlice = 512 * 1024;

// A progress dialog only for large moves; cancel ends the move.
class MoveProgress {
public:
    MoveProgress(QWidget *parent, const QString &label, qint64 total)
    {
        if (total < g_progressThreshold)
            return;
        // QProgressDialog counts in int, so larger totals are shown in units of 1024 bytes:
        // 3221225472 bytes become a range of 3145728. step() must divide by the same scale.
        m_scale = total > 0x7fffffff ? 1024 : 1;
        m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, int(total / m_scale), parent);
        m_dialog->setWindowTitle(QStringLiteral("系统提示"));
        m_dialog->setWindowModality(Qt::WindowModal);
        // Without these two settings the dialog would reset and hide itself on reaching its
        // maximum, while the caller may still have work to do.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(300);
        ui::showWhileWorking(*m_dialog);
    }
    // False when the user cancelled.
    bool step(qint64 done)
    {
        if (!m_dialog)
            return true;
        m_dialog->setValue(int(done / m_scale));
        // The move blocks the event loop, so a click on the cancel button is only noticed when
        // events are handled here.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    qint64 m_scale = 1;
};
} // namespace

// Returns the former threshold so that a caller can put it back afterwards.
qint64 setBlobProgressThreshold(qint64 bytes)
{
    const qint64 old = g_progressThreshold;
    g_progressThreshold = bytes;
    return old;
}

// Drops the zero before the decimal point: 0.1200 becomes .1200 and -0.5000 becomes -.5000, while
// 10.5000 stays as it is.
QString FormatVolume(const Decimal &volume)
{
    QString t = core::FormatFixed(volume, 4);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return t;
}

// Multiplies the sides exactly and rounds once, at the division: 60, 40 and 50 give 120000 and so
// 0.1200, and 10.5, 10 and 10 give 0.00105, rounded to 0.0011. The first side that is blank or
// unreadable decides the result, zero for blank and nullopt for unreadable.
std::optional<Decimal> LineVolume(const QString &length, const QString &width, const QString &height)
{
    std::optional<Decimal> sides[3];
    const QString *texts[3] = {&length, &width, &height};
    for (int i = 0; i < 3; ++i) {
        if (texts[i]->trimmed().isEmpty())
            return Decimal::fromMantissa(0, 0);
        sides[i] = Decimal::parse(*texts[i]);
        if (!sides[i])
            return std::nullopt;
    }
    // Sides too long to multiply give nullopt like text that is no number.
    return core::ExactOrNone([&] {
        return (*sides[0] * *sides[1] * *sides[2])
            .divide(Decimal::fromMantissa(1000000, 0), 4, RoundingMode::HalfAwayFromZero)
            .value();
    });
}

// Walks the stages in order and stops at the first one ticked without a date. With stage 0 ticked
// and dated and stage 2 ticked but undated, the result is 未退回; with no stage ticked it is an empty
// string.
QString DeriveFileState(const DocumentStage (&stages)[4])
{
    static const QString notYet[4] = {QStringLiteral("未接收"), QStringLiteral("未送出"), QStringLiteral("未退回"),
                                      QStringLiteral("未退还")};
    QString state;
    for (int i = 0; i < 4; ++i) {
        if (!stages[i].on)
            continue;
        if (!stages[i].dated)
            return notYet[i];
        state = QStringLiteral("已完成");
    }
    return state;
}

std::optional<QByteArray> ReadFileChunked(QWidget *parent, const QString &path, QString *reason)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Read);
        return std::nullopt;
    }
    const qint64 n = f.size();
    QByteArray out;
    out.reserve(n);
    MoveProgress progress(parent, QStringLiteral("正在读取文件……"), n);
    // The odd remainder goes first, so all later pieces are full: a file of two and a half chunks
    // is read as a half, then two whole ones. An exact multiple starts with a full chunk, since a
    // first piece of zero bytes would look like a failed read.
    qint64 next = n % kFileChunk;
    if (next == 0)
        next = kFileChunk;
    while (out.size() < n) {
        const QByteArray chunk = f.read(std::min<qint64>(next, n - out.size()));
        // The size was taken at the start, so a file that shrinks meanwhile ends up here instead
        // of looping forever.
        if (chunk.isEmpty()) {
            *reason = ui::fileProblem(path, f, ui::FileUse::Read);
            return std::nullopt;
        }
        out.append(chunk);
        next = kFileChunk;
        if (!progress.step(out.size())) {
            *reason = QStringLiteral("已取消");
            return std::nullopt;
        }
    }
    return out;
}

// Opening truncates the file, so its content counts as complete only when this returns true.
// Pieces are cut as in ReadFileChunked, remainder first.
bool WriteFileChunked(QWidget *parent, const QString &path, const QByteArray &bytes, QString *reason)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Write);
        return false;
    }
    const qint64 n = bytes.size();
    MoveProgress progress(parent, QStringLiteral("正在写入文件……"), n);
    qint64 pos = 0;
    qint64 next = n % kFileChunk;
    if (next == 0)
        next = kFileChunk;
    while (pos < n) {
        const qint64 len = std::min<qint64>(next, n - pos);
        if (f.write(bytes.constData() + pos, len) != len) {
            *reason = ui::fileProblem(path, f, ui::FileUse::Write);
            return false;
        }
        pos += len;
        next = kFileChunk;
        if (!progress.step(pos)) {
            *reason = QStringLiteral("已取消");
            return false;
        }
    }
    // QFile buffers writes, so a full disk may show up only at the flush.
    if (!f.flush()) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Write);
        return false;
    }
    return true;
}

// lengthSql takes the keys alone; sliceSql takes start, length and then the keys, and its
// placeholders must stand in that order. A missing row or a NULL length gives an empty array, not
// a failure.
std::optional<QByteArray> ReadBlob(QWidget *parent, const QString &lengthSql, const QString &sliceSql,
                                   const QVariantList &keys, QString *reason)
{
    auto &db = core::Db();
    auto rs = db.query(lengthSql, keys);
    if (!rs) {
        *reason = db.lastError().message;
        return std::nullopt;
    }
    if (rs->eof())
        return QByteArray();
    const QVariant lenValue = rs->value(0);
    if (lenValue.isNull())
        return QByteArray();
    const qint64 n = lenValue.toLongLong();
    QByteArray out;
    out.reserve(n);
    MoveProgress progress(parent, QStringLiteral("正在读取附件……"), n);
    while (out.size() < n) {
        // Start positions count from 1. A value of 1300000 bytes is fetched as 524288 from 1,
        // 524288 from 524289 and 251424 from 1048577.
        QVariantList params{qlonglong(out.size() + 1), qlonglong(std::min<qint64>(kBlobSlice, n - out.size()))};
        params += keys;
        const QVariant slice = db.scalar(sliceSql, params);
        // A NULL slice and a failed query can both yield an empty value, so the error state is
        // checked before the bytes.
        if (db.lastError().isError()) {
            *reason = db.lastError().message;
            return std::nullopt;
        }
        const QByteArray bytes = slice.toByteArray();
        if (bytes.isEmpty()) {
            *reason = QStringLiteral("附件读取不完整");
            return std::nullopt;
        }
        out.append(bytes);
        if (!progress.step(out.size())) {
            *reason = QStringLiteral("已取消");
            return std::nullopt;
        }
    }
    return out;
}

// Copies the file slice by slice into a new PostgreSQL large object and returns its oid, so the
// whole file is never held in memory. An empty file yields an empty object.
std::optional<qint64> FileToLargeObject(QWidget *parent, const QString &path, QString *reason)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Read);
        return std::nullopt;
    }
    auto &db = core::Db();
    // Passing 0 lets the server choose an unused oid.
    const QVariant id = db.scalar(QStringLiteral("SELECT lo_create(0)"));
    if (!id.isValid()) {
        *reason = db.lastError().message;
        return std::nullopt;
    }
    const qint64 n = f.size();
    MoveProgress progress(parent, QStringLiteral("正在保存附件……"), n);
    qint64 done = 0;
    while (done < n) {
        const QByteArray chunk = f.read(std::min<qint64>(kBlobSlice, n - done));
        if (chunk.isEmpty()) {
            *reason = ui::fileProblem(path, f, ui::FileUse::Read);
            return std::nullopt;
        }
        // lo_put offsets count from 0, so done is passed as it is, unlike the slice queries that
        // start at done + 1.
        if (!db.execute(QStringLiteral("SELECT lo_put(CAST(? AS oid), ?, ?)"), {id, done, chunk})) {
            *reason = db.lastError().message;
            return std::nullopt;
        }
        done += chunk.size();
        if (!progress.step(done)) {
            *reason = QStringLiteral("已取消");
            return std::nullopt;
        }
    }
    return id.toLongLong();
}

// lo_unlink raises an error for an oid that does not exist, so dropping the same object twice
// returns false the second time.
bool DropLargeObject(qint64 id, QString *reason)
{
    auto &db = core::Db();
    if (db.execute(QStringLiteral("SELECT lo_unlink(CAST(? AS oid))"), {id}))
        return true;
    *reason = db.lastError().message;
    return false;
}

// Works like ReadBlob with the same two statements, but holds one slice at a time and writes it
// straight out. The length is queried before the file is opened, so a failed query leaves an
// existing file untouched.
bool ReadBlobToFile(QWidget *parent, const QString &lengthSql, const QString &sliceSql, const QVariantList &keys,
                    const QString &path, QString *reason)
{
    auto &db = core::Db();
    auto rs = db.query(lengthSql, keys);
    if (!rs) {
        *reason = db.lastError().message;
        return false;
    }
    // No row or a NULL length counts as zero bytes, which skips the loop and leaves an empty file
    // with a true result.
    const qint64 n = rs->eof() || rs->value(0).isNull() ? 0 : rs->value(0).toLongLong();
    QFile f(path);
    // Created for its owner only, and so narrowed when it was there before.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !f.setPermissions(ownerOnly)) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Write);
        return false;
    }
    MoveProgress progress(parent, QStringLiteral("正在读取附件……"), n);
    qint64 done = 0;
    while (done < n) {
        QVariantList params{qlonglong(done + 1), qlonglong(std::min<qint64>(kBlobSlice, n - done))};
        params += keys;
        const QVariant slice = db.scalar(sliceSql, params);
        if (db.lastError().isError()) {
            *reason = db.lastError().message;
            return false;
        }
        const QByteArray bytes = slice.toByteArray();
        if (bytes.isEmpty()) {
            *reason = QStringLiteral("附件读取不完整");
            return false;
        }
        if (f.write(bytes) != bytes.size()) {
            *reason = ui::fileProblem(path, f, ui::FileUse::Write);
            return false;
        }
        done += bytes.size();
        if (!progress.step(done)) {
            *reason = QStringLiteral("已取消");
            return false;
        }
    }
    if (!f.flush()) {
        *reason = ui::fileProblem(path, f, ui::FileUse::Write);
        return false;
    }
    return true;
}

} // namespace vt::jobsatellites
