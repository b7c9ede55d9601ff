#include "client/basedata/Inf_CoRelation.h"

#include "client/core/ErrorReport.h"

#include "platform/ui/Messages.h"

#include <algorithm>

namespace vt::basedata {

const core::TableDef &Inf_CoRelation::Table()
{
    // Every column is part of the key: the relation is its values.
    static const core::TableDef def("Inf_CoRelation", Columns);
    return def;
}

Inf_CoRelation::Inf_CoRelation() : Record(Table()) {}

bool Inf_CoRelation::DeleteByID(const QString &actorID, const QString &coperatorID, const QString &coperatorType,
                                const QString &tyRemark, const QString &delFlag)
{
    const QStringList keys = {actorID, coperatorID, coperatorType, tyRemark, delFlag};
    if (std::all_of(keys.cbegin(), keys.cend(), [](const QString &k) { return k.isEmpty(); }))
        return true;
    return Record::DeleteByID(keys);
}

core::SqlStatement Inf_CoRelation::GetSql(const QString &actorID, const QString &coperatorID,
                                          const QString &coperatorType, const QString &tyRemark,
                                          const QString &delFlag) const
{
    return selectWhere({{ActorIDCol, actorID},
                        {CoperatorIDCol, coperatorID},
                        {CoperatorTypeCol, coperatorType},
                        {TYRemarkCol, tyRemark},
                        {DelFlagCol, delFlag}});
}

bool Inf_CoRelation::GetInf_CoRelation(Collection &coll, const QString &actorID, const QString &coperatorID,
                                       const QString &coperatorType, const QString &tyRemark, const QString &delFlag)
{
    return loadInto(coll, GetSql(actorID, coperatorID, coperatorType, tyRemark, delFlag));
}

bool AddCustomerRelation(const QString &customerCode, const QString &partnerCode, const QString &relationType,
                         const QString &remark)
{
    Inf_CoRelation rel;
    rel.bDirty = false;
    rel.setActorID(customerCode);
    rel.setCoperatorID(partnerCode);
    rel.setCoperatorType(relationType);
    rel.setTYRemark(remark);
    rel.setDelFlag(QStringLiteral("0"));
    if (rel.bDirty) {
        ui::showMessage(QStringLiteral("数据错误 "), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // A failed insert must not read as done.
    if (rel.ObjToDb())
        return true;
    core::ShowRecordError(rel);
    return false;
}

const core::TableDef &Inf_BoatCoDistPort::Table()
{
    static const core::TableDef def("Inf_BoatCoDistPort", Columns);
    return def;
}

Inf_BoatCoDistPort::Inf_BoatCoDistPort() : Record(Table()) {}

bool Inf_BoatCoDistPort::DeleteByID(const QString &actorID, const QString &distPort)
{
    if (actorID.isEmpty() && distPort.isEmpty())
        return true;
    return Record::DeleteByID({actorID, distPort});
}

core::SqlStatement Inf_BoatCoDistPort::GetSql(const QString &actorID, const QString &distPort) const
{
    return selectWhere({{ActorIDCol, actorID}, {DistPortCol, distPort}});
}

bool Inf_BoatCoDistPort::GetInf_BoatCoDistPort(Collection &coll, const QString &actorID, const QString &distPort)
{
    return loadInto(coll, GetSql(actorID, distPort));
}

VT_REGISTER_RECORD_TABLE(Inf_CoRelation)
VT_REGISTER_RECORD_TABLE(Inf_BoatCoDistPort)

} // namespace vt::basedata
