#pragma once
// A workbook that users design as a template: its sheet names, and a copy
// of it with values written into named cells of one sheet. The copy is the
// template's zip with only the changed parts rewritten, so styles, merged
// cells, formulas, other sheets and print settings stay as the user made
// them.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vt::office {

// The worksheet names in workbook order; false with the reason when the
// file is not a readable .xlsx workbook.
bool xlsxSheetNames(const QString &path, QStringList &names, QString *error = nullptr);

// One part of a workbook's zip as stored ("xl/styles.xml"); false when
// the file or the part cannot be read.
bool xlsxPart(const QString &path, const QString &name, QByteArray &data);

struct XlsxTemplateValue {
    QString ref;       // full A1 reference: "B12", "AB7"
    QString text;      // a number in plain decimal form ("-1234.5"), or text
    bool isNumber = true;
};

// "AB7" -> (row 7, column 28), both from 1; false for anything that is no
// single cell reference (columns A to XFD, rows 1 to 1048576).
bool parseCellReference(QStringView ref, int *row, int *col);

// Writes a copy of the template to target (replacing a file there) with the
// values put into the sheet of that exact name: a number as a number, shown
// "#,##0.00" when its cell has no number format of its own, a text as text;
// each cell keeps its style and loses its formula. Formulas recalculate
// when the copy is opened. False with the reason, and no file at target
// left behind by the failure.
bool fillXlsxTemplate(const QString &templatePath, const QString &target, const QString &sheetName,
                      const QList<XlsxTemplateValue> &values, QString *error = nullptr);

} // namespace vt::office
