#pragma once
// The shared fillers of the query and statistics windows' combo boxes (users
// of a department, departments, import/export, port areas) and the lookups
// between a user's display name and ID. Errors are shown in a message box
// with the program's title; a box keeps what was added before an error.
#include <QString>

#include <optional>

class QComboBox;

namespace vt::core {

// The display names of the department's users (every user for an empty
// code, deleted ones included); the box is cleared first unless keepItems.
bool FillUserComboByDepartment(QComboBox *box, const QString &departmentCode, bool keepItems = false);
// Every department name, in row order.
bool FillDepartmentCombo(QComboBox *box, bool keepItems = false);
// The department code (bmdm) of a department name; "" when none.
QString GetDepartmentCode(const QString &name);
// "全部", "出口", "进口", showing "全部".
void FillImportExportCombo(QComboBox *box);
// The live port areas, ordered by their append value.
void FillPortAreaCombo(QComboBox *box);
// A user's ID by display name and back; "" for an empty argument.
QString GetUserIDByName(const QString &name);
QString GetUserNameByID(const QString &userId);
// The login for a user's name typed into a search: "" when no user has that
// name; nullopt when the read failed (a name the server cannot take, the
// server away), which is shown here, so the search stops without a second
// message.
std::optional<QString> SearchUserID(const QString &name);

} // namespace vt::core
