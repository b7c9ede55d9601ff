#pragma once
// The program's entry: one instance per desktop, the paths and formats of
// the run, then the login window.
#include <QString>

namespace vt::core {

// The lock file that marks a running instance on this desktop.
QString instanceLockPath();

// Returns false when another instance already runs on this desktop (after
// the warning); otherwise shows the login window and returns true.
bool StartUpMain();

} // namespace vt::core
