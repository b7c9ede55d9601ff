#pragma once
// Work a window can leave until it has been painted the first time: run
// from the event loop after that paint, so the window shows first.
#include <functional>

class QWidget;

namespace vt::core {

// Runs `then` once, after the first paint of `window` (never when the window
// goes first).
void AfterFirstPaint(QWidget *window, std::function<void()> then);

} // namespace vt::core
