#pragma once
// The record class of the login users (Inf_User). The password column
// holds a salted hash: writing PassWord stores the hash of the text written.
#include "client/core/Record.h"

namespace vt::core {

class inf_User : public Record {
public:
    enum Column { CodeIDCol, UserIDCol, CNameCol, PassWordCol, RunRoleCodeIDCol, RoleCodeCol, DepIDCol, IsSalesCol, NullityCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        //  name             type       len scale null   caption               default flags
        {"CodeID",         core::ColumnType::BigInt,   19, 0, false, "0：ALL；1：Operter", "0", core::Identity | core::NotLoaded},
        {"UserID",         core::ColumnType::VarChar,  20, 0, false, "用户代码",                  "",  core::Key},
        {"CName",          core::ColumnType::VarChar,  50, 0, false, "用户名称"},
        {"PassWord",       core::ColumnType::Char,     10, 0, true, "密码"},
        {"RunRoleCodeID",  core::ColumnType::Int,      10, 0, true,  "运行角色",                  "0"},
        {"RoleCode",       core::ColumnType::NText,    16, 0, true, "角色"},
        {"DepID",          core::ColumnType::Char,     10, 0, true, "部门"},
        {"IsSales",        core::ColumnType::Bit,       1, 0, true,  "业务员",                  "0"},
        {"Nullity",        core::ColumnType::Bit,       1, 0, false, "有效",                  "0"},
    };
    VT_COLUMN_LIST_CHECK();

    inf_User();
    static const TableDef &Table();

    VT_COLUMN(CodeIDCol, CodeID)
    VT_COLUMN(UserIDCol, UserID)
    VT_COLUMN(CNameCol, CName)
    VT_COLUMN(PassWordCol, PassWord)
    VT_COLUMN(RunRoleCodeIDCol, RunRoleCodeID)
    VT_COLUMN(RoleCodeCol, RoleCode)
    VT_COLUMN(DepIDCol, DepID)
    VT_COLUMN(IsSalesCol, IsSales)
    VT_COLUMN(NullityCol, Nullity)

    // Marks the user deleted (Nullity 0); false for an empty ID.
    bool DeleteByID(const QString &strUserID) { return Record::DeleteByID({strUserID}); }
    SqlStatement GetSql(const QString &strUserID, const QString &strCName = {}, const QString &strCodeID = {},
                        const QString &strDepID = {}, const QString &strIsSales = {},
                        const QString &strRoleCode = {}) const;
    // Deleted users are returned too; keyed by UserID.
    bool GetInf_User(RecordCollection<inf_User> &Coll, const QString &strUserID = {}, const QString &strCName = {},
                     const QString &strCodeID = {}, const QString &strDepID = {}, const QString &strIsSales = {},
                     const QString &strRoleCode = {});
    // The salesmen (IsSales 1), keyed by UserID.
    bool GetSalesmen(RecordCollection<inf_User> &Coll) { return GetInf_User(Coll, {}, {}, {}, {}, QStringLiteral("1")); }

    // The user ID of a display name; "" when none, or with a warning when
    // two users share it.
    // failed (when given) is set when the read failed; the failure is shown.
    static QString cmnGetID(const QString &strName, bool *failed = nullptr);
    // The display name of a user ID; "" when none, or with a warning when
    // the ID is held twice.
    static QString cmnGetName(const QString &strUserID);

protected:
    void storeValue(int column, QString &value) override;
};

} // namespace vt::core
