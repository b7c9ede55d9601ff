#pragma once
// The user editor's row of Inf_User: the login record's columns and the
// person's details beside them. The password column takes a hash (the login
// record hashes what is written to it instead). It sits in core because the
// login writes the password too.
#include "client/core/Record.h"

namespace vt::core {

class Inf_UserAccount : public core::Record {
public:
    enum Column { USERIDCol, CNAMECol, PASSWORDCol, ROLECODECol, DEPIDCol, ISSALESCol, NULLITYCol, RYDMCol, ZWCol,
                  XSYDJCol, TELCol, SJCol, EMAILCol, QQMSNCol, XZDCol, ColumnCount };
    static constexpr core::ColumnDef Columns[] = {
        {"USERID",   core::ColumnType::VarChar, 20, 0, false, "登陆用户名", "", core::Key},
        {"CNAME",    core::ColumnType::VarChar, 50, 0, false, "用户全称"},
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
    // The user's row as stored, the copy an editor saves against; found
    // false when there is none.
    bool Load(const QString &userId, bool &found);
    // Writes what an editor changed against the copy it loaded: a column
    // whose value equals loaded's is not written, so another desk's change
    // to it stands; one another desk changed too refuses the save naming
    // the field (kChangedElsewhere), a user removed meanwhile refuses it
    // (kDeletedElsewhere). A PASSWORD value is a new hash, written through
    // the server's password function.
    bool ChangeLoaded(const Inf_UserAccount &loaded, const ColumnValues &values);
    // Stores the hash of password (never an empty one) as the user's
    // password; false with "no such user" when no row was written. The
    // login's rehash and the password window both write through here.
    bool SetPassword(const QString &userId, const QString &password);
    // Stores a password hash through the server's password function (the
    // working login may not write the column itself).
    bool SetPasswordHash(const QString &userId, const QString &hash);
};

} // namespace vt::core
