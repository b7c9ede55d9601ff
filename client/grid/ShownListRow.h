#pragma once
// A listed row as its list showed it, for a one-press command on it.
#include "client/core/OnePress.h"
#include "client/grid/ListLoader.h"

namespace vt::grid {

// A row of a list over one table as the list showed it, for a one-press
// command on it (core::PressOnShownRow): each of the list's columns the
// grid shows (declared, or the layout's), read again by its own expression
// over the row's table; the key names the row.
core::ShownRow ShownListRow(spread::SpreadGrid *grid, int row, const ListDefinition &def, const QString &name,
                            const QString &table, const QStringList &keyColumns, const QStringList &keyValues);

} // namespace vt::grid
