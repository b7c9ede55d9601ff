/*
 * Converts between a database date and a picker, where clsDTCtl::emptyMarker() is the picker's
 * date for "nothing entered"; both directions must test against that same marker.
 */
#include "client/core/StoredDateTime.h"
#include "client/core/DatePicker.h"

#include <QDateTimeEdit>

namespace vt::core {

void SetStoredDateTime(QDateTimeEdit *picker, const QVariant &stored)
{
    if (!picker)
        return;
    ShowEmptyDateBlank(picker);
    const QDateTime when = stored.isNull() ? QDateTime() : stored.toDateTime();
    // A stored date on or before the marker also shows blank.
    picker->setDateTime(when.isValid() && when.date() > clsDTCtl::emptyMarker() ? when
                                                                               : clsDTCtl::emptyMarker().startOfDay());
}

QString StoredDateTimeText(const QDateTimeEdit *picker, const QString &format)
{
    if (!picker || picker->date() <= clsDTCtl::emptyMarker())
        return {};
    return picker->dateTime().toString(format);
}

} // namespace vt::core
