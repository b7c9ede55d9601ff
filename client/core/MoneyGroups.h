#pragma once
// Fields that compute together (a currency, its rate, a quantity, a price
// and their amount) conflict as one field: another desk's change to any of
// them refuses this desk's change to any other, naming it. A figure made of
// two clerks' halves is no figure either of them entered.
//
// A record class declares its group once, beside its table, in its .cpp:
//     VT_MONEY_GROUP(bus_expense, "ExpenseCurrID", "rate", "Amount", ...)
// and every save through the record layer (ObjToDb, the grid lines' sets)
// holds the group's other members as loaded when it writes one of them.
#include <initializer_list>
#include <vector>

namespace vt::core {

class TableDef;

// The columns of the table's money group (indexes into its columns), in
// the order declared; empty when its class declares none.
const std::vector<int> &MoneyGroupOf(const TableDef &table);
// The members of the group that a write of these columns must find as
// loaded besides them: the group's other (loaded, written) members when one
// of the columns is in it, else none.
std::vector<int> MoneyGroupMatesOf(const TableDef &table, const std::vector<int> &written);

struct MoneyGroupRegistration {
    MoneyGroupRegistration(const TableDef &(*table)(), std::initializer_list<const char *> columns);
};

} // namespace vt::core

#define VT_MONEY_GROUP(Class, ...)                                                                                 \
    namespace {                                                                                                    \
    const ::vt::core::MoneyGroupRegistration vtMoneyGroup_##Class(&Class::Table, {__VA_ARGS__});                   \
    }
