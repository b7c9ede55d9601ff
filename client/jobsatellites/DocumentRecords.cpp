#include "client/jobsatellites/DocumentRecords.h"

#include "client/core/LoginSession.h"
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
    const std::optional<qint64> lo = FileToLargeObject(parent, path, &reason);
    if (!lo)
        return {QString(), reason};
    if (!write(*lo))
        return db.lastError();
    if (!DropLargeObject(*lo, &reason))
        return {QString(), reason};
    if (!tx.commit())
        return db.lastError();
    return {};
}

} // namespace

const TableDef &Bus_GZHWJ::Table()
{
    static const TableDef def("Bus_GZHWJ", Columns);
    return def;
}

Bus_GZHWJ::Bus_GZHWJ() : Record(Table()) {}

bool Bus_GZHWJ::StoreFile(QWidget *progressParent, const QString &code, const QString &path)
{
    clearError();
    const db::DbError e = storeFileRow(progressParent, path, [&](qint64 lo) {
        auto &db = Db();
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
    static const TableDef def("A_GZHFJ", Columns);
    return def;
}

A_GZHFJ::A_GZHFJ() : Record(Table()) {}

bool A_GZHFJ::AddFile(QWidget *progressParent, const QString &job, int replaceXh, const QString &type,
                      const QString &path, const QString &user)
{
    clearError();
    const db::DbError e = storeFileRow(progressParent, path, [&](qint64 lo) {
        auto &db = Db();
        if (replaceXh > 0 && !db.execute(QStringLiteral("DELETE FROM A_GZHFJ WHERE YWLSH = ? AND XH = ?"), {job, replaceXh}))
            return false;
        // The next number of the job, drawn in the statement that stores the row.
        return db.execute(QStringLiteral("INSERT INTO A_GZHFJ (YWLSH, XH, WJLX, WJCSPSTH, WJMC, TJRY, SC) "
                                         "SELECT ?, COALESCE(MAX(XH), 0) + 1, ?, ?, lo_get(CAST(? AS oid)), ?, 0 "
                                         "FROM A_GZHFJ WHERE YWLSH = ?"),
                          {job, type, path, lo, user, job});
    });
    if (e.isError()) {
        setError(e.code, e.message);
        return false;
    }
    return true;
}

bool A_GZHFJ::Remove(const QString &job, int xh)
{
    return DeleteWhere({{QStringLiteral("YWLSH"), job}, {QStringLiteral("XH"), QString::number(xh)}});
}

bool A_GZHFJ::ToggleVoid(const QString &job, int xh)
{
    clearError();
    if (!Db().execute(QStringLiteral("UPDATE A_GZHFJ SET SC = 1 - SC WHERE YWLSH = ? AND XH = ?"), {job, xh}))
        return failWithDbError();
    return true;
}

VT_REGISTER_RECORD_TABLE(Bus_GZHWJ)
VT_REGISTER_RECORD_TABLE(A_GZHFJ)

} // namespace vt::jobsatellites
