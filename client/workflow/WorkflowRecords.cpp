#include "client/workflow/WorkflowRecords.h"

namespace vt::workflow {

using namespace core;

const TableDef &Inf_BusiFlowState::Table()
{
    static const TableDef def("Inf_BusiFlowState", Columns);
    return def;
}

Inf_BusiFlowState::Inf_BusiFlowState() : Record(Table()) {}

bool Inf_BusiFlowState::Add(const QString &busId, const ColumnValues &values)
{
    ColumnValues all{{QStringLiteral("BUSID"), busId}};
    all.insert(all.end(), values.begin(), values.end());
    all.push_back({QStringLiteral("NULLITY"), QStringLiteral("1")});
    return setValues(all) && Insert();
}

bool Inf_BusiFlowState::Change(int bfsId, const ColumnValues &values)
{
    int rows = 0;
    if (!UpdateWhere(values, {{QStringLiteral("BFSID"), QString::number(bfsId)}}, &rows))
        return false;
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该状态已不存在！"));
        return false;
    }
    return true;
}

bool Inf_BusiFlowState::Void(int bfsId)
{
    return UpdateWhere({{QStringLiteral("NULLITY"), QStringLiteral("0")}}, {{QStringLiteral("BFSID"), QString::number(bfsId)}});
}

const TableDef &Inf_BusManager::Table()
{
    static const TableDef def("Inf_BusManager", Columns);
    return def;
}

Inf_BusManager::Inf_BusManager() : Record(Table()) {}

VT_REGISTER_RECORD_TABLE(Inf_BusiFlowState)
VT_REGISTER_RECORD_TABLE(Inf_BusManager)

} // namespace vt::workflow
