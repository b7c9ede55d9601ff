#include "platform/decimal/DecimalProduct.h"

#include <array>

namespace vt {

// Named, not anonymous: the unity build puts this file beside Decimal.cpp.
namespace wideproduct {

using i128 = __int128;
using u128 = unsigned __int128;

u128 pow10(int n)
{
    u128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

u128 wideMagnitude(i128 m) { return m < 0 ? u128(0) - u128(m) : u128(m); }

// A 256-bit magnitude in four 64-bit limbs, least significant first: wide
// enough for the product of two 38-digit mantissas.
struct Wide {
    std::array<quint64, 4> limb{};

    static Wide product(u128 a, u128 b)
    {
        const quint64 a0 = quint64(a), a1 = quint64(a >> 64), b0 = quint64(b), b1 = quint64(b >> 64);
        const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1, p10 = u128(a1) * b0, p11 = u128(a1) * b1;
        Wide w;
        w.limb[0] = quint64(p00);
        const u128 mid = (p00 >> 64) + quint64(p01) + quint64(p10);
        w.limb[1] = quint64(mid);
        const u128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + quint64(p11);
        w.limb[2] = quint64(high);
        w.limb[3] = quint64((high >> 64) + (p11 >> 64));
        return w;
    }
    // Divides in place by a divisor below 2^64; answers the remainder.
    quint64 divideBy(quint64 divisor)
    {
        u128 rest = 0;
        for (int i = 3; i >= 0; --i) {
            const u128 cur = (rest << 64) | limb[size_t(i)];
            limb[size_t(i)] = quint64(cur / divisor);
            rest = cur % divisor;
        }
        return quint64(rest);
    }
    std::optional<u128> narrow() const
    {
        if (limb[2] != 0 || limb[3] != 0)
            return std::nullopt;
        return (u128(limb[1]) << 64) | limb[0];
    }
};

// Whether a truncated magnitude q moves one away from zero; half is where
// the dropped part lies against half a unit (-1 below, 0 at, 1 above).
bool wideRoundsUp(u128 q, bool inexact, int half, bool negative, RoundingMode mode)
{
    if (!inexact)
        return false;
    switch (mode) {
    case RoundingMode::HalfEven:
        return half > 0 || (half == 0 && (q & 1) != 0);
    case RoundingMode::HalfAwayFromZero:
        return half >= 0;
    case RoundingMode::TowardZero:
        return false;
    case RoundingMode::Floor:
        return negative;
    case RoundingMode::Ceiling:
        return !negative;
    }
    return false;
}

} // namespace wideproduct

std::optional<Decimal> multiplyRounded(const Decimal &a, const Decimal &b, int decimals, RoundingMode mode)
{
    using namespace wideproduct;
    if (decimals < 0 || decimals > Decimal::MaxScale)
        return std::nullopt;
    const u128 limit = pow10(Decimal::MaxDigits) - 1;
    const bool negative = (a.mantissa() < 0) != (b.mantissa() < 0);
    Wide w = Wide::product(wideMagnitude(a.mantissa()), wideMagnitude(b.mantissa()));
    const int scale = a.scale() + b.scale();
    u128 q = 0;
    if (scale <= decimals) {
        const auto n = w.narrow();
        if (!n || __builtin_mul_overflow(*n, pow10(decimals - scale), &q) || q > limit)
            return std::nullopt;
    } else {
        // Every dropped digit but the last folded into a sticky flag; the
        // last one kept to round by.
        bool sticky = false;
        for (int drop = scale - decimals - 1; drop > 0;) {
            const int step = drop < 18 ? drop : 18;
            sticky = w.divideBy(quint64(pow10(step))) != 0 || sticky;
            drop -= step;
        }
        const unsigned last = unsigned(w.divideBy(10));
        const auto n = w.narrow();
        if (!n)
            return std::nullopt;
        q = *n;
        const int half = (last > 5 || (last == 5 && sticky)) ? 1 : (last == 5 ? 0 : -1);
        if (wideRoundsUp(q, last != 0 || sticky, half, negative, mode))
            ++q;
        if (q > limit)
            return std::nullopt;
    }
    return Decimal::fromMantissa(negative ? -i128(q) : i128(q), decimals);
}

} // namespace vt
