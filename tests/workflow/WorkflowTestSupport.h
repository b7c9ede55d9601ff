#pragma once
// Set-up of the flow window tests: jobs, a restricted user and its rights.
#include "client/core/LoginSession.h"
#include "client/core/Rights.h"

#include <QDebug>
#include <QVariant>

namespace vt::test {

inline bool wfExec(const QString &sql, const QVariantList &params = {})
{
    const bool ok = core::Db().execute(sql, params);
    if (!ok)
        qWarning() << sql << core::Db().lastError().message;
    return ok;
}

inline QVariant wfValue(const QString &sql, const QVariantList &params = {})
{
    return core::Db().scalar(sql, params);
}

inline void wfSignIn(const QString &userId, const QString &name)
{
    core::editLogin().userId = userId;
    core::editLogin().userName = name;
    core::ResetRightsCache();
}

// A user "LIMITED" of role 2, which holds exactly the given rights strings
// per module (module -> ";Z0;N0").
inline bool wfLimitedUser(const QList<QPair<QString, QString>> &rights)
{
    if (!wfExec(QStringLiteral("INSERT INTO inf_role (codeid, cname, yx) VALUES (2, '受限', 1) ON CONFLICT DO NOTHING"))
        || !wfExec(QStringLiteral("INSERT INTO inf_user (userid, cname, password, runrolecodeid, rolecode, issales, nullity) "
                                  "VALUES ('LIMITED', '受限用户', 'x', 2, '2;', 0, 1) ON CONFLICT (userid) DO NOTHING"))
        || !wfExec(QStringLiteral("DELETE FROM inf_role_mode WHERE rolecodeid = 2")))
        return false;
    for (const auto &r : rights)
        if (!wfExec(QStringLiteral("INSERT INTO inf_role_mode (rolecodeid, modecode, cmdcode, yx) VALUES (2, ?, ?, 1)"),
                    {r.first, r.second}))
            return false;
    wfSignIn(QStringLiteral("LIMITED"), QStringLiteral("受限用户"));
    return true;
}

} // namespace vt::test
