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
