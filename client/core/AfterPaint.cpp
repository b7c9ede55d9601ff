#include "client/core/AfterPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace vt::core {

namespace {

// A child of the first widget watched: it goes with that widget if none is
// ever painted.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(std::initializer_list<QWidget *> watched, std::function<void()> then)
        : QObject(*watched.begin()), m_then(std::move(then))
    {
        for (QWidget *w : watched)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            // After the paint has been flushed, from the event loop.
            QTimer::singleShot(0, parent(), std::exchange(m_then, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void AfterFirstPaint(std::initializer_list<QWidget *> watched, std::function<void()> then)
{
    if (watched.size() > 0)
        new FirstPaintWatch(watched, std::move(then));
}

} // namespace vt::core
