#pragma once
// Small helpers of the user, role and department window tests: signing in
// as a user, running set-up statements and reading single values.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"

#include <QDebug>
#include <QVariant>

namespace vt::test {

inline void signIn(const QString &userId)
{
    core::editLogin().userId = userId;
    core::ResetRightsCache();
}

inline bool exec(const QString &sql, const QVariantList &params = {})
{
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning() << sql << core::Db().lastError().message;
    return ok;
}

inline QVariant value(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params);
}

// Gives a role the rights string of a module directly, grants included.
inline bool grantModule(int role, const QString &module)
{
    return exec(QStringLiteral("INSERT INTO inf_qxtemp (cmdcodeid, roleid) SELECT codeid, ? FROM inf_modecmd "
                               "WHERE modecode = ? ON CONFLICT DO NOTHING"),
                {role, module})
        && exec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) "
                               "SELECT ?, ?, string_agg(';' || cmdkey || type, '' ORDER BY type, cmdkey), 1 "
                               "FROM inf_modecmd WHERE modecode = ? "
                               "ON CONFLICT (rolecodeid, modecode) DO UPDATE SET cmdcode = excluded.cmdcode, yx = 1"),
                {role, module, module});
}

} // namespace vt::test
