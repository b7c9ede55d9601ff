/*
 * Adds, changes, loads and withdraws department rows through the shared record class; a method
 * that fails returns false and leaves the reason in this record's own error, which is why errors
 * held by a helper record or a local are copied over.
 */
#include "client/admin/UserRecords.h"

#include "client/core/RecordLoad.h"

namespace vt::admin {

using namespace core;

const TableDef &Inf_Depart::Table()
{
    static const TableDef def("Inf_Depart", Columns, {"YX", "0"}, {nullptr, nullptr, nullptr, "该部门已被其他用户删除！"});
    return def;
}

Inf_Depart::Inf_Depart() : Record(Table()) {}

bool Inf_Depart::Add(const ColumnValues &values)
{
    // YX 1 is appended to a copy of the caller's values, so a new department starts out live.
    ColumnValues all = values;
    all.push_back({QStringLiteral("YX"), QStringLiteral("1")});
    return setValues(all) && Insert();
}

bool Inf_Depart::Change(const QString &code, const ColumnValues &values)
{
    int rows = 0;
    if (!UpdateWhere(values, {{QStringLiteral("CODE"), code}}, &rows))
        return false;
    // An update that matches no row still succeeds, so zero rows has to be turned into an error
    // here.
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该部门已不存在！"));
        return false;
    }
    return true;
}

bool Inf_Depart::Load(const QString &code, bool &found)
{
    RecordCollection<Inf_Depart> coll;
    const bool ok = loadInto(coll, selectWhere({{CODECol, code}}));
    return TakeFirstRow(*this, coll, ok, found);
}

bool Inf_Depart::ChangeLoaded(const Inf_Depart &loaded, const ColumnValues &values)
{
    clearError();
    db::DbError error;
    if (!SaveLoadedValues(loaded, values, error)) {
        setError(error.code, error.message);
        return false;
    }
    return true;
}

bool Inf_Depart::Withdraw(const QString &code)
{
    clearError();
    bool found = false;
    // Loaded into a separate record so that this object's fields keep their values.
    Inf_Depart stored;
    if (!stored.Load(code, found)) {
        setError(stored.lastError().code, stored.lastError().message);
        return false;
    }
    if (!found) {
        setError(core::kDeletedElsewhere, kDepartmentGone);
        return false;
    }
    // The state is checked again on the locked row (checkStoredDelete).
    return DeleteByID({code});
}

bool Inf_Depart::checkStoredDelete(const core::Record &stored)
{
    // Withdraw's Load selects by CODE alone and so finds a withdrawn row too; the refusal of YX 0
    // comes from here.
    if (stored.value(YXCol) == QLatin1String("0")) {
        setError(core::kDeletedElsewhere, kDepartmentGone);
        return false;
    }
    return true;
}

VT_REGISTER_RECORD_TABLE(Inf_Depart)

} // namespace vt::admin
