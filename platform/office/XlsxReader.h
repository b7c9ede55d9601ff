#pragma once
// Reads the cells of an .xlsx workbook back: each sheet's cells with their
// text and kind, and its merged ranges. Used to check exports and to read
// workbooks that users hand in.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

namespace vt::office {

struct XlsxCell {
    QString text;
    bool isText = false;    // a text cell (shared or inline string)
    bool isFormula = false; // the cell holds a formula
    // The cell's number format code ("yyyy-mm-dd", "#,##0.00"; a built-in
    // one by its code, "General" when none): a date is a number with a
    // date format.
    QString numberFormat;
};

struct XlsxSheet {
    QString name;
    QMap<std::pair<int, int>, XlsxCell> cells; // (row, col) from 0
    QStringList merges;                          // "A1:B1"
    int maxRow() const;                          // -1 when empty
    XlsxCell cell(int row, int col) const { return cells.value({row, col}); }
    QString text(int row, int col) const { return cells.value({row, col}).text; }
};

// False with the reason when the file is not a readable workbook.
bool readXlsx(const QString &path, QList<XlsxSheet> &sheets, QString *error = nullptr);

// "B3" -> (2, 1); (-1, -1) for a bad reference.
std::pair<int, int> cellPosition(QStringView ref);

} // namespace vt::office
