/*
 * Filters the application's mouse events for a short time after a drop-down list closes, so that
 * the rest of a double click does not reach the widget beneath. The filter object removes and
 * deletes itself once its work is over.
 */
#include "client/core/DropDownGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace vt::core {

namespace {

class DoubleClickRest : public QObject {
public:
    DoubleClickRest(const QRect &covered, quint64 releasedAt)
        : QObject(qApp), m_covered(covered), m_releasedAt(releasedAt)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // The window gets the event before the widget under it: only
            // widgets are judged.
            if (!watched->isWidgetType())
                return false;
            const auto *m = static_cast<QMouseEvent *>(event);
            // The first test keeps the unsigned subtraction from wrapping. With a release at 1000
            // and an interval of 400, a press at 1300 is swallowed and one at 1500 passes.
            const bool inTime = m->timestamp() >= m_releasedAt
                && m->timestamp() - m_releasedAt <= quint64(QApplication::doubleClickInterval());
            if (inTime && m_covered.contains(m->globalPosition().toPoint())) {
                // A swallowed release completes the click, so the next press gets through even
                // within the interval.
                if (event->type() == QEvent::MouseButtonRelease)
                    finish();
                return true;
            }
            finish();
            return false;
        }
        case QEvent::KeyPress:
            finish();
            return false;
        default:
            return false;
        }
    }

private:
    void finish()
    {
        // Removed at once, because deleteLater leaves the object alive until control returns to
        // the event loop.
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QRect m_covered;
    quint64 m_releasedAt;
};

} // namespace

void SwallowRestOfDoubleClick(const QRect &covered, quint64 releasedAt)
{
    if (!qApp || covered.isEmpty())
        return;
    new DoubleClickRest(covered, releasedAt);
}

} // namespace vt::core
