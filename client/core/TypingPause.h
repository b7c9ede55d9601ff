#pragma once
// A search that follows typing runs once the typing pauses, not per
// keystroke: a slow or stopped server then costs one query (and at most one
// message) per pause instead of one per character.
#include <QObject>
#include <functional>

class QLineEdit;
class QTimer;

namespace vt::core {

inline constexpr int kTypingPauseMs = 350;

// Runs run when box's text changed and no key followed for kTypingPauseMs.
// The timer is returned so that a command that searches at once (a button,
// Enter, a caller filling the box) can stop the pending run first.
QTimer *SearchAfterTypingPause(QLineEdit *box, std::function<void()> run);

} // namespace vt::core
