/*
 * Describes four tables to the record layer and gives each a class whose values are reached by
 * column name. In each class the Column enum, the Columns array and the VT_COLUMN lines list the
 * same fields in the same order, and Table() hands that description to the base constructor. A
 * caller fills a Collection through the class's Get method, which runs the statement GetSql
 * builds, then reads the values through the accessors. SalesCode leads from a report to its lines,
 * and CodeID from a line to its fee links.
 */
#pragma once
// The record classes of sales reports: the header (Bus_SalesReport), its
// receipt-and-payment lines (Bus_SalesReportSF), the link of a fee to a
// line (Bus_ExpenseSalesReport) and numbered exchange rates between two
// currencies (bus_StatAgeRate). Read together, a report's live lines are a
// customer's price list.
#include "client/core/Record.h"

namespace vt::fees {

// One sales report, found by SalesCode. The table's delflag column is not among Columns, so a
// loaded record does not tell whether it was flagged deleted, and DeleteByID writes the flag with
// its own UPDATE.
class Bus_SalesReport : public core::Record {
public:
    // The numbers index Columns, so a new column must go to the same place in both. ColumnCount
    // stays last, where its value equals the number of columns, 42 here.
    enum Column { SalesCodeCol, CodeCol, IN_MODECol, TY_CodeCol, TD_CodeCol, ShipNoCol, ShipNameCol, DoCursterCol, GoDateCol, ComeDateCol, TransportPriceCol, GoPortCol, MidPortCol, ComePortCol, GoTypeCol, ProductNameCol, BoxModeCol, BoxCountCol, PartyCol, PeltHeavinessCol, BBulkCol, HaulNameCol, DatumCol, FleetCol, CCGSCol, WareHouseCol, DDateCol, BgModeCol, BgDateCol, BgSitCol, BgQtCol, THDBZCol, BZCol, SalesCol, FCHECKCol, INVOICECol, FINANGECol, CCHECKCol, CSCol, OperterCol, OperDateCol, YXCol, ColumnCount };
    // GetSql copies these names into its SELECT list, so each must exist in the database table.
    // SalesCode alone is marked as key.
    static constexpr core::ColumnDef Columns[] = {
        {"SalesCode", core::ColumnType::VarChar, 20, 0, false, "业务员代码", "", core::Key},
        {"Code", core::ColumnType::VarChar, 20, 0, false, "货运编号"},
        {"IN_MODE", core::ColumnType::Int, 10, 0, true, "发票类型"},
        {"TY_Code", core::ColumnType::VarChar, 20, 0, true, "托运编号"},
        {"TD_Code", core::ColumnType::VarChar, 20, 0, true, "提单号"},
        {"ShipNo", core::ColumnType::VarChar, 50, 0, true, "船期"},
        {"ShipName", core::ColumnType::VarChar, 20, 0, true, "船名"},
        {"DoCurster", core::ColumnType::VarChar, 20, 0, true, "订仓单位"},
        {"GoDate", core::ColumnType::DateTime, 8, 3, true, "开船日期"},
        {"ComeDate", core::ColumnType::DateTime, 8, 3, true, "到达日期"},
        {"TransportPrice", core::ColumnType::Money, 19, 4, true, "运价确认"},
        {"GoPort", core::ColumnType::VarChar, 20, 0, true, "起点港"},
        {"MidPort", core::ColumnType::VarChar, 20, 0, true, "中点港"},
        {"ComePort", core::ColumnType::VarChar, 20, 0, true, "目的港"},
        {"GoType", core::ColumnType::Int, 10, 0, true, "运输方式"},
        {"ProductName", core::ColumnType::VarChar, 255, 0, true, "产品名称"},
        {"BoxMode", core::ColumnType::VarChar, 20, 0, true, "箱型规格"},
        {"BoxCount", core::ColumnType::Int, 10, 0, true, "箱型数量"},
        {"Party", core::ColumnType::Int, 10, 0, true, "件数"},
        {"PeltHeaviness", core::ColumnType::Float, 53, 0, true, "毛重"},
        {"BBulk", core::ColumnType::Float, 53, 0, true, "净重"},
        {"HaulName", core::ColumnType::VarChar, 20, 0, true, "托运单位"},
        {"Datum", core::ColumnType::VarChar, 255, 0, true, "报关资料"},
        {"Fleet", core::ColumnType::VarChar, 20, 0, true, "车队"},
        {"CCGS", core::ColumnType::VarChar, 50, 0, true, "船公司"},
        {"WareHouse", core::ColumnType::VarChar, 20, 0, true, "仓库"},
        {"DDate", core::ColumnType::DateTime, 8, 3, true, "时间"},
        {"BgMode", core::ColumnType::Int, 10, 0, true, "报关方式"},
        {"BgDate", core::ColumnType::DateTime, 8, 3, true, "报关时间"},
        {"BgSit", core::ColumnType::VarChar, 20, 0, true, "报关行"},
        {"BgQt", core::ColumnType::VarChar, 255, 0, true, "其它"},
        {"THDBZ", core::ColumnType::VarChar, 255, 0, true, "条款备注"},
        {"BZ", core::ColumnType::NText, 16, 0, true, "备注"},
        {"Sales", core::ColumnType::VarChar, 20, 0, false, "业务员"},
        {"FCHECK", core::ColumnType::VarChar, 20, 0, true, "财务审核"},
        {"INVOICE", core::ColumnType::VarChar, 20, 0, true, "发票"},
        {"FINANGE", core::ColumnType::VarChar, 20, 0, true, "财务"},
        {"CCHECK", core::ColumnType::VarChar, 20, 0, true, "操作审核"},
        {"CS", core::ColumnType::VarChar, 20, 0, true, "客服"},
        {"Operter", core::ColumnType::VarChar, 10, 0, true, "操作人"},
        {"OperDate", core::ColumnType::DateTime, 8, 3, true, "操作日期"},
        {"YX", core::ColumnType::Bit, 1, 0, true, "有效"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_SalesReport>;

    Bus_SalesReport();
    static const core::TableDef &Table();

    // Each line gives an accessor named by its second argument over the column in its first, so a
    // mismatched pair would quietly read or write another field.
    VT_COLUMN(SalesCodeCol, SalesCode)
    VT_COLUMN(CodeCol, Code)
    VT_COLUMN(IN_MODECol, IN_MODE)
    VT_COLUMN(TY_CodeCol, TY_Code)
    VT_COLUMN(TD_CodeCol, TD_Code)
    VT_COLUMN(ShipNoCol, ShipNo)
    VT_COLUMN(ShipNameCol, ShipName)
    VT_COLUMN(DoCursterCol, DoCurster)
    VT_COLUMN(GoDateCol, GoDate)
    VT_COLUMN(ComeDateCol, ComeDate)
    VT_COLUMN(TransportPriceCol, TransportPrice)
    VT_COLUMN(GoPortCol, GoPort)
    VT_COLUMN(MidPortCol, MidPort)
    VT_COLUMN(ComePortCol, ComePort)
    VT_COLUMN(GoTypeCol, GoType)
    VT_COLUMN(ProductNameCol, ProductName)
    VT_COLUMN(BoxModeCol, BoxMode)
    VT_COLUMN(BoxCountCol, BoxCount)
    VT_COLUMN(PartyCol, Party)
    VT_COLUMN(PeltHeavinessCol, PeltHeaviness)
    VT_COLUMN(BBulkCol, BBulk)
    VT_COLUMN(HaulNameCol, HaulName)
    VT_COLUMN(DatumCol, Datum)
    VT_COLUMN(FleetCol, Fleet)
    VT_COLUMN(CCGSCol, CCGS)
    VT_COLUMN(WareHouseCol, WareHouse)
    VT_COLUMN(DDateCol, DDate)
    VT_COLUMN(BgModeCol, BgMode)
    VT_COLUMN(BgDateCol, BgDate)
    VT_COLUMN(BgSitCol, BgSit)
    VT_COLUMN(BgQtCol, BgQt)
    VT_COLUMN(THDBZCol, THDBZ)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(SalesCol, Sales)
    VT_COLUMN(FCHECKCol, FCHECK)
    VT_COLUMN(INVOICECol, INVOICE)
    VT_COLUMN(FINANGECol, FINANGE)
    VT_COLUMN(CCHECKCol, CCHECK)
    VT_COLUMN(CSCol, CS)
    VT_COLUMN(OperterCol, Operter)
    VT_COLUMN(OperDateCol, OperDate)
    VT_COLUMN(YXCol, YX)

    // Flags the report deleted; false for an empty code.
    bool DeleteByID(const QString &salesCode);
    // The reports by code and, through their consignment notes, by job.
    core::SqlStatement GetSql(const QString &salesCode, const QString &jobNumber) const;
    // An empty value does not narrow the search; with both empty, all reports are read.
    bool GetBus_SalesReport(Collection &coll, const QString &salesCode, const QString &jobNumber);
};

// One receipt or payment line. CodeID numbers the line and SalesCode names the report it belongs
// to. DeleteByID updates this table only: fee links that carry the line's CodeID are not touched
// and need their own delete.
class Bus_SalesReportSF : public core::Record {
public:
    // Same order as Columns here too: PayTypeCol is 10 and Columns[10] is PayType.
    enum Column { CodeIDCol, SalesCodeCol, UNITIDCol, XMCodeCol, PieceCol, ScountCol, sMoneryCol, sMonerTYPECol, PayDateCol, BZCol, PayTypeCol, YXCol, ColumnCount };
    // Piece and sMonery are money columns while Scount is a float. No method of this class works
    // out the amount from price and quantity, so code that changes either has to set sMonery
    // itself if the amount is to follow.
    static constexpr core::ColumnDef Columns[] = {
        {"CodeID", core::ColumnType::BigInt, 19, 0, false, "序号", "", core::Key},
        {"SalesCode", core::ColumnType::VarChar, 20, 0, false, "销售主表"},
        {"UNITID", core::ColumnType::VarChar, 20, 0, true, "交易单位"},
        {"XMCode", core::ColumnType::VarChar, 20, 0, true, "收付项目"},
        {"Piece", core::ColumnType::Money, 19, 4, true, "单价"},
        {"Scount", core::ColumnType::Float, 53, 0, true, "数量"},
        {"sMonery", core::ColumnType::Money, 19, 4, true, "交易金额"},
        {"sMonerTYPE", core::ColumnType::VarChar, 20, 0, true, "帐户类型ID"},
        {"PayDate", core::ColumnType::DateTime, 8, 3, true, "收付日期"},
        {"BZ", core::ColumnType::VarChar, 255, 0, true, "备注"},
        {"PayType", core::ColumnType::Int, 10, 0, true, "收付类型"},
        {"YX", core::ColumnType::Bit, 1, 0, true, "有效"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_SalesReportSF>;

    Bus_SalesReportSF();
    static const core::TableDef &Table();

    VT_COLUMN(CodeIDCol, CodeID)
    VT_COLUMN(SalesCodeCol, SalesCode)
    VT_COLUMN(UNITIDCol, UNITID)
    VT_COLUMN(XMCodeCol, XMCode)
    VT_COLUMN(PieceCol, Piece)
    VT_COLUMN(ScountCol, Scount)
    VT_COLUMN(sMoneryCol, sMonery)
    VT_COLUMN(sMonerTYPECol, sMonerTYPE)
    VT_COLUMN(PayDateCol, PayDate)
    VT_COLUMN(BZCol, BZ)
    VT_COLUMN(PayTypeCol, PayType)
    VT_COLUMN(YXCol, YX)

    // Flags the line deleted; false for an empty number.
    bool DeleteByID(const QString &codeId);
    // All three values come as text, even for the number columns CodeID and PayType.
    core::SqlStatement GetSql(const QString &codeId, const QString &salesCode, const QString &payType) const;
    // Clears the last error before reading, so an error found afterwards belongs to this call.
    bool GetBus_SalesReportSF(Collection &coll, const QString &codeId, const QString &salesCode,
                              const QString &payType);
};

// Ties one fee to one report line. ExpenseID and CodeID form the key together, so one fee can be
// tied to several lines and one line to several fees. Unlike reports and their lines, the class
// carries its delete flag as a column, so a loaded link shows whether it is live.
class Bus_ExpenseSalesReport : public core::Record {
public:
    // The two key columns come first, in the order in which DeleteByID and linkKey take their
    // values.
    enum Column { ExpenseIDCol, CodeIDCol, SaleMstCodeIDCol, SaleMstCodeCol, DelFlagCol, ColumnCount };
    // SaleMstCode is a VarChar of 20 like a report's SalesCode, whereas SaleMstCodeID is a BigInt.
    // They are separate fields, and no method here fills one from the other.
    static constexpr core::ColumnDef Columns[] = {
        {"ExpenseID", core::ColumnType::VarChar, 50, 0, false, "费用单号", "", core::Key},
        {"CodeID", core::ColumnType::BigInt, 19, 0, false, "销售报表子表编号", "", core::Key},
        {"SaleMstCodeID", core::ColumnType::BigInt, 19, 0, true, "销售报表主表编号"},
        {"SaleMstCode", core::ColumnType::VarChar, 20, 0, true, "销售报表主表编号(委托单用)"},
        {"DelFlag", core::ColumnType::SmallInt, 5, 0, false, "删除标志"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_ExpenseSalesReport>;

    Bus_ExpenseSalesReport();
    static const core::TableDef &Table();

    VT_COLUMN(ExpenseIDCol, ExpenseID)
    VT_COLUMN(CodeIDCol, CodeID)
    VT_COLUMN(SaleMstCodeIDCol, SaleMstCodeID)
    VT_COLUMN(SaleMstCodeCol, SaleMstCode)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Flags deleted the links that match every non-empty value; false with
    // both empty.
    bool DeleteByID(const QString &expenseId, const QString &codeId);
    // Puts no condition on DelFlag, so a caller that wants live links only must pass over those
    // whose DelFlag() is 1.
    core::SqlStatement GetSql(const QString &expenseId, const QString &codeId) const;
    // Deleted links too; keyed by fee and line apart, so that fee E1 with
    // line 23 and fee E12 with line 3 are two links.
    bool GetBus_ExpenseSalesReport(Collection &coll, const QString &expenseId, const QString &codeId);
    // Static, so a caller can form the key from the two numbers without holding a link. Looking up
    // a link in a collection filled by GetBus_ExpenseSalesReport needs exactly this key, fee first
    // and line second.
    static QString linkKey(const QString &expenseId, const QString &codeId);
};

// A numbered rate from the currency YCur to the currency SCur. The key is ERID alone, so nothing
// in this definition keeps two rows from naming the same pair of currencies.
class bus_StatAgeRate : public core::Record {
public:
    // ObjToDb indexes Columns with NormCol and RateofExchangeCol to name the empty field; out of
    // step with the array, it would show the wrong caption.
    enum Column { ERIDCol, YCurCol, SCurCol, NormCol, RateofExchangeCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ERID", core::ColumnType::Numeric, 18, 0, false, "汇率编号", "", core::Key},
        {"YCur", core::ColumnType::VarChar, 10, 0, false, "源币种"},
        {"SCur", core::ColumnType::VarChar, 10, 0, false, "宿币种"},
        {"Norm", core::ColumnType::Money, 19, 4, false, "基准"},
        {"RateofExchange", core::ColumnType::Money, 19, 4, false, "兑换率"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_StatAgeRate>;

    bus_StatAgeRate();
    static const core::TableDef &Table();

    VT_COLUMN(ERIDCol, ERID)
    VT_COLUMN(YCurCol, YCur)
    VT_COLUMN(SCurCol, SCur)
    VT_COLUMN(NormCol, Norm)
    VT_COLUMN(RateofExchangeCol, RateofExchange)

    // Removes the rate; false for an empty number.
    bool DeleteByID(const QString &erid);
    // Selects by number only. To find the rate for a pair of currencies, a caller has to go
    // through loaded rates and compare YCur and SCur.
    core::SqlStatement GetSql(const QString &erid) const;
    bool Getbus_StatAgeRate(Collection &coll, const QString &erid);
    // A rate needs its base and its rate: an empty one is refused before
    // anything is written.
    using Record::ObjToDb;
    // Checks and writes the values of obj, not those of the object it is called on. It is an
    // overload chosen by the argument's declared type: a rate passed as a plain core::Record goes
    // to the base version and skips the check.
    bool ObjToDb(bus_StatAgeRate &obj);
};

} // namespace vt::fees
