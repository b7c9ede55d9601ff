/*
 * Turns a typed count into English capitals and sets it into the total line of a document. The
 * text is first cut into digit strings by readNumber, so that the limit check, the rounding and
 * the spelling work on exact digits and integers. SpellNumberInEnglish then splits the whole part
 * into groups of three digits and builds the words from right to left. BuildTotalLine asks
 * IsSpellableNumber before it puts words, count and unit together.
 */
#include "client/jobs/mdlYW.h"

#include "client/core/MainModule.h"
#include "platform/ui/Messages.h"

namespace vt::jobs {

namespace {

bool isBlankChar(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The number at the start of a text, read digit by digit so that no double
// decides about a piece count.
struct ReadNumber {
    bool found = false;    // at least one digit
    bool complete = false; // nothing but blanks after it
    bool negative = false;
    QString whole;         // digits before the point, no leading zeros
    QString fraction;      // digits after the point
};

ReadNumber readNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlankChar(c))
            s += c;

    ReadNumber r;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        r.negative = s[i++] == u'-';
    QString intDigits, fracDigits;
    auto isDigit = [&s](qsizetype k) { return k < s.size() && s[k].isDigit() && s[k].unicode() < 128; };
    // A comma is skipped only after a digit and before exactly three more: "12,345,678" reads as
    // 12345678, while "1,2345" stops at the comma with 1 read and complete false.
    while (i < s.size()) {
        if (isDigit(i)) {
            intDigits += s[i++];
        } else if (s[i] == u',' && !intDigits.isEmpty() && isDigit(i + 1) && isDigit(i + 2) && isDigit(i + 3)
                   && !isDigit(i + 4)) {
            ++i; // a thousands separator
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (isDigit(i))
            fracDigits += s[i++];
    }
    int exponent = 0;
    if (!(intDigits.isEmpty() && fracDigits.isEmpty()) && i < s.size()
        && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        // i moves on only when a digit follows the letter, so "12E" gives 12 but stays incomplete.
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            expNegative = s[j++] == u'-';
        QString expDigits;
        while (isDigit(j))
            expDigits += s[j++];
        if (!expDigits.isEmpty()) {
            // Beyond a few hundred places every count is out of range or zero.
            exponent = expDigits.size() > 4 ? 9999 : expDigits.toInt();
            if (expNegative)
                exponent = -exponent;
            i = j;
        }
    }
    r.found = !(intDigits.isEmpty() && fracDigits.isEmpty());
    r.complete = r.found && i == s.size();

    // Move the point by the exponent.
    QString all = intDigits + fracDigits;
    // With "1.25E2" the digits are "125" and the point moves from 1 to 3: whole 125, no fraction.
    // With "5E-3" it would land at -2, so two zeros go in front and the fraction becomes "005".
    qsizetype point = intDigits.size() + exponent;
    if (point < 0) {
        all.prepend(QString(-point, u'0'));
        point = 0;
    } else if (point > all.size()) {
        all.append(QString(point - all.size(), u'0'));
    }
    r.whole = all.left(point);
    r.fraction = all.mid(point);
    while (r.whole.startsWith(u'0'))
        r.whole.remove(0, 1);
    return r;
}

bool hasNonZeroDigit(const QString &digits)
{
    for (QChar c : digits)
        if (c != u'0')
            return true;
    return false;
}

QString leftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

} // namespace

bool IsSpellableNumber(const QString &text) { return readNumber(text).complete; }

QString SpellNumberInEnglish(const QString &text)
{
    const ReadNumber n = readNumber(text);
    const QString billion = QStringLiteral("1000000000");
    // Digit texts of equal length without leading zeros compare like numbers. Exactly 1000000000
    // passes, 1000000000.01 does not.
    const bool beyond = !n.negative
        && (n.whole.size() > billion.size()
            || (n.whole.size() == billion.size()
                && (n.whole > billion || (n.whole == billion && hasNonZeroDigit(n.fraction)))));
    if (beyond) {
        ui::showMessage(QStringLiteral("数字大于10亿，超过处理范围！"), ui::Icon::Warning, ui::programTitle());
        return {};
    }
    if (n.negative || !n.found)
        return {};

    // To cents, halves upward.
    const QString f = (n.fraction + QStringLiteral("000")).left(3);
    qint64 whole = n.whole.isEmpty() ? 0 : n.whole.toLongLong();
    // The third digit alone decides the rounding: a fraction "5" is padded to "500" and gives 50
    // cents, "0049" is cut to "004" and gives none.
    qint64 cents = f.left(2).toLongLong() + (f[2] >= u'5' ? 1 : 0);
    // 999.995 gives 99 + 1 = 100 cents, which must become 1000 and no cents.
    if (cents == 100) {
        cents = 0;
        ++whole;
    }

    QString result = cents > 0
        ? QStringLiteral(" AND") + core::NumberToEnglishWords(QString::number(cents)) + QStringLiteral(" CENTS")
        : QString();
    // Also reached by the carry from 999999999.995. The groups below can therefore count on nine
    // digits at most.
    if (whole == 1000000000)
        return QStringLiteral(" ONE BILLION") + result;

    const qint64 units = whole % 1000;
    result.prepend(core::NumberToEnglishWords(QString::number(units)));
    if (whole >= 1000) {
        // An empty thousands group needs a link between millions and units: 1000005 gets AND
        // between MILLION and the words for 5, while 2000000 has no units and gets none.
        const qint64 thousands = (whole / 1000) % 1000;
        if (thousands != 0)
            result.prepend(core::NumberToEnglishWords(QString::number(thousands)) + QStringLiteral(" THOUSAND"));
        else if (units != 0)
            result.prepend(QStringLiteral(" AND"));
    }
    if (whole >= 1000000)
        result.prepend(core::NumberToEnglishWords(QString::number((whole / 1000000) % 1000))
                       + QStringLiteral(" MILLION"));
    return result;
}

std::optional<QString> BuildTotalLine(const QString &count, const QString &unit, TotalLineStyle style,
                                      const QString &innerCount)
{
    if (!IsSpellableNumber(count))
        return std::nullopt;
    // Zero and negative counts pass the check but have no words; the line then begins with the
    // bracket, as in "(0) CTNS ONLY.".
    const QString words = SpellNumberInEnglish(count);
    switch (style) {
    case TotalLineStyle::JobWindow:
        return leftTrimmed(words + u'(' + count + QStringLiteral(")  ") + unit + QStringLiteral(" ONLY."));
    case TotalLineStyle::Bill:
        return leftTrimmed(words + u'(' + count + QStringLiteral(") ") + unit + QStringLiteral(" ONLY."));
    case TotalLineStyle::SeaBill: {
        const QString inner = innerCount.trimmed();
        const QString innerPart = inner.isEmpty() ? QString() : u'(' + inner + u')';
        // SAY stands outside the trimming, so exactly one blank separates it from what follows.
        return QStringLiteral("SAY ")
            + leftTrimmed(words + u'(' + count + QStringLiteral(") ") + unit + innerPart + QStringLiteral(" ONLY."));
    }
    }
    return std::nullopt;
}

} // namespace vt::jobs
