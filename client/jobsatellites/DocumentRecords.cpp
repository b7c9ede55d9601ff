/*
 * Puts files into database rows and takes them out again, for the scan of a document and the
 * attachments of a job. StoreFile and AddFile hand their row statements to storeFileRow, which
 * runs them between the upload and the commit of one transaction. Attachment commands work on a
 * copy such as Shown makes: a replacing AddFile and Remove lock and compare the stored row through
 * lockAsShown, while SetVoid passes the copy to ObjToDb.
 */
#include "client/jobsatellites/DocumentRecords.h"

#include "client/core/LoginSession.h"
#include "client/jobs/JobRecords.h"
#include "client/jobsatellites/SatelliteRoutines.h"
#include "platform/db/Connection.h"

#include <functional>

namespace vt::jobsatellites {

using namespace core;

namespace {

// The one way a file reaches a row: a transaction, the file into a large
// object, the row's statements (given the object's id), the object dropped,
// commit. Empty on success, else what failed.
db::DbError storeFileRow(QWidget *parent, const QString &path, const std::function<bool(qint64)> &write)
{
    auto &db = Db();
    db::Transaction tx(db);
    if (!tx.started())
        return db.lastError();
    QString reason;
    // The upload comes before write, so row locks taken in write are not held while the file
    // travels. What another desk changed meanwhile is found by the checks inside write.
    const std::optional<qint64> lo = FileToLargeObject(parent, path, &reason);
    if (!lo)
        return {QString(), reason};
    // The error is read from the connection, so a write that fails for a reason of its own must
    // first put it there with setLastError.
    if (!write(*lo))
        return db.lastError();
    // The object is only the way in: lo_get has copied its bytes into the row by now, and dropping
    // it in the same transaction keeps it from staying behind.
    if (!DropLargeObject(*lo, &reason))
        return {QString(), reason};
    if (!tx.commit())
        return db.lastError();
    return {};
}

} // namespace

const TableDef &Bus_GZHWJ::Table()
{
    static const TableDef def("Bus_GZHWJ", Columns, {},
                              RowOwner{"bus_filemanager", "CODE", "WJCODE", "该文件已被其他用户删除，图象未保存。"});
    return def;
}

Bus_GZHWJ::Bus_GZHWJ() : Record(Table()) {}

bool Bus_GZHWJ::StoreFile(QWidget *progressParent, const QString &code, const QString &path)
{
    clearError();
    const db::DbError e = storeFileRow(progressParent, path, [&](qint64 lo) {
        auto &db = Db();
        // Only for a document (and its job) still there.
        if (!LockOwnerKey(code)) {
            db.setLastError(lastError());
            return false;
        }
        // Delete before insert leaves one row per WJCODE, and as both run in the upload's
        // transaction, a failed insert keeps the old image. The statement carries just the
        // object's id; lo_get reads the bytes on the server.
        return db.execute(QStringLiteral("DELETE FROM Bus_GZHWJ WHERE WJCODE = ?"), {code})
               && db.execute(QStringLiteral("INSERT INTO Bus_GZHWJ (WJCODE, CSLJ, WJMC) VALUES (?, ?, lo_get(CAST(? AS oid)))"),
                             {code, path, lo});
    });
    if (e.isError()) {
        setError(e.code, e.message);
        return false;
    }
    return true;
}

bool Bus_GZHWJ::Clear(const QString &code) { return DeleteWhere({{QStringLiteral("WJCODE"), code}}); }

const TableDef &A_GZHFJ::Table()
{
    static const TableDef def("A_GZHFJ", Columns, {}, RowOwner{"A_GZZB", "YWLSH", "YWLSH", jobs::JobRowOwner.goneText});
    return def;
}

A_GZHFJ::A_GZHFJ() : Record(Table()) {}

A_GZHFJ A_GZHFJ::Shown(const QString &job, int xh, const QString &type, const QString &path, const QString &user,
                       bool voided)
{
    A_GZHFJ a;
    a.dr = ModeDefaults; // as stored, not checked again
    a.setValue(YWLSHCol, job);
    a.setValue(XHCol, QString::number(xh));
    a.setValue(WJLXCol, type);
    a.setValue(WJCSPSTHCol, path);
    a.setValue(TJRYCol, user);
    a.setValue(SCCol, voided ? QStringLiteral("1") : QStringLiteral("0"));
    a.dr = ModeNormal;
    return a;
}

bool A_GZHFJ::lockAsShown(const A_GZHFJ &shown)
{
    SqlStatement st = selectWhere({{YWLSHCol, shown.value(YWLSHCol)}, {XHCol, shown.value(XHCol)}});
    // The lock lasts until the caller's transaction ends, so what is compared here still holds
    // when the caller deletes the row.
    st.text += QStringLiteral(" FOR UPDATE");
    const auto rs = Db().query(st.text, st.params);
    if (!rs)
        return failWithDbError();
    if (rs->eof()) {
        setError(kDeletedElsewhere, QStringLiteral("该附件已被其他用户删除或替换。\n本次操作未执行，请重新打开附件窗口。"));
        return false;
    }
    A_GZHFJ stored;
    stored.Db2Obj(*rs);
    QStringList changed;
    // WJMC and TJRQ are left out because Shown fills neither. Blanks at the ends of a value are no
    // difference.
    for (int c : {WJLXCol, WJCSPSTHCol, TJRYCol, SCCol})
        if (stored.value(c).trimmed() != shown.value(c).trimmed())
            changed << QString::fromUtf8(Columns[c].caption);
    if (changed.isEmpty())
        return true;
    setError(kChangedElsewhere, QStringLiteral("以下内容已被其他用户修改：") + changed.join(QStringLiteral("、"))
                                    + QStringLiteral("\n本次操作未执行，请重新打开附件窗口。"));
    return false;
}

bool A_GZHFJ::AddFile(QWidget *progressParent, const QString &job, const A_GZHFJ *replaced, const QString &type,
                      const QString &path, const QString &user)
{
    clearError();
    const db::DbError e = storeFileRow(progressParent, path, [&](qint64 lo) {
        auto &db = Db();
        if (!LockOwnerKey(job)) {
            db.setLastError(lastError());
            return false;
        }
        // replaced must belong to job: lockAsShown finds the row by the YWLSH in replaced, the
        // delete below by job. The job's lock is taken before the row's.
        if (replaced) {
            if (!lockAsShown(*replaced)) {
                db.setLastError(lastError());
                return false;
            }
            if (!DeleteWhere({{QStringLiteral("YWLSH"), job}, {QStringLiteral("XH"), replaced->value(XHCol)}}))
                return false;
        }
        // The server gives the new number inside the insert itself. TJRQ is not named, so the
        // table's default decides it, and SC starts at 0 even when the replaced attachment was
        // void.
        return db.execute(QStringLiteral("INSERT INTO A_GZHFJ (YWLSH, XH, WJLX, WJCSPSTH, WJMC, TJRY, SC) "
                                         "VALUES (?, a_gzhfj_next_xh(?), ?, ?, lo_get(CAST(? AS oid)), ?, 0)"),
                          {job, job, type, path, lo, user});
    });
    if (e.isError()) {
        setError(e.code, e.message);
        return false;
    }
    return true;
}

bool A_GZHFJ::Remove(const A_GZHFJ &shown)
{
    clearError();
    db::Transaction tx(Db());
    if (!tx.started())
        return failWithDbError();
    // Comparison and delete share one transaction; otherwise another desk could change the row
    // between the two.
    if (!lockAsShown(shown))
        return false;
    if (!DeleteWhere({{QStringLiteral("YWLSH"), shown.value(YWLSHCol)}, {QStringLiteral("XH"), shown.value(XHCol)}}))
        return false;
    return tx.commit() || failWithDbError();
}

bool A_GZHFJ::SetVoid(const A_GZHFJ &shown, bool voided)
{
    *this = shown;
    // This record equals shown up to here, so the two records handed to ObjToDb differ in SC at
    // most.
    if (!setValue(SCCol, voided ? QStringLiteral("1") : QStringLiteral("0")))
        return false;
    return ObjToDb(*this, &shown);
}

VT_REGISTER_RECORD_TABLE(Bus_GZHWJ)
VT_REGISTER_RECORD_TABLE(A_GZHFJ)

} // namespace vt::jobsatellites
