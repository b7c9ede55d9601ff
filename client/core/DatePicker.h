#pragma once
// Makes a date picker blankable: it always shows "yyyy-MM-dd", Delete or
// Backspace empties it (it then shows nothing), and choosing a date from
// the calendar shows the date again. An empty picker reads back empty and
// writes NULL.
#include <QDate>
#include <QDateEdit>
#include <QObject>
#include <QCalendarWidget>
#include <QPointer>
#include <QVariant>
#include <optional>

class QCalendarWidget;
class QDateEdit;
class QDateTimeEdit;

namespace vt::core {

// Lets a date be typed as a clerk types it: a click selects the part of
// the date under the mouse, so digits replace it; "20260304", "2026-3-4"
// and "2026/3/4" all give the date, "-", "/" or "." moving to the next
// part; a digit in a blank picker starts from today's date. Once per picker.
void MakeDateTypable(QDateTimeEdit *picker);

// Makes the date that stands for empty show as a blank in a picker (and
// lets the picker hold it): how every picker a window fills shows no date.
void ShowEmptyDateBlank(QDateTimeEdit *picker);

class clsDTCtl : public QObject {
    Q_OBJECT
public:
    explicit clsDTCtl(QObject *parent = nullptr);

    QDateEdit *dt1() const { return m_dt; }
    // Watches the picker; it keeps its date (a fresh picker starts empty
    // when startEmpty).
    void setDt1(QDateEdit *picker, bool startEmpty = false);

    bool isEmpty() const;
    void clear();
    std::optional<QDate> value() const;
    void setValue(const std::optional<QDate> &date);
    // "yyyy-MM-dd", or "" when empty.
    QString text() const;
    // The value to bind: the date, or a NULL date when empty.
    QVariant sqlValue() const;
    // From a database value: NULL or an invalid date empties the picker.
    void setSqlValue(const QVariant &value);

    // The date that stands for "empty"; no real date reaches it.
    static QDate emptyMarker() { return QDate(1753, 1, 1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Builds the picker's calendar, when it is about to open, and watches it.
    void watchCalendar();

    QPointer<QDateEdit> m_dt;
    QPointer<QCalendarWidget> m_cal;
    // The same objects as plain QObjects: events reach the filter while a
    // picker is being destroyed, when it is no QDateEdit any more, so the
    // filter compares without casting to the picker's type.
    QPointer<QObject> m_dtObject, m_calObject;
};

} // namespace vt::core
