/*
 * Stores, lists and removes the partners of a customer and the destination ports of a shipping
 * line. A new relation is first looked up by its five values through isStored and only then
 * inserted; InsertNew treats a relation already there as an error, Add as success.
 * AddCustomerRelation wraps the whole path for callers with plain texts and reports failures to
 * the user. LoadLines gives the live relations of a customer in a fixed order.
 */
#include "client/basedata/Inf_CoRelation.h"
#include "client/basedata/CustomerRecords.h"

#include "client/core/ErrorReport.h"
#include "client/core/LoginSession.h"

#include "platform/ui/Messages.h"

#include <algorithm>

namespace vt::basedata {

// The empty third argument is where Inf_Actor passes its SoftDelete, so deleting a relation
// removes its row. The owner's table, key and dead marker are taken from CustomerRowOwner, which
// keeps this check in step with the customer's own definition.
const core::TableDef &Inf_CoRelation::Table()
{
    // A relation belongs to its customer (ActorID): none is written for a
    // customer deleted or voided since.
    static const core::TableDef def("Inf_CoRelation", Columns, {},
                                    core::RowOwner{CustomerRowOwner.table, CustomerRowOwner.key, "ActorID",
                                                   CustomerRowOwner.goneText, "该关系单位已被其他用户删除", CustomerRowOwner.deadColumn,
                                                   CustomerRowOwner.deadValue});
    return def;
}

Inf_CoRelation::Inf_CoRelation() : Record(Table()) {}

bool Inf_CoRelation::DeleteByID(const QString &actorID, const QString &coperatorID, const QString &coperatorType,
                                const QString &tyRemark, const QString &delFlag)
{
    // The key of this table is the row id, so the base DeleteByID, which takes key values, does
    // not fit; the conditions are built here from column names instead. An empty actorID is
    // skipped like the others: with only coperatorType given, relations of that type go for all
    // customers.
    ColumnValues filters;
    const std::pair<int, QString> given[] = {
        {ActorIDCol, actorID}, {CoperatorIDCol, coperatorID}, {CoperatorTypeCol, coperatorType},
        {TYRemarkCol, tyRemark}, {DelFlagCol, delFlag}};
    for (const auto &[column, v] : given)
        if (!v.isEmpty())
            filters.push_back({table().columns[size_t(column)].name, v});
    if (filters.empty())
        return true;
    return DeleteWhere(filters);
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

bool Inf_CoRelation::LoadLines(const QString &actorID, std::vector<Inf_CoRelation> &lines)
{
    lines.clear();
    Collection coll;
    // lines was cleared first, so after a failed load the caller holds an empty list, not the
    // previous customer's.
    if (!GetInf_CoRelation(coll, actorID, {}, {}, {}, QStringLiteral("0")))
        return false;
    for (const Inf_CoRelation &rel : coll)
        lines.push_back(rel);
    // The ids are compared as numbers, because as text "10" would come before "9".
    std::sort(lines.begin(), lines.end(), [](const Inf_CoRelation &a, const Inf_CoRelation &b) {
        return a.value(IDCol).toLongLong() < b.value(IDCol).toLongLong();
    });
    return true;
}

bool Inf_CoRelation::isStored(bool &stored)
{
    // DelFlag is part of the comparison: a relation stored with 1 does not count as stored when
    // this record has 0.
    auto rs = core::Db().query(
        QStringLiteral("SELECT 1 FROM inf_corelation WHERE actorid = ? AND coperatorid = ? AND coperatortype = ? "
                       "AND tyremark = ? AND delflag = ?"),
        {ActorID(), CoperatorID(), CoperatorType(), TYRemark(), DelFlag().toInt()});
    // On failure stored is left untouched, so callers must test the result before they read it.
    if (!rs)
        return failWithDbError();
    stored = rs->recordCount() > 0;
    return true;
}

bool Inf_CoRelation::InsertNew()
{
    // The five values are unique: another desk may have stored this
    // relation first (the database refuses it even in a race).
    bool stored = false;
    if (!isStored(stored))
        return false;
    if (!stored && Insert())
        return true;
    // 23505 is the SQLSTATE for a unique violation: another user's insert came between the lookup
    // and this one. Both cases get the same message, while a different insert error is kept as it
    // was set.
    if (stored || lastError().code == u"23505")
        setError(core::kKeyExists,
                 QStringLiteral("该关系单位已经存在（可能刚由其他用户加入），不能重复。\n本次保存未写入，请重新载入后再修改。"));
    return false;
}

bool Inf_CoRelation::Add()
{
    bool stored = false;
    if (!isStored(stored))
        return false;
    return stored || Insert();
}

bool AddCustomerRelation(const QString &customerCode, const QString &partnerCode, const QString &relationType,
                         const QString &remark)
{
    Inf_CoRelation rel;
    // Cleared before the setters run, so that the test below reflects only these five values.
    rel.bDirty = false;
    rel.setActorID(customerCode);
    rel.setCoperatorID(partnerCode);
    rel.setCoperatorType(relationType);
    rel.setTYRemark(remark);
    rel.setDelFlag(QStringLiteral("0"));
    // A setter that refuses its value raises bDirty. Stopping here keeps a relation with a missing
    // value out of the table.
    if (rel.bDirty) {
        ui::showMessage(QStringLiteral("数据错误 "), ui::Icon::Warning, QStringLiteral("提示"));
        return false;
    }
    // A failed insert must not read as done.
    if (rel.Add())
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
    // The base DeleteByID returns false when its values are all empty; this test turns "nothing to
    // delete" into success.
    if (actorID.isEmpty() && distPort.isEmpty())
        return true;
    // With distPort empty, all ports of the line are removed.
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
