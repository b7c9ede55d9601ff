#pragma once
// The rate menu's entries: the air rates (entry window over the live rates),
// the price-ratio settings and the rate query.
namespace vt::mainwindow {

void registerRateOpeners();

} // namespace vt::mainwindow
