#pragma once
// The record classes of a party's address (Inf_Address) and bank accounts
// (Inf_BankAccount).
#include "client/core/Record.h"

namespace vt::basedata {

class Inf_Address : public core::Record {
public:
    enum Column {
        AddressIDCol, TdRemarkCol, CountryCodeCol, ProvinceCodeCol, CityCodeCol, StreetCol, DoorplateCol,
        PostalcodeCol, NetAddrCol, EMailCol, TelCol, FaxCol, RemarkCol, DelFlagCol
    };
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
    core::SqlStatement GetSql(const QString &addressID = {}) const;
    // Keyed by AddressID.
    bool GetInf_Address(Collection &coll, const QString &addressID = {});
    // Sets the bill-of-lading remark of the address the party refers to;
    // a party without one changes nothing.
    static bool cmnUpdateTdRemark(const QString &actorID, const QString &remark);
};

class Inf_BankAccount : public core::Record {
public:
    enum Column { ActorIDCol, AccountIDCol, AccountNameCol, BankIDCol, CurrIDCol, AccountRemarkCol, DelFlagCol };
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
