#pragma once
// The bill windows: from the job window's bill command and from the main
// window's bill lists.
namespace vt::mainwindow {

void registerBillOpeners();

} // namespace vt::mainwindow
