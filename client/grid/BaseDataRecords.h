#pragma once
// Record classes of base data that the lookup dialog adds rows to on the
// spot (countries, ports, lanes, customers). The base-data editors use the
// same classes (client/basedata adds their lists and lookups).
#include "client/core/Record.h"

namespace vt::grid {

// One country or region of Inf_Country.
class Inf_Country : public core::Record {
public:
    enum Column { CouIDCol, ContinentCol, CNameCol, ENameCol, TelAreaCol, RemarkCol, DelFlagCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"CouID",     core::ColumnType::VarChar, 50, 0, false, "国家代码", "", core::Key | core::GbkBytes},
        {"Continent", core::ColumnType::VarChar, 50, 0, true,  "区域"},
        {"CName",     core::ColumnType::VarChar, 50, 0, true,  "中文名称", "", core::GbkBytes},
        {"EName",     core::ColumnType::VarChar, 50, 0, true,  "英文名称", "", core::GbkBytes},
        {"TelArea",   core::ColumnType::VarChar, 50, 0, true,  "电话区号", "", core::GbkBytes},
        {"Remark",    core::ColumnType::Text,     0, 0, true,  "备注"},
        {"DelFlag",   core::ColumnType::SmallInt, 5, 0, false, "删除标志", "0"},
    };
    VT_COLUMN_LIST_CHECK();
    Inf_Country();
    static const core::TableDef &Table();

    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(ContinentCol, Continent)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(TelAreaCol, TelArea)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(DelFlagCol, DelFlag)
};

// A port as the port editor writes it: its seven columns with the editor's
// input limits (the older class Inf_Port maps other columns).
class PortEntry : public core::Record {
public:
    enum Column { PortIDCol, CNameCol, ENameCol, LineIDCol, CouIDCol, CityCol, RemarkCol, ColumnCount
    };
    static constexpr core::ColumnDef Columns[] = {
        {"PortID", core::ColumnType::VarChar,  50, 0, false, "港口编号", "", core::Key | core::GbkBytes},
        {"CName",  core::ColumnType::VarChar,  50, 0, true,  "中文名称", "", core::GbkBytes},
        {"EName",  core::ColumnType::VarChar, 150, 0, true,  "英文名称", "", core::GbkBytes},
        {"LineID", core::ColumnType::VarChar,  50, 0, true,  "航线编号"},
        {"CouID",  core::ColumnType::VarChar,  50, 0, true,  "国家编号"},
        {"City",   core::ColumnType::VarChar,  50, 0, true,  "城市名称", "", core::GbkBytes},
        {"Remark", core::ColumnType::Text,      0, 0, true,  "备注"},
    };
    VT_COLUMN_LIST_CHECK();
    PortEntry();
    static const core::TableDef &Table();

    VT_COLUMN(PortIDCol, PortID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(LineIDCol, LineID)
    VT_COLUMN(CouIDCol, CouID)
    VT_COLUMN(CityCol, City)
    VT_COLUMN(RemarkCol, Remark)
};

// The columns and writes of a shipping lane (inf_lane), which deletes by
// flagging DelFlag.
class Inf_Lane : public core::Record {
public:
    enum Column { LineIDCol, CNameCol, ENameCol, RemarkCol, FlagCol, PageOrderCol, PageVisableCol, DelFlagCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"LineID",      core::ColumnType::VarChar,   50, 0, false, "编号", "", core::Key},
        {"CName",       core::ColumnType::VarChar,  100, 0, true,  "中文名称"},
        {"EName",       core::ColumnType::VarChar,  100, 0, true,  "英文名称"},
        {"Remark",      core::ColumnType::VarChar,  200, 0, true,  "备注"},
        {"Flag",        core::ColumnType::Bit,        1, 0, false, "无效标志"},
        {"PageOrder",   core::ColumnType::TinyInt,    3, 0, false, "页排序"},
        {"PageVisable", core::ColumnType::Bit,        1, 0, false, "页可见"},
        {"DelFlag",     core::ColumnType::SmallInt,   5, 0, false, "", "0", core::NotLoaded},
    };
    VT_COLUMN_LIST_CHECK();
    Inf_Lane();
    static const core::TableDef &Table();

    VT_COLUMN(LineIDCol, LineID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(ENameCol, EName)
    VT_COLUMN(RemarkCol, Remark)
    VT_COLUMN(FlagCol, Flag)
    VT_COLUMN(PageOrderCol, PageOrder)
    VT_COLUMN(PageVisableCol, PageVisable)
};

// A customer of D_KHZB as the lookup dialog adds it: code, the four names
// and the state flags (audited, deleted, may place jobs). The customer
// window keeps every other column.
class CustomerEntry : public core::Record {
public:
    enum Column { KHBMCol, ZWQCCol, YWQCCol, ZWJCCol, YWJCCol, SHCol, SCCol, CHKWTDWCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"KHBM",    core::ColumnType::VarChar,  50, 0, false, "客户编号", "", core::Key},
        {"ZWQC",    core::ColumnType::Text,      0, 0, true,  "中文全称"},
        {"YWQC",    core::ColumnType::Text,      0, 0, true,  "英文全称"},
        {"ZWJC",    core::ColumnType::Text,      0, 0, true,  "中文简称"},
        {"YWJC",    core::ColumnType::Text,      0, 0, true,  "英文简称"},
        {"SH",      core::ColumnType::SmallInt,  5, 0, false, "审核", "0"},
        {"SC",      core::ColumnType::SmallInt,  5, 0, false, "删除", "0"},
        {"CHKWTDW", core::ColumnType::SmallInt,  5, 0, true,  "委托单位"},
    };
    VT_COLUMN_LIST_CHECK();
    CustomerEntry();
    static const core::TableDef &Table();

    VT_COLUMN(KHBMCol, KHBM)
    VT_COLUMN(ZWQCCol, ZWQC)
    VT_COLUMN(YWQCCol, YWQC)
    VT_COLUMN(ZWJCCol, ZWJC)
    VT_COLUMN(YWJCCol, YWJC)
    VT_COLUMN(SHCol, SH)
    VT_COLUMN(SCCol, SC)
    VT_COLUMN(CHKWTDWCol, CHKWTDW)
};

} // namespace vt::grid
