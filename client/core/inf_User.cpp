#include "client/core/inf_User.h"

#include "client/core/LoginSession.h"
#include "platform/auth/PasswordHash.h"
#include "platform/ui/Messages.h"

namespace vt::core {

const TableDef &inf_User::Table()
{
    // CodeID is assigned by the server and never read: a loaded object
    // keeps "0". PassWord is limited as typed, before it is hashed.
    static const TableDef def("Inf_User", Columns, SoftDelete{"Nullity", "0"});
    return def;
}

inf_User::inf_User() : Record(Table()) {}

void inf_User::storeValue(int column, QString &value)
{
    // Only a hash is ever kept; an empty password stays empty (no login).
    if (column == PassWordCol && !value.isEmpty())
        value = auth::hashPassword(value);
}

SqlStatement inf_User::GetSql(const QString &strUserID, const QString &strCName, const QString &strCodeID,
                              const QString &strDepID, const QString &strIsSales, const QString &strRoleCode) const
{
    return selectWhere({{UserIDCol, strUserID},
                        {CNameCol, strCName},
                        {CodeIDCol, strCodeID},
                        {DepIDCol, strDepID},
                        {IsSalesCol, strIsSales},
                        {RoleCodeCol, strRoleCode}});
}

bool inf_User::GetInf_User(RecordCollection<inf_User> &Coll, const QString &strUserID, const QString &strCName,
                           const QString &strCodeID, const QString &strDepID, const QString &strIsSales,
                           const QString &strRoleCode)
{
    return loadInto(Coll, GetSql(strUserID, strCName, strCodeID, strDepID, strIsSales, strRoleCode));
}

namespace {
// One value of the rows where column equals key: "" for no row, the
// duplicate warning for several, the server's text on failure.
QString lookupOne(const char *sql, const QString &key, const QString &resultColumn, const QString &duplicateText,
                  bool *failed = nullptr)
{
    if (failed)
        *failed = true;
    if (!IsConnected()) {
        ui::showMessage(QStringLiteral("数据库连接未打开"), ui::Icon::None, QString());
        return {};
    }
    const auto rs = Db().query(QString::fromLatin1(sql), {key});
    if (!rs) {
        ui::showMessage(Db().lastError().message, ui::Icon::None, QString());
        return {};
    }
    if (failed)
        *failed = false;
    if (rs->recordCount() == 0)
        return {};
    if (rs->recordCount() > 1) {
        ui::showMessage(duplicateText + key, ui::Icon::Warning, QStringLiteral("提示"));
        return {};
    }
    return rs->text(resultColumn);
}
} // namespace

QString inf_User::cmnGetID(const QString &strName, bool *failed)
{
    return lookupOne("SELECT UserID FROM Inf_User WHERE CName = ?", strName, QStringLiteral("UserID"),
                     QStringLiteral("资料有错误，存在重复中文名:"), failed);
}

QString inf_User::cmnGetName(const QString &strUserID)
{
    return lookupOne("SELECT CName FROM Inf_User WHERE UserID = ?", strUserID, QStringLiteral("CName"),
                     QStringLiteral("资料有错误，存在重复记录:"));
}

VT_REGISTER_RECORD_TABLE(inf_User)

} // namespace vt::core
