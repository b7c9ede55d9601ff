#pragma once

namespace vt::mainwindow {
// Registers what the customer menu items and tree nodes open.
void registerCustomerOpeners();
} // namespace vt::mainwindow
