#include "client/core/UserAccountRecord.h"

#include "platform/auth/PasswordHash.h"

namespace vt::core {

const TableDef &Inf_UserAccount::Table()
{
    static const TableDef def("Inf_User", Columns);
    return def;
}

Inf_UserAccount::Inf_UserAccount() : Record(Table()) {}

bool Inf_UserAccount::Add(const ColumnValues &values)
{
    ColumnValues all = values;
    all.push_back({QStringLiteral("NULLITY"), QStringLiteral("1")});
    return setValues(all) && Insert();
}

bool Inf_UserAccount::Change(const QString &userId, const ColumnValues &values)
{
    int rows = 0;
    if (!UpdateWhere(values, {{QStringLiteral("USERID"), userId}}, &rows))
        return false;
    if (rows == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该用户已不存在！"));
        return false;
    }
    return true;
}

bool Inf_UserAccount::SetPassword(const QString &userId, const QString &password)
{
    const QString hash = auth::hashPassword(password);
    if (hash.isEmpty()) {
        setError(QString(), QStringLiteral("密码加密失败！"));
        return false;
    }
    return Change(userId, {{QStringLiteral("PASSWORD"), hash}});
}

VT_REGISTER_RECORD_TABLE(Inf_UserAccount)

} // namespace vt::core
