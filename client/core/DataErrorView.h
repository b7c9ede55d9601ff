#pragma once
// How a window shows the values a record object refused.
#include <QString>
#include <functional>

class QWidget;

namespace vt::core {

class Record;

// Listens to the record's DataError: the control of the refused column
// (found by controlOf; may return nullptr) gets MarkInvalidControl, and the
// first refused value of a fill (while bDirty is still false) shows
// "错误数据," and the message (under title; the general one when empty).
// The listener lives in the record and is not copied with it.
void ShowDataErrors(Record &record, std::function<QWidget *(const QString &column)> controlOf,
                    const QString &title = QString());

} // namespace vt::core
