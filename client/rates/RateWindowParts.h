#pragma once
// Parts the rate windows build alike.
#include "client/grid/ListLoader.h"

#include <QString>

class QBoxLayout;
class QWidget;

namespace vt::core {
class clsDTCtl;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::rates {

// Adds two pickers, starting empty, with separator between them to row;
// from and to watch them. stretch is each picker's share of the row.
void AddDateRangePickers(QWidget *owner, QBoxLayout *row, const QString &separator, core::clsDTCtl *&from,
                         core::clsDTCtl *&to, int stretch = 0);

// The key of a list's row as its list read it (a blank a stored key ends
// in kept; a cell the program wrote, trimmed), from the column of field or
// else the column captioned caption; "" outside the rows or without such
// a column.
QString ListRowKey(spread::SpreadGrid *grid, int row, const QString &field, const QString &caption);

// The live port areas, none ticked, into a grid's tick, name and
// description columns.
grid::ListDefinition PortAreaList(int tickCol, int nameCol, int descCol);

// A rate is valid from its start day up to the day before its end day: the
// refusal of a period that is valid on no day (end on or before the start),
// empty when the period is sound or a side is not set. Dates "yyyy-MM-dd".
QString RatePeriodRefusal(const QString &start, const QString &end);
// How the end date counts, for the entry's end-date box.
inline const QString kRateEndDateTip =
    QStringLiteral("失效日期当天起运价不再有效：运价从生效日期起有效，到失效日期的前一天为止。"
                   "只有一天有效的运价，失效日期填生效日期的次日。");

} // namespace vt::rates
