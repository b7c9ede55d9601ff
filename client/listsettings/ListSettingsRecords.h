#pragma once
// Record classes of a user's list settings on the server: the text-tip
// look (B_WGTSGS), the initial state per flow (B_ZTCSSZ), the system
// parameters (Sys_SelectMode, in core: the login reads it) and the search
// fields (Sys_SearchField). Their statements take part in the caller's
// transaction; none opens one.
#include "client/core/Record.h"
#include "client/core/SettingsRecords.h"

namespace vt::listsettings {

using core::Sys_SelectMode;

class B_WGTSGS : public core::Record {
public:
    enum Column { YHMCol, ZTMCCol, ZTDXCol, CTCol, XTCol, QJSCol, BJSCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"YHM",  core::ColumnType::Text,     16, 0, false, "用户", "", core::Key},
        {"ZTMC", core::ColumnType::Text,     16, 0, false, "字体"},
        {"ZTDX", core::ColumnType::SmallInt,  5, 0, false, "字号", "9"},
        {"CT",   core::ColumnType::SmallInt,  5, 0, false, "粗体", "0"},
        {"XT",   core::ColumnType::SmallInt,  5, 0, false, "斜体", "0"},
        {"QJS",  core::ColumnType::Int,      10, 0, false, "前景色", "0"},
        {"BJS",  core::ColumnType::Int,      10, 0, false, "背景色", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    B_WGTSGS();
    static const core::TableDef &Table();

    // Writes the look of the user's row: an insert when it has none yet.
    bool Save(const QString &userId, bool exists, const ColumnValues &values);
};

class B_ZTCSSZ : public core::Record {
public:
    enum Column { YHMCol, YWDMCol, YWMCCol, ZTDMCol, ZTMCCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"YHM",  core::ColumnType::Text, 16, 0, false, "用户", "", core::Key},
        {"YWDM", core::ColumnType::Text, 16, 0, false, "业务代码", "", core::Key},
        {"YWMC", core::ColumnType::Text, 16, 0, true,  "业务名称"},
        {"ZTDM", core::ColumnType::Text, 16, 0, true,  "状态代码"},
        {"ZTMC", core::ColumnType::Text, 16, 0, true,  "状态名称"},
    };
    VT_COLUMN_LIST_CHECK();

    B_ZTCSSZ();
    static const core::TableDef &Table();

    // Removes every row of the user.
    bool RemoveUser(const QString &userId);
};

class Sys_SearchField : public core::Record {
public:
    enum Column { IDCol, PRJNAMECol, USERIDCol, ZDMCol, QZCol, ZDXSMCol, ISUSEDCol, ISUSERUSEDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ID",         core::ColumnType::BigInt,   19, 0, false, "编号", "0", core::Key | core::Identity},
        {"PRJNAME",    core::ColumnType::Text,     16, 0, false, "列表"},
        {"USERID",     core::ColumnType::Text,     16, 0, false, "用户"},
        {"ZDM",        core::ColumnType::Text,     16, 0, false, "字段"},
        {"QZ",         core::ColumnType::Text,     16, 0, false, "前缀"},
        {"ZDXSM",      core::ColumnType::Text,     16, 0, false, "显示名"},
        {"ISUSED",     core::ColumnType::SmallInt,  5, 0, false, "可用", "1"},
        {"ISUSERUSED", core::ColumnType::Text,     16, 0, false, "选用", "0"},
    };
    VT_COLUMN_LIST_CHECK();

    Sys_SearchField();
    static const core::TableDef &Table();

    // Removes the user's fields of the list.
    bool RemoveUser(const QString &project, const QString &userId);
};

} // namespace vt::listsettings
