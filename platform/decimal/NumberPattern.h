#pragma once
// The one way a number is shown by a pattern such as "#,##0.00" or
// "0.####": "0" is a required digit, "#" an optional one (optional decimals
// drop their trailing zeros, so "#,##0.##" shows 12.5 as "12.5"), "," groups
// thousands; text around the pattern is kept. Rounds half away from zero.
#include "platform/decimal/Decimal.h"

#include <QString>
#include <optional>

namespace vt {

// Whether the text is a number pattern at all (holds a "0" or a "#").
bool isNumberPattern(const QString &pattern);
// The value shown by pattern; nullopt when pattern is no number pattern.
// Never throws: a value too long for the pattern's decimals is shown as it is.
std::optional<QString> formatNumberPattern(const Decimal &value, const QString &pattern);

} // namespace vt
