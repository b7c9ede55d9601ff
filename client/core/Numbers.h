#pragma once
// Numbers and dates as the whole client shows and reads them: one number
// formatter, one date parser, and arithmetic on typed numbers that ends in
// an input error instead of an abort when a result needs more than 38 digits.
#include "platform/decimal/Decimal.h"

#include <QDate>
#include <QString>
#include <QValidator>
#include <optional>
#include <stdexcept>

class QLineEdit;

namespace vt::core {

// The value shown by a pattern such as "#,##0.00" ("#" decimals are
// optional); the plain value when the pattern is empty or no number pattern.
QString FormatNumber(const Decimal &value, const QString &pattern);
// The value with exactly decimals places; never throws.
QString FormatFixed(const Decimal &value, int decimals);

// The date a user typed or the database stored: yyyy-MM-dd, yyyy/M/d,
// yyyy.M.d or yyyy年M月d日, optionally followed by a time. Invalid for
// anything else.
QDate ParseDate(const QString &text);

// The message for a number too long to work with.
QString NumberTooLongMessage();

// Runs arithmetic on typed numbers; nullopt when a result would need more
// than 38 digits (the caller shows NumberTooLongMessage at the control).
template <class F>
std::optional<Decimal> ExactOrNone(F &&compute) noexcept
{
    try {
        return std::optional<Decimal>(compute());
    } catch (const std::overflow_error &) {
        return std::nullopt;
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

// Refuses, where it is typed, a number with more digits than a column or
// the arithmetic can hold; anything else (text the save refuses with its
// message) is let through.
class NumberLengthValidator : public QValidator {
public:
    explicit NumberLengthValidator(int maxDigits, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    int m_maxDigits;
};
// Puts a NumberLengthValidator on box (digits: at most 38, the default).
void LimitNumberInput(QLineEdit *box, int maxDigits = Decimal::MaxDigits);

// A box that takes a quantity: digits with an optional leading minus (none
// when negative is false) and at most decimals places after one point (none
// for a count of packages), no more than maxDigits digits in all. Letters,
// commas and a second point are refused where they are typed.
class NumberInputValidator : public QValidator {
public:
    NumberInputValidator(int decimals, int maxDigits, QObject *parent = nullptr, bool negative = true);
    State validate(QString &input, int &pos) const override;

private:
    int m_decimals;
    int m_maxDigits;
    bool m_negative;
};
void RestrictNumberInput(QLineEdit *box, int decimals, int maxDigits = Decimal::MaxDigits, bool negative = true);
// The check of the same rule before a save, for text that reached the box
// another way (loaded, pasted past the box): empty when text is blank or a
// number the rule takes, else the message naming caption.
QString NumberInputError(const QString &caption, const QString &text, int decimals,
                         int maxDigits = Decimal::MaxDigits, bool negative = true);

} // namespace vt::core

#include <QApplication>

namespace vt::core {

// The program's application object: a number too long for the arithmetic
// that a window did not catch ends the action with a message, not the program.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace vt::core
