#pragma once
// The warehouse flow of LCL cargo, each step a header with its lines:
// stuffing notice (Bus_BoxingInf), warehouse receipt (Bus_Instock),
// stuffing record (Bus_BoxingUp) and warehouse release (Bus_OutStock).
// Later steps name earlier ones by number only. Every table here deletes its
// rows; deleting a header leaves its lines, which go with the lines'
// DeleteByID given the header's number alone. A header's number comes from
// the caller.
//
// The notice, receipt and stuffing-record headers carry a status that an
// insert always writes as 0 whatever the object holds;
// a later save of the existing row writes the object's status.
#include "client/cargo/CargoRecord.h"

#include <optional>

class QComboBox;

namespace vt::cargo {

// What every cargo line of a warehouse step shares: its key is (the step's
// number, Consigncode, CargoID), the step's number in the first column.
template <class T>
class WarehouseLine : public CargoRecord {
public:
    // Removes the lines that match every given key part; with every part
    // empty runs nothing: false.
    bool DeleteByID(const QString &number, const QString &ConsignCode = {}, const QString &CargoID = {})
    {
        return deleteWhere({{0, number}, {T::ConsignCodeCol, ConsignCode}, {T::CargoIDCol, CargoID}});
    }
    core::SqlStatement GetSql(const QString &number = {}, const QString &ConsignCode = {},
                              const QString &CargoID = {}) const
    {
        return keyQuery(number, ConsignCode, CargoID).statement();
    }

protected:
    WarehouseLine() : CargoRecord(T::Table()) {}
    // Keyed by the tuple of the key parts.
    bool loadLines(core::RecordCollection<T> &coll, const QString &number, const QString &ConsignCode,
                   const QString &CargoID)
    {
        return loadQueryByKeyParts(coll, keyQuery(number, ConsignCode, CargoID));
    }

private:
    CargoQuery keyQuery(const QString &number, const QString &ConsignCode, const QString &CargoID) const
    {
        CargoQuery q(table());
        q.equal(0, number).equal(T::ConsignCodeCol, ConsignCode).equal(T::CargoIDCol, CargoID);
        return q;
    }
};

// Stuffing notice: the cargo of a job to be stuffed, with its totals.
class Bus_BoxingInf : public CargoRecord {
public:
    enum Column {
        BoxingInfCodeCol, BillCodeCol, OrderCoCol, ConsignCodeCol, CargoCoCol, ConstractorCol, InfoDateCol, ETDCol,
        BootNameCol, OceaVoyNoCol, PoftLoadAreaCol, ClosingDateCol, ETACol, PoftLoadCol, PortDisCol, TranPortCol,
        BoxingRequireCol, SumNumCol, SumWeightCol, SumsizeCol, StatusCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BoxingInfCode", core::ColumnType::VarChar,        12, 0, false, "通知单号码", "", core::Key},
        {"BillCode",      core::ColumnType::VarChar,        15, 0, true,  "提单号"},
        {"OrderCo",       core::ColumnType::VarChar,        15, 0, true,  "订舱单位"},
        {"Consigncode",   core::ColumnType::VarChar,        12, 0, true,  "委托单号"},
        {"CargoCo",       core::ColumnType::VarChar,        15, 0, true,  "货贷ID"},
        {"Constractor",   core::ColumnType::VarChar,        15, 0, true,  "联系人"},
        {"InfoDate",      core::ColumnType::DateTime,        8, 3, true,  "发生日期"},
        {"ETD",           core::ColumnType::DateTime,        8, 3, true,  "开航日期"},
        {"BootName",      core::ColumnType::VarChar,        30, 0, true,  "船名"},
        {"OceaVoyNo",     core::ColumnType::VarChar,        30, 0, true,  "航次"},
        {"PoftLoadArea",  core::ColumnType::VarChar,        30, 0, true,  "装船港区"},
        {"ClosingDate",   core::ColumnType::DateTime,        8, 3, true,  "截关日期"},
        {"ETA",           core::ColumnType::DateTime,        8, 3, true,  "抵达日"},
        {"PoftLoad",      core::ColumnType::VarChar,        30, 0, true,  "装货港"},
        {"PortDis",       core::ColumnType::VarChar,        30, 0, true,  "卸货港"},
        {"TranPort",      core::ColumnType::VarChar,        30, 0, true,  "中转港"},
        {"BoxingRequire", core::ColumnType::VarChar,       100, 0, true,  "装箱要求"},
        {"SumNum",        core::ColumnType::BigInt,         19, 0, true,  "总件数"},
        {"SumWeight",     core::ColumnType::Decimal,        18, 4, true,  "总重量"},
        {"Sumsize",       core::ColumnType::VarChar,        20, 0, true,  "总体积"},
        {"status",        core::ColumnType::SmallInt,        5, 0, false, "状态0-未入库1-已入库"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_BoxingInf>;

    Bus_BoxingInf();
    static const core::TableDef &Table();

    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)
    VT_COLUMN(BillCodeCol, BillCode)
    VT_COLUMN(OrderCoCol, OrderCo)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(CargoCoCol, CargoCo)
    VT_COLUMN(ConstractorCol, Constractor)
    VT_COLUMN(InfoDateCol, InfoDate)
    VT_COLUMN(ETDCol, ETD)
    VT_COLUMN(BootNameCol, BootName)
    VT_COLUMN(OceaVoyNoCol, OceaVoyNo)
    VT_COLUMN(PoftLoadAreaCol, PoftLoadArea)
    VT_COLUMN(ClosingDateCol, ClosingDate)
    VT_COLUMN(ETACol, ETA)
    VT_COLUMN(PoftLoadCol, PoftLoad)
    VT_COLUMN(PortDisCol, PortDis)
    VT_COLUMN(TranPortCol, TranPort)
    VT_COLUMN(BoxingRequireCol, BoxingRequire)
    VT_COLUMN(SumNumCol, SumNum)
    VT_DECIMAL_COLUMN(SumWeightCol, SumWeight)
    VT_COLUMN(SumsizeCol, Sumsize)
    VT_COLUMN(StatusCol, Status)

    // Removes the notice; its lines stay. An empty number runs nothing: false.
    bool DeleteByID(const QString &BoxingInfCode);
    // One equality per filter that is not blank, bound as given.
    core::SqlStatement GetSql(const QString &BoxingInfCode = {}, const QString &BillCode = {},
                              const QString &OrderCo = {}, const QString &ConsignCode = {},
                              const QString &CargoCo = {}, const QString &Constractor = {},
                              const QString &InfoDate = {}, const QString &ETD = {}, const QString &BootName = {},
                              const QString &OceaVoyNo = {}, const QString &PoftLoadArea = {},
                              const QString &ClosingDate = {}, const QString &ETA = {}, const QString &PoftLoad = {},
                              const QString &PortDis = {}, const QString &TranPort = {},
                              const QString &Status = {}) const;
    // Keyed by BoxingInfCode.
    bool GetBus_BoxingInf(Collection &coll, const QString &BoxingInfCode = {}, const QString &BillCode = {},
                          const QString &OrderCo = {}, const QString &ConsignCode = {}, const QString &CargoCo = {},
                          const QString &Constractor = {}, const QString &InfoDate = {}, const QString &ETD = {},
                          const QString &BootName = {}, const QString &OceaVoyNo = {},
                          const QString &PoftLoadArea = {}, const QString &ClosingDate = {},
                          const QString &ETA = {}, const QString &PoftLoad = {}, const QString &PortDis = {},
                          const QString &TranPort = {}, const QString &Status = {});
    // Sets the notice's status from the warehouse receipts that name it
    // (1 taken in, 0 not yet), in the caller's transaction if one is open.
    bool UpdateStatus(const QString &BoxingInfCode);

private:
    CargoQuery query(const QStringList &filters) const;
};

// One cargo item of a stuffing notice.
class Bus_BoxingInfDetail : public WarehouseLine<Bus_BoxingInfDetail> {
public:
    enum Column {
        BoxingInfCodeCol, ConsignCodeCol, MTitleCol, CargoIDCol, CargoNameCol, NumberCol, WeightCol, SizeCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BoxingInfCode", core::ColumnType::VarChar,        12, 0, false, "通知单号", "", core::Key},
        {"ConsignCode",   core::ColumnType::VarChar,        12, 0, false, "委托单号", "", core::Key},
        {"MTitle",        core::ColumnType::VarChar,        30, 0, true,  "麦头"},
        {"CargoID",       core::ColumnType::VarChar,        15, 0, false, "货物ID", "", core::Key},
        {"CargoName",     core::ColumnType::VarChar,        50, 0, false, "货物名称"},
        {"Number",        core::ColumnType::Decimal,        18, 0, true,  "件数"},
        {"Weight",        core::ColumnType::Decimal,        18, 4, true,  "重量"},
        {"Size",          core::ColumnType::VarChar,        30, 0, true,  "体积"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_BoxingInfDetail>;

    static const core::TableDef &Table();

    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(MTitleCol, MTitle)
    VT_COLUMN(CargoIDCol, CargoID)
    VT_COLUMN(CargoNameCol, CargoName)
    VT_DECIMAL_COLUMN(NumberCol, Number)
    VT_DECIMAL_COLUMN(WeightCol, Weight)
    VT_COLUMN(SizeCol, Size)

    // Keyed by the tuple (BoxingInfCode, ConsignCode, CargoID).
    bool GetBus_BoxingInfDetail(Collection &coll, const QString &BoxingInfCode = {}, const QString &ConsignCode = {},
                                const QString &CargoID = {})
    {
        return loadLines(coll, BoxingInfCode, ConsignCode, CargoID);
    }
};

// Stuffing record: the cargo of a notice stuffed into one container.
class Bus_BoxingUp : public CargoRecord {
public:
    enum Column {
        BoxingIDCol, BoxingInfCodeCol, BoxingDateCol, ContainNoCol, BoxingRemarkCol, SpellWorkNoCol, StatusCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BoxingID",      core::ColumnType::VarChar,        15, 0, false, "装箱单号", "", core::Key},
        {"BoxingInfCode", core::ColumnType::VarChar,        12, 0, false, "通知单号"},
        {"BoxingDate",    core::ColumnType::DateTime,        8, 3, true,  "装箱日期"},
        {"ContainNo",     core::ColumnType::VarChar,        50, 0, true,  "集装箱号"},
        {"BoxingRemark",  core::ColumnType::VarChar,        50, 0, true,  "备注"},
        {"SpellWorkNo",   core::ColumnType::VarChar,        50, 0, true,  "拼柜工作号"},
        {"status",        core::ColumnType::SmallInt,        5, 0, false, "状态0-未出库1-已出库"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_BoxingUp>;

    Bus_BoxingUp();
    static const core::TableDef &Table();

    VT_COLUMN(BoxingIDCol, BoxingID)
    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)
    VT_COLUMN(BoxingDateCol, BoxingDate)
    VT_COLUMN(ContainNoCol, ContainNo)
    VT_COLUMN(BoxingRemarkCol, BoxingRemark)
    VT_COLUMN(SpellWorkNoCol, SpellWorkNo)
    VT_COLUMN(StatusCol, Status)

    // Removes the stuffing record; its lines stay. An empty number runs
    // nothing: false.
    bool DeleteByID(const QString &BoxingID);
    core::SqlStatement GetSql(const QString &BoxingID = {}, const QString &BoxingInfCode = {},
                              const QString &BoxingDate = {}, const QString &ContainNo = {},
                              const QString &BoxingRemark = {}, const QString &SpellWorkNo = {},
                              const QString &Status = {}) const;
    // Keyed by BoxingID.
    bool GetBus_BoxingUp(Collection &coll, const QString &BoxingID = {}, const QString &BoxingInfCode = {},
                         const QString &BoxingDate = {}, const QString &ContainNo = {},
                         const QString &BoxingRemark = {}, const QString &SpellWorkNo = {},
                         const QString &Status = {});
    // Sets the record's status from the release lines that name it
    // (1 released, 0 not yet), in the caller's transaction if one is open.
    bool UpdateStatus(const QString &BoxingID);

private:
    CargoQuery query(const QStringList &filters) const;
};

// One cargo item of a stuffing record, naming the receipt of its cargo.
class Bus_BoxingUpDetail : public WarehouseLine<Bus_BoxingUpDetail> {
public:
    enum Column {
        BoxingIDCol, MTitleCol, ConsignCodeCol, CargoIDCol, CargoNameCol, NumberCol, WeightCol, SizeCol, ContainNoCol,
        InstockIDCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"BoxingID",    core::ColumnType::VarChar,        15, 0, false, "装箱单号", "", core::Key},
        {"MTitle",      core::ColumnType::VarChar,        30, 0, false, "麦头"},
        {"Consigncode", core::ColumnType::VarChar,        12, 0, false, "委托单号", "", core::Key},
        {"CargoID",     core::ColumnType::VarChar,        15, 0, false, "货物CODE", "", core::Key},
        {"CargoName",   core::ColumnType::VarChar,        50, 0, false, "货物名称"},
        {"Number",      core::ColumnType::Decimal,        18, 0, true,  "件数"},
        {"Weight",      core::ColumnType::Decimal,        18, 4, true,  "重量"},
        {"Size",        core::ColumnType::VarChar,        30, 0, true,  "体积"},
        {"ContainNo",   core::ColumnType::VarChar,        50, 0, true,  "集装箱号"},
        {"InstockID",   core::ColumnType::VarChar,        15, 0, true,  "入库单号"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_BoxingUpDetail>;

    static const core::TableDef &Table();

    VT_COLUMN(BoxingIDCol, BoxingID)
    VT_COLUMN(MTitleCol, MTitle)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(CargoIDCol, CargoID)
    VT_COLUMN(CargoNameCol, CargoName)
    VT_DECIMAL_COLUMN(NumberCol, Number)
    VT_DECIMAL_COLUMN(WeightCol, Weight)
    VT_COLUMN(SizeCol, Size)
    VT_COLUMN(ContainNoCol, ContainNo)
    VT_COLUMN(InstockIDCol, InstockID)

    // Keyed by the tuple (BoxingID, Consigncode, CargoID).
    bool GetBus_BoxingUpDetail(Collection &coll, const QString &BoxingID = {}, const QString &ConsignCode = {},
                               const QString &CargoID = {})
    {
        return loadLines(coll, BoxingID, ConsignCode, CargoID);
    }
};

// Warehouse receipt: the cargo of a notice taken into the warehouse.
class Bus_Instock : public CargoRecord {
public:
    enum Column {
        InstockIDCol, BoxingInfCodeCol, InstockDateCol, OperatorCol, InstockRemarkCol, ConsignCodeCol, BoxingInfCode1Col,
        CargoCoCol, StockPosCol, StatusCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"InstockID",      core::ColumnType::VarChar,        15, 0, false, "入库单号", "", core::Key},
        {"BoxingInfCode",  core::ColumnType::VarChar,        12, 0, false, "通知单号"},
        {"InstockDate",    core::ColumnType::DateTime,        8, 3, true,  "入库时间"},
        {"Operator",       core::ColumnType::VarChar,        15, 0, true,  "作业人员"},
        {"InstockRemark",  core::ColumnType::VarChar,       100, 0, true,  "备注"},
        {"Consigncode",    core::ColumnType::VarChar,        12, 0, true,  "委托单号"},
        {"BoxingInfCode1", core::ColumnType::VarChar,        15, 0, true,  "通知单号"},
        {"CargoCo",        core::ColumnType::VarChar,        15, 0, true,  "货贷ID"},
        {"StockPos",       core::ColumnType::VarChar,        50, 0, true,  "存放位置"},
        {"status",         core::ColumnType::SmallInt,        5, 0, false, "状态0-未装箱1-装箱"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_Instock>;

    Bus_Instock();
    static const core::TableDef &Table();

    VT_COLUMN(InstockIDCol, InstockID)
    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)
    VT_COLUMN(InstockDateCol, InstockDate)
    VT_COLUMN(OperatorCol, Operator)
    VT_COLUMN(InstockRemarkCol, InstockRemark)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(BoxingInfCode1Col, BoxingInfCode1)
    VT_COLUMN(CargoCoCol, CargoCo)
    VT_COLUMN(StockPosCol, StockPos)
    VT_COLUMN(StatusCol, Status)

    // Removes the receipt; its lines stay. An empty number runs nothing: false.
    bool DeleteByID(const QString &InstockID);
    core::SqlStatement GetSql(const QString &InstockID = {}, const QString &BoxingInfCode = {},
                              const QString &InstockDate = {}, const QString &Operator = {},
                              const QString &InstockRemark = {}, const QString &ConsignCode = {},
                              const QString &BoxingInfCode1 = {}, const QString &CargoCo = {},
                              const QString &StockPos = {}, const QString &Status = {}) const;
    // Keyed by InstockID.
    bool GetBus_Instock(Collection &coll, const QString &InstockID = {}, const QString &BoxingInfCode = {},
                        const QString &InstockDate = {}, const QString &Operator = {},
                        const QString &InstockRemark = {}, const QString &ConsignCode = {},
                        const QString &BoxingInfCode1 = {}, const QString &CargoCo = {},
                        const QString &StockPos = {}, const QString &Status = {});
    // Sets the receipt's status from the stuffing lines that name it
    // (1 stuffed, 0 not yet), in the caller's transaction if one is open.
    bool UpdateStatus(const QString &InstockID);

private:
    CargoQuery query(const QStringList &filters) const;
};

// One cargo item of a warehouse receipt.
class Bus_InStockDetail : public WarehouseLine<Bus_InStockDetail> {
public:
    enum Column {
        InstockIDCol, ConsignCodeCol, MTitleCol, CargoIDCol, CargoNameCol, NumberCol, WeightCol, SizeCol, BoxingInfCodeCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"InstockID",     core::ColumnType::VarChar,        15, 0, false, "入库单号", "", core::Key},
        {"Consigncode",   core::ColumnType::VarChar,        12, 0, false, "委托单号", "", core::Key},
        {"MTitle",        core::ColumnType::VarChar,        30, 0, true,  "麦头"},
        {"CargoID",       core::ColumnType::VarChar,        15, 0, false, "货物CODE", "", core::Key},
        {"CargoName",     core::ColumnType::VarChar,        50, 0, false, "货物名称"},
        {"Number",        core::ColumnType::Decimal,        18, 0, true,  "件数"},
        {"Weight",        core::ColumnType::Decimal,        18, 4, true,  "重量"},
        {"Size",          core::ColumnType::VarChar,        30, 0, true,  "体积"},
        {"BoxingInfCode", core::ColumnType::VarChar,        12, 0, false, "通知单号"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_InStockDetail>;

    static const core::TableDef &Table();

    VT_COLUMN(InstockIDCol, InstockID)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(MTitleCol, MTitle)
    VT_COLUMN(CargoIDCol, CargoID)
    VT_COLUMN(CargoNameCol, CargoName)
    VT_DECIMAL_COLUMN(NumberCol, Number)
    VT_DECIMAL_COLUMN(WeightCol, Weight)
    VT_COLUMN(SizeCol, Size)
    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)

    // Keyed by the tuple (InstockID, Consigncode, CargoID).
    bool GetBus_InStockDetail(Collection &coll, const QString &InstockID = {}, const QString &ConsignCode = {},
                              const QString &CargoID = {})
    {
        return loadLines(coll, InstockID, ConsignCode, CargoID);
    }
};

// Warehouse release: cargo leaving the warehouse in a container.
class Bus_OutStock : public CargoRecord {
public:
    enum Column {
        OutStockIDCol, ContainNoCol, BoxingInfCodeCol, OutStockDateCol, TransportCoCol, OperatorCol, OutRemarkCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"OutStockID",    core::ColumnType::VarChar,        15, 0, false, "出库单号", "", core::Key},
        {"ContainNo",     core::ColumnType::VarChar,        50, 0, true,  "集装箱号"},
        {"BoxingInfCode", core::ColumnType::VarChar,        12, 0, false, "通知单号"},
        {"OutStockDate",  core::ColumnType::DateTime,        8, 3, true,  "出库日期"},
        {"TransportCo",   core::ColumnType::VarChar,        50, 0, true,  "运输公司"},
        {"Operator",      core::ColumnType::VarChar,        15, 0, true,  "操作人"},
        {"OutRemark",     core::ColumnType::VarChar,       100, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_OutStock>;

    Bus_OutStock();
    static const core::TableDef &Table();

    VT_COLUMN(OutStockIDCol, OutStockID)
    VT_COLUMN(ContainNoCol, ContainNo)
    VT_COLUMN(BoxingInfCodeCol, BoxingInfCode)
    VT_COLUMN(OutStockDateCol, OutStockDate)
    VT_COLUMN(TransportCoCol, TransportCo)
    VT_COLUMN(OperatorCol, Operator)
    VT_COLUMN(OutRemarkCol, OutRemark)

    // Removes the release; its lines stay. An empty number runs nothing:
    // false (never the releases stored without a number).
    bool DeleteByID(const QString &OutStockID);
    core::SqlStatement GetSql(const QString &OutStockID = {}, const QString &ContainNo = {},
                              const QString &BoxingInfCode = {}, const QString &OutStockDate = {},
                              const QString &TransportCo = {}, const QString &Operator = {},
                              const QString &OutRemark = {}) const;
    // Keyed by OutStockID.
    bool GetBus_OutStock(Collection &coll, const QString &OutStockID = {}, const QString &ContainNo = {},
                         const QString &BoxingInfCode = {}, const QString &OutStockDate = {},
                         const QString &TransportCo = {}, const QString &Operator = {},
                         const QString &OutRemark = {});
    // Adds the release numbers of coll to the combo box's list, in the
    // collection's order, without clearing it first. An unset coll is first
    // loaded with every release and kept for the caller.
    bool SetCbo(QComboBox &cbo, std::optional<Collection> &coll);

private:
    CargoQuery query(const QStringList &filters) const;
};

// One cargo item of a release, naming its receipt and its stuffing record.
class Bus_OutStockDetail : public WarehouseLine<Bus_OutStockDetail> {
public:
    enum Column {
        OutStockIDCol, ConsignCodeCol, MTTitleCol, CargoIDCol, CargoNameCol, NumberCol, WeightCol, SizeCol, ContainNoCol,
        InstockIDCol, BoxingIDCol,
        ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"OutStockID",  core::ColumnType::VarChar,        15, 0, false, "出库单号", "", core::Key},
        {"Consigncode", core::ColumnType::VarChar,        12, 0, false, "委托单号", "", core::Key},
        {"MTTitle",     core::ColumnType::VarChar,        30, 0, true,  "麦头"},
        {"CargoID",     core::ColumnType::VarChar,        15, 0, false, "货物CODE", "", core::Key},
        {"CargoName",   core::ColumnType::VarChar,        50, 0, false, "货物名称"},
        {"Number",      core::ColumnType::Decimal,        18, 0, true,  "件数"},
        {"Weight",      core::ColumnType::Decimal,        18, 4, true,  "重量"},
        {"Size",        core::ColumnType::VarChar,        30, 0, true,  "体积"},
        {"ContainNo",   core::ColumnType::VarChar,        50, 0, false, "集装箱号"},
        {"InstockID",   core::ColumnType::VarChar,        15, 0, false, "入库单号"},
        {"BoxingID",    core::ColumnType::VarChar,        15, 0, false, "装箱号"},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Bus_OutStockDetail>;

    static const core::TableDef &Table();

    VT_COLUMN(OutStockIDCol, OutStockID)
    VT_COLUMN(ConsignCodeCol, ConsignCode)
    VT_COLUMN(MTTitleCol, MTTitle)
    VT_COLUMN(CargoIDCol, CargoID)
    VT_COLUMN(CargoNameCol, CargoName)
    VT_DECIMAL_COLUMN(NumberCol, Number)
    VT_DECIMAL_COLUMN(WeightCol, Weight)
    VT_COLUMN(SizeCol, Size)
    VT_COLUMN(ContainNoCol, ContainNo)
    VT_COLUMN(InstockIDCol, InstockID)
    VT_COLUMN(BoxingIDCol, BoxingID)

    // Keyed by the tuple (OutStockID, Consigncode, CargoID).
    bool GetBus_OutStockDetail(Collection &coll, const QString &OutStockID = {}, const QString &ConsignCode = {},
                               const QString &CargoID = {})
    {
        return loadLines(coll, OutStockID, ConsignCode, CargoID);
    }
};

} // namespace vt::cargo
