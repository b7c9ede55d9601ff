#pragma once
// Parts the sea rate windows build alike.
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

// The trimmed key of a list's row, from the column of field or else the
// column captioned caption; "" outside the rows or without such a column.
QString ListRowKey(spread::SpreadGrid *grid, int row, const QString &field, const QString &caption);

// The live port areas, none ticked, into a grid's tick, name and
// description columns.
grid::ListDefinition PortAreaList(int tickCol, int nameCol, int descCol);

} // namespace vt::rates
