#pragma once
// How a window shows the values a record object refused.
#include <QString>
#include <functional>

class QWidget;

namespace vt::core {

class Record;
class TableDef;

// A column's refusal (which begins with the record's caption of the column)
// naming the column as the window labels it instead ("中文名称必须…" as
// "中文名必须…" under a grid's 中文名); the refusal as it was when it does not
// begin with that caption or the label is empty.
QString RefusalAsLabelled(const TableDef &def, const QString &column, const QString &label, const QString &refusal);

// Listens to the record's DataError: the control of the refused column
// (found by controlOf; may return nullptr) gets MarkInvalidControl, and the
// first refused value of a fill (while bDirty is still false) shows
// "错误数据," and the message (under title, else the usual title), the
// column named as labelOf gives it (a grid's caption) where it gives one.
// The listener lives in the record and is not copied with it.
void ShowDataErrors(Record &record, std::function<QWidget *(const QString &column)> controlOf,
                    const QString &title = QString(), std::function<QString(const QString &column)> labelOf = {});

} // namespace vt::core
