#pragma once
// Shared pieces of the user, role and department windows: the module codes
// whose rights guard them, the one place that shows a failed data step, and
// the check that keeps at least one user able to manage users.
#include <QString>
#include <QStringList>

namespace vt::admin {

inline const QString kUsersModule = QStringLiteral("00050010");
inline const QString kDepartmentsModule = QStringLiteral("00050035");

inline const QString kLastAdminText = QStringLiteral("不能删除或停用最后一个系统管理员！");
inline const QString kSelfLockText = QStringLiteral("不能取消当前用户自己的用户与角色管理权限！");

// Shows the error of a failed read or write (the server's text).
void showDataError(const QString &text, const QString &title = QStringLiteral("系统提示"));

// True when the current user holds the letter in the users-and-roles
// module; otherwise shows the refusal and returns false.
bool requireUsersRight(const QString &letter);

// Run inside the transaction of a change to users, roles or rights: the
// refusal text when after the change no live user may open the users and
// roles window, or the current user no longer may; empty when the change
// may stand. A failed read is reported as its error text.
QString lockOutText();

// The role list of a user as stored ("1;3;"), from role ids in order.
QString joinRoleCode(const QList<int> &roles);

} // namespace vt::admin
