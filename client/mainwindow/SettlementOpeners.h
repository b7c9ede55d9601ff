/*
 * Declares one registration function that takes no arguments and returns nothing.
 */
#pragma once

namespace vt::mainwindow {
void registerSettlementOpeners();
}
