#pragma once
// Small routines that windows everywhere call: null handling of values,
// combo selection, text splitting, audit-state names, currency conversion
// and the English words of a number below one thousand.
//
// Values follow the database's three states: an unset value is an invalid
// QVariant, a Null is a valid QVariant that holds no value (as a NULL field
// arrives), everything else is a value.
#include "platform/decimal/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;

namespace vt::core {

// A Null value (not unset).
QVariant NullValue();
inline bool IsUnset(const QVariant &v) { return !v.isValid(); }
inline bool IsNullValue(const QVariant &v) { return v.isValid() && v.isNull(); }

// dflt when value is unset, Null or the empty text; otherwise value (a
// number 0 stays 0).
QVariant Nz(const QVariant &value, const QVariant &dflt);
// False when either is unset; two Nulls are equal, Null and a value not.
bool ValuesEqual(const QVariant &a, const QVariant &b);
// Null when ValuesEqual(a, b), else a.
QVariant NullIfEqual(const QVariant &a, const QVariant &b);
// Trimmed b when a is empty, else trimmed a.
QString TrimOrDefault(const QString &a, const QString &b);
// Whether a window of exactly that object name is open.
bool IsFormLoaded(const QString &name);
// "等待中", "进行中", "已经通过", "未通过" for 0 to 3; "" otherwise.
QString AuditStateText(int n);

// Selects the first entry whose item data equals value (letter case
// ignored); none selected when absent.
void SelectComboByItemData(QComboBox *combo, const QVariant &value);
// items runs parallel to the combo's entries: selects the entry of the
// first item equal to value (trimmed, letter case ignored); none when absent.
void SelectComboByText(QComboBox *combo, const QString &value, const QStringList &items);

// The segments of the trimmed text between separators, in order: "3;7;" gives
// 3, 7 and an empty segment; "3;" gives 3 alone; "" gives none.
QStringList SplitToCollection(const QString &text, const QString &separator);

// English words of a whole number below one thousand in the form the
// bill-of-lading amounts use: 21 -> " TWENTY - ONE", 0 -> "".
QString NumberToEnglishWords(const QString &text);

// amount in fromCurrency converted to toCurrency by the database's conversion
// of today (four decimals); the amount itself for equal currencies. nullopt
// when no rate holds (after the error text when the look-up failed): "no
// rate" is never an amount of 0.
std::optional<Decimal> ConvertAmount(const QString &fromCurrency, const Decimal &amount, const QString &toCurrency);

} // namespace vt::core
