#pragma once
// Select lists built from a user's grid layout: "FieldName AS Caption" for
// every visible column, in ShowOrder order.
#include <QString>
#include <QStringList>
#include <vector>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::grid {

// One column of a list: the SQL expression read and the caption that heads
// it (and names its data field). The caption is kept on this side: the
// server hands a result column's name back cut to 63 bytes, which is 21
// Chinese characters.
struct ListColumn {
    QString expression;
    QString caption;
};

// "expression AS \"caption\"" for each column (no alias without a
// caption), joined by commas.
QString ListColumnsSql(const std::vector<ListColumn> &columns);

// One select item; empty when the field is not a plain (optionally
// table-qualified) column name, so that layout rows never carry SQL.
QString GridSelectItem(const QString &fieldName, const QString &caption);

// "SELECT " + the user's visible columns; the grid gets its text tips and
// loses its columns. Falls back to the factory rows ('system'). "" when no
// row was found at all.
QString BuildGridSelectList(spread::SpreadGrid *grid, const QString &objectName);
// The same; the captions of columns left out (a field that is not a plain
// column name) are added to skipped.
QString BuildGridSelectList(spread::SpreadGrid *grid, const QString &objectName, QStringList *skipped);
// The same as columns: a field that is not a plain column name is left out
// (its caption added to skipped); a missing caption is the field's name.
std::vector<ListColumn> BuildGridSelectColumns(spread::SpreadGrid *grid, const QString &objectName,
                                               QStringList *skipped);
// The columns of the named captions as the user's layout has them, shown or
// not, else as the factory layout has them; a caption found in neither is
// left out.
std::vector<ListColumn> LayoutColumnsByCaption(const QString &objectName, const QStringList &captions);
// The list alone (no "SELECT "); falls back to the visible default rows ('').
QString BuildGridSelectListWithDefaults(spread::SpreadGrid *grid, const QString &objectName);
// BuildGridSelectList without a grid.
QString BuildSelectList(const QString &objectName);

} // namespace vt::grid
