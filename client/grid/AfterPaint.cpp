/*
 * Holds a step back until a widget has painted, by planting an event filter that queues the step
 * at the first paint event and then removes itself.
 */
#include "client/grid/AfterPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace vt::grid {

namespace {

class NextPaintWatch : public QObject {
public:
    NextPaintWatch(QWidget *widget, QObject *context, std::function<void()> step)
        : QObject(widget), m_context(context), m_step(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            // deleteLater takes effect only back in the event loop, so this flag and the removed
            // filter keep a second paint from queuing the step twice.
            m_done = true;
            watched->removeEventFilter(this);
            // After the paint has ended and reached the screen.
            if (m_context)
                QTimer::singleShot(0, m_context.data(), m_step);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_step;
    bool m_done = false;
};

} // namespace

void AfterNextPaint(QWidget *widget, QObject *context, std::function<void()> step)
{
    if (widget->isVisible())
        new NextPaintWatch(widget, context, std::move(step));
    else
        QTimer::singleShot(0, context, std::move(step));
}

} // namespace vt::grid
