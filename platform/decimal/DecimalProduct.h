#pragma once
// The exact product of two decimals rounded to a number of places, however
// many digits the full product has: how the database multiplies money by a
// rate and then rounds it.
#include "platform/decimal/Decimal.h"

#include <optional>

namespace vt {

// a * b rounded to decimals places (0..30); nullopt when the rounded result
// needs more than 38 digits. Never throws.
std::optional<Decimal> multiplyRounded(const Decimal &a, const Decimal &b, int decimals,
                                       RoundingMode mode = RoundingMode::HalfAwayFromZero);

} // namespace vt
