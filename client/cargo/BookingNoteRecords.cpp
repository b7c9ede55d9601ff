/*
 * Turns the filters and numbers a caller gives into queries and deletes on the two booking tables.
 * Each record class has one private query() that builds a CargoQuery; GetSql returns its
 * statement, and the loading method hands the same query to loadQuery, so both follow the same
 * conditions. Deletes go through deleteWhere, which reads the soft-delete column from the table
 * definition and writes the flag instead of removing the row.
 */
#include "client/cargo/BookingNoteRecords.h"

namespace vt::cargo {

using core::SqlStatement;
using core::TableDef;

// ---------------------------------------------------------------- Bus_BookingNote

const TableDef &Bus_BookingNote::Table()
{
    // Built on the first call and shared by every record of the class. It has to stay a single
    // object, because ObjToDb compares the addresses of two definitions to tell whether two
    // records are of the same table.
    static const TableDef def("bus_BookingNote", Columns, core::SoftDelete{"DelFlag", "1"});
    return def;
}

Bus_BookingNote::Bus_BookingNote() : CargoRecord(Table()) {}

bool Bus_BookingNote::DeleteByID(const QString &LoadBillNo) { return deleteWhere({{LoadBillNoCol, LoadBillNo}}); }

// All fifteen parameters are strings, so two swapped arguments still compile and merely filter the
// wrong column. GetSql and Getbus_BookingNote must pass them on in exactly this order.
CargoQuery Bus_BookingNote::query(const QString &LoadBillNo, const QString &ConsignCode, const QString &SOCode,
                                  const QString &BLNo, const QString &Status, const QString &BookingCo,
                                  const QString &PoftLoad, const QString &PortDis, const QString &TranPort,
                                  const QString &BoatCo, const QString &ETDFrom, const QString &ETDTo,
                                  const QString &ETAFrom, const QString &ETATo, const QString &DelFlag) const
{
    CargoQuery q(table());
    // The chain may be reordered freely, since each call adds its condition and its bound value
    // together. With only DelFlag "0" and BookingCo "C01" given, the result is WHERE DelFlag = ?
    // AND BookingCo = ?, bound to "0" and "C01".
    q.equal(DelFlagCol, DelFlag)
        .equal(LoadBillNoCol, LoadBillNo)
        .dateRange(ETDCol, ETDFrom, ETDTo)
        .dateRange(ETACol, ETAFrom, ETATo)
        .equal(BoatCoCol, BoatCo)
        .equal(PortDisCol, PortDis)
        .equal(TranPortCol, TranPort)
        .equal(BookingCoCol, BookingCo)
        .equal(PoftLoadCol, PoftLoad)
        .equal(StatusCol, Status)
        .equal(SOCodeCol, SOCode)
        .equal(BLNoCol, BLNo)
        .equal(ConsignCodeCol, ConsignCode);
    return q;
}

SqlStatement Bus_BookingNote::GetSql(const QString &LoadBillNo, const QString &ConsignCode, const QString &SOCode,
                                     const QString &BLNo, const QString &Status, const QString &BookingCo,
                                     const QString &PoftLoad, const QString &PortDis, const QString &TranPort,
                                     const QString &BoatCo, const QString &ETDFrom, const QString &ETDTo,
                                     const QString &ETAFrom, const QString &ETATo, const QString &DelFlag) const
{
    return query(LoadBillNo, ConsignCode, SOCode, BLNo, Status, BookingCo, PoftLoad, PortDis, TranPort, BoatCo,
                 ETDFrom, ETDTo, ETAFrom, ETATo, DelFlag)
        .statement();
}

bool Bus_BookingNote::Getbus_BookingNote(Collection &coll, const QString &LoadBillNo, const QString &ConsignCode,
                                         const QString &SOCode, const QString &BLNo, const QString &Status,
                                         const QString &BookingCo, const QString &PoftLoad, const QString &PortDis,
                                         const QString &TranPort, const QString &BoatCo, const QString &ETDFrom,
                                         const QString &ETDTo, const QString &ETAFrom, const QString &ETATo)
{
    // The fixed "0" restricts the load to notes not flagged deleted; callers who need the flagged
    // ones have to use GetSql.
    return loadQuery(coll,
                     query(LoadBillNo, ConsignCode, SOCode, BLNo, Status, BookingCo, PoftLoad, PortDis, TranPort,
                           BoatCo, ETDFrom, ETDTo, ETAFrom, ETATo, QStringLiteral("0")));
}

// ---------------------------------------------------------------- bus_BookingNoteDetail

const TableDef &bus_BookingNoteDetail::Table()
{
    static const TableDef def("bus_BookingNoteDetail", Columns, core::SoftDelete{"delFlag", "1"});
    return def;
}

bus_BookingNoteDetail::bus_BookingNoteDetail() : CargoRecord(Table()) {}

bool bus_BookingNoteDetail::DeleteByID(const QString &CodeID, const QString &LoadBillNo)
{
    // CodeID is a number column, so a text such as "12x" is refused with an error before any SQL
    // is sent.
    return deleteWhere({{CodeIDCol, CodeID}, {LoadBillNoCol, LoadBillNo}});
}

CargoQuery bus_BookingNoteDetail::query(const QString &CodeID, const QString &LoadBillNo,
                                        const QString &DelFlag) const
{
    CargoQuery q(table());
    q.equal(CodeIDCol, CodeID).equal(LoadBillNoCol, LoadBillNo).equal(DelFlagCol, DelFlag);
    return q;
}

SqlStatement bus_BookingNoteDetail::GetSql(const QString &CodeID, const QString &LoadBillNo,
                                           const QString &DelFlag) const
{
    return query(CodeID, LoadBillNo, DelFlag).statement();
}

bool bus_BookingNoteDetail::Getbus_BookingNoteDetail(Collection &coll, const QString &CodeID,
                                                     const QString &LoadBillNo, const QString &DelFlag)
{
    return loadQuery(coll, query(CodeID, LoadBillNo, DelFlag));
}

VT_REGISTER_RECORD_TABLE(Bus_BookingNote)
VT_REGISTER_RECORD_TABLE(bus_BookingNoteDetail)

} // namespace vt::cargo
