#pragma once
// The wait cursor for as long as the object lives: long reads, runs and
// exports show it and drop it on every way out of the scope.
#include <QApplication>

namespace vt::core {

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace vt::core
