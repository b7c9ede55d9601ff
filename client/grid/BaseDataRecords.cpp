/*
 * Ties each record class to its database table: Table() builds one definition from the class's
 * column list on the first call, and the constructors hand that shared definition to Record.
 */
#include "client/grid/BaseDataRecords.h"

namespace vt::grid {

const core::TableDef &Inf_Country::Table()
{
    static const core::TableDef def("Inf_Country", Columns);
    return def;
}

Inf_Country::Inf_Country() : Record(Table()) {}

const core::TableDef &PortEntry::Table()
{
    static const core::TableDef def("inf_Port", Columns);
    return def;
}

PortEntry::PortEntry() : Record(Table()) {}

const core::TableDef &Inf_Lane::Table()
{
    // Unlike the other three definitions, this one carries a soft-delete rule: the DelFlag column
    // with the value 1.
    static const core::TableDef def("inf_lane", Columns, core::SoftDelete{"DelFlag", "1"});
    return def;
}

Inf_Lane::Inf_Lane() : Record(Table()) {}

const core::TableDef &CustomerEntry::Table()
{
    static const core::TableDef def("D_KHZB", Columns);
    return def;
}

CustomerEntry::CustomerEntry() : Record(Table()) {}

VT_REGISTER_RECORD_TABLE(Inf_Country)
VT_REGISTER_RECORD_TABLE(PortEntry)
VT_REGISTER_RECORD_TABLE(Inf_Lane)
VT_REGISTER_RECORD_TABLE(CustomerEntry)

} // namespace vt::grid
