#pragma once
// The record class of a user's list layout rows on the server
// (Sys_GridMode): one row per list and column. The local layout file keeps
// its own copy through LocalGridLayout.
#include "client/core/Record.h"

namespace vt::grid {

struct GridModeRow;

class Sys_GridMode : public core::Record {
public:
    enum Column { IDCol, USERIDCol, OBJECTNAMECol, FIELDNAMECol, CNAMECol, HORIZONTALCol, WIDTHCol, SHOWORDERCol,
                  VISIBLECol, DATATYPECol, DATAFORMATCol, LOCKEDCol, SYSFLAGCol, GROUPNAMECol, MHJSCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",         core::ColumnType::BigInt,   19, 0, false, "编号", "0", core::Key | core::Identity},
        {"USERID",     core::ColumnType::Text,     16, 0, false, "用户"},
        {"OBJECTNAME", core::ColumnType::Text,     16, 0, false, "列表"},
        {"FIELDNAME",  core::ColumnType::Text,     16, 0, false, "字段"},
        {"CNAME",      core::ColumnType::Text,     16, 0, false, "显示列名"},
        {"HORIZONTAL", core::ColumnType::SmallInt,  5, 0, false, "对齐", "0"},
        {"WIDTH",      core::ColumnType::Decimal,   9, 2, false, "列宽", "10"},
        {"SHOWORDER",  core::ColumnType::Int,      10, 0, false, "顺序", "0"},
        {"VISIBLE",    core::ColumnType::Int,      10, 0, false, "可见", "1"},
        {"DATATYPE",   core::ColumnType::Text,     16, 0, false, "数据类型"},
        {"DATAFORMAT", core::ColumnType::Text,     16, 0, false, "格式"},
        {"LOCKED",     core::ColumnType::Int,      10, 0, false, "锁定", "0"},
        {"SYSFLAG",    core::ColumnType::Int,      10, 0, false, "系统列", "0"},
        {"GROUPNAME",  core::ColumnType::Text,     16, 0, false, "分组名"},
        {"MHJS",       core::ColumnType::Int,      10, 0, false, "模糊检索", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    Sys_GridMode();
    static const core::TableDef &Table();

    // Adds the row as the user's.
    bool Add(const QString &userId, const GridModeRow &row);
    // Removes every row of the user.
    bool RemoveUser(const QString &userId);
    // Sets the width of the user's column of the list whose keyColumn
    // (FIELDNAME or CNAME) is key; affected: the rows written.
    bool SetWidth(const QString &userId, const QString &objectName, const QString &keyColumn, const QString &key,
                  double width, int *affected = nullptr);
    // Ticks or unticks the user's column (by caption) for the fuzzy search.
    bool SetFuzzy(const QString &userId, const QString &objectName, const QString &cName, bool ticked);
};

} // namespace vt::grid
