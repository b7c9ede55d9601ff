#pragma once
// The user editor's row of Inf_User: the login record's columns and the
// person's details beside them. The password column takes the hash the
// editor made (the login record hashes what is written to it instead).
#include "client/core/Record.h"

namespace vt::admin {

class Inf_UserAccount : public core::Record {
public:
    enum Column { USERIDCol, CNAMECol, PASSWORDCol, ROLECODECol, DEPIDCol, ISSALESCol, NULLITYCol, RYDMCol, ZWCol,
                  XSYDJCol, TELCol, SJCol, EMAILCol, QQMSNCol, XZDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"USERID",   core::ColumnType::VarChar, 20, 0, false, "登陆用户名", "", core::Key},
        {"CNAME",    core::ColumnType::Text,    16, 0, false, "用户全称"},
        {"PASSWORD", core::ColumnType::Text,    16, 0, true,  "密码"},
        {"ROLECODE", core::ColumnType::Text,    16, 0, true,  "用户角色"},
        {"DEPID",    core::ColumnType::VarChar, 20, 0, true,  "部门"},
        {"ISSALES",  core::ColumnType::SmallInt, 5, 0, true,  "销售员", "0"},
        {"NULLITY",  core::ColumnType::SmallInt, 5, 0, false, "有效", "1"},
        {"RYDM",     core::ColumnType::Text,    16, 0, true,  "用户代码"},
        {"ZW",       core::ColumnType::Int,     10, 0, true,  "用户职位"},
        {"XSYDJ",    core::ColumnType::Text,    16, 0, true,  "销售员等级"},
        {"TEL",      core::ColumnType::Text,    16, 0, true,  "电话"},
        {"SJ",       core::ColumnType::Text,    16, 0, true,  "手机"},
        {"EMAIL",    core::ColumnType::Text,    16, 0, true,  "电子邮件"},
        {"QQMSN",    core::ColumnType::Text,    16, 0, true,  "QQ/MSN"},
        {"XZD",      core::ColumnType::Text,    16, 0, true,  "现住地"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_UserAccount();
    static const core::TableDef &Table();

    // A new live user with the values (USERID among them).
    bool Add(const ColumnValues &values);
    // Writes the values to the user; false with "no such user" when no row
    // was written.
    bool Change(const QString &userId, const ColumnValues &values);
};

// One department of Inf_Depart: two characters of code per level. A
// withdrawn department keeps its row (YX 0) so that its code is never given
// again.
class Inf_Depart : public core::Record {
public:
    enum Column { CODECol, BMDMCol, ZWJCCol, CNAMECol, ENAMECol, EJCCol, TELCol, FAXCol, BZCol, YXCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"CODE",  core::ColumnType::VarChar,  8, 0, false, "部门编码", "", core::Key},
        {"BMDM",  core::ColumnType::Text,    16, 0, true,  "部门代码"},
        {"ZWJC",  core::ColumnType::Text,    16, 0, true,  "中文简称"},
        {"CNAME", core::ColumnType::Text,    16, 0, true,  "中文全称"},
        {"ENAME", core::ColumnType::Text,    16, 0, true,  "英文全称"},
        {"EJC",   core::ColumnType::Text,    16, 0, true,  "英文简称"},
        {"TEL",   core::ColumnType::Text,    16, 0, true,  "电话"},
        {"FAX",   core::ColumnType::Text,    16, 0, true,  "传真"},
        {"BZ",    core::ColumnType::Text,    16, 0, true,  "备注"},
        {"YX",    core::ColumnType::SmallInt, 5, 0, false, "有效", "1"},
    };
    VT_COLUMN_LIST_CHECK();

    Inf_Depart();
    static const core::TableDef &Table();

    // A new live department with the values (CODE among them).
    bool Add(const ColumnValues &values);
    // Writes the values to the department; false with "no such department"
    // when no row was written.
    bool Change(const QString &code, const ColumnValues &values);
    // Withdraws the department (YX 0).
    bool Withdraw(const QString &code) { return Change(code, {{QStringLiteral("YX"), QStringLiteral("0")}}); }
};

} // namespace vt::admin
