/*
 * Ties the warehouse records for boxing orders, boxing, stock-in and stock-out to their database
 * tables and builds the filtered reads on them. Each of the four head records has one query() that
 * pairs a list of filter strings with a list of columns by position; GetSql turns that query into
 * a statement and the matching Get method loads a collection from it, so both work from the same
 * conditions. Deletes and status changes go by the record's own number through helpers of the base
 * class. The four detail records contribute just a table definition here. The static definitions
 * are shared by all objects of a class, and the registrations at the end cover heads and details
 * alike.
 */
#include "client/cargo/WarehouseRecords.h"

#include <QComboBox>

namespace vt::cargo {

using core::SqlStatement;
using core::TableDef;

namespace {

// One equality per column, filters in the same order.
CargoQuery warehouseEqualities(const TableDef &def, std::initializer_list<int> columns, const QStringList &filters)
{
    // Columns and filters are matched by position alone. For Bus_BoxingUp, a filter list whose
    // fourth entry is "C9" reaches ContainNoCol, because that column is fourth in its list (i is 3
    // by then).
    CargoQuery q(def);
    // The filter index runs beside the column loop. QStringList::value() gives a null string past
    // the end, so a list shorter than the columns is not read out of bounds, and surplus filters
    // are ignored.
    int i = 0;
    for (int column : columns)
        q.equal(column, filters.value(i++));
    return q;
}

} // namespace

// ---------------------------------------------------------------- Bus_BoxingInf

const TableDef &Bus_BoxingInf::Table()
{
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid. Being a static method, it can be called before any record object exists, which the
    // constructor below relies on.
    static const TableDef def("Bus_BoxingInf", Columns);
    return def;
}

// The status column is handed to the base class along with the table; UpdateStatus exists for the
// records that do this.
Bus_BoxingInf::Bus_BoxingInf() : CargoRecord(Table(), StatusCol) {}

bool Bus_BoxingInf::DeleteByID(const QString &BoxingInfCode)
{
    return deleteWhere({{BoxingInfCodeCol, BoxingInfCode}});
}

// Positions matter: of the 17 filters ETD is the eighth and ETA the thirteenth, and Status comes
// last. The conditions are equalities for the dates too, so one exact value can be asked for, not
// a period.
CargoQuery Bus_BoxingInf::query(const QStringList &filters) const
{
    // Every column but the requirements and the totals.
    return warehouseEqualities(table(),
                               {BoxingInfCodeCol, BillCodeCol, OrderCoCol, ConsignCodeCol, CargoCoCol, ConstractorCol,
                                InfoDateCol, ETDCol, BootNameCol, OceaVoyNoCol, PoftLoadAreaCol, ClosingDateCol, ETACol,
                                PoftLoadCol, PortDisCol, TranPortCol, StatusCol},
                               filters);
}

// Builds the statement without running it. The arguments are listed in the column order of
// query(); as they are all strings, two swapped ones would still compile and silently filter the
// wrong columns.
SqlStatement Bus_BoxingInf::GetSql(const QString &BoxingInfCode, const QString &BillCode, const QString &OrderCo,
                                   const QString &ConsignCode, const QString &CargoCo, const QString &Constractor,
                                   const QString &InfoDate, const QString &ETD, const QString &BootName,
                                   const QString &OceaVoyNo, const QString &PoftLoadArea, const QString &ClosingDate,
                                   const QString &ETA, const QString &PoftLoad, const QString &PortDis,
                                   const QString &TranPort, const QString &Status) const
{
    return query({BoxingInfCode, BillCode, OrderCo, ConsignCode, CargoCo, Constractor, InfoDate, ETD, BootName,
                  OceaVoyNo, PoftLoadArea, ClosingDate, ETA, PoftLoad, PortDis, TranPort, Status})
        .statement();
}

// Runs the same conditions as GetSql and passes on the result of loadQuery. A new filter has to be
// added in query(), in GetSql and here, at the same position in each.
bool Bus_BoxingInf::GetBus_BoxingInf(Collection &coll, const QString &BoxingInfCode, const QString &BillCode,
                                     const QString &OrderCo, const QString &ConsignCode, const QString &CargoCo,
                                     const QString &Constractor, const QString &InfoDate, const QString &ETD,
                                     const QString &BootName, const QString &OceaVoyNo, const QString &PoftLoadArea,
                                     const QString &ClosingDate, const QString &ETA, const QString &PoftLoad,
                                     const QString &PortDis, const QString &TranPort, const QString &Status)
{
    return loadQuery(coll,
                     query({BoxingInfCode, BillCode, OrderCo, ConsignCode, CargoCo, Constractor, InfoDate, ETD,
                            BootName, OceaVoyNo, PoftLoadArea, ClosingDate, ETA, PoftLoad, PortDis, TranPort,
                            Status}));
}

// The function is named in a string, so the compiler does not catch a misspelling. The names are
// not formed alike: the one for Bus_BoxingUp has a small "u" in "Boxingup".
bool Bus_BoxingInf::UpdateStatus(const QString &BoxingInfCode)
{
    return runStatusFunction("UpdateBoxingInfStatus", BoxingInfCode);
}

// ---------------------------------------------------------------- Bus_BoxingInfDetail

const TableDef &Bus_BoxingInfDetail::Table()
{
    static const TableDef def("Bus_BoxingInfDetail", Columns);
    return def;
}

// ---------------------------------------------------------------- Bus_BoxingUp

const TableDef &Bus_BoxingUp::Table()
{
    static const TableDef def("Bus_BoxingUp", Columns);
    return def;
}

Bus_BoxingUp::Bus_BoxingUp() : CargoRecord(Table(), StatusCol) {}

bool Bus_BoxingUp::DeleteByID(const QString &BoxingID) { return deleteWhere({{BoxingIDCol, BoxingID}}); }

// BoxingInfCode is second and ContainNo fourth here, while Bus_OutStock has ContainNo second and
// BoxingInfCode third. A filter list made for one record therefore cannot be reused for the other.
CargoQuery Bus_BoxingUp::query(const QStringList &filters) const
{
    return warehouseEqualities(table(),
                               {BoxingIDCol, BoxingInfCodeCol, BoxingDateCol, ContainNoCol, BoxingRemarkCol,
                                SpellWorkNoCol, StatusCol},
                               filters);
}

SqlStatement Bus_BoxingUp::GetSql(const QString &BoxingID, const QString &BoxingInfCode, const QString &BoxingDate,
                                  const QString &ContainNo, const QString &BoxingRemark, const QString &SpellWorkNo,
                                  const QString &Status) const
{
    return query({BoxingID, BoxingInfCode, BoxingDate, ContainNo, BoxingRemark, SpellWorkNo, Status}).statement();
}

bool Bus_BoxingUp::GetBus_BoxingUp(Collection &coll, const QString &BoxingID, const QString &BoxingInfCode,
                                   const QString &BoxingDate, const QString &ContainNo, const QString &BoxingRemark,
                                   const QString &SpellWorkNo, const QString &Status)
{
    return loadQuery(coll, query({BoxingID, BoxingInfCode, BoxingDate, ContainNo, BoxingRemark, SpellWorkNo, Status}));
}

bool Bus_BoxingUp::UpdateStatus(const QString &BoxingID)
{
    return runStatusFunction("UpdateBoxingupStatus", BoxingID);
}

// ---------------------------------------------------------------- Bus_BoxingUpDetail

const TableDef &Bus_BoxingUpDetail::Table()
{
    static const TableDef def("Bus_BoxingUpDetail", Columns);
    return def;
}

// ---------------------------------------------------------------- Bus_Instock

const TableDef &Bus_Instock::Table()
{
    static const TableDef def("Bus_Instock", Columns);
    return def;
}

Bus_Instock::Bus_Instock() : CargoRecord(Table(), StatusCol) {}

bool Bus_Instock::DeleteByID(const QString &InstockID) { return deleteWhere({{InstockIDCol, InstockID}}); }

// Two boxing codes are filtered separately: BoxingInfCode is the second entry and BoxingInfCode1
// the seventh. If both are given, they go to different columns.
CargoQuery Bus_Instock::query(const QStringList &filters) const
{
    return warehouseEqualities(table(),
                               {InstockIDCol, BoxingInfCodeCol, InstockDateCol, OperatorCol, InstockRemarkCol,
                                ConsignCodeCol, BoxingInfCode1Col, CargoCoCol, StockPosCol, StatusCol},
                               filters);
}

SqlStatement Bus_Instock::GetSql(const QString &InstockID, const QString &BoxingInfCode, const QString &InstockDate,
                                 const QString &Operator, const QString &InstockRemark, const QString &ConsignCode,
                                 const QString &BoxingInfCode1, const QString &CargoCo, const QString &StockPos,
                                 const QString &Status) const
{
    return query({InstockID, BoxingInfCode, InstockDate, Operator, InstockRemark, ConsignCode, BoxingInfCode1,
                  CargoCo, StockPos, Status})
        .statement();
}

bool Bus_Instock::GetBus_Instock(Collection &coll, const QString &InstockID, const QString &BoxingInfCode,
                                 const QString &InstockDate, const QString &Operator, const QString &InstockRemark,
                                 const QString &ConsignCode, const QString &BoxingInfCode1, const QString &CargoCo,
                                 const QString &StockPos, const QString &Status)
{
    return loadQuery(coll,
                     query({InstockID, BoxingInfCode, InstockDate, Operator, InstockRemark, ConsignCode,
                            BoxingInfCode1, CargoCo, StockPos, Status}));
}

bool Bus_Instock::UpdateStatus(const QString &InstockID) { return runStatusFunction("UpdateInstockStatus", InstockID); }

// ---------------------------------------------------------------- Bus_InStockDetail

const TableDef &Bus_InStockDetail::Table()
{
    static const TableDef def("Bus_InStockDetail", Columns);
    return def;
}

// ---------------------------------------------------------------- Bus_OutStock

const TableDef &Bus_OutStock::Table()
{
    static const TableDef def("Bus_OutStock", Columns);
    return def;
}

// No status column is passed, unlike the other three head records; accordingly query() has no
// status filter and there is no UpdateStatus below.
Bus_OutStock::Bus_OutStock() : CargoRecord(Table()) {}

bool Bus_OutStock::DeleteByID(const QString &OutStockID) { return deleteWhere({{OutStockIDCol, OutStockID}}); }

CargoQuery Bus_OutStock::query(const QStringList &filters) const
{
    return warehouseEqualities(table(),
                               {OutStockIDCol, ContainNoCol, BoxingInfCodeCol, OutStockDateCol, TransportCoCol,
                                OperatorCol, OutRemarkCol},
                               filters);
}

SqlStatement Bus_OutStock::GetSql(const QString &OutStockID, const QString &ContainNo, const QString &BoxingInfCode,
                                  const QString &OutStockDate, const QString &TransportCo, const QString &Operator,
                                  const QString &OutRemark) const
{
    return query({OutStockID, ContainNo, BoxingInfCode, OutStockDate, TransportCo, Operator, OutRemark}).statement();
}

bool Bus_OutStock::GetBus_OutStock(Collection &coll, const QString &OutStockID, const QString &ContainNo,
                                   const QString &BoxingInfCode, const QString &OutStockDate,
                                   const QString &TransportCo, const QString &Operator, const QString &OutRemark)
{
    return loadQuery(coll, query({OutStockID, ContainNo, BoxingInfCode, OutStockDate, TransportCo, Operator, OutRemark}));
}

// Fills the box with the stock-out numbers, using coll as the caller's cache. Entries are appended
// and those already in the box stay: with three releases cached, two calls on an empty box leave
// six entries.
bool Bus_OutStock::SetCbo(QComboBox &cbo, std::optional<Collection> &coll)
{
    // Only an unset coll causes a read. A loaded but empty collection counts as set, so it is not
    // read again; to see releases stored later, the caller must reset coll first.
    if (!coll) {
        // The read goes into a local collection and is moved to coll once it has succeeded. After
        // a failure coll is still unset and the box unchanged, so the next call tries again.
        Collection all;
        // Called without filters, the method falls back on the default arguments of its
        // declaration.
        if (!GetBus_OutStock(all))
            return false;
        coll = std::move(all);
    }
    for (const Bus_OutStock &release : *coll)
        cbo.addItem(release.OutStockID());
    return true;
}

// ---------------------------------------------------------------- Bus_OutStockDetail

const TableDef &Bus_OutStockDetail::Table()
{
    static const TableDef def("Bus_OutStockDetail", Columns);
    return def;
}

// Each class with a Table() above has its line here, the detail records included. Spelling follows
// the class names, which differ in case: Bus_Instock but Bus_InStockDetail.
VT_REGISTER_RECORD_TABLE(Bus_BoxingInf)
VT_REGISTER_RECORD_TABLE(Bus_BoxingInfDetail)
VT_REGISTER_RECORD_TABLE(Bus_BoxingUp)
VT_REGISTER_RECORD_TABLE(Bus_BoxingUpDetail)
VT_REGISTER_RECORD_TABLE(Bus_Instock)
VT_REGISTER_RECORD_TABLE(Bus_InStockDetail)
VT_REGISTER_RECORD_TABLE(Bus_OutStock)
VT_REGISTER_RECORD_TABLE(Bus_OutStockDetail)

} // namespace vt::cargo
