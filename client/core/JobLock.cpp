/*
 * Reads a business's lock rule from INF_ModifySet and asks the database function b_joblocked about
 * a single job; without an open connection both report 08003 instead of querying.
 */
#include "client/core/JobLock.h"

#include "client/core/LoginSession.h"

namespace vt::core {

const TableDef &INF_ModifySet::Table()
{
    static const TableDef def("INF_ModifySet", Columns);
    return def;
}

INF_ModifySet::INF_ModifySet() : Record(Table()) {}

std::optional<bool> INF_ModifySet::Load(int busId)
{
    const SqlStatement st = selectWhere({{BusIDCol, QString::number(busId)}});
    if (!IsConnected()) {
        setError(QStringLiteral("08003"), QStringLiteral("数据库连接未打开"));
        return std::nullopt;
    }
    auto rs = Db().query(st.text, st.params);
    if (!rs) {
        setError(Db().lastError().code, Db().lastError().message);
        return std::nullopt;
    }
    clearError();
    // No row leaves the fields as they were, so test for false before reading them.
    if (rs->eof())
        return false;
    Db2Obj(*rs);
    return true;
}

QString JobLockFlowCode(int busId)
{
    switch (busId) {
    case 0: return QStringLiteral("00010020");
    case 1: return QStringLiteral("00080005");
    default: return QString();
    }
}

// Both a locked job and a failed read return true; error is written only on failure, so pass it in
// empty to tell them apart.
bool IsJobLockedByRule(const QString &jobNumber, db::DbError *error)
{
    if (!IsConnected()) {
        if (error)
            *error = {QStringLiteral("08003"), QStringLiteral("数据库连接未打开")};
        return true;
    }
    const QVariant v = Db().scalar(QStringLiteral("SELECT b_joblocked(?)"), {jobNumber});
    if (!v.isValid()) {
        if (error)
            *error = Db().lastError();
        return true;
    }
    return v.toBool();
}

VT_REGISTER_RECORD_TABLE(INF_ModifySet)

} // namespace vt::core
