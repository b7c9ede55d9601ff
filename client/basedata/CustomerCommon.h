#pragma once
// What the customer windows share: their module codes, the one place their
// failures are shown, and small helpers for their grids and boxes.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class QWidget;

namespace vt::db {
class Recordset;
}
namespace vt::spread {
class SpreadGrid;
}

namespace vt::basedata {

inline const QString kCustomerModule = QStringLiteral("00020005");
inline const QString kComplaintModule = QStringLiteral("00020010");

// A failure of a customer window: the data layer's text with the warning
// icon, under the program's title unless a title is given.
void showCustomerError(const QString &text, const QString &title = QString());
// A message of a customer window's commands: warning icon, program's title.
void showCustomerNote(const QString &text);
// Steps the window's list one row forward or back, staying on the last or
// first row; false, with the note shown, when it already stood past its end.
bool stepCustomerList(db::Recordset &rs, bool forward);
// Yes/No question of the commands (warning icon, program's title).
bool askCustomer(const QString &text);

// The question of a closing window with unsaved changes, through the one
// leave question: false (stay open) on Cancel or when save, run on Yes,
// answers false; who may not save (maySave false) is not asked.
bool mayCloseAfterSaving(const std::function<bool()> &save, bool maySave);

// Lays out a grid with no rows: headers of columns 1.., widths in
// characters, the columns listed in hidden not shown.
void layoutDetailGrid(spread::SpreadGrid *grid, const QStringList &headers, const QList<double> &widths,
                      const QList<int> &hidden = {});
// Fills a grid from a statement, field i into column columns[i]; false
// after showing the server's text. fit: the columns widened to their values
// now (false: the caller fits them before the grid is shown).
bool fillDetailGrid(spread::SpreadGrid *grid, const QString &sql, const QVariantList &params,
                    const std::vector<int> &columns, bool fit = true);

// The text of a box, combo, check box ("0"/"1") or text area by kind.
QString controlText(const QWidget *control);
void setControlText(QWidget *control, const QString &text);

} // namespace vt::basedata
