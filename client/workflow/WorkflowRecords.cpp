#include "client/workflow/WorkflowRecords.h"

#include "client/core/LoginSession.h"
#include "platform/db/Connection.h"

namespace vt::workflow {

using namespace core;

const TableDef &Inf_BusiFlowState::Table()
{
    // A voided state (Nullity 0) is gone for every save.
    static const TableDef def("Inf_BusiFlowState", Columns, SoftDelete{"NULLITY", "0"},
                              RowOwner{nullptr, nullptr, nullptr, "该状态已不存在！"});
    return def;
}

Inf_BusiFlowState::Inf_BusiFlowState() : Record(Table()) {}

bool Inf_BusiFlowState::Add(const QString &busId, const ColumnValues &values)
{
    ColumnValues all{{QStringLiteral("BUSID"), busId}};
    all.insert(all.end(), values.begin(), values.end());
    all.push_back({QStringLiteral("NULLITY"), QStringLiteral("1")});
    // The insert and the number it drew in one transaction: a save whose
    // commit answer is lost still names the state it wrote.
    db::Transaction tx(core::Db());
    if (!tx.started())
        return failWithDbError();
    if (!setValues(all) || !Insert())
        return false;
    // The number this insert drew on this connection: the state's key.
    const QVariant id = core::Db().scalar(QStringLiteral("SELECT currval(pg_get_serial_sequence('inf_busiflowstate', 'bfsid'))"));
    if (!id.isValid())
        return failWithDbError();
    dr = ModeDefaults;
    setValue(BFSIDCol, id.toString());
    dr = ModeNormal;
    if (!tx.commit())
        return failWithDbError();
    return true;
}

bool Inf_BusiFlowState::Void(int bfsId)
{
    return UpdateWhere({{QStringLiteral("NULLITY"), QStringLiteral("0")}}, {{QStringLiteral("BFSID"), QString::number(bfsId)}});
}

const TableDef &Inf_BusManager::Table()
{
    // A voided step (YX 0) is gone for every save.
    static const TableDef def("Inf_BusManager", Columns, SoftDelete{"YX", "0"});
    return def;
}

Inf_BusManager::Inf_BusManager() : Record(Table()) {}

VT_REGISTER_RECORD_TABLE(Inf_BusiFlowState)
VT_REGISTER_RECORD_TABLE(Inf_BusManager)

} // namespace vt::workflow
