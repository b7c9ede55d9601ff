#pragma once
// The statistics entries of the menu bar and the tree: the volume, profit
// and finance statistics windows, one of each, not modal.
namespace vt::mainwindow {

void registerReportOpeners();

} // namespace vt::mainwindow
