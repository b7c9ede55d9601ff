#pragma once
// The settings menu's operation and flow-state commands.
namespace vt::mainwindow {

void registerWorkflowOpeners();

} // namespace vt::mainwindow
