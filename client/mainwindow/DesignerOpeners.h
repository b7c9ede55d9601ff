#pragma once

namespace vt::mainwindow {

// The print program's menu command; called once at start-up.
void registerDesignerOpeners();

} // namespace vt::mainwindow
