#pragma once
// Record classes of the flow settings: the states of a business flow
// (Inf_BusiFlowState) and the operation steps of a business
// (Inf_BusManager). Rows are voided (Nullity 0 / YX 0), never removed.
#include "client/core/Record.h"

namespace vt::workflow {

class Inf_BusiFlowState : public core::Record {
public:
    enum Column { BFSIDCol, BUSIDCol, CNAMECol, SORDERCol, ISFIRSTCol, STATEDESCCol, SCOLORCol, ISLASTCol, WARNTYPECol,
                  WARNTIMECol, NULLITYCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"BFSID",     core::ColumnType::Int,       10, 0, false, "状态ID", "0", core::Key | core::Identity},
        {"BUSID",     core::ColumnType::VarChar,   20, 0, false, "业务流程"},
        {"CNAME",     core::ColumnType::VarChar,  100, 0, false, "状态名称"},
        {"SORDER",    core::ColumnType::Int,       10, 0, false, "触发顺序", "0"},
        {"ISFIRST",   core::ColumnType::SmallInt,   5, 0, false, "初始状态", "0"},
        {"STATEDESC", core::ColumnType::VarChar,  500, 0, false, "状态说明"},
        {"SCOLOR",    core::ColumnType::BigInt,    19, 0, true,  "状态颜色"},
        {"ISLAST",    core::ColumnType::SmallInt,   5, 0, false, "结束状态", "0"},
        {"WARNTYPE",  core::ColumnType::SmallInt,   5, 0, false, "预警类型", "-1"},
        {"WARNTIME",  core::ColumnType::Int,       10, 0, false, "预警天数", "0"},
        {"NULLITY",   core::ColumnType::SmallInt,   5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_BusiFlowState();
    static const core::TableDef &Table();

    // A new live state of flow busId with the values given; BFSID then
    // holds the number it was stored under.
    bool Add(const QString &busId, const ColumnValues &values);
    bool Void(int bfsId);
};

class Inf_BusManager : public core::Record {
public:
    enum Column { CODECol, BUSIDCol, CNAMECol, SORDERCol, BZCol, MUSTDATECol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",     core::ColumnType::VarChar,  50, 0, false, "编码", "", core::Key},
        {"BUSID",    core::ColumnType::VarChar,  20, 0, false, "业务", "", core::Key},
        {"CNAME",    core::ColumnType::VarChar, 100, 0, false, "任务名称"},
        {"SORDER",   core::ColumnType::Int,      10, 0, false, "顺序", "0"},
        {"BZ",       core::ColumnType::Text,     16, 0, false, "备注"},
        {"MUSTDATE", core::ColumnType::Text,     16, 0, false, "必录日期"},
        {"YX",       core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_BusManager();
    static const core::TableDef &Table();
};

} // namespace vt::workflow
