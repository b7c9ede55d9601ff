#pragma once
// Shared routines on the suite's grids: cells by position or by field,
// colours, row deletes, fills from statements and recordsets, sorting by a
// clicked column, highlights, searches, sums and group subtotals, drop-down
// cells. None of them moves the grid's Row and Col, but the reload that keeps
// the clerk's row.
#include "platform/decimal/Decimal.h"
#include "platform/spread/SpreadGrid.h"
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace vt::db {
class Recordset;
}
class QTableView;

namespace vt::core {

using spread::SpreadGrid;

// Grid-cell routines.
QString ReadSpreadCell(SpreadGrid *grid, int col, int row);
void WriteSpreadCell(SpreadGrid *grid, int col, int row, const QString &text);
inline QString ReadSpreadCellValue(SpreadGrid *grid, int col, int row) { return ReadSpreadCell(grid, col, row); }
inline void WriteSpreadCellValue(SpreadGrid *grid, int col, int row, const QString &text) { WriteSpreadCell(grid, col, row, text); }
// Note the order: the row before the colour, the column last.
void SetCellForeColor(SpreadGrid *grid, int row, const QColor &color, int col);
void SetCellBackColor(SpreadGrid *grid, int row, const QColor &color, int col);
void DeleteSpreadRow(SpreadGrid *grid, int row);
void DeleteActiveSpreadRow(SpreadGrid *grid);
// First column bound to the field, case ignored; 0 when none or no rows.
int FindSpreadColumnByDataField(SpreadGrid *grid, int row, const QString &field);
// Fill with a statement's result (values bound); on error the message
// "错误发生在数据填充" and the error text, the grid keeping what it has.
void FillSpreadFromSql(const QString &sql, SpreadGrid *grid, const QVariantList &params = {});

// Grid field, sort and fill routines.
QString GetSpreadCellByField(SpreadGrid *grid, int row, const QString &field);
void SetSpreadCellByField(SpreadGrid *grid, int row, const QString &field, const QString &text);
// The last row whose field holds the value, -1 when none; a row the caller
// knows the value was in (hintRow) is looked at first and taken when it
// still holds it, without reading the rest of the list.
int FindSpreadRowByField(SpreadGrid *grid, const QString &field, const QString &value, int hintRow = 0);
void ClearSpreadCells(SpreadGrid *grid);
// After a command on a listed row: the list read again from what is stored
// (so the next command compares the row as it now is, its lines' version
// included), the same row active again when it is still listed.
void ReloadKeepingActiveRow(SpreadGrid *grid, const QString &keyField, const std::function<void()> &reload);
// Whether the next sort by a clicked column is descending; shared by all grids.
inline bool SortDescendingNext = false;
void SortSpreadByColumn(SpreadGrid *grid, int col, int unused = 0);
// Lays out a data-bound table view from the default layout rows (user '')
// of objectName: order, caption, width, visibility, alignment and lock by
// field; columns the layout does not name are hidden.
void LoadGridModeToDataGrid(const QString &objectName, QTableView *view);

// Grid cell, block and subtotal utilities.
QString GetSpreadCellText(SpreadGrid *grid, int row, int col);
void SetSpreadCellText(SpreadGrid *grid, int row, int col, const QString &text);
inline const QColor kHighlightColor = QColor(255, 255, 128); // 8454143
void HighlightSpreadRow(SpreadGrid *grid, int row, int col);
void HighlightSpreadColumn(SpreadGrid *grid, int col, int row);
void SetCellComboFromSql(SpreadGrid *grid, int row, int col, const QString &sql, const QVariantList &params = {});
void InsertGroupSubtotals(SpreadGrid *grid, int firstRow, int firstSumCol, int lastRow, int lastSumCol, int keyCol,
                          int countCol, bool grandTotal, spread::HAlign align, const QString &format);
int SumSpreadColumns(SpreadGrid *grid, int fromRow, int toRow, int fromCol, int toCol, std::vector<Decimal> &sums);
// The number a cell's text starts with; thousands separators are skipped,
// text without a leading number is 0.
Decimal LeadingNumber(QStringView text);
// A sum written with a format such as "0.00" or "#,##0.00".
QString FormatAmount(const Decimal &value, const QString &format);
void LockSpread(SpreadGrid *grid);
void SetSpreadColors(SpreadGrid *grid, const QColor &back, const QColor &fore);
int FindSpreadColumnByCaption(SpreadGrid *grid, const QString &caption);
int FindSpreadRow(const QString &text, SpreadGrid *grid, int col, int fromRow);
int FindSpreadCol(const QString &text, SpreadGrid *grid, int row, int fromCol);
void SetSpreadColumnVisible(SpreadGrid *grid, int col, bool visible);
void SetSpreadRowVisible(SpreadGrid *grid, int row, bool visible);
bool SpreadCellIsDuplicate(SpreadGrid *grid, int col, int row);

} // namespace vt::core
