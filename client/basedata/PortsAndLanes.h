#pragma once
// The record classes of ports (Inf_Port) and shipping lanes (inf_lane).
// Both delete by flagging DelFlag, which they carry for that alone.
#include "client/core/Record.h"
#include "client/grid/BaseDataRecords.h"

class QComboBox;

namespace vt::basedata {

class Inf_Port : public core::Record {
public:
    enum Column { PortIDCol, CNameCol, ENameCol, CouIDCol, CityIDCol, PortTypeCol, RemarkCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"PortID",   core::ColumnType::Char,       5, 0, false, "港口编号", "", core::Key},
        {"CName",    core::ColumnType::VarChar,  100, 0, true,  "中文名称"},
        {"EName",    core::ColumnType::VarChar,  100, 0, true,  "英文名称"},
        {"CouID",    core::ColumnType::Char,      10, 0, true,  "所属国家"},
        {"CityID",   core::ColumnType::Char,      10, 0, true,  "所在城市"},
        {"PortType", core::ColumnType::Bit,        1, 0, true, "港口类型"},
        {"Remark",   core::ColumnType::VarChar,  200, 0, true, "备注"},
        {"DelFlag",  core::ColumnType::SmallInt,   5, 0, false, "", "0", core::NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();
    using Collection = core::RecordCollection<Inf_Port>;

    Inf_Port();
    static const core::TableDef &Table();

    VT_COLUMN(PortIDCol, PortID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(CityIDCol, CityID)
    VT_COLUMN(PortTypeCol, PortType)
    VT_COLUMN(RemarkCol, Remark)

    // False for an empty code.
    bool DeleteByID(const QString &portID) { return Record::DeleteByID({portID}); }
    core::SqlStatement GetSql(const QString &portID = {}) const;
    // Keyed by PortID.
    bool GetInf_Port(Collection &coll, const QString &portID = {});
    // Loads coll with every port when empty; adds each CName.
    bool SetCbo(QComboBox *cbo, Collection &coll);

    static QString cmnGetPortID(const QString &name);
    static QString cmnGetPortName(const QString &portID);
};

// A shipping lane: the columns and writes are grid::Inf_Lane's (the lookup
// dialog adds lanes); the lists and lookups of the lane editor are here.
class Inf_Lane : public grid::Inf_Lane {
public:
    using Collection = core::RecordCollection<Inf_Lane>;

    bool DeleteByID(const QString &lineID) { return Record::DeleteByID({lineID}); }
    core::SqlStatement GetSql(const QString &lineID = {}) const;
    // Keyed by LineID.
    bool Getinf_lane(Collection &coll, const QString &lineID = {});

    static QString cmnGetID(const QString &name);
    static QString cmnGetName(const QString &lineID);
};

} // namespace vt::basedata
