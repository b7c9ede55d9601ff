/*
 * Builds and runs the queries for addresses and bank accounts. For both classes the Get function
 * passes its arguments to GetSql and loads the result into the caller's collection, and Table()
 * supplies the one shared definition that their constructors hand to Record.
 */
#include "client/basedata/Inf_Address.h"

#include "client/core/LoginSession.h"
#include "platform/ui/Messages.h"

namespace vt::basedata {

const core::TableDef &Inf_Address::Table()
{
    // TdRemark counts as required but an empty one is stored as NULL.
    static const core::TableDef def("Inf_Address", Columns);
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

const core::TableDef &Inf_BankAccount::Table()
{
    // No SoftDelete is passed, so although the table has a DelFlag column, DeleteByID removes the
    // rows instead of flagging them.
    static const core::TableDef def("Inf_BankAccount", Columns);
    return def;
}

Inf_BankAccount::Inf_BankAccount() : Record(Table()) {}

core::SqlStatement Inf_BankAccount::GetSql(const QString &actorID, const QString &accountName, const QString &bankID,
                                           const QString &currID, const QString &delFlag) const
{
    // Values are tied to columns by the enum, not by argument order: currID arrives fourth but is
    // the last condition.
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

VT_REGISTER_RECORD_TABLE(Inf_Address)
VT_REGISTER_RECORD_TABLE(Inf_BankAccount)

} // namespace vt::basedata
