#pragma once
// A stored date and time in a picker, by one rule for every window: NULL
// shows blank, never the clock's time, which no two windows would show
// alike and a save could store; a blank picker stores NULL.
#include <QString>
#include <QVariant>

class QDateTimeEdit;

namespace vt::core {

// Shows `stored` (NULL or no valid value: blank) in a picker made to show
// blank dates.
void SetStoredDateTime(QDateTimeEdit *picker, const QVariant &stored);
// What the picker holds to store, as `format`: "" (NULL) when blank.
QString StoredDateTimeText(const QDateTimeEdit *picker, const QString &format);

} // namespace vt::core
