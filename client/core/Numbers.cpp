/*
 * Formats numbers, reads typed numbers and dates, and checks number boxes while typing and before
 * a save. NumberInputProblem holds the rule for a box: NumberInputValidator asks it on each edit
 * and NumberInputError turns its answer into a message, so both judge a text alike. The validators
 * answer Intermediate instead of Invalid, which leaves the typed text in the box.
 * GuardedApplication::notify is the last stop for arithmetic errors that an event handler let
 * through.
 */
#include "client/core/Numbers.h"

#include "client/core/CheckData.h"
#include "platform/decimal/NumberPattern.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace vt::core {

QString FormatNumber(const Decimal &value, const QString &pattern)
{
    if (const auto text = formatNumberPattern(value, pattern))
        return *text;
    return value.toString();
}

QString FormatFixed(const Decimal &value, int decimals)
{
    // Rounding is half away from zero: 2.345 at 2 places gives 2.35, and -2.345 gives -2.35. If
    // the value cannot be written at that many places, its plain text is returned, which may have
    // another number of places.
    try {
        return value.toString(decimals, RoundingMode::HalfAwayFromZero);
    } catch (const std::exception &) {
        return value.toString();
    }
}

QDate ParseDate(const QString &text)
{
    const auto d = ParseDateText(text);
    // 1899-12-30 is treated as no date, so callers get the same invalid QDate for it as for
    // unreadable text.
    return d && d->date() != QDate(1899, 12, 30) ? d->date() : QDate();
}

QString NumberTooLongMessage()
{
    return QStringLiteral("数值太大，超出了可以计算的范围（最多38位数字），请检查输入！");
}

std::optional<Decimal> ParseTypedNumber(const QString &typed)
{
    QString t = typed.trimmed();
    if (t.contains(u',')) {
        // Commas only as thousands separators: "1,234.5", never "12,5".
        static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
        // The first group holds one to three digits and each later one exactly three, so
        // "1234,567" is refused. Only after this test can the commas be dropped without changing
        // the number.
        if (!grouped.match(t).hasMatch())
            return std::nullopt;
        t.remove(u',');
    }
    // Blank text is no number here, not zero.
    if (t.isEmpty())
        return std::nullopt;
    return Decimal::parse(t);
}

NumberLengthValidator::NumberLengthValidator(int maxDigits, QObject *parent)
    : QValidator(parent), m_maxDigits(maxDigits)
{
}

QValidator::State NumberLengthValidator::validate(QString &input, int &) const
{
    // Digits on both sides of the point count; sign, point and commas do not. Letters are not
    // looked at, so this tells length only.
    int digits = 0;
    for (const QChar c : input)
        if (c.isDigit())
            ++digits;
    // Kept as typed: a key dropped here would silently change the number;
    // the column's check refuses it with a message.
    return digits > m_maxDigits ? Intermediate : Acceptable;
}

void LimitNumberInput(QLineEdit *box, int maxDigits)
{
    if (box)
        box->setValidator(new NumberLengthValidator(maxDigits, box));
}

NumberInputValidator::NumberInputValidator(int decimals, int maxDigits, QObject *parent, bool negative)
    : QValidator(parent), m_decimals(decimals), m_maxDigits(maxDigits), m_negative(negative)
{
}

QValidator::State NumberInputValidator::validate(QString &input, int &) const
{
    return NumberInputProblem(input, m_decimals, m_maxDigits, m_negative) == NumberProblem::None ? Acceptable
                                                                                               : Intermediate;
}

// The order of the tests decides which problem is named when several apply: shape, sign, places,
// then length. Blank text is no problem, so a required field needs its own check.
NumberProblem NumberInputProblem(const QString &text, int decimals, int maxDigits, bool negative)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return NumberProblem::None;
    // Group 1 is the part before the point, group 3 the point with its places, group 4 the places
    // alone. "-1,234.50" gives whole 4 and digits 6.
    static const QRegularExpression shape(
        QStringLiteral("^-?(\\d*|\\d{1,3}(,\\d{3})+)(\\.(\\d*))?$"));
    const auto m = shape.match(t);
    int digits = 0, whole = 0;
    for (const QChar c : m.captured(1))
        if (c.isDigit())
            ++whole;
    digits = whole + int(m.capturedLength(4));
    // The pattern lets either side of the point be empty, so ".5" and "5." pass, but "-" and "."
    // also match; having no digits rules those out.
    if (!m.hasMatch() || digits == 0)
        return NumberProblem::NotANumber;
    if (!negative && t.startsWith(u'-'))
        return NumberProblem::Negative;
    // With decimals 0 even a bare point, as in "5.", is refused. Places are counted as typed, so
    // "1.500" is too many for 2.
    if (m.capturedLength(4) > decimals || (decimals == 0 && m.capturedLength(3) > 0))
        return decimals == 0 ? NumberProblem::NotWhole : NumberProblem::TooManyPlaces;
    // As numeric(maxDigits, decimals) holds it.
    if (whole > maxDigits - decimals)
        return NumberProblem::TooLong;
    return NumberProblem::None;
}

void RestrictNumberInput(QLineEdit *box, int decimals, int maxDigits, bool negative)
{
    if (box)
        box->setValidator(new NumberInputValidator(decimals, maxDigits, box, negative));
}

QString NumberInputError(const QString &caption, const QString &text, int decimals, int maxDigits, bool negative)
{
    switch (NumberInputProblem(text, decimals, maxDigits, negative)) {
    case NumberProblem::None:
        return {};
    case NumberProblem::Negative:
        return caption + QStringLiteral("不能是负数，请重新输入！");
    case NumberProblem::NotWhole:
        return caption + QStringLiteral("必须是整数（不能有小数），请重新输入！");
    case NumberProblem::TooManyPlaces:
        return caption + QStringLiteral("最多%1位小数，请重新输入！").arg(decimals);
    case NumberProblem::TooLong:
        // For numeric(10, 2) the message names 8 digits.
        return caption + QStringLiteral("太大（整数部分最多%1位），请重新输入！").arg(maxDigits - decimals);
    case NumberProblem::NotANumber:
        break;
    }
    if (decimals == 0)
        return caption + QStringLiteral("必须是整数（不能有小数），请重新输入！");
    return caption + QStringLiteral("必须是数字（最多%1位小数，逗号只能作千位分隔符，不能含字母），请重新输入！")
        .arg(decimals);
}

} // namespace vt::core

#include "platform/ui/Messages.h"

namespace vt::core {

// Qt does not support exceptions passing through its event loop, so they are caught around each
// delivery. The handler stops where it threw, and what it did before that stays done. Other
// exception types still pass on.
bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::overflow_error &) {
        ui::showMessage(NumberTooLongMessage(), ui::Icon::Warning, ui::programTitle());
    } catch (const std::invalid_argument &) {
        ui::showMessage(NumberTooLongMessage(), ui::Icon::Warning, ui::programTitle());
    }
    return false;
}

} // namespace vt::core
