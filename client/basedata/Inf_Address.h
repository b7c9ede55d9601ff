/*
 * Describes two tables that hold further details of a party, one record class for each. In both,
 * the enum gives the position of a column in the Columns array, the accessors use that position,
 * and the Get function loads the rows selected by GetSql into a Collection. An address is found by
 * its own number, while a bank account carries the ActorID of its party. Deleting removes rows in
 * both tables.
 */
#pragma once
// The record classes of a party's address (Inf_Address) and bank accounts
// (Inf_BankAccount).
#include "client/core/Record.h"

namespace vt::basedata {

// An address does not name its party; the link runs the other way, through the AddressID column of
// Inf_Actor.
class Inf_Address : public core::Record {
public:
    // The order must match Columns, as a value is used as an index into it: AddressIDCol is 0,
    // DelFlagCol is 13 and ColumnCount is 14.
    enum Column {
        AddressIDCol, TdRemarkCol, CountryCodeCol, ProvinceCodeCol, CityCodeCol, StreetCol, DoorplateCol,
        PostalcodeCol, NetAddrCol, EMailCol, TelCol, FaxCol, RemarkCol, DelFlagCol, ColumnCount
    };
    // AddressID is marked Key but not Identity, unlike the ID of Inf_CoRelation, so an address
    // needs its number set before it is inserted.
    static constexpr core::ColumnDef Columns[] = {
        {"AddressID",    core::ColumnType::BigInt,     19, 0, false, "地址ID", "", core::Key},
        {"TdRemark",     core::ColumnType::VarChar,  1000, 0, true,  "提单备注"},
        {"CountryCode",  core::ColumnType::VarChar,    15, 0, true,  "国家"},
        {"ProvinceCode", core::ColumnType::VarChar,    15, 0, true,  "省"},
        {"CityCode",     core::ColumnType::VarChar,    15, 0, true,  "城市"},
        {"Street",       core::ColumnType::VarChar,   100, 0, true,  "街道"},
        {"Doorplate",    core::ColumnType::VarChar,   100, 0, true,  "门牌"},
        {"Postalcode",   core::ColumnType::VarChar,   100, 0, true,  "邮政编码"},
        {"NetAddr",      core::ColumnType::VarChar,    50, 0, true,  "网址"},
        {"EMail",        core::ColumnType::VarChar,    30, 0, true,  "电子邮件"},
        {"Tel",          core::ColumnType::VarChar,   100, 0, true, "电话"},
        {"Fax",          core::ColumnType::VarChar,   100, 0, true,  "传真"},
        {"Remark",       core::ColumnType::VarChar,   100, 0, true,  "备注"},
        {"DelFlag",      core::ColumnType::SmallInt,    5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_Address>;

    Inf_Address();
    static const core::TableDef &Table();

    VT_COLUMN(AddressIDCol, AddressID)
    VT_COLUMN(TdRemarkCol, TdRemark)
    VT_COLUMN(CountryCodeCol, CountryCode)
    VT_COLUMN(ProvinceCodeCol, ProvinceCode)
    VT_COLUMN(CityCodeCol, CityCode)
    VT_COLUMN(StreetCol, Street)
    VT_COLUMN(DoorplateCol, Doorplate)
    VT_COLUMN(PostalcodeCol, Postalcode)
    VT_COLUMN(NetAddrCol, NetAddr)
    VT_COLUMN(EMailCol, EMail)
    VT_COLUMN(TelCol, Tel)
    VT_COLUMN(FaxCol, Fax)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Removes the address; false for an empty ID.
    bool DeleteByID(const QString &addressID) { return Record::DeleteByID({addressID}); }
    // An empty addressID drops the condition, so the default call selects addresses without regard
    // to their number.
    core::SqlStatement GetSql(const QString &addressID = {}) const;
    // Keyed by AddressID.
    bool GetInf_Address(Collection &coll, const QString &addressID = {});
};

// An account is identified by ActorID and AccountID together, so the same AccountID may occur
// under two parties.
class Inf_BankAccount : public core::Record {
public:
    // The two key columns come first, in the order in which DeleteByID passes its values and the
    // collection key is joined.
    enum Column { ActorIDCol, AccountIDCol, AccountNameCol, BankIDCol, CurrIDCol, AccountRemarkCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ActorID",       core::ColumnType::VarChar,   20, 0, false, "单位ID",   "", core::Key},
        {"AccountID",     core::ColumnType::VarChar,   15, 0, false, "帐号信息", "", core::Key},
        {"AccountName",   core::ColumnType::VarChar,   30, 0, true,  "帐号名称"},
        {"BankID",        core::ColumnType::VarChar,  500, 0, true,  "银行"},
        {"CurrID",        core::ColumnType::VarChar,   15, 0, true,  "币种"},
        {"AccountRemark", core::ColumnType::VarChar,  500, 0, true,  "备注"},
        {"DelFlag",       core::ColumnType::SmallInt,   5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_BankAccount>;

    Inf_BankAccount();
    static const core::TableDef &Table();

    VT_COLUMN(ActorIDCol, ActorID)
    VT_COLUMN(AccountIDCol, AccountID)
    VT_COLUMN(AccountNameCol, AccountName)
    VT_COLUMN(BankIDCol, BankID)
    VT_COLUMN(CurrIDCol, CurrID)
    VT_COLUMN(AccountRemarkCol, AccountRemark)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Removes the accounts matching the non-empty arguments; false when
    // both are empty.
    bool DeleteByID(const QString &actorID, const QString &accountID = {})
    {
        // An empty value widens the delete: ("A01", "1") removes one account, ("A01") removes all
        // accounts of A01, and an empty actorID with "1" removes account 1 of whichever parties
        // have it.
        return Record::DeleteByID({actorID, accountID});
    }
    // The conditions in the order ActorID, AccountName, BankID, DelFlag,
    // CurrID.
    core::SqlStatement GetSql(const QString &actorID = {}, const QString &accountName = {}, const QString &bankID = {},
                              const QString &currID = {}, const QString &delFlag = {}) const;
    // Keyed by ActorID followed by AccountID.
    bool GetInf_BankAccount(Collection &coll, const QString &actorID = {}, const QString &accountName = {},
                            const QString &bankID = {}, const QString &currID = {}, const QString &delFlag = {});
};

} // namespace vt::basedata
