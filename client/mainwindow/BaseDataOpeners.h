#pragma once
// The main window's commands that open the base-data editors.
namespace vt::mainwindow {

// Registers the menu ids and tree keys of the editors; once per run.
void registerBaseDataOpeners();

} // namespace vt::mainwindow
