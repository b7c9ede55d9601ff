#include "client/core/AmountWords.h"

#include "client/core/TextUtils.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace vt::core {
namespace {

const QString kFailed = QStringLiteral("??");
const QString kError = QStringLiteral("#Error#");

QString stripLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return i == digits.size() ? QStringLiteral("0") : digits.mid(i);
}

QString stripTrailingZeros(const QString &digits)
{
    qsizetype n = digits.size();
    while (n > 0 && digits[n - 1] == QLatin1Char('0'))
        --n;
    return digits.left(n);
}

int digitAt(const QString &digits, qsizetype i)
{
    return digits[i].unicode() - '0';
}

// Whole numbers of up to 15 digits in English, built from the right; every
// word is followed by a blank.
QString spellWhole(const QString &digits)
{
    static const char *const ones[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR",
                                       "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    static const char *const teens[] = {"TEN", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN",
                                        "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const tens[] = {"", "TEN", "TWENTY", "THIRTY", "FORTY",
                                       "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    static const char *const groups[] = {"", "THOUSAND", "MILLION", "BILLION", "TRILLION"};

    const qsizetype n = digits.size();
    QString words;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const qsizetype a = n - i; // position from the right, 1 for the last digit
        const int d = digitAt(digits, i);
        switch (a % 3) {
        case 1: {
            QString chunk;
            bool groupWord = true;
            if (i == 0) {
                chunk = QLatin1String(ones[d]) + QLatin1Char(' ');
            } else if (digitAt(digits, i - 1) == 1) {
                chunk = QLatin1String(teens[d]) + QLatin1Char(' ');
                --i; // the tens digit is spent
            } else if (d == 0) {
                groupWord = digitAt(digits, i - 1) != 0 || (i >= 2 && digitAt(digits, i - 2) != 0);
            } else {
                chunk = QLatin1String(ones[d]) + QLatin1Char(' ');
            }
            if (groupWord && a > 1)
                chunk += QLatin1String(groups[(a - 1) / 3]) + QLatin1Char(' ');
            words.prepend(chunk);
            break;
        }
        case 2:
            if (d > 0)
                words.prepend(QLatin1String(tens[d]) + QLatin1Char(' '));
            break;
        default:
            if (d > 0)
                words.prepend(QLatin1String(ones[d]) + QLatin1String(" HUNDRED "));
            break;
        }
    }
    return words;
}

// An amount as the words routines read it: its sign, its whole digits
// without leading zeros and its fraction digits as written. Only a number
// reads as an amount, with or without thousands separators; any other text
// gives nothing rather than a wrong amount on a printed form ("1,234.56"
// is 1234.56, "12元" and "1,23" are none).
struct WrittenAmount {
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<WrittenAmount> readAmount(const QString &amount)
{
    WrittenAmount a;
    QString text = amount.trimmed();
    if (!text.isEmpty() && QStringLiteral("+-＋－").contains(text[0])) {
        a.negative = text[0] == QLatin1Char('-') || text[0] == QChar(0xFF0D);
        text.remove(0, 1);
    }
    static const QRegularExpression plain(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    static const QRegularExpression grouped(QStringLiteral("^([0-9]{1,3}(?:,[0-9]{3})+)(?:\\.([0-9]*))?$"));
    QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        m = grouped.match(text);
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0))
        return std::nullopt;
    a.whole = stripLeadingZeros(m.captured(1).remove(QLatin1Char(',')));
    a.fraction = m.captured(2);
    return a;
}

// A negative amount's words: the words of its size after the sign's word,
// as the Chinese capitals write 负.
QString signedWords(bool negative, const QString &words, const QString &minus)
{
    return negative && !words.isEmpty() ? minus + words : words;
}

} // namespace

QString AmountToChineseCapital(const QString &amount, QString &digitUnits, QString &groupUnits,
                               const QString &unitWord, const QString &tenthWord,
                               const QString &hundredthWord)
{
    static const QString numerals[] = {
        QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
        QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
        QStringLiteral("捌"), QStringLiteral("玖")};
    const QString zero = numerals[0];

    const std::optional<WrittenAmount> read = readAmount(amount);
    if (!read)
        return {};
    const bool negative = read->negative;
    const QString &whole = read->whole;
    const QString fraction = stripTrailingZeros(read->fraction);
    // Amounts are written to the fen; anything finer would be lost silently.
    if (fraction.size() > 2)
        return kFailed;
    if (whole == QLatin1String("0") && fraction.isEmpty())
        return zero + unitWord + QStringLiteral("整");

    const QStringList digitUnit = digitUnits.split(QLatin1Char(','));
    const QStringList groupUnit = groupUnits.split(QLatin1Char(','));
    const qsizetype groups = whole == QLatin1String("0") ? 0 : (whole.size() + 3) / 4;
    if (groups > groupUnit.size())
        return kFailed;

    // One 零 stands for a run of zeros between two digits (10005 is 壹万零伍,
    // 100001000 is 壹亿零壹仟). Zeros that only end a group before the next
    // group's leading digit may go unwritten, and are: 105000 is 壹拾万伍仟.
    QString body;
    bool zeroPending = false;
    bool lowerUnitOwed = false;
    qsizetype pos = 0;
    for (qsizetype g = groups; g >= 1; --g) {
        const qsizetype length = g == groups ? whole.size() - (groups - 1) * 4 : 4;
        bool groupHasDigit = false;
        for (qsizetype p = 1; p <= length; ++p, ++pos) {
            const int d = digitAt(whole, pos);
            if (d == 0) {
                if (!body.isEmpty())
                    zeroPending = true;
                continue;
            }
            if (length - p >= digitUnit.size())
                return kFailed;
            if (zeroPending)
                body += zero;
            zeroPending = false;
            body += numerals[d] + digitUnit[length - p];
            groupHasDigit = true;
        }
        // A unit that ends with the next group's unit ("万亿" before "亿")
        // writes its head here and leaves that unit to the next group,
        // which writes it even without digits: 10^12 is 壹万亿,
        // 1234500000000 壹万贰仟叁佰肆拾伍亿.
        const QString &lower = g >= 2 ? groupUnit[g - 2] : QString();
        QString unit = groupUnit[g - 1];
        if (!lower.isEmpty() && unit.size() > lower.size() && unit.endsWith(lower)) {
            if (groupHasDigit)
                lowerUnitOwed = true;
            unit.chop(lower.size());
        } else if (!groupHasDigit && lowerUnitOwed && !unit.isEmpty()) {
            body += unit;
            lowerUnitOwed = false;
        }
        if (groupHasDigit) {
            if (g == groups || g < groupUnit.size())
                body += unit;
            if (lowerUnitOwed && unit == groupUnit[g - 1])
                lowerUnitOwed = false;
            // The trailing zeros of a written group before a leading digit of
            // the next group.
            if (g > 1 && digitAt(whole, pos) != 0)
                zeroPending = false;
        }
    }
    if (!body.isEmpty())
        body += unitWord;

    if (fraction.isEmpty()) {
        body += QStringLiteral("整");
    } else {
        for (qsizetype i = 0; i < fraction.size(); ++i) {
            const int d = digitAt(fraction, i);
            if (d == 0) {
                // 0 jiao between yuan and fen reads 零; before fen alone nothing.
                if (!body.isEmpty())
                    body += zero;
                continue;
            }
            body += numerals[d] + (i == 0 ? tenthWord : hundredthWord);
        }
    }
    return signedWords(negative, body, QStringLiteral("负"));
}

QString AmountToChineseCapital(const QString &amount)
{
    QString digitUnits = QStringLiteral(",拾,佰,仟");
    QString groupUnits = QStringLiteral(",万,亿,万亿");
    return AmountToChineseCapital(amount, digitUnits, groupUnits, QStringLiteral("圆"),
                                  QStringLiteral("角"), QStringLiteral("分"));
}

QString AmountToEnglishWords(const QString &amount)
{
    const std::optional<WrittenAmount> read = readAmount(amount);
    if (!read || read->whole.size() > 15)
        return kError;
    const QString cents = (read->fraction + QStringLiteral("00")).left(2);
    QString words;
    if (cents != QLatin1String("00"))
        words = QStringLiteral("AND ") + spellWhole(stripLeadingZeros(cents)) + QStringLiteral("CENTS");
    words.prepend(spellWhole(read->whole));
    const bool zero = read->whole == QLatin1String("0") && cents == QLatin1String("00");
    return signedWords(read->negative && !zero, words, QStringLiteral("MINUS "));
}

QString GetPinyinInitials(const QString &text)
{
    struct Range {
        int first;
        int last;
        char letter;
    };
    // First-level GB2312 characters are ordered by pinyin.
    static const Range ranges[] = {
        {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
        {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
        {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
        {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
        {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
        {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'}};

    QString initials;
    for (const char32_t ch : text.toUcs4()) {
        const int code = CodePageCode(ch, CodePage::Gb2312);
        for (const Range &r : ranges) {
            if (code >= r.first && code <= r.last) {
                initials += QLatin1Char(r.letter);
                break;
            }
        }
    }
    return initials;
}

} // namespace vt::core
