/*
 * Does exact decimal arithmetic on a signed 128-bit mantissa and a scale, using a table of powers
 * of ten to move between scales. Helpers split off the sign with magnitude, work on unsigned
 * values and restore it through signedOf, which enforces the 38-digit limit. shrink and divide
 * share one rounding decision, made by compareToHalf and roundsUp on the truncated quotient and
 * its remainder. Text and rescaling grow a number through appendDigits, which reports failure,
 * while widen throws. Scales stay within 0..30, so the difference of two scales can index the
 * table directly.
 */
#include "platform/decimal/Decimal.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vt {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Holds 10^0 to 10^38. The last entry is still below 2^127, so a table value also fits the signed
// type.
constexpr auto kPow10 = [] {
    std::array<u128, Decimal::MaxDigits + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= Decimal::MaxDigits; ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

// Symmetric range, so negating never overflows.
constexpr u128 kMaxMagnitude = kPow10[Decimal::MaxDigits] - 1;

[[noreturn]] void throwOverflow()
{
    throw std::overflow_error("decimal value needs more than 38 digits");
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::MaxScale)
        throw std::invalid_argument("decimal scale outside 0..30");
}

// Negates in unsigned arithmetic, because the lowest 128-bit value has no positive signed
// counterpart.
u128 magnitude(i128 m)
{
    return m < 0 ? u128(0) - u128(m) : u128(m);
}

// The limit is tested before the cast, so a magnitude beyond the signed range never reaches the
// conversion.
i128 signedOf(u128 magnitude, bool negative)
{
    if (magnitude > kMaxMagnitude)
        throwOverflow();
    return negative ? -i128(magnitude) : i128(magnitude);
}

// m * 10^by, staying within 38 digits.
i128 widen(i128 m, int by)
{
    u128 r;
    // The builtin catches products past 2^128; signedOf then catches those that fit 128 bits but
    // have more than 38 digits.
    if (__builtin_mul_overflow(magnitude(m), kPow10[by], &r))
        throwOverflow();
    return signedOf(r, m < 0);
}

// Where a remainder r of a division by d lies against half of d.
int compareToHalf(u128 r, u128 d)
{
    // Comparing r with d - r avoids doubling r, which could wrap for a divisor near 2^128. For r =
    // 5 and d = 10 both sides are 5, a tie.
    const u128 rest = d - r; // r < d, so no wrap
    return r < rest ? -1 : (r == rest ? 0 : 1);
}

// Whether the truncated magnitude q moves one away from zero.
bool roundsUp(u128 q, bool inexact, int half, bool negative, RoundingMode mode)
{
    if (!inexact)
        return false;
    switch (mode) {
    case RoundingMode::HalfEven:
        // On a tie only an odd q moves: 2.5 stays 2 and 3.5 becomes 4.
        return half > 0 || (half == 0 && (q & 1) != 0);
    case RoundingMode::HalfAwayFromZero:
        return half >= 0;
    case RoundingMode::TowardZero:
        return false;
    case RoundingMode::Floor:
        // q carries no sign, so going down means growing a negative magnitude: -2.1 has q = 2 and
        // becomes -3.
        return negative;
    case RoundingMode::Ceiling:
        return !negative;
    }
    return false;
}

// m / 10^by rounded by mode; m may be any 128-bit product here.
i128 shrink(i128 m, int by, RoundingMode mode)
{
    const u128 n = magnitude(m);
    const u128 p = kPow10[by];
    u128 q = n / p;
    const u128 r = n % p;
    // With m = -125 and by = 1, q is 12 and r is 5: HalfEven keeps -12, HalfAwayFromZero gives
    // -13. When by is 0 the remainder is 0 and nothing rounds.
    if (roundsUp(q, r != 0, compareToHalf(r, p), m < 0, mode))
        ++q;
    return signedOf(q, m < 0);
}

QString digitsOf(u128 n)
{
    // Filled from the end backwards. Any 128-bit value has at most 39 digits, so the buffer holds
    // it.
    char buf[Decimal::MaxDigits + 2];
    char *end = buf + sizeof buf;
    char *p = end;
    // The body runs once even for zero, which must give "0" rather than empty text.
    do {
        *--p = char('0' + int(n % 10));
        n /= 10;
    } while (n != 0);
    return QString::fromLatin1(p, end - p);
}

// Zero counts as no digits, which fitsColumn relies on for values below one.
int digitCount(u128 n)
{
    int count = 0;
    while (n != 0) {
        n /= 10;
        ++count;
    }
    return count;
}

// n * 10^times + add, or false past 38 digits.
bool appendDigits(u128 &n, int times, unsigned add)
{
    // Keeps the exponent inside the table; only zero can be shifted that far and stay within the
    // limit.
    if (times > Decimal::MaxDigits)
        return n == 0 && add == 0;
    u128 r;
    if (__builtin_mul_overflow(n, kPow10[times], &r) || __builtin_add_overflow(r, u128(add), &r)
        || r > kMaxMagnitude)
        return false;
    // n is written only on success, so a caller keeps its old value after a failure.
    n = r;
    return true;
}

} // namespace

Decimal Decimal::fromMantissa(__int128 mantissa, int scale)
{
    checkScale(scale);
    // Unary minus also comes through here, and the symmetric limit means negating a valid value
    // passes.
    if (magnitude(mantissa) > kMaxMagnitude)
        throwOverflow();
    return Decimal(mantissa, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && text[i].isSpace())
        ++i;
    while (end > i && text[end - 1].isSpace())
        --end;

    bool negative = false;
    if (i < end) {
        const char16_t c = text[i].unicode();
        if (c == u'-' || c == u'\uFF0D') {
            negative = true;
            ++i;
        } else if (c == u'+' || c == u'\uFF0B') {
            ++i;
        }
    }

    // Fraction zeros are only counted until a later non-zero digit needs them. For "1.050", n goes
    // from 1 to 105 at scale 2 when the 5 arrives, and the last zero stays pending.
    u128 n = 0;
    int scale = 0;
    int pendingZeros = 0; // fraction zeros not yet known to be trailing
    bool anyDigit = false;
    bool inFraction = false;
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        // A second point also ends up here and is refused, as is any digit outside ASCII.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const unsigned digit = unsigned(c - u'0');
        if (!inFraction) {
            if (!appendDigits(n, 1, digit))
                return std::nullopt;
        } else if (digit == 0) {
            ++pendingZeros;
        } else {
            if (scale + pendingZeros + 1 > MaxScale || !appendDigits(n, pendingZeros + 1, digit))
                return std::nullopt;
            scale += pendingZeros + 1;
            pendingZeros = 0;
        }
    }
    // Refuses empty text, a lone sign and a lone point.
    if (!anyDigit)
        return std::nullopt;

    // Trailing zeros are kept as written unless they would pass 30
    // decimals or 38 digits; the value stays the same either way.
    u128 kept = n;
    // Capped so the scale cannot pass 30. If the zeros would pass 38 digits instead, n and scale
    // stay as they were.
    const int zeros = std::min(pendingZeros, MaxScale - scale);
    if (appendDigits(kept, zeros, 0)) {
        n = kept;
        scale += zeros;
    }
    return Decimal(negative ? -i128(n) : i128(n), scale);
}

std::optional<Decimal> Decimal::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString:
        return parse(value.toString());
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Decimal(value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Goes through the 128-bit constructor because the upper half of the unsigned range does
        // not fit qint64.
        return Decimal(i128(value.toULongLong()), 0);
    default:
        return std::nullopt;
    }
}

std::optional<Decimal> Decimal::fromDouble(double value, int scale)
{
    checkScale(scale);
    if (!qIsFinite(value))
        return std::nullopt;
    // Fixed notation, never an exponent; only the first dropped digit
    // matters when rounding half away from zero.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    // Cuts the text after scale decimals. For 2.675 at scale 2 this keeps "2.67" and the next
    // digit, 5, makes the result 2.68.
    const qsizetype kept = point < 0 ? text.size() : std::min(text.size(), point + 1 + scale);
    auto d = parse(QStringView(text).left(kept));
    if (!d)
        return std::nullopt;
    const bool up = kept < text.size() && text[kept] >= u'5';
    auto rounded = d->rescaled(scale);
    if (!rounded)
        return std::nullopt;
    if (up) {
        // The sign comes from the double, since the kept part may be zero: -0.005 at scale 2
        // parses to 0 and must become -0.01.
        const i128 step = value < 0 ? -1 : 1;
        const u128 m = magnitude(rounded->m_mantissa + step);
        if (m > kMaxMagnitude)
            return std::nullopt;
        rounded->m_mantissa += step;
    }
    return rounded;
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Zero also ends here at scale 0, as its remainder is always 0.
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

std::optional<Decimal> Decimal::rescaled(int scale) const
{
    checkScale(scale);
    if (scale >= m_scale) {
        u128 n = magnitude(m_mantissa);
        if (!appendDigits(n, scale - m_scale, 0))
            return std::nullopt;
        return Decimal(m_mantissa < 0 ? -i128(n) : i128(n), scale);
    }
    // Only zeros may be dropped, so the division below is exact: 12.50 fits scale 1 but not scale
    // 0.
    if (magnitude(m_mantissa) % kPow10[m_scale - scale] != 0)
        return std::nullopt;
    return Decimal(m_mantissa / i128(kPow10[m_scale - scale]), scale);
}

Decimal Decimal::round(int decimals, RoundingMode mode) const
{
    checkScale(decimals);
    // Adding zeros can itself pass 38 digits, in which case widen throws.
    if (decimals >= m_scale)
        return Decimal(widen(m_mantissa, decimals - m_scale), decimals);
    return Decimal(shrink(m_mantissa, m_scale - decimals, mode), decimals);
}

std::optional<Decimal> Decimal::divide(const Decimal &divisor, int scale, RoundingMode mode) const
{
    checkScale(scale);
    if (divisor.isZero())
        return std::nullopt;
    const bool negative = (m_mantissa < 0) != (divisor.m_mantissa < 0);
    const u128 n = magnitude(m_mantissa);
    const u128 d = magnitude(divisor.m_mantissa);
    // The quotient at scale is n * 10^shift / d.
    const int shift = scale - m_scale + divisor.m_scale;

    u128 q = 0;
    u128 r = 0;
    // Stays -1 when dd overflows. Setting r = n there still marks a non-zero quotient as inexact,
    // so Floor and Ceiling can step to one unit.
    int half = -1;
    // Scaling the divisor up, rather than cutting digits off n, keeps the whole remainder for a
    // single rounding.
    if (shift < 0) {
        u128 dd;
        if (__builtin_mul_overflow(d, kPow10[-shift], &dd)) {
            // dd is past 2^128 and n below 2^127: the quotient is under half.
            r = n;
        } else {
            q = n / dd;
            r = n % dd;
            half = compareToHalf(r, dd);
        }
    } else if (u128 nn; shift <= MaxDigits && !__builtin_mul_overflow(n, kPow10[shift], &nn)) {
        q = nn / d;
        r = nn % d;
        half = compareToHalf(r, d);
    } else {
        // Long division one digit at a time; r * 10 may not fit, so it is
        // built by adding r ten times modulo d.
        q = n / d;
        r = n % d;
        for (int i = 0; i < shift; ++i) {
            unsigned digit = 0;
            u128 acc = 0;
            // digit counts how often d fits into ten times r, and acc keeps the rest. With r = 2
            // and d = 3 this gives digit 6 and r = 2 again.
            for (int k = 0; k < 10; ++k) {
                if (r >= d - acc) {
                    acc = r - (d - acc);
                    ++digit;
                } else {
                    acc += r;
                }
            }
            r = acc;
            if (!appendDigits(q, 1, digit))
                throwOverflow();
        }
        half = compareToHalf(r, d);
    }
    // Rounding up may reach 10^38; signedOf below refuses it.
    if (roundsUp(q, r != 0, half, negative, mode))
        ++q;
    return Decimal(signedOf(q, negative), scale);
}

bool Decimal::fitsColumn(int precision, int scale) const
{
    if (scale < 0 || precision < 1 || scale > precision)
        return false;
    const u128 n = magnitude(m_mantissa);
    if (m_scale > scale && n % kPow10[m_scale - scale] != 0)
        return false;
    // Only integer digits count here: 0.05 has none, so it fits numeric(2,2).
    return digitCount(n / kPow10[m_scale]) <= precision - scale;
}

QString Decimal::toString() const
{
    QString text = digitsOf(magnitude(m_mantissa));
    if (m_scale > 0) {
        // Pads so that one digit stands before the point: mantissa 5 at scale 2 becomes "005",
        // then "0.05".
        if (text.size() <= m_scale)
            text.prepend(QString(m_scale + 1 - text.size(), u'0'));
        text.insert(text.size() - m_scale, u'.');
    }
    if (m_mantissa < 0)
        text.prepend(u'-');
    return text;
}

QString Decimal::toString(int decimals, RoundingMode mode) const
{
    return round(decimals, mode).toString();
}

QString Decimal::integerPartDigits() const
{
    return digitsOf(magnitude(m_mantissa) / kPow10[m_scale]);
}

QString Decimal::fractionDigits() const
{
    if (m_scale == 0)
        return QString();
    // The remainder loses its leading zeros, so they are put back: 1.05 leaves 5, shown as "05".
    const QString digits = digitsOf(magnitude(m_mantissa) % kPow10[m_scale]);
    return QString(m_scale - digits.size(), u'0') + digits;
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    const int scale = std::max(m_scale, other.m_scale);
    // Both operands are widened before any member changes, so a throw leaves this value intact and
    // adding a value to itself works.
    const i128 a = widen(m_mantissa, scale - m_scale);
    const i128 b = widen(other.m_mantissa, scale - other.m_scale);
    i128 sum;
    if (__builtin_add_overflow(a, b, &sum) || magnitude(sum) > kMaxMagnitude)
        throwOverflow();
    m_mantissa = sum;
    m_scale = scale;
    return *this;
}

Decimal &Decimal::operator-=(const Decimal &other)
{
    return *this += -other;
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    i128 product;
    if (__builtin_mul_overflow(m_mantissa, other.m_mantissa, &product))
        throwOverflow();
    const int scale = m_scale + other.m_scale;
    if (scale > MaxScale) {
        // The raw product may be slightly over 38 digits here, since only the shrunk result has to
        // fit.
        m_mantissa = shrink(product, scale - MaxScale, RoundingMode::HalfEven);
        m_scale = MaxScale;
        return *this;
    }
    if (magnitude(product) > kMaxMagnitude)
        throwOverflow();
    m_mantissa = product;
    m_scale = scale;
    return *this;
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const int sa = a.sign();
    const int sb = b.sign();
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (sa == 0)
        return 0;
    // Integer parts first, then fractions at a common scale; neither step
    // can overflow, unlike widening the whole mantissa.
    const u128 na = magnitude(a.m_mantissa);
    const u128 nb = magnitude(b.m_mantissa);
    const u128 ia = na / kPow10[a.m_scale];
    const u128 ib = nb / kPow10[b.m_scale];
    int c = 0;
    if (ia != ib) {
        c = ia < ib ? -1 : 1;
    } else {
        const int scale = std::max(a.m_scale, b.m_scale);
        // Each fraction is below 10^30 after scaling. For 1.50 and 1.5 both become 50, so they
        // compare equal.
        const u128 fa = (na % kPow10[a.m_scale]) * kPow10[scale - a.m_scale];
        const u128 fb = (nb % kPow10[b.m_scale]) * kPow10[scale - b.m_scale];
        c = fa < fb ? -1 : (fa == fb ? 0 : 1);
    }
    // Magnitudes order negatives backwards: 3 is above 2, but -3 is below -2.
    return sa > 0 ? c : -c;
}

} // namespace vt
