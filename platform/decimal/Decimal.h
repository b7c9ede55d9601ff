#pragma once
// Exact decimal numbers for money, rates and quantities. A value is an
// integer mantissa over 10^scale, so 12.50 is (1250, 2) and keeps its scale
// until rounded. Up to 38 significant digits and 30 decimals, enough for an
// amount numeric(19,4) times a rate numeric(18,8) without losing a digit.
//
// Errors: arithmetic that would need more than 38 digits throws
// std::overflow_error; a scale or number of decimals outside 0..30 throws
// std::invalid_argument. Text that is not a number and division by zero
// give nullopt instead, since those come from data, not from the program.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <concepts>
#include <optional>

namespace vt {

enum class RoundingMode {
    HalfEven,         // ties to the even digit, as the Round function does
    HalfAwayFromZero, // ties away from zero, as formatted output does
    TowardZero,       // truncate
    Floor,            // toward minus infinity
    Ceiling,          // toward plus infinity
};

class Decimal {
public:
    static constexpr int MaxScale = 30;
    static constexpr int MaxDigits = 38;

    constexpr Decimal() = default;
    // Implicit: an integer is always exact.
    constexpr Decimal(qint64 value) : m_mantissa(value) {}
    // A double reaching money by accident must not compile; use fromDouble.
    template <std::floating_point T>
    Decimal(T) = delete;

    // value = mantissa / 10^scale.
    static Decimal fromMantissa(__int128 mantissa, int scale);

    // Plain decimal text as PostgreSQL and users write it: blanks around,
    // an optional sign (also the full-width ＋ and －), digits with at most
    // one "." ("1." and ".5" are fine). No exponent, no group separators.
    // nullopt for anything else, including "" and a lone sign.
    static std::optional<Decimal> parse(QStringView text);

    // QString holds exact text, integers are taken as they are. Doubles,
    // null and every other type give nullopt: a double is already inexact.
    static std::optional<Decimal> fromVariant(const QVariant &value);
    // Lossy on purpose: takes the shortest text that reads back as value
    // (so 2.675 is "2.675", not its binary neighbour) and rounds it half
    // away from zero to scale. nullopt for NaN, infinity or too many digits.
    static std::optional<Decimal> fromDouble(double value, int scale);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }

    bool isZero() const { return m_mantissa == 0; }
    int sign() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }
    Decimal abs() const { return m_mantissa < 0 ? -*this : *this; }

    // The same value without trailing fraction zeros: 12.50 -> 12.5.
    Decimal normalized() const;
    // The same value held at scale; nullopt when a non-zero digit lies
    // beyond scale or the wider form would need more than 38 digits.
    std::optional<Decimal> rescaled(int scale) const;
    // The value rounded to decimals places, held at exactly that scale
    // (wider than the current scale just adds zeros).
    Decimal round(int decimals, RoundingMode mode = RoundingMode::HalfEven) const;
    // this / divisor rounded to scale; nullopt when divisor is zero.
    std::optional<Decimal> divide(const Decimal &divisor, int scale,
                                  RoundingMode mode = RoundingMode::HalfEven) const;

    // Whether the value can be stored in numeric(precision, scale) as it is:
    // at most precision - scale digits before the point and nothing but
    // zeros after scale decimals.
    bool fitsColumn(int precision, int scale) const;

    // Plain text at the value's own scale: "-1234.5600", "0.00", "7".
    QString toString() const;
    // Text with exactly decimals places, for display.
    QString toString(int decimals, RoundingMode mode = RoundingMode::HalfAwayFromZero) const;
    // Digits before the point, no sign or leading zeros; "0" for none.
    QString integerPartDigits() const;
    // Digits after the point as held ("50" for 12.50); "" at scale 0.
    QString fractionDigits() const;
    // Exact text, so it binds to a numeric parameter without a double.
    QVariant toVariant() const { return QVariant(toString()); }

    Decimal operator-() const { return fromMantissa(-m_mantissa, m_scale); }
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other);
    // The product keeps every digit: its scale is the sum of both scales
    // (rounded half even only beyond 30 decimals).
    Decimal &operator*=(const Decimal &other);

    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }

    // By value, whatever the scales: 1.50 == 1.5.
    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        return compare(a, b) <=> 0;
    }

private:
    constexpr Decimal(__int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    static int compare(const Decimal &a, const Decimal &b);

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

} // namespace vt
