#pragma once

namespace vt::mainwindow {

// The parts the job and bill windows borrow from the bill-window library.
void registerBillPartOpeners();

} // namespace vt::mainwindow
