/*
 * Describes two tables as record classes. In each class an enum gives every column a position and
 * an array defines the column at that position; accessors, filters and deletes all name columns by
 * position. The inherited ObjToDb saves a record by counting the rows that have its key, then
 * updating or inserting. Loads and deletes build their conditions from the filters that are not
 * blank. The two classes share no object: a line belongs to a note only through the LoadBillNo
 * text it holds.
 */
#pragma once
// Booking notes (bus_BookingNote) and their container and cargo lines
// (bus_BookingNoteDetail). Both delete by flagging a row deleted (DelFlag 1);
// deleting a note leaves its lines as they are. A note's number comes from
// the caller; a line's number is drawn by the server at the insert.
#include "client/cargo/CargoRecord.h"

namespace vt::cargo {

// The key is LoadBillNo alone, and it is plain text without the Identity flag, so it must be
// filled in before the first save. Saving a note whose number is already in the table updates that
// row, even when the row is flagged deleted, because the lookup compares nothing but the key.
class Bus_BookingNote : public CargoRecord {
public:
    // Each value is an index into Columns below, counted from 0: LoadBillNoCol is 0, DelFlagCol is
    // 65 and ColumnCount is therefore 66. The pairing goes by position, not by spelling, so
    // ShipperCol reaches the column named SHipper and UNnoCol the one named Unno. Inserting a
    // value in the middle shifts all later ones and needs an entry at the same place in the array.
    enum Column {
        LoadBillNoCol, BookingNoteDateCol, BookingNoteReqCol, ConsignCodeCol, OrderCoCol, StoretypeCol, BookingCoCol,
        BoatCoCol, SOCodeCol, ClosingDateCol, BLNoCol, DCRemarkCol, HZRemarkCol, RemarkCol, StatusCol, TdNumberCol,
        ShipperCol, ConSingCol, NotifyPartyCol, ETDCol, ETACol, PreCarriageCol, PlaReceiptCol, BootNameCol, OceaVoyNoCol,
        PoftLoadCol, PoftLoadAreaCol, TranPortCol, PortDisCol, PlaDeliveryCol, FreightCol, RevenueTonsCol, RateCol,
        PerCol, PrepaidCol, CollectCol, ExRateCol, PrePayAddrCol, PayAddrCol, SignAddrCol, HEIGHTCol, WIDTHCol,
        LengthCol, TotalPrepaidCol, TramsItemCol, SerDeliCol, OrdinaryCol, ReeferCol, DangerousCol, AutoCol, LiquidCol,
        LiveAnimalCol, WheBulkCol, ReeferTempFCol, ClassCol, ProPertyCol, ImDGCodePageCol, UNnoCol, LoadDateCol,
        EnablDateCol, MoenyCol, MakeBiLLdateCol, ReeferTempCCol, TranBoatCol, BatchCol, DelFlagCol,
        ColumnCount
    };
    // The first field is the column name that goes into the SQL text, and the type decides how a
    // filter is treated: date columns get their text normalised, number columns refuse text that
    // is not numeric, and others take the filter as given. Captions are shown to the user, as they
    // start the message for a filter of the wrong type. LoadDate, EnablDate and MakeBiLLdate are
    // VarChar, so they hold free text and are neither checked nor reformatted as dates.
    static constexpr core::ColumnDef Columns[] = {
        {"LoadBillNo",      core::ColumnType::VarChar,        15, 0, false, "订舱操作流水号号", "", core::Key},
        {"BookingNoteDate", core::ColumnType::DateTime,        8, 3, true,  "订仓时间"},
        {"BookingNoteReq",  core::ColumnType::VarChar,        50, 0, false, "订舱要求"},
        {"ConsignCode",     core::ColumnType::VarChar,        30, 0, false, "委托单号"},
        {"OrderCo",         core::ColumnType::VarChar,        20, 0, false, "委托单位"},
        {"Storetype",       core::ColumnType::VarChar,        20, 0, false, "运输条款"},
        {"BookingCo",       core::ColumnType::VarChar,        20, 0, false, "订仓代理"},
        {"BoatCo",          core::ColumnType::VarChar,        20, 0, false, "船公司"},
        {"SOCode",          core::ColumnType::VarChar,        50, 0, false, "订舱编号"},
        {"ClosingDate",     core::ColumnType::SmallDateTime,   4, 0, true,  "截止日期"},
        {"BLNo",            core::ColumnType::VarChar,        30, 0, false, "提单号"},
        {"DCRemark",        core::ColumnType::NVarChar,      200, 0, false, "订舱附加说明"},
        {"HZRemark",        core::ColumnType::NVarChar,      200, 0, false, "回执附加说明"},
        {"Remark",          core::ColumnType::NVarChar,      200, 0, false, "附加说明"},
        {"Status",          core::ColumnType::NVarChar,       60, 0, false, "订仓状态"},
        {"TdNumber",        core::ColumnType::VarChar,        50, 0, true,  "提单份数"},
        {"SHipper",         core::ColumnType::VarChar,        15, 0, true,  "发货人"},
        {"ConSing",         core::ColumnType::VarChar,        30, 0, true,  "收货人"},
        {"NotifyParty",     core::ColumnType::VarChar,        30, 0, true,  "通知人"},
        {"ETD",             core::ColumnType::DateTime,        8, 3, true,  "开航日"},
        {"ETA",             core::ColumnType::DateTime,        8, 3, true,  "抵达日"},
        {"PreCarriage",     core::ColumnType::VarChar,        30, 0, true,  "前程运输"},
        {"PlaReceipt",      core::ColumnType::VarChar,        30, 0, true,  "收货地点"},
        {"BootName",        core::ColumnType::VarChar,        30, 0, true,  "船名"},
        {"OceaVoyNo",       core::ColumnType::VarChar,        30, 0, true,  "舱次"},
        {"PoftLoad",        core::ColumnType::VarChar,        30, 0, true,  "装货港"},
        {"PoftLoadArea",    core::ColumnType::VarChar,        30, 0, true,  "装货港区"},
        {"TranPort",        core::ColumnType::VarChar,        12, 0, false, "中转港"},
        {"PortDis",         core::ColumnType::VarChar,        30, 0, true,  "卸货港/目的港"},
        {"PlaDelivery",     core::ColumnType::VarChar,        30, 0, true,  "交货地点"},
        {"Freight",         core::ColumnType::VarChar,        50, 0, true,  "运费"},
        {"RevenueTons",     core::ColumnType::Decimal,        18, 4, true,  "运    量"},
        {"Rate",            core::ColumnType::Decimal,        19, 4, true,  "运费率"},
        {"Per",             core::ColumnType::VarChar,        30, 0, true,  "单位"},
        {"Prepaid",         core::ColumnType::Decimal,        19, 4, true,  "预付运费"},
        {"Collect",         core::ColumnType::Decimal,        19, 4, true,  "到付运费"},
        {"ExRate",          core::ColumnType::Decimal,        18, 8, true,  "兑换率"},
        {"PrePayAddr",      core::ColumnType::VarChar,        30, 0, true,  "预付地点"},
        {"PayAddr",         core::ColumnType::VarChar,        30, 0, true,  "到付地点"},
        {"SignAddr",        core::ColumnType::VarChar,        30, 0, true,  "签发地点"},
        {"Height",          core::ColumnType::Decimal,        18, 4, true,  "高"},
        {"Width",           core::ColumnType::Decimal,        18, 4, true,  "宽"},
        {"Length",          core::ColumnType::Decimal,        18, 4, true,  "长"},
        {"TotalPrepaid",    core::ColumnType::Money,          19, 4, true,  "预付总额"},
        {"TramsItem",       core::ColumnType::VarChar,        50, 0, true,  "运输条款"},
        {"SerDeli",         core::ColumnType::VarChar,        30, 0, true,  "交货方式"},
        {"Ordinary",        core::ColumnType::SmallInt,        5, 0, true,  "普通"},
        {"Reefer",          core::ColumnType::SmallInt,        5, 0, true,  "冷藏"},
        {"Dangerous",       core::ColumnType::SmallInt,        5, 0, true,  "危险品"},
        {"Auto",            core::ColumnType::SmallInt,        5, 0, true,  "裸装车"},
        {"Liquid",          core::ColumnType::SmallInt,        5, 0, true,  "液体"},
        {"LiveAnimal",      core::ColumnType::SmallInt,        5, 0, true,  "活动物"},
        {"WheBulk",         core::ColumnType::SmallInt,        5, 0, true,  "散货"},
        {"ReeferTempF",     core::ColumnType::Decimal,        18, 4, true,  "冷藏温"},
        {"Class",           core::ColumnType::VarChar,        30, 0, true,  "危险品类别"},
        {"ProPerty",        core::ColumnType::VarChar,        30, 0, true,  "货物性质"},
        {"ImDGCodePage",    core::ColumnType::VarChar,        30, 0, true,  "危规页码"},
        {"Unno",            core::ColumnType::VarChar,        30, 0, true,  "联合国编号"},
        {"LoadDate",        core::ColumnType::VarChar,        30, 0, true,  "装期"},
        {"EnablDate",       core::ColumnType::VarChar,        30, 0, true,  "效期"},
        {"Moeny",           core::ColumnType::Decimal,        19, 4, true,  "金额："},
        {"MakeBiLLdate",    core::ColumnType::VarChar,        30, 0, true,  "制单日期"},
        {"ReeferTempC",     core::ColumnType::Decimal,        18, 4, true,  "冷藏温度"},
        {"TranBoat",        core::ColumnType::SmallInt,        5, 0, true,  "转船"},
        {"Batch",           core::ColumnType::SmallInt,        5, 0, true,  "分批"},
        {"DelFlag",         core::ColumnType::SmallInt,        5, 0, false, "删除标志"},
    };
    // Equal lengths do not prove equal order: two swapped entries still leave 66 on both sides,
    // yet every filter and accessor for them would reach the other column. Compare the order by
    // eye after a change.
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_BookingNote>;

    // Passes Table() to the base class, whose methods then work from that definition alone.
    Bus_BookingNote();
    // Returns the same object on every call. The base class relies on that when it checks that a
    // record handed to ObjToDb is of its own table.
    static const core::TableDef &Table();

    // One accessor line for each enum value, in the same order. The decimal form is used for
    // exactly the columns typed Decimal or Money, such as ExRate and TotalPrepaid; small integers
    // and dates use the plain form. When a column's type changes in the array, its line here has
    // to be changed to match.
    VT_COLUMN(LoadBillNoCol, LoadBillNo)
    VT_COLUMN(BookingNoteDateCol, BookingNoteDate)
    VT_COLUMN(BookingNoteReqCol, BookingNoteReq)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(OrderCoCol, OrderCo)
    VT_COLUMN(StoretypeCol, Storetype)
    VT_COLUMN(BookingCoCol, BookingCo)
    VT_COLUMN(BoatCoCol, BoatCo)
    VT_COLUMN(SOCodeCol, SOCode)
    VT_COLUMN(ClosingDateCol, ClosingDate)
    VT_COLUMN(BLNoCol, BLNo)
    VT_COLUMN(DCRemarkCol, DCRemark)
    VT_COLUMN(HZRemarkCol, HZRemark)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(StatusCol, Status)
    VT_COLUMN(TdNumberCol, TdNumber)
    VT_COLUMN(ShipperCol, Shipper)
    VT_COLUMN(ConSingCol, ConSing)
    VT_COLUMN(NotifyPartyCol, NotifyParty)
    VT_COLUMN(ETDCol, ETD)
    VT_COLUMN(ETACol, ETA)
    VT_COLUMN(PreCarriageCol, PreCarriage)
    VT_COLUMN(PlaReceiptCol, PlaReceipt)
    VT_COLUMN(BootNameCol, BootName)
    VT_COLUMN(OceaVoyNoCol, OceaVoyNo)
    VT_COLUMN(PoftLoadCol, PoftLoad)
    VT_COLUMN(PoftLoadAreaCol, PoftLoadArea)
    VT_COLUMN(TranPortCol, TranPort)
    VT_COLUMN(PortDisCol, PortDis)
    VT_COLUMN(PlaDeliveryCol, PlaDelivery)
    VT_COLUMN(FreightCol, Freight)
    VT_DECIMAL_COLUMN(RevenueTonsCol, RevenueTons)
    VT_DECIMAL_COLUMN(RateCol, Rate)
    VT_COLUMN(PerCol, Per)
    VT_DECIMAL_COLUMN(PrepaidCol, Prepaid)
    VT_DECIMAL_COLUMN(CollectCol, Collect)
    VT_DECIMAL_COLUMN(ExRateCol, ExRate)
    VT_COLUMN(PrePayAddrCol, PrePayAddr)
    VT_COLUMN(PayAddrCol, PayAddr)
    VT_COLUMN(SignAddrCol, SignAddr)
    VT_DECIMAL_COLUMN(HEIGHTCol, HEIGHT)
    VT_DECIMAL_COLUMN(WIDTHCol, WIDTH)
    VT_DECIMAL_COLUMN(LengthCol, Length)
    VT_DECIMAL_COLUMN(TotalPrepaidCol, TotalPrepaid)
    VT_COLUMN(TramsItemCol, TramsItem)
    VT_COLUMN(SerDeliCol, SerDeli)
    VT_COLUMN(OrdinaryCol, Ordinary)
    VT_COLUMN(ReeferCol, Reefer)
    VT_COLUMN(DangerousCol, Dangerous)
    VT_COLUMN(AutoCol, Auto)
    VT_COLUMN(LiquidCol, Liquid)
    VT_COLUMN(LiveAnimalCol, LiveAnimal)
    VT_COLUMN(WheBulkCol, WheBulk)
    VT_DECIMAL_COLUMN(ReeferTempFCol, ReeferTempF)
    VT_COLUMN(ClassCol, Class)
    VT_COLUMN(ProPertyCol, ProPerty)
    VT_COLUMN(ImDGCodePageCol, ImDGCodePage)
    VT_COLUMN(UNnoCol, UNno)
    VT_COLUMN(LoadDateCol, LoadDate)
    VT_COLUMN(EnablDateCol, EnablDate)
    VT_DECIMAL_COLUMN(MoenyCol, Moeny)
    VT_COLUMN(MakeBiLLdateCol, MakeBiLLdate)
    VT_DECIMAL_COLUMN(ReeferTempCCol, ReeferTempC)
    VT_COLUMN(TranBoatCol, TranBoat)
    VT_COLUMN(BatchCol, Batch)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Flags the note deleted; its lines stay. An empty number runs nothing:
    // false.
    bool DeleteByID(const QString &LoadBillNo);
    // Every filter that is not blank is an equality (bound as given); each
    // date range counts only when both its bounds are dates. An empty
    // DelFlag filter lists deleted notes too.
    core::SqlStatement GetSql(const QString &LoadBillNo = {}, const QString &ConsignCode = {},
                              const QString &SOCode = {}, const QString &BLNo = {}, const QString &Status = {},
                              const QString &BookingCo = {}, const QString &PoftLoad = {},
                              const QString &PortDis = {}, const QString &TranPort = {}, const QString &BoatCo = {},
                              const QString &ETDFrom = {}, const QString &ETDTo = {}, const QString &ETAFrom = {},
                              const QString &ETATo = {}, const QString &DelFlag = {}) const;
    // The live notes that match, keyed by LoadBillNo.
    bool Getbus_BookingNote(Collection &coll, const QString &LoadBillNo = {}, const QString &ConsignCode = {},
                            const QString &SOCode = {}, const QString &BLNo = {}, const QString &Status = {},
                            const QString &BookingCo = {}, const QString &PoftLoad = {},
                            const QString &PortDis = {}, const QString &TranPort = {}, const QString &BoatCo = {},
                            const QString &ETDFrom = {}, const QString &ETDTo = {}, const QString &ETAFrom = {},
                            const QString &ETATo = {});

private:
    // The single place where note filters become conditions. A new filter has to be added here and
    // to both public methods above, in the same argument position. DelFlag has no default here, so
    // each caller must decide between live notes, deleted notes and both.
    CargoQuery query(const QString &LoadBillNo, const QString &ConsignCode, const QString &SOCode,
                     const QString &BLNo, const QString &Status, const QString &BookingCo, const QString &PoftLoad,
                     const QString &PortDis, const QString &TranPort, const QString &BoatCo,
                     const QString &ETDFrom, const QString &ETDTo, const QString &ETAFrom, const QString &ETATo,
                     const QString &DelFlag) const;
};

// One line of a booking note. A new line (empty CodeID) is inserted by every
// save; the number the server draws is not read back.
class bus_BookingNoteDetail : public CargoRecord {
public:
    // Indexes the array below by position, from CodeIDCol at 0 to DelFlagCol at 16, which makes
    // ColumnCount 17. These values are separate from those of the note class: LoadBillNoCol is 3
    // here and 0 there, so a position must never be carried from one record to the other.
    enum Column {
        CodeIDCol, WeightUnitCol, SizeUnitCol, LoadBillNoCol, ConsignCodeCol, ContainerNoCol, SealNoCol, CargoDescCol,
        CargoNameCol, SignNoCol, PackNumCol, PackTypeCol, GWeightCol, MWeightCol, SizeCol, CargoPropCol, DelFlagCol,
        ColumnCount
    };
    // CodeID is the only key column, so a save finds its row by that number and treats LoadBillNo
    // as ordinary data; changing LoadBillNo on a stored line moves the line to another note.
    // LoadBillNo has length 15 in both tables and the two must grow together, or a line could not
    // hold the number of its note. The flag column is spelled delFlag here, and the soft-delete
    // setting in Table() uses the same spelling.
    static constexpr core::ColumnDef Columns[] = {
        {"CodeID",      core::ColumnType::BigInt,         19, 0, false, "主键", "", core::Key | core::Identity},
        {"WeightUnit",  core::ColumnType::VarChar,        30, 0, true,  "主键"},
        {"SizeUnit",    core::ColumnType::VarChar,        30, 0, true,  "主键"},
        {"LoadBillNo",  core::ColumnType::VarChar,        15, 0, false, "订舱单号"},
        {"ConsignCode", core::ColumnType::VarChar,        30, 0, false, "委托单号"},
        {"ContainerNo", core::ColumnType::VarChar,        30, 0, false, "集装箱号"},
        {"SealNo",      core::ColumnType::VarChar,        30, 0, false, "封志号"},
        {"CargoDesc",   core::ColumnType::VarChar,        50, 0, false, "货物描述"},
        {"CargoName",   core::ColumnType::VarChar,        30, 0, true,  "中文品名"},
        {"SignNo",      core::ColumnType::VarChar,        30, 0, true,  "标记号码"},
        {"PackNum",     core::ColumnType::Decimal,        18, 0, true,  "包装件数"},
        {"PackType",    core::ColumnType::VarChar,        20, 0, true,  "包装类型"},
        {"GWeight",     core::ColumnType::Decimal,        18, 4, true,  "净重"},
        {"MWeight",     core::ColumnType::Decimal,        18, 4, true,  "毛重"},
        {"Size",        core::ColumnType::Decimal,        18, 4, true,  "体积"},
        {"CargoProp",   core::ColumnType::VarChar,        20, 0, true,  "货物属性"},
        {"delFlag",     core::ColumnType::SmallInt,        5, 0, false, "删除标志"},
    };
    // As with the notes, a matching count of 17 says nothing about the order of the entries.
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<bus_BookingNoteDetail>;

    // Ties the record to the line table, which also fixes CodeID as the key that saves look up.
    bus_BookingNoteDetail();
    // One shared definition for all lines, distinct from that of the notes, so ObjToDb on a line
    // refuses a note.
    static const core::TableDef &Table();

    // The plain and decimal forms follow the array's types: PackNum, GWeight, MWeight and Size are
    // Decimal and take the decimal form. CodeID is a BigInt but uses the plain form, and it stays
    // empty on a line that has not been stored yet.
    VT_COLUMN(CodeIDCol, CodeID)
    VT_COLUMN(WeightUnitCol, WeightUnit)
    VT_COLUMN(SizeUnitCol, SizeUnit)
    VT_COLUMN(LoadBillNoCol, LoadBillNo)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(ContainerNoCol, ContainerNo)
    VT_COLUMN(SealNoCol, SealNo)
    VT_COLUMN(CargoDescCol, CargoDesc)
    VT_COLUMN(CargoNameCol, CargoName)
    VT_COLUMN(SignNoCol, SignNo)
    VT_DECIMAL_COLUMN(PackNumCol, PackNum)
    VT_COLUMN(PackTypeCol, PackType)
    VT_DECIMAL_COLUMN(GWeightCol, GWeight)
    VT_DECIMAL_COLUMN(MWeightCol, MWeight)
    VT_DECIMAL_COLUMN(SizeCol, Size)
    VT_COLUMN(CargoPropCol, CargoProp)
    VT_COLUMN(DelFlagCol, DelFlag)

    // Flags deleted the lines that match every given number: one line, every
    // line of a note, or the line only when it belongs to that note. With
    // both numbers empty runs nothing: false.
    bool DeleteByID(const QString &CodeID, const QString &LoadBillNo = {});
    // Filters left blank add no condition, so a call without arguments selects every line of every
    // note, flagged ones included. With LoadBillNo "BN7" and DelFlag "0" the statement ends in
    // WHERE LoadBillNo = ? AND DelFlag = ?, and the params hold "BN7" and "0" in that order.
    core::SqlStatement GetSql(const QString &CodeID = {}, const QString &LoadBillNo = {},
                              const QString &DelFlag = {}) const;
    // Keyed by CodeID. No deleted flag is forced: pass "0" for live lines.
    bool Getbus_BookingNoteDetail(Collection &coll, const QString &CodeID = {}, const QString &LoadBillNo = {},
                                  const QString &DelFlag = {});

private:
    // Shared by GetSql and Getbus_BookingNoteDetail, so the statement and the loaded rows cannot
    // drift apart. A CodeID that is not numeric leaves an error in the returned query, and
    // openQuery then refuses to run it.
    CargoQuery query(const QString &CodeID, const QString &LoadBillNo, const QString &DelFlag) const;
};

} // namespace vt::cargo
