#pragma once
// Record classes of a role and what hangs off it: the role row (Inf_Role),
// its information areas (Inf_Role_Qy), its grants per command (Inf_QxTemp)
// and the rights string per module built from them (Inf_Role_Mode). Their
// statements take part in the caller's transaction; none opens one.
#include "client/core/Record.h"

#include <optional>

namespace vt::admin {

class Inf_Role : public core::Record {
public:
    enum Column { CODEIDCol, CNAMECol, ENAMECol, BZCol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODEID", core::ColumnType::Int,      10, 0, false, "角色编号", "0", core::Key | core::Identity},
        {"CNAME",  core::ColumnType::Text,     16, 0, true,  "角色名称"},
        {"ENAME",  core::ColumnType::Text,     16, 0, true,  "英文名称"},
        {"BZ",     core::ColumnType::Text,     16, 0, true,  "备注"},
        {"YX",     core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Role();
    static const core::TableDef &Table();

    // A new live role with the values; its number, nullopt on failure.
    std::optional<int> Add(const ColumnValues &values);
    // Writes the values to the role; false with "no such role" when no row
    // was written.
    bool Change(int codeId, const ColumnValues &values);
    // The role's row as stored, the copy the editor saves against.
    bool Load(int codeId, bool &found);
    // Writes what the editor changed against the copy it loaded (see
    // core::SaveLoadedValues).
    bool ChangeLoaded(const Inf_Role &loaded, const ColumnValues &values);
    // Withdraws the role (YX 0) with its module rights, and drops its grants.
    bool Withdraw(int codeId);
};

// The information areas of a role, as ";01;03".
class Inf_Role_Qy : public core::Record {
public:
    enum Column { ROLECODEIDCol, QYCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ROLECODEID", core::ColumnType::Int,  10, 0, false, "角色编号", "", core::Key},
        {"QY",         core::ColumnType::Text, 16, 0, false, "信息区域"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Role_Qy();
    static const core::TableDef &Table();

    // Gives the role an empty area row unless it has one.
    bool Ensure(int roleId);
    // Writes the role's areas, adding the row when missing.
    bool Set(int roleId, const QString &areas);
    // Writes the areas only while the stored ones are still loaded (the
    // row locked): another desk's change refuses the save naming the field
    // (kChangedElsewhere).
    bool SetAgainstLoaded(int roleId, const QString &loaded, const QString &areas);
};

// One command granted to a role.
class Inf_QxTemp : public core::Record {
public:
    enum Column { CMDCODEIDCol, ROLEIDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CMDCODEID", core::ColumnType::Int, 10, 0, false, "命令编号", "", core::Key},
        {"ROLEID",    core::ColumnType::Int, 10, 0, false, "角色编号", "", core::Key},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_QxTemp();
    static const core::TableDef &Table();

    // Grants the commands (numbers) to the role; those it has stay.
    bool Grant(int roleId, const QStringList &commandIds);
    // Takes the commands from the role.
    bool Revoke(int roleId, const QStringList &commandIds);
    // Takes every command from the role.
    bool RevokeAll(int roleId);
};

// The rights string of a role for one module (";F1;N0;F3").
class Inf_Role_Mode : public core::Record {
public:
    enum Column { ROLECODEIDCol, MODECODECol, CMDCODECol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"ROLECODEID", core::ColumnType::Int,      10, 0, false, "角色编号", "", core::Key},
        {"MODECODE",   core::ColumnType::VarChar,  50, 0, false, "模块编号", "", core::Key},
        {"CMDCODE",    core::ColumnType::Text,     16, 0, true,  "权限"},
        {"YX",         core::ColumnType::SmallInt,  5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Role_Mode();
    static const core::TableDef &Table();

    // Rebuilds the role's row of every module from its grants, as the
    // granted tree shows them: scope, then letter.
    bool Rebuild(int roleId);
    // Marks the role's rows withdrawn.
    bool Withdraw(int roleId);
};

} // namespace vt::admin
