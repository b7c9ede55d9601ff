#pragma once
// The fee windows of the main window: fee types, the fee search and the
// fee change log, from the fee menu and the navigation tree.
namespace vt::mainwindow {

void registerFeeOpeners();

} // namespace vt::mainwindow
