#pragma once
// The month calendar that drops from a date box. It is a popup: a press
// anywhere outside it closes it without a pick, as does Escape.
#include <QDate>
#include <QRect>
#include <QWidget>

class QCalendarWidget;

namespace vt::controls {

// Where a popup of the given size opens for a box at boxRect (global
// pixels): under the box, or above it where the screen ends under it, and
// moved back inside the screen at the left, right and top.
QPoint dropDownPosition(const QRect &boxRect, const QSize &popupSize, const QRect &screen);

class MonthPopup : public QWidget {
    Q_OBJECT
public:
    MonthPopup(const QDate &start, QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    void showBelow(const QWidget *box);

signals:
    // picked: a day was chosen; otherwise date is the starting date.
    void finished(const QDate &date, bool picked);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QCalendarWidget *m_calendar;
    QDate m_start;
    bool m_done = false;
};

} // namespace vt::controls
