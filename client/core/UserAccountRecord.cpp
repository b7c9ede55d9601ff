/*
 * Loads and saves user rows, taking a password change down a separate path from the other columns.
 * Change and ChangeLoaded split the PASSWORD value off, write the remaining columns first and then
 * hand the hash to SetPasswordHash, which calls the server function. SetPassword hashes plain text
 * and ends in that same call. A refused step returns false and ends the sequence there.
 */
#include "client/core/UserAccountRecord.h"

#include "client/core/LoginSession.h"
#include "client/core/RecordLoad.h"
#include "platform/auth/PasswordHash.h"

#include <optional>

namespace vt::core {

const TableDef &Inf_UserAccount::Table()
{
    static const TableDef def("Inf_User", Columns);
    return def;
}

Inf_UserAccount::Inf_UserAccount() : Record(Table()) {}

namespace {

// The password among values (the working login writes it only through the
// server's password function); the other columns go to rest.
std::optional<QString> takePassword(const Inf_UserAccount::ColumnValues &values, Inf_UserAccount::ColumnValues &rest)
{
    std::optional<QString> hash;
    for (const auto &v : values) {
        // Matches the name in any letter case. If PASSWORD is given twice, the last value wins;
        // without it the result stays nullopt, which callers read as "leave the password alone".
        if (v.first.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
            hash = v.second;
        else
            rest.push_back(v);
    }
    return hash;
}

} // namespace

bool Inf_UserAccount::Add(const ColumnValues &values)
{
    ColumnValues all = values;
    all.push_back({QStringLiteral("NULLITY"), QStringLiteral("1")});
    return setValues(all) && Insert();
}

bool Inf_UserAccount::Change(const QString &userId, const ColumnValues &values)
{
    // The working login may not write the password column: a new hash goes
    // through the server's password function.
    ColumnValues rest;
    const std::optional<QString> hash = takePassword(values, rest);
    // With PASSWORD as the only value there is nothing to update here; a missing user is then
    // noticed by SetPasswordHash instead.
    if (!rest.empty()) {
        int rows = 0;
        if (!UpdateWhere(rest, {{QStringLiteral("USERID"), userId}}, &rows))
            return false;
        if (rows == 0) {
            setError(QStringLiteral("02000"), QStringLiteral("该用户已不存在！"));
            return false;
        }
    }
    return !hash || SetPasswordHash(userId, *hash);
}

bool Inf_UserAccount::Load(const QString &userId, bool &found)
{
    RecordCollection<Inf_UserAccount> coll;
    const bool ok = loadInto(coll, selectWhere({{USERIDCol, userId}}));
    return TakeFirstRow(*this, coll, ok, found);
}

bool Inf_UserAccount::ChangeLoaded(const Inf_UserAccount &loaded, const ColumnValues &values)
{
    clearError();
    ColumnValues rest;
    const std::optional<QString> hash = takePassword(values, rest);
    db::DbError error;
    if (!SaveLoadedValues(loaded, rest, error)) {
        setError(error.code, error.message);
        return false;
    }
    // The ID comes from the loaded copy, so values need not contain USERID.
    return !hash || SetPasswordHash(loaded.value(USERIDCol), *hash);
}

bool Inf_UserAccount::SetPasswordHash(const QString &userId, const QString &hash)
{
    clearError();
    const QVariant rows = Db().scalar(QStringLiteral("SELECT vt_set_password(?, ?)"), {userId, hash});
    // An invalid result means the call itself failed and the server's error is passed on; a valid
    // 0 means it ran but matched no user.
    if (!rows.isValid()) {
        const db::DbError e = Db().lastError();
        setError(e.code, e.message);
        return false;
    }
    if (rows.toInt() == 0) {
        setError(QStringLiteral("02000"), QStringLiteral("该用户已不存在！"));
        return false;
    }
    return true;
}

bool Inf_UserAccount::SetPassword(const QString &userId, const QString &password)
{
    if (password.isEmpty()) {
        setError(QString(), QStringLiteral("密码不能为空！"));
        return false;
    }
    const QString hash = auth::hashPassword(password);
    // An empty hash counts as failure, so a blank is never stored as the password.
    if (hash.isEmpty()) {
        setError(QString(), QStringLiteral("密码加密失败！"));
        return false;
    }
    return SetPasswordHash(userId, hash);
}

VT_REGISTER_RECORD_TABLE(Inf_UserAccount)

} // namespace vt::core
