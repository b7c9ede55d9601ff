#pragma once
// Figures over a whole long list (its totals, its count) after its first
// rows are on the screen: the clerk sees the rows first.
#include <QObject>
#include <QWidget>
#include <functional>

namespace vt::grid {

// Runs step once the widget has painted next, through the event loop (at
// once through the event loop when the widget is not shown). The step does
// not run when context or the widget is gone.
void AfterNextPaint(QWidget *widget, QObject *context, std::function<void()> step);

} // namespace vt::grid
