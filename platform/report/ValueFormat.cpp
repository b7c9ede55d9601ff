/*
 * Turns a field's value into the text it shows. formatValue formats dates directly; it makes plain
 * text of other values, tries the format as a number pattern through formatNumber, then as a date
 * pattern, and falls back to the plain text. Named converters sit in one table for the whole
 * program, which registerConverter fills and convertValue reads.
 */
#include "platform/report/ValueFormat.h"

#include "platform/decimal/Decimal.h"
#include "platform/decimal/NumberPattern.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace vt::report {

namespace {

QHash<QString, Converter> &converterTable()
{
    // Built at the first call, so a converter registered while other statics are still being set
    // up finds the table ready.
    static QHash<QString, Converter> table;
    return table;
}

} // namespace

bool formatNumber(const QString &decimalText, const QString &pattern, QString *out)
{
    const auto value = Decimal::parse(decimalText);
    if (!value)
        return false;
    const auto text = formatNumberPattern(*value, pattern);
    if (!text)
        return false;
    *out = *text;
    return true;
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // Exact midnight counts as no time: 2024-05-01 00:00:00 shows as 2024-05-01.
        if (format.isEmpty())
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.toString(format);
    }
    QString text;
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 gives 0.3.
    if (type == QMetaType::Double || type == QMetaType::Float)
        text = QString::number(value.toDouble(), 'g', 15);
    else
        text = value.toString();
    if (format.isEmpty())
        return text;
    QString out;
    if (formatNumber(text, format, &out))
        return out;
    // Under a number pattern a text that is no number stays as it is; another format is tried on
    // ISO date text.
    if (!isNumberPattern(format)) {
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (dt.isValid())
            return dt.toString(format);
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return d.toString(format);
    }
    return text;
}

void registerConverter(const QString &name, Converter converter)
{
    converterTable().insert(name, std::move(converter));
}

QString convertValue(const QString &name, const QString &decimalText)
{
    const auto it = converterTable().constFind(name);
    return it == converterTable().constEnd() ? decimalText : (*it)(decimalText);
}

} // namespace vt::report
