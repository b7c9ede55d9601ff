#pragma once
// Work a window can leave until it has been painted the first time: run
// from the event loop after that paint, so the window shows first.
#include <functional>
#include <initializer_list>

class QWidget;

namespace vt::core {

// Runs `then` once, after the first paint of any of `watched` (a window and
// a child that paints on its own, such as a grid's viewport); never when the
// first of them goes before any was painted.
void AfterFirstPaint(std::initializer_list<QWidget *> watched, std::function<void()> then);
inline void AfterFirstPaint(QWidget *window, std::function<void()> then)
{
    AfterFirstPaint({window}, std::move(then));
}

} // namespace vt::core
