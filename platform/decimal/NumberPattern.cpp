/*
 * Formats a decimal by a pattern in three stages: find the placeholder run, round the value to its
 * decimals, then rework the resulting text. Digits are handled as text throughout, so nothing
 * passes through a double. The sign is taken off first and put back last, so padding and grouping
 * see digits only.
 */
#include "platform/decimal/NumberPattern.h"

#include <stdexcept>

namespace vt {

bool isNumberPattern(const QString &p)
{
    return p.contains(QLatin1Char('0')) || p.contains(QLatin1Char('#'));
}

std::optional<QString> formatNumberPattern(const Decimal &value, const QString &pattern)
{
    // Guarantees that the scan below finds a first and last position.
    if (!isNumberPattern(pattern))
        return std::nullopt;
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

    QString text;
    try {
        // The cap matters: more than 30 decimals would raise invalid_argument, which the handler
        // below does not catch.
        text = value.toString(std::min(decimals, int(Decimal::MaxScale)), RoundingMode::HalfAwayFromZero);
    } catch (const std::overflow_error &) {
        // 38 digits leave no room for the pattern's decimals: show the value.
        text = value.toString();
    }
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
    // Without a required integer digit, "#.##" shows 0.5 as ".5".
    if (digits == QLatin1String("0") && minInt == 0)
        digits.clear();
    while (digits.size() < minInt)
        digits.prepend(QLatin1Char('0'));
    // Runs after padding, so added zeros are grouped too. Inserting from the right keeps earlier
    // positions valid: 1234567 becomes 1234,567, then 1,234,567.
    if (grouping)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    // Rounded to nothing, a negative amount shows no minus sign.
    if (negative && (digits + frac).count(QLatin1Char('0')) + digits.count(QLatin1Char(',')) == (digits + frac).size())
        negative = false;
    QString number = (negative ? QStringLiteral("-") : QString()) + digits;
    if (!frac.isEmpty())
        number += QLatin1Char('.') + frac;
    return pattern.left(first) + number + pattern.mid(last + 1);
}

} // namespace vt
