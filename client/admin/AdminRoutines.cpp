/*
 * Shows failed data steps, gates user management on a module right, and checks before a change
 * stands that somebody can still manage users. The lock-out check reads through core::Db() and
 * hands back a text: empty to go on, otherwise the reason to roll back.
 */
#include "client/admin/AdminRoutines.h"

#include "client/core/LoginSession.h"
#include "client/core/Rights.h"
#include "platform/ui/Messages.h"

namespace vt::admin {

void showDataError(const QString &text, const QString &title)
{
    ui::showMessage(text, ui::Icon::Warning, title);
}

bool requireUsersRight(const QString &letter)
{
    if (core::HasCmdRight(kUsersModule, letter))
        return true;
    core::ShowNoRight();
    return false;
}

QString lockOutText()
{
    // A user manages users when one of his live roles has a rights string
    // for the module, which is what opening the window asks for.
    auto rs = core::Db().query(QStringLiteral(
        "SELECT count(*) AS admins, coalesce(bool_or(u.userid = ?), false) AS self"
        "  FROM inf_user u"
        " WHERE u.nullity = 1 AND EXISTS ("
        "   SELECT 1 FROM unnest(string_to_array(coalesce(u.rolecode, ''), ';')) AS p (part)"
        "     JOIN inf_role_mode m ON m.rolecodeid::text = trim(p.part)"
        "    WHERE m.modecode = ? AND m.yx = 1 AND coalesce(m.cmdcode, '') <> '')"),
                               {core::login().userId, kUsersModule});
    if (!rs)
        return core::Db().lastError().message;
    // Tested before self: with no administrator left, self is false too, and the
    // last-administrator text has to win.
    if (rs->value(QStringLiteral("admins")).toLongLong() == 0)
        return kLastAdminText;
    if (!rs->value(QStringLiteral("self")).toBool())
        return kSelfLockText;
    return {};
}

QString joinRoleCode(const QList<int> &roles)
{
    // An empty list gives an empty string; the closing semicolon yields an empty part that matches
    // no role in lockOutText.
    QString s;
    for (int r : roles)
        s += QString::number(r) + QLatin1Char(';');
    return s;
}

} // namespace vt::admin
