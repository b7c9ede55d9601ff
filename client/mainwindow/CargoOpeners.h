#pragma once

namespace vt::mainwindow {

// The consolidation window (menu and tree), the job window's container
// stuffing, and what the consolidation windows open of other areas.
void registerCargoOpeners();

} // namespace vt::mainwindow
