#pragma once
// The system menu's user, department and password windows.
namespace vt::mainwindow {
void registerAdminUserOpeners();
} // namespace vt::mainwindow
