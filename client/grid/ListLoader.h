#pragma once
// One way to show a list: a list is declared once (its layout object, FROM
// clause and joins, fixed filters, state filter, search columns, row limit)
// and the loader builds the bound statement, reads it straight from the
// server into the grid as the rows arrive, and reports a failure one way.
#include "client/grid/GridSelectList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/spread/SpreadGrid.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace vt::spread {
class SpreadGrid;
}

namespace vt::grid {

// SQL text with "?" placeholders that begins with " AND ", and its values.
struct ListFilter {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// A term of an order: its expression, direction and where NULLs go.
struct OrderTerm {
    QString expression;
    bool descending = false;
    bool nullsFirst = false; // as the server does by default: NULLs first only when descending
};
// The terms of " ORDER BY a, lower(b) DESC NULLS LAST" (split at the commas
// outside brackets and quotes).
std::vector<OrderTerm> OrderTermsOf(const QString &orderBy);
// " AND (...)": the rows after one whose terms hold last (nullopt = NULL),
// in the terms' order, its values bound. neverNull: no term is ever NULL,
// and one row-value comparison says it.
ListFilter RowsAfter(const std::vector<OrderTerm> &terms, const std::vector<std::optional<QByteArray>> &last,
                     bool neverNull);

// " ORDER BY" over caseless text columns (citext), each by its lowered
// text: the same order, since citext compares the lowered texts under the
// same collation, but a column is lowered once per row instead of twice on
// every comparison, which made sorting a long list most of its read. Only
// for citext columns: a plain text column would lose its case order.
QString OrderByCaseless(const QStringList &columns);

// Marks where in a list's FROM its conditions go (fixed, state, search and
// the window's, " WHERE ..." as they would follow FROM), each place named
// getting them all with their values. A list whose rows are figures over
// other rows (a bill and the sums of its lines) chooses its rows there, so
// that only the chosen rows' figures are read; the conditions then name the
// columns of that place. Without the mark they follow FROM.
inline const QString kListConditions = QStringLiteral("{conditions}");

struct ListJoin {
    QString table;  // joined only when the select list or a filter names "table."
    QString clause; // " LEFT JOIN ... ON ..."
};

struct ListDefinition {
    QString objectName;            // the grid layout that gives the columns
    std::vector<ListColumn> columns; // the columns and their captions; empty = selectList or the layout
    QString selectList;            // "SELECT ..." given by the caller, headed by the server's names
                                   // (or the whole statement, its values the fixed ones)
    QString from;                  // " FROM ... INNER JOIN ..."; may hold kListConditions
    std::vector<ListJoin> joins;   // optional joins
    ListFilter fixed;              // " WHERE ..." conditions that always hold
    QString stateColumn;           // column compared with the state filter's text
    QStringList searchColumns;     // columns of a text search; empty = no search condition
    QString orderBy;               // " ORDER BY ..."
    int rowLimit = 0;              // 0 = every row
    // The row's key (columns unique over the list's rows, joins made): a
    // list that names it is read a page at a time, ordered by orderBy and
    // then the key; the next page goes on after the last row read, by its
    // values of those terms (not by its position, which other desks'
    // inserts and deletes shift). The first page is read with the list, the
    // rest as the clerk scrolls to the end or the program asks for every
    // row (SpreadGrid::MaxRows). Empty, or with a rowLimit: read whole.
    QStringList rowKey;
    // Every term of orderBy and the key is never NULL: the next page is
    // one row-value comparison, which an index in the list's order serves.
    // Otherwise each term's NULLs are compared where the order puts them.
    bool orderNeverNull = false;
    int pageRows = 0;              // rows of a page; 0 = ListLoader::pageRows()
    QString errorOperation;        // set: failures as program errors under this heading
    QString errorTitle;            // else as a warning under this title; empty = the program's
    // The grid keeps the columns its layout set up: each field fills the
    // column whose data field has the field's name; a field without one is
    // not shown. Without columns or a select list, the layout's columns are
    // read (the grid keeps its own).
    bool intoGridColumns = false;
    // With intoGridColumns: the grid column of each field (1..; 0 = not
    // shown) instead of the match by name.
    std::vector<int> fieldColumns;
    // With intoGridColumns: the rows go below those the grid holds, which
    // stay as they are.
    bool appendRows = false;
    // With intoGridColumns: the rows go in before this row of the grid (1 =
    // at the top; past the last row = below them); the rows the grid holds
    // move down and keep their values. 0 = not.
    int insertAtRow = 0;
    bool activateFirstRow = true;  // the first row becomes the active one
    // Columns stored as text that hold quantities ("table.column", case
    // ignored): they sort, total and export as numbers, as typed columns do.
    QStringList numberFields;
    // A field of the statement (0-based; -1 = none) that is not shown but
    // gives its row's text colour through rowForeColor; an invalid colour
    // leaves the row as it is. With intoGridColumns the field takes no
    // column of the grid, else its column is hidden.
    int colorField = -1;
    std::function<QColor(const QString &value)> rowForeColor;
    // A row's text colour from its cells as read (the grid and the row),
    // given to each row as it comes, a page's rows with their page; an
    // invalid colour leaves the row as it is.
    std::function<QColor(const spread::SpreadGrid *grid, int row)> rowColor;
    // Captions of the layout that the window's own code reads (its totals,
    // its saves): with the layout's columns, one the user's layout hides or
    // leaves out is read all the same into a hidden column.
    QStringList neededCaptions;
    // Grid columns (1..) the list keeps hidden: hidden as the rows are
    // filled, so that a reload neither shows them for a moment nor
    // measures them.
    QList<int> hiddenColumns;
    // A list of documents with lines (a quotation, a voucher, a bill): the
    // document's table, and its name in FROM (empty: the table's own). Each
    // row reads its lines' version with it, kept in a hidden column, which
    // the commands on the row compare (core::DocumentLinesSql).
    QString linesOf, linesAlias;
    // With linesOf: the FROM gives each row's version itself, as a column
    // named core::kLinesCaption (a list that groups the documents' lines
    // already reads it there, core::DocumentLinesAggregate).
    bool linesInFrom = false;
    // Columns (by caption) whose texts follow a rule as their rows are read,
    // e.g. amounts in cents: one rule per column, not a pass over the cells.
    QHash<QString, spread::TextRule> textRules;
    // The table whose rows the list shows, one grid row each, and its key
    // in the record class's key order: the caption of the grid column that
    // shows each key column, and the column's expression where the list's
    // conditions go. A list that declares them follows its desk's own
    // commits: a row of it this desk wrote is read again in place.
    QString rowsOf;
    std::vector<std::pair<QString, QString>> rowsOfKey; // caption, expression
    // A list that does not follow its desk's commits says why instead of
    // rowsOf: its rows are the clerk's unsaved typing or ticks, figures
    // summed over other rows, a log no desk edits, ... Every list says one
    // or the other.
    QString notFollowed;
};

// What one load asks for beyond the definition.
struct ListRequest {
    QString state;        // the state filter's text; empty = no filter
    QString searchText;   // text searched in the search columns; empty = none
    ListFilter condition; // a query window's condition
    bool fitColumns = true; // false: rows read for their values, never shown
};

class ListLoader {
public:
    explicit ListLoader(ListDefinition definition) : m_def(std::move(definition)) {}
    const ListDefinition &definition() const { return m_def; }

    // The statement and its values for a request; empty text when the list
    // has no column (lastError says why).
    bool buildStatement(const ListRequest &request, QString *sql, QVariantList *values);
    // Figures over every row of the request (not over the rows shown), in
    // one statement: "SELECT <selectList>" over the list's FROM, joins and
    // conditions, then groupBy (" GROUP BY ..." or empty). False with
    // lastError on a failure (not shown).
    bool readFigures(const ListRequest &request, const QString &selectList, const QString &groupBy,
                     db::Recordset *out);
    // Rows of a page when the list gives none; tests set a small one.
    static int pageRows();
    static void setPageRows(int rows);
    // Fills the grid: columns headed by their declared captions (the server's
    // names for a select list given as text; each column's data field is its
    // caption), the user's stored widths, then the rows; the columns are then
    // widened to their values (FitColumnsToValues).
    // A failure is shown and false returned.
    bool load(spread::SpreadGrid *grid, const ListRequest &request);

    // Reads again, by the list's own statement, the grid's rows whose key
    // (rowsOf) is one of keys, and puts them in place as stored; a row the
    // statement no longer gives leaves the grid. Keys match as the table's
    // key equality takes them (core::KeyAsCompared; keyColumns: the key's
    // columns in the keys' order, empty: the record class's). The active
    // row and the scroll stay. False on a failure (the rows stay as they were).
    bool rereadRows(spread::SpreadGrid *grid, const ListRequest &request, const std::vector<QStringList> &keys,
                    const QStringList &keyColumns = {});

    const db::DbError &lastError() const { return m_error; }
    // Layout columns left out because their field is not a plain column.
    const QStringList &skippedColumns() const { return m_skipped; }
    int rowsLoaded() const { return m_rows; }

    // The layout's fuzzy-search columns of the current user (plain names only).
    static QStringList layoutSearchColumns(const QString &objectName, QString *error);
    // " AND (c1 ILIKE ? OR c2 ILIKE ? ...)" over the columns, the text bound.
    static ListFilter searchFilter(const QStringList &columns, const QString &text);

private:
    void fail(const QString &code, const QString &message);
    // The statement's parts: the select list, FROM with the joins named,
    // WHERE, and the order (the key added when paged).
    struct Parts {
        QString select, from, where, order;
        QVariantList values;
    };
    bool buildParts(const ListRequest &request, const QString &select, Parts *parts);
    // The order's terms (the key last) selected after the list's fields
    // when paged: ", t1 AS ..., t2 AS ...".
    static QString trailingSelect(const QString &order);
    // The statement and the parts it was made of (a paged list goes on from them).
    bool buildStatement(const ListRequest &request, QString *sql, QVariantList *values, Parts *parts);
    bool paged() const;
    void startPaging(spread::SpreadGrid *grid, const Parts &parts, int firstPage,
                     const std::vector<spread::TextRule> *textRules, const spread::TrailingFields &last);
    void applyStoredWidths(spread::SpreadGrid *grid) const;
    bool colorsRows() const;
    // Each field's text rule, by the caption it shows under.
    std::vector<spread::TextRule> textRulesOf(const db::RowReader &reader, bool *any) const;
    // The grid column of each field of a statement of this list.
    std::vector<int> gridColumnsOf(const spread::SpreadGrid *grid, const db::RowReader &reader) const;
    bool readsLines() const;
    QString listSelect() const;
    // The text colour of grid's rows after firstRow, up to lastCol, from the
    // values in read's colorCol (read: the grid itself, or the rows appended).
    void colorRows(spread::SpreadGrid *grid, const spread::SpreadGrid *read, int colorCol, int lastCol,
                   int firstRow, int fromRead = 1) const;

    ListDefinition m_def;
    db::DbError m_error;
    QStringList m_skipped;
    int m_rows = 0;
};

// Widens each shown column to its caption and to the longest value of the
// first rows, up to a limit (a long remark does not take the screen). Never
// narrows a column, and the widths are not stored as the user's. Every list
// the loader fills gets it.
void FitColumnsToValues(spread::SpreadGrid *grid);

// Whether a column's caption names money (an amount, a price, a total, a
// currency's column) and not a count, weight or rate: a list shows such a
// number column with two decimals at least unless the list gives it a
// rule of its own.
bool IsMoneyCaption(const QString &caption);

// Shows a list's failure: as a program error under a heading, or as a
// warning with the program's title.
void ReportListError(const QString &operation, const db::DbError &error, const QString &title = {});

} // namespace vt::grid
