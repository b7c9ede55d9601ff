#include "client/basedata/Inf_Actor.h"

#include "client/basedata/BaseDataRoutines.h"
#include "client/core/DbRoutines.h"

#include <QComboBox>

namespace vt::basedata {

const core::TableDef &Inf_Actor::Table()
{
    using namespace core;
    // Identity keeps the audit columns out of the insert and the update.
    static const TableDef def("Inf_Actor", {
        {"ActorID",          "varchar",        15, 0, false, "参与者id", "", Key},
        {"AddressID",        "bigint",         19, 0, false, "地址"},
        {"CName",            "varchar",       100, 0, false},
        {"EName",            "varchar",       100, 0, false, "英文名"},
        {"CJC",              "varchar",       100, 0, false, "中文简称"},
        {"EJC",              "varchar",       100, 0, false, "英文简称"},
        {"YZBM",             "varchar",        10, 0, false, "邮政编码"},
        {"DH",               "varchar",        50, 0, false, "电话"},
        {"DZ",               "varchar",       500, 0, false, "地址"},
        {"DZYJ",             "varchar",       100, 0, false, "电子邮件"},
        {"CZ",               "varchar",        50, 0, false, "传真"},
        {"WZ",               "varchar",       100, 0, false, "网址"},
        {"FJSM",             "varchar",       500, 0, false, "附加说明"},
        {"KHLX",             "varchar",       500, 0, false},
        {"AudFlag",          "tinyint",        10, 0, false, "", "", Identity},
        {"AudUser",          "varchar",        20, 0, false, "", "", Identity},
        {"AudDate",          "smalldatetime",  10, 0, false, "", "", Identity},
        {"REMARK4",          "varchar",        10, 0, false},
        {"REMARK5",          "varchar",        10, 0, false},
        {"bconsigner",       "smallint",        5, 0, false, "是否委托单位"},
        {"bShipper",         "smallint",        5, 0, false, "是否发货人"},
        {"bReceiver",        "smallint",        5, 0, false, "是否收货人"},
        {"bStorehouse",      "smallint",        5, 0, false, "是否仓库"},
        {"bOrderCabinProxy", "smallint",        5, 0, false, "是否订舱代理"},
        {"bDistPortProxy",   "smallint",        5, 0, false, "目的港代理"},
        {"bBootCo",          "smallint",        5, 0, false, "船公司"},
        {"bTrailerCo",       "smallint",        5, 0, false, "拖车行"},
        {"bBgbjCo",          "smallint",        5, 0, false, "报关报检行"},
        {"bSupplier",        "smallint",        5, 0, false, "供货单位"},
        {"bInformer",        "smallint",        5, 0, false, "通知人"},
        {"bCargoCo",         "smallint",        5, 0, false, "货运代理"},
        {"bOthers",          "smallint",        5, 0, false, "其他"},
        {"bCommission",      "smallint",        5, 0, false, "代办行"},
        {"bInsurer",         "smallint",        5, 0, false, "保险公司"},
        {"DelFlag",          "smallint",        5, 0, false, "删除标志"},
    }, SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Actor::Inf_Actor() : Record(Table()) {}

core::SqlStatement Inf_Actor::GetSql(const Filter &f) const
{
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

bool Inf_Actor::ChkActorIDExist(const QString &actorID) { return actorRowCount(actorID) == 1; }

QString Inf_Actor::cmnGetID(const QString &name)
{
    if (name.isEmpty())
        return {};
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

} // namespace vt::basedata
