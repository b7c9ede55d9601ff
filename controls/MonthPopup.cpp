/*
 * Shows a calendar in a popup placed against a box and reports the outcome through finished. A
 * pick and a hide both check and set m_done, so the signal goes out once, from whichever comes
 * first. The popup deletes itself when closed, so a caller must not use its pointer after that.
 */
#include "controls/MonthPopup.h"

#include <QCalendarWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace vt::controls {

QPoint dropDownPosition(const QRect &boxRect, const QSize &popupSize, const QRect &screen)
{
    // Two pixels of air between the box and the calendar.
    int top = boxRect.bottom() + 1 + 2;
    // QRect::bottom() is the last row inside, hence the + 1. A box at top 100, 20 high, gives 122;
    // a popup 200 high on a 300-pixel screen would end at 322, so it goes above at -102 and is
    // then held at 0.
    if (top + popupSize.height() > screen.bottom() + 1)
        top = boxRect.top() - 2 - popupSize.height();
    top = qMax(top, screen.top());
    int left = qMax(boxRect.left(), screen.left());
    if (left + popupSize.width() > screen.right() + 1)
        left = screen.right() + 1 - popupSize.width();
    return {left, top};
}

MonthPopup::MonthPopup(const QDate &start, QWidget *parent)
    : QWidget(parent, Qt::Popup), m_calendar(new QCalendarWidget(this)), m_start(start)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    // The one-pixel margin shows as a border in the edit box's colour.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x7F, 0x9D, 0xB9));
    setPalette(pal);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setSelectedDate(start);
    auto pick = [this](const QDate &d) {
        if (m_done)
            return;
        // Set before close(), which hides the popup: hideEvent would otherwise report a second,
        // unpicked result. It also covers a double click, which can raise both clicked and
        // activated.
        m_done = true;
        emit finished(d, true);
        close();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
}

void MonthPopup::showBelow(const QWidget *box)
{
    // The size must be settled before dropDownPosition uses it.
    adjustSize();
    const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
    const QScreen *screen = box->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    move(dropDownPosition(boxRect, size(), area));
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void MonthPopup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_done) {
        m_done = true;
        emit finished(m_start, false);
    }
}

} // namespace vt::controls
