#pragma once
// How a field shows its value: number patterns ("#,##0.00"), date patterns
// ("yyyy-MM-dd"), and the named converters (Chinese capital amounts,
// English words) that the program registers.
#include <QString>
#include <QVariant>
#include <functional>

namespace vt::report {

QString formatValue(const QVariant &value, const QString &format);
// A number pattern applied to exact decimal text; false when the text is
// no number or the pattern no number pattern.
bool formatNumber(const QString &decimalText, const QString &pattern, QString *out);

using Converter = std::function<QString(const QString &decimalText)>;
void registerConverter(const QString &name, Converter converter);
// The converted text; the text unchanged when no such converter is known.
QString convertValue(const QString &name, const QString &decimalText);

} // namespace vt::report
