#pragma once
// The main window's job lists open the job window: a double click opens the
// row's job, the new-job command an empty one.
namespace vt::mainwindow {

// Registers the job window handler; once per run.
void registerJobOpeners();

} // namespace vt::mainwindow
