/*
 * Declares the call that hooks invoice windows into the main window.
 */
#pragma once

namespace vt::mainwindow {
void registerInvoiceOpeners();
}
