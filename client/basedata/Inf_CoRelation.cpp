#include "client/basedata/Inf_CoRelation.h"

#include "platform/ui/Messages.h"

#include <algorithm>

namespace vt::basedata {

const core::TableDef &Inf_CoRelation::Table()
{
    using namespace core;
    // Every column is part of the key: the relation is its values.
    static const TableDef def("Inf_CoRelation", {
        {"ActorID",       "varchar",  20, 0, false, "参与者id",   "",  Key},
        {"CoperatorID",   "varchar",  20, 0, false, "合作伙伴ID", "",  Key},
        {"CoperatorType", "varchar",  15, 0, false, "合作类型",   "",  Key},
        {"TYRemark",      "varchar", 500, 0, false, "提运单备注", "",  Key},
        {"DelFlag",       "smallint",  5, 0, false, "删除标志",   "0", Key},
    });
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
    // A failed insert has shown its own message and must not read as done.
    return rel.ObjToDb();
}

const core::TableDef &Inf_BoatCoDistPort::Table()
{
    using namespace core;
    static const TableDef def("Inf_BoatCoDistPort", {
        {"ActorID",  "varchar",  15, 0, false, "公司ID",   "", Key},
        {"DistPort", "varchar",  15, 0, false, "目的港",   "", Key},
        {"DelFlag",  "smallint",  5, 0, false, "删除标志"},
    });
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

} // namespace vt::basedata
