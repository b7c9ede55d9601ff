/*
 * Restarts one single-shot timer on each text change, so run fires only after the last one; box
 * owns the timer as its parent.
 */
#include "client/core/TypingPause.h"

#include <QLineEdit>
#include <QTimer>

namespace vt::core {

QTimer *SearchAfterTypingPause(QLineEdit *box, std::function<void()> run)
{
    auto *timer = new QTimer(box);
    timer->setSingleShot(true);
    timer->setInterval(kTypingPauseMs);
    QObject::connect(timer, &QTimer::timeout, box, std::move(run));
    QObject::connect(box, &QLineEdit::textChanged, timer, [timer] { timer->start(); });
    return timer;
}

} // namespace vt::core
