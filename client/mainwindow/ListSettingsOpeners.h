#pragma once
// The list panel's settings command and fuzzy-search button.
namespace vt::mainwindow {

void registerListSettingsOpeners();

} // namespace vt::mainwindow
