#include "client/core/DatePicker.h"
#include "client/core/Numbers.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>

namespace vt::core {

namespace {
const QString kDatePickerFormat = QStringLiteral("yyyy-MM-dd");
}

clsDTCtl::clsDTCtl(QObject *parent) : QObject(parent) {}

void clsDTCtl::setDt1(QDateEdit *picker, bool startEmpty)
{
    if (m_dt)
        m_dt->removeEventFilter(this);
    if (m_cal)
        m_cal->removeEventFilter(this);
    m_cal = nullptr;
    m_calObject = nullptr;
    m_dt = picker;
    m_dtObject = picker;
    if (!m_dt)
        return;
    const QDate current = m_dt->date();
    m_dt->setDisplayFormat(kDatePickerFormat);
    m_dt->setCalendarPopup(true);
    // The marker date shows as a blank, which is how the picker looks empty.
    m_dt->setMinimumDate(emptyMarker());
    m_dt->setSpecialValueText(QStringLiteral(" "));
    // The calendar is built when it is first opened: a window with many
    // pickers would otherwise build one each before it shows.
    m_dt->installEventFilter(this);
    if (startEmpty || !current.isValid() || current <= emptyMarker())
        clear();
    else
        m_dt->setDate(current);
}

bool clsDTCtl::isEmpty() const { return !m_dt || m_dt->date() <= emptyMarker(); }

void clsDTCtl::clear()
{
    if (m_dt)
        m_dt->setDate(emptyMarker());
}

std::optional<QDate> clsDTCtl::value() const
{
    if (isEmpty())
        return std::nullopt;
    return m_dt->date();
}

void clsDTCtl::setValue(const std::optional<QDate> &date)
{
    if (!m_dt)
        return;
    if (date && date->isValid() && *date > emptyMarker())
        m_dt->setDate(*date);
    else
        clear();
}

QString clsDTCtl::text() const
{
    const auto v = value();
    return v ? v->toString(kDatePickerFormat) : QString();
}

QVariant clsDTCtl::sqlValue() const
{
    const auto v = value();
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<QDate>());
}

void clsDTCtl::setSqlValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    QDate d = value.toDate();
    if (!d.isValid())
        d = ParseDate(value.toString());
    setValue(d.isValid() ? std::optional<QDate>(d) : std::nullopt);
}

void clsDTCtl::watchCalendar()
{
    if (m_cal || !m_dt)
        return;
    m_cal = m_dt->calendarWidget();
    m_calObject = m_cal.data();
    if (m_cal)
        m_cal->installEventFilter(this);
}

bool clsDTCtl::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched)
        return false;
    if (watched == m_dtObject.data()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                clear();
                return true;
            }
            break;
        }
        // The calendar opens from a click on the picker's arrow.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            watchCalendar();
            break;
        default:
            break;
        }
    }
    // An empty picker opens its calendar on today's month, not the marker's.
    if (watched == m_calObject.data() && event->type() == QEvent::Show && m_cal && isEmpty()) {
        const QDate today = QDate::currentDate();
        m_cal->setCurrentPage(today.year(), today.month());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vt::core
