#include "client/core/Numbers.h"

#include "client/core/CheckData.h"
#include "platform/decimal/NumberPattern.h"

#include <QLineEdit>

namespace vt::core {

QString FormatNumber(const Decimal &value, const QString &pattern)
{
    if (const auto text = formatNumberPattern(value, pattern))
        return *text;
    return value.toString();
}

QString FormatFixed(const Decimal &value, int decimals)
{
    try {
        return value.toString(decimals, RoundingMode::HalfAwayFromZero);
    } catch (const std::exception &) {
        return value.toString();
    }
}

QDate ParseDate(const QString &text)
{
    const auto d = ParseDateText(text);
    return d && d->date() != QDate(1899, 12, 30) ? d->date() : QDate();
}

QString NumberTooLongMessage()
{
    return QStringLiteral("数值太大，超出了可以计算的范围（最多38位数字），请检查输入！");
}

NumberLengthValidator::NumberLengthValidator(int maxDigits, QObject *parent)
    : QValidator(parent), m_maxDigits(maxDigits)
{
}

QValidator::State NumberLengthValidator::validate(QString &input, int &) const
{
    int digits = 0;
    for (const QChar c : input)
        if (c.isDigit())
            ++digits;
    return digits > m_maxDigits ? Invalid : Acceptable;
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
    const QString t = input.trimmed();
    int digits = 0, places = 0;
    bool point = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'-' && i == 0 && m_negative)
            continue;
        if (c == u'.' && !point && m_decimals > 0) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return Invalid;
        ++digits;
        if (point && ++places > m_decimals)
            return Invalid;
    }
    if (digits > m_maxDigits)
        return Invalid;
    // A lone "-" or "." is on the way to a number.
    return t.isEmpty() || digits > 0 ? Acceptable : Intermediate;
}

void RestrictNumberInput(QLineEdit *box, int decimals, int maxDigits, bool negative)
{
    if (box)
        box->setValidator(new NumberInputValidator(decimals, maxDigits, box, negative));
}

QString NumberInputError(const QString &caption, const QString &text, int decimals, int maxDigits, bool negative)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    int pos = 0;
    if (NumberInputValidator(decimals, maxDigits, nullptr, negative).validate(t, pos) == QValidator::Acceptable)
        return {};
    if (!negative && t.startsWith(u'-'))
        return caption + QStringLiteral("不能是负数，请重新输入！");
    if (decimals == 0)
        return caption + QStringLiteral("必须是整数（不能有小数），请重新输入！");
    return caption + QStringLiteral("必须是数字（最多%1位小数，不能含逗号或字母），请重新输入！").arg(decimals);
}

} // namespace vt::core

#include "platform/ui/Messages.h"

namespace vt::core {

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
