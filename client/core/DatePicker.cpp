/*
 * Gives a Qt date picker an empty state and lets a date be typed straight through. Empty is a
 * marker date set as the picker's minimum, which Qt then shows as blank text; clsDTCtl translates
 * between that date and an empty optional or NULL. clsDTCtl and DateTyping both work as event
 * filters: DateTyping takes digits, separators and Tab, and lets Delete and Backspace pass to
 * clsDTCtl, which clears the date. setDt1 attaches both to a picker.
 */
#include "client/core/DatePicker.h"
#include "client/core/Numbers.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace vt::core {

namespace {
const QString kDatePickerFormat = QStringLiteral("yyyy-MM-dd");

// Qt's picker takes digits only into a selected part and, after filling a
// part by itself, skips the next one on a typed "-": both are mended here.
class DateTyping : public QObject {
public:
    DateTyping(QDateTimeEdit *picker, QLineEdit *edit) : QObject(picker), m_picker(picker), m_edit(edit)
    {
        picker->installEventFilter(this);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::MouseButtonRelease) {
            m_lastDigit = m_partFilled = false;
            // A plain click selects the part under it; a dragged selection stays as the clerk made
            // it, and a blank picker has no part to show.
            if (!m_edit->hasSelectedText() && !isBlank())
                m_picker->setSelectedSection(m_picker->currentSection());
            return false;
        }
        // While a digit is being forwarded, the same event comes back through this filter; without
        // the flag it would be forwarded again without end.
        if (watched != m_picker || m_forwarding)
            return false;
        if (event->type() == QEvent::FocusIn) {
            m_lastDigit = m_partFilled = false;
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Shift+Tab leave the picker, as they leave every box: Qt's
        // picker would step through its parts (and a blank one keeps the key).
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_lastDigit = m_partFilled = false;
            if (QWidget *w = m_picker->window(); w && w != m_picker)
                return QCoreApplication::sendEvent(w, event);
            return false;
        }
        const QString t = key->text();
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || t.size() != 1) {
            m_lastDigit = m_partFilled = false;
            return false;
        }
        if (t.front().isDigit()) {
            if (isBlank()) {
                // A blank picker is filled with today before the digit arrives, and its first part
                // is selected so that the digit replaces it; the other parts stay today's until
                // they are typed.
                m_picker->setDate(QDate::currentDate());
                m_picker->setCurrentSectionIndex(0);
                m_picker->setSelectedSection(m_picker->sectionAt(0));
            } else if (!m_lastDigit && !m_edit->hasSelectedText()) {
                // Done for the first digit of a run only: selecting again before the 0 of "20"
                // would make it replace the 2.
                m_picker->setSelectedSection(m_picker->currentSection());
            }
            // Comparing the index before and after shows whether Qt moved on by itself. If the
            // last digit of 2026 moves it from 0 to 1, the "-" that follows is swallowed; if a 3
            // leaves it at 1, the "-" moves it to 2.
            const int before = m_picker->currentSectionIndex();
            m_forwarding = true;
            QCoreApplication::sendEvent(m_picker, event);
            m_forwarding = false;
            m_partFilled = m_picker->currentSectionIndex() != before;
            m_lastDigit = true;
            return true;
        }
        if (t == u"-" || t == u"/" || t == u".") {
            const int i = m_picker->currentSectionIndex();
            // A part Qt already left by itself is not left a second time.
            if (!m_partFilled && i + 1 < m_picker->sectionCount()) {
                m_picker->setCurrentSectionIndex(i + 1);
                m_picker->setSelectedSection(m_picker->sectionAt(i + 1));
            }
            m_lastDigit = m_partFilled = false;
            return true;
        }
        m_lastDigit = m_partFilled = false;
        return false;
    }

private:
    bool isBlank() const
    {
        // Qt shows the special text only at the minimum, so both must hold before the picker
        // counts as blank.
        return !m_picker->specialValueText().isEmpty() && m_picker->dateTime() == m_picker->minimumDateTime();
    }

    QDateTimeEdit *m_picker;
    QLineEdit *m_edit;
    bool m_forwarding = false;
    bool m_lastDigit = false;
    bool m_partFilled = false;
};
} // namespace

void MakeDateTypable(QDateTimeEdit *picker)
{
    if (!picker || picker->property("vtDateTyping").toBool())
        return;
    QLineEdit *edit = picker->findChild<QLineEdit *>();
    if (!edit)
        return;
    picker->setProperty("vtDateTyping", true);
    new DateTyping(picker, edit);
}

void ShowEmptyDateBlank(QDateTimeEdit *picker)
{
    if (!picker)
        return;
    if (picker->minimumDate() != clsDTCtl::emptyMarker())
        picker->setMinimumDate(clsDTCtl::emptyMarker());
    // A space, because Qt takes an empty special text as none and would show the marker date
    // itself.
    if (picker->specialValueText().isEmpty())
        picker->setSpecialValueText(QStringLiteral(" "));
}

clsDTCtl::clsDTCtl(QObject *parent) : QObject(parent) {}

void clsDTCtl::setDt1(QDateEdit *picker, bool startEmpty)
{
    if (m_dt)
        m_dt->removeEventFilter(this);
    if (m_cal)
        m_cal->removeEventFilter(this);
    // watchCalendar returns at once while m_cal is set, so the old calendar is let go here or the
    // new picker's would go unwatched.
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
    ShowEmptyDateBlank(m_dt);
    // The calendar is built when it is first opened: a window with many
    // pickers would otherwise build one each before it shows.
    m_dt->installEventFilter(this);
    MakeDateTypable(m_dt);
    // Without startEmpty a fresh QDateEdit keeps Qt's default date, 2000-01-01, as a real value.
    if (startEmpty || !current.isValid() || current <= emptyMarker())
        clear();
    else
        m_dt->setDate(current);
}

// No picker counts as empty, so value() reaches for the picker only when there is one.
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
            // The filter sees the press before the picker does, so the calendar is already watched
            // when its first Show event comes.
            watchCalendar();
            break;
        default:
            break;
        }
    }
    // An empty picker opens its calendar on today's month, not the marker's.
    if (watched == m_calObject.data() && event->type() == QEvent::Show && m_cal && isEmpty()) {
        const QDate today = QDate::currentDate();
        // Turning the page selects no date, so a calendar closed without a choice leaves the
        // picker empty.
        m_cal->setCurrentPage(today.year(), today.month());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vt::core
