#include "client/admin/UserRecords.h"

namespace vt::admin {

using namespace core;

const TableDef &Inf_Depart::Table()
{
    static const TableDef def("Inf_Depart", Columns);
    return def;
}

Inf_Depart::Inf_Depart() : Record(Table()) {}

bool Inf_Depart::Add(const ColumnValues &values)
{
    ColumnValues all = values;
    all.push_back({QStringLiteral("YX"), QStringLiteral("1")});
    return setValues(all) && Insert();
}

bool Inf_Depart::Change(const QString &code, const ColumnValues &values)
{
    int rows = 0;
    if (!UpdateWhere(values, {{QStringLiteral("CODE"), code}}, &rows))
        return false;
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该部门已不存在！"));
        return false;
    }
    return true;
}

VT_REGISTER_RECORD_TABLE(Inf_Depart)

} // namespace vt::admin
