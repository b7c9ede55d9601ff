#include "platform/report/ValueFormat.h"

#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace vt::report {

namespace {

QHash<QString, Converter> &converterTable()
{
    static QHash<QString, Converter> table;
    return table;
}

bool isNumberPattern(const QString &p)
{
    return p.contains(QLatin1Char('0')) || p.contains(QLatin1Char('#'));
}

} // namespace

bool formatNumber(const QString &decimalText, const QString &pattern, QString *out)
{
    if (!isNumberPattern(pattern))
        return false;
    const auto value = Decimal::parse(decimalText);
    if (!value)
        return false;
    // The pattern is the run of # 0 , . ; text around it is kept.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    const QString core = pattern.mid(first, last - first + 1);
    const qsizetype dot = core.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));

    QString text = value->toString(decimals, RoundingMode::HalfAwayFromZero);
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype p = text.indexOf(QLatin1Char('.'));
    QString digits = p < 0 ? text : text.left(p);
    QString frac = p < 0 ? QString() : text.mid(p + 1);
    // Optional decimals (#) drop their trailing zeros.
    const int required = int(fracPart.count(QLatin1Char('0')));
    while (frac.size() > required && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (digits == QLatin1String("0") && minInt == 0)
        digits.clear();
    while (digits.size() < minInt)
        digits.prepend(QLatin1Char('0'));
    if (grouping)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    // Rounded to nothing, a negative amount shows no minus sign.
    if (negative && (digits + frac).count(QLatin1Char('0')) + digits.count(QLatin1Char(',')) == (digits + frac).size())
        negative = false;
    QString number = (negative ? QStringLiteral("-") : QString()) + digits;
    if (!frac.isEmpty())
        number += QLatin1Char('.') + frac;
    *out = pattern.left(first) + number + pattern.mid(last + 1);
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
        if (format.isEmpty())
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.toString(format);
    }
    QString text;
    if (type == QMetaType::Double || type == QMetaType::Float)
        text = QString::number(value.toDouble(), 'g', 15);
    else
        text = value.toString();
    if (format.isEmpty())
        return text;
    QString out;
    if (formatNumber(text, format, &out))
        return out;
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
