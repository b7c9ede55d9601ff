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

// Marks as not acceptable a number with more digits than a column or the
// arithmetic can hold; the text stays as typed (a dropped key would change
// the number silently) and the column's check refuses it at the save.
class NumberLengthValidator : public QValidator {
public:
    explicit NumberLengthValidator(int maxDigits, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;

private:
    int m_maxDigits;
};
// Puts a NumberLengthValidator on box (digits: at most 38, the default).
void LimitNumberInput(QLineEdit *box, int maxDigits = Decimal::MaxDigits);

// A number as a person types it: an optional minus, digits, one point;
// commas only as thousands separators ("1,234.5"; "12,5" is no number).
// nullopt for anything else.
std::optional<Decimal> ParseTypedNumber(const QString &typed);

// What is wrong with a typed number for a box that holds what
// numeric(maxDigits, decimals) holds (decimals 0: a whole number), negative
// or not.
enum class NumberProblem { None, NotANumber, Negative, NotWhole, TooManyPlaces, TooLong };
NumberProblem NumberInputProblem(const QString &text, int decimals, int maxDigits = Decimal::MaxDigits,
                                 bool negative = true);

// A box that takes a quantity: digits with an optional leading minus (none
// when negative is false), at most decimals places after one point (none
// for a count of packages), commas as thousands separators, no more than
// maxDigits - decimals digits before the point. Nothing typed is dropped: text the rule does not
// take stays as typed (Intermediate) and the save refuses it with its
// message (NumberInputError), so a number is stored exactly or not at all.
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
// The check of the same rule before a save: empty when text is blank or a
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
