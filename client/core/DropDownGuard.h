#pragma once
// A drop-down list that a click closes must not pass the rest of a double
// click to the box it covered: the second press would land in whatever
// lay beneath the list (a date box, a quantity).
#include <QRect>
#include <QtGlobal>

namespace vt::core {

// Swallows the mouse presses, double clicks and releases that fall inside
// covered (global coordinates) within the platform's double-click time of
// the release at releasedAt (the event's timestamp). The first mouse event
// outside that place or time, or a key, ends it.
void SwallowRestOfDoubleClick(const QRect &covered, quint64 releasedAt);

} // namespace vt::core
