#include "client/basedata/Inf_Address.h"

#include "client/core/LoginState.h"
#include "platform/ui/Messages.h"

namespace vt::basedata {

const core::TableDef &Inf_Address::Table()
{
    using namespace core;
    // TdRemark counts as required but an empty one is stored as NULL.
    static const TableDef def("Inf_Address", {
        {"AddressID",    "bigint",     19, 0, false, "地址ID", "", Key},
        {"TdRemark",     "varchar",  1000, 0, true,  "提单备注"},
        {"CountryCode",  "varchar",    15, 0, true,  "国家"},
        {"ProvinceCode", "varchar",    15, 0, true,  "省"},
        {"CityCode",     "varchar",    15, 0, true,  "城市"},
        {"Street",       "varchar",   100, 0, true,  "街道"},
        {"Doorplate",    "varchar",   100, 0, true,  "门牌"},
        {"Postalcode",   "varchar",   100, 0, true,  "邮政编码"},
        {"NetAddr",      "varchar",    50, 0, true,  "网址"},
        {"EMail",        "varchar",    30, 0, true,  "EMail"},
        {"Tel",          "varchar",   100, 0, true},
        {"Fax",          "varchar",   100, 0, true,  "传真"},
        {"Remark",       "varchar",   100, 0, true,  "备注"},
        {"DelFlag",      "smallint",    5, 0, false, "删除标志"},
    });
    return def;
}

Inf_Address::Inf_Address() : Record(Table()) {}

core::SqlStatement Inf_Address::GetSql(const QString &addressID) const
{
    return selectWhere({{AddressIDCol, addressID}});
}

bool Inf_Address::GetInf_Address(Collection &coll, const QString &addressID)
{
    return loadInto(coll, GetSql(addressID));
}

bool Inf_Address::cmnUpdateTdRemark(const QString &actorID, const QString &remark)
{
    if (!core::IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::None, QString());
        return false;
    }
    if (core::Db().execute(QStringLiteral("UPDATE Inf_Address SET TdRemark = ? FROM Inf_Actor "
                                          "WHERE Inf_Address.AddressID = Inf_Actor.AddressID AND Inf_Actor.ActorID = ?"),
                           {remark, actorID}))
        return true;
    ui::showMessage(core::Db().lastError().message, ui::Icon::None, QString());
    return false;
}

const core::TableDef &Inf_BankAccount::Table()
{
    using namespace core;
    static const TableDef def("Inf_BankAccount", {
        {"ActorID",       "varchar",   20, 0, false, "单位ID",   "", Key},
        {"AccountID",     "varchar",   15, 0, false, "帐号信息", "", Key},
        {"AccountName",   "varchar",   30, 0, true,  "帐号名称"},
        {"BankID",        "varchar",  500, 0, true,  "银行"},
        {"CurrID",        "varchar",   15, 0, true,  "币种"},
        {"AccountRemark", "varchar",  500, 0, true,  "备注"},
        {"DelFlag",       "smallint",   5, 0, false},
    });
    return def;
}

Inf_BankAccount::Inf_BankAccount() : Record(Table()) {}

core::SqlStatement Inf_BankAccount::GetSql(const QString &actorID, const QString &accountName, const QString &bankID,
                                           const QString &currID, const QString &delFlag) const
{
    return selectWhere({{ActorIDCol, actorID},
                        {AccountNameCol, accountName},
                        {BankIDCol, bankID},
                        {DelFlagCol, delFlag},
                        {CurrIDCol, currID}});
}

bool Inf_BankAccount::GetInf_BankAccount(Collection &coll, const QString &actorID, const QString &accountName,
                                         const QString &bankID, const QString &currID, const QString &delFlag)
{
    return loadInto(coll, GetSql(actorID, accountName, bankID, currID, delFlag));
}

} // namespace vt::basedata
