#pragma once
// What the base-data record classes share beyond the record pattern: the
// single-value lookups with their duplicate warning, the statements of the
// classes that write by hand, and the combo fillers.
#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;

namespace vt::basedata {

// The value of column in the one row the statement returns: "" for no row;
// several rows show duplicateText (warning icon, "提示") and give "". A
// failure shows the server's text in a plain message box and gives "".
QString LookupSingleValue(const QString &sql, const QVariantList &params, const QString &column,
                          const QString &duplicateText);

// Runs a statement; a failure shows the server's text (information icon,
// "提示") and gives false.
bool RunBaseDataStatement(const QString &sql, const QVariantList &params);

// An empty text bound as '' rather than NULL.
QVariant NonNullText(const QString &text);

// Adds the texts to the combo box (which is not cleared first), after one
// empty item when withEmptyItem.
void AddComboTexts(QComboBox *cbo, const QStringList &texts, bool withEmptyItem);

} // namespace vt::basedata
