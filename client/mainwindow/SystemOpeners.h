#pragma once
// The system-settings menu's numbering-rule, job-lock and mail commands.
namespace vt::mainwindow {

void registerSystemOpeners();

} // namespace vt::mainwindow
