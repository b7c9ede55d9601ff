#pragma once
// The system menu's account-set, company-information and export/import
// commands.
namespace vt::mainwindow {

void registerAdminDataOpeners();

} // namespace vt::mainwindow
