/*
 * Reads the party table for lists and for single lookups. GetInf_Actor turns a Filter into a
 * statement with GetSql and loads the rows into a collection, whose names SetInfActorCbo can then
 * put in a combo box. The static lookups run their own SQL and need no record object: the two
 * existence checks share one row count, and the cmnGet functions share LookupSingleValue, handing
 * it a column and a warning text.
 */
#include "client/basedata/Inf_Actor.h"

#include "client/basedata/BaseDataRoutines.h"
#include "client/core/DbRoutines.h"

#include <QComboBox>

namespace vt::basedata {

const core::TableDef &Inf_Actor::Table()
{
    // With this SoftDelete a deleted party keeps its row, and actorRowCount still counts it, as
    // its query has no DelFlag condition.
    static const core::TableDef def("Inf_Actor", Columns, core::SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Actor::Inf_Actor() : Record(Table()) {}

core::SqlStatement Inf_Actor::GetSql(const Filter &f) const
{
    // The pairs are matched by hand: one that names the wrong filter member still compiles and
    // filters the wrong column.
    return selectWhere({{ActorIDCol, f.ActorID},
                        {CNameCol, f.CName},
                        {ENameCol, f.EName},
                        {bconsignerCol, f.bconsigner},
                        {bShipperCol, f.bShipper},
                        {bReceiverCol, f.bReceiver},
                        {bStorehouseCol, f.bStorehouse},
                        {bOrderCabinProxyCol, f.bOrderCabinProxy},
                        {bDistPortProxyCol, f.bDistPortProxy},
                        {bBootCoCol, f.bBootCo},
                        {bTrailerCoCol, f.bTrailerCo},
                        {bBgbjCoCol, f.bBgbjCo},
                        {bSupplierCol, f.bSupplier},
                        {bInformerCol, f.bInformer},
                        {bCargoCoCol, f.bCargoCo},
                        {bOthersCol, f.bOthers},
                        {bCommissionCol, f.bCommission},
                        {bInsurerCol, f.bInsurer}});
}

bool Inf_Actor::GetInf_Actor(Collection &coll, const Filter &filter) { return loadInto(coll, GetSql(filter)); }

void Inf_Actor::SetInfActorCbo(QComboBox *cbo, const Collection &coll)
{
    // Returning before clear() leaves the old items in the box when the collection is empty.
    if (!cbo || coll.isEmpty())
        return;
    cbo->clear();
    for (const auto &a : coll)
        cbo->addItem(a.CName());
}

namespace {
// The number of Inf_Actor rows with the code; -1 after a shown error.
int actorRowCount(const QString &actorID)
{
    const auto rs = core::OpenRecordset(QStringLiteral("SELECT count(*) AS count1 FROM Inf_Actor WHERE ActorID = ?"),
                                        {actorID});
    return rs && !rs->eof() ? rs->text(QStringLiteral("count1")).toInt() : -1;
}
} // namespace

bool Inf_Actor::bExistActorID(const QString &actorID) { return actorRowCount(actorID) > 0; }

// Counts of 0, 1 and 2 give false, true, false here but false, true, true in bExistActorID; the -1
// of a failed query gives false in both.
bool Inf_Actor::ChkActorIDExist(const QString &actorID) { return actorRowCount(actorID) == 1; }

QString Inf_Actor::cmnGetID(const QString &name)
{
    if (name.isEmpty())
        return {};
    // The one name fills all four placeholders. A party whose CName and CJC both equal it is still
    // a single row, so that raises no warning.
    return LookupSingleValue(
        QStringLiteral("SELECT ActorID FROM Inf_Actor WHERE CName = ? OR EName = ? OR CJC = ? OR EJC = ?"),
        {name, name, name, name}, QStringLiteral("ActorID"), QStringLiteral("参与者资料有错误，存在重复中文名:") + name);
}

QString Inf_Actor::cmnGetCName(const QString &actorID)
{
    return LookupSingleValue(QStringLiteral("SELECT CName FROM Inf_Actor WHERE ActorID = ?"), {actorID},
                             QStringLiteral("CName"), QStringLiteral("参与者资料有错误，存在重复参与者号：") + actorID);
}

QString Inf_Actor::cmnGetEName(const QString &actorID)
{
    return LookupSingleValue(QStringLiteral("SELECT EName FROM Inf_Actor WHERE ActorID = ?"), {actorID},
                             QStringLiteral("EName"), QStringLiteral("参与者资料有错误，存在重复参与者号：") + actorID);
}

QString Inf_Actor::cmnGetAddress(const QString &actorID)
{
    return LookupSingleValue(QStringLiteral("SELECT 地址 FROM vw_Actor WHERE ActorID = ?"), {actorID},
                             QStringLiteral("地址"), QStringLiteral("参与者资料有错误，存在重复参与者号：") + actorID);
}

VT_REGISTER_RECORD_TABLE(Inf_Actor)

} // namespace vt::basedata
