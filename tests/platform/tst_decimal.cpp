/*
 * Exercises a decimal number type by feeding it short text literals and comparing the text it
 * gives back, so value and scale are checked together. Most checks are table driven: a data method
 * fills rows, and the method with the matching name runs once per row. Literals pass through one
 * helper that parses them, which makes parsing the base the other checks stand on. Failure takes
 * two forms here: parsing, division by zero and inexact rescaling give an empty result, while
 * arithmetic that outgrows the digit limit or a scale out of range throws. The expected strings
 * keep trailing zeros on purpose, because 1.5 and 1.50 are equal in value but differ in scale.
 */
#include "tests/support/TestMain.h"
#include "platform/decimal/Decimal.h"
#include "platform/decimal/DecimalProduct.h"

#include <QtTest>
#include <limits>
#include <stdexcept>
#include <type_traits>

using vt::Decimal;
using vt::RoundingMode;

// Money must never come from a double without saying so.
static_assert(!std::is_constructible_v<Decimal, double>);
// Checks implicit conversion, as a float would otherwise slip in through an argument or a mixed
// expression.
static_assert(!std::is_convertible_v<float, Decimal>);
// Integers are exact, so they convert implicitly; expressions below such as amount * 3 and max + 1
// rely on it.
static_assert(std::is_convertible_v<int, Decimal>);

namespace {

// For literals that must be valid. qFatal ends the whole run, so the dereference below is reached
// only with a value; a mistyped row stops the program instead of failing one row. Texts that are
// meant to be refused have to go to Decimal::parse directly.
Decimal dec(const QString &text)
{
    const auto value = Decimal::parse(text);
    if (!value)
        qFatal("test literal is not a number: %s", qPrintable(text));
    return *value;
}

// Equals 10^38 - 1, the largest magnitude accepted here: one more unit or one more decimal place
// needs a 39th digit.
const QString kMax38 = QString(38, u'9');

} // namespace

// Qt Test finds the tests through the private slots and pairs foo_data() with foo() by name, so
// the two must be renamed together. Columns are also matched by name and type: a QFETCH must
// repeat exactly what addColumn declared.
class TestDecimal : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void normalized_data();
    void normalized();
    void addSubtract_data();
    void addSubtract();
    void amountTimesRate();
    void productBeyondMaxScaleRoundsHalfEven();
    void multiplyRounded_data();
    void multiplyRounded();
    void round_data();
    void round();
    void displayText_data();
    void displayText();
    void divide_data();
    void divide();
    void divideByZero();
    void overflow();
    void badScale();
    void compare_data();
    void compare();
    void fitsColumn_data();
    void fitsColumn();
    void rescaled_data();
    void rescaled();
    void partDigits_data();
    void partDigits();
    void variant();
    void fromDouble_data();
    void fromDouble();
};

// Accepted rows state the exact text expected back. Signs, blanks and redundant leading zeros are
// tidied, but the number of decimals typed is kept: -1234.5600 stays at four.
void TestDecimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: must be refused

    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("database text") << "-1234.5600" << "-1234.5600";
    QTest::newRow("blanks") << "  42 " << "42";
    QTest::newRow("tab and newline") << "\t-7.5\n" << "-7.5";
    QTest::newRow("ideographic space") << QStringLiteral("\u30001.25\u3000") << "1.25";
    QTest::newRow("plus") << "+3" << "3";
    QTest::newRow("full-width minus") << QStringLiteral("\uFF0D12.50") << "-12.50";
    // Full-width signs are accepted, while the full-width digits further down are refused.
    QTest::newRow("full-width plus") << QStringLiteral("\uFF0B0.1") << "0.1";
    QTest::newRow("point without fraction") << "1." << "1";
    QTest::newRow("fraction without integer") << ".5" << "0.5";
    QTest::newRow("signed bare fraction") << "-.25" << "-0.25";
    QTest::newRow("leading zeros") << "0012.50" << "12.50";
    // Zero carries no sign but keeps its scale, so the result is 0.0 rather than -0.0 or 0.
    QTest::newRow("negative zero") << "-0.0" << "0.0";
    QTest::newRow("38 digits") << kMax38 << kMax38;
    QTest::newRow("30 decimals") << "0.000000000000000000000000000001"
                                 << "0.000000000000000000000000000001";
    // Zeros after the 30th decimal are dropped because the value does not change. The "31
    // decimals" row ends in a 1 at that position and is refused instead of being rounded.
    QTest::newRow("zeros past 30 decimals")
        << "1.0000000000000000000000000000000000" << "1.000000000000000000000000000000";
    // Leading zeros do not count towards the 38 digits; the limit is on significant digits, not on
    // the length of the text.
    QTest::newRow("many leading zeros") << "0000000000000000000000000000000000000000007" << "7";

    QTest::newRow("empty") << "" << "";
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("lone minus") << "-" << "";
    QTest::newRow("lone plus") << "+" << "";
    QTest::newRow("lone point") << "." << "";
    QTest::newRow("sign and point") << "-." << "";
    QTest::newRow("letters") << "abc" << "";
    QTest::newRow("exponent") << "1e5" << "";
    QTest::newRow("comma") << "1,5" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("blank after sign") << "- 5" << "";
    QTest::newRow("blank inside") << "1 000" << "";
    QTest::newRow("double sign") << "--5" << "";
    QTest::newRow("trailing sign") << "5-" << "";
    QTest::newRow("NaN") << "NaN" << "";
    QTest::newRow("hex") << "0x10" << "";
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF12") << "";
    QTest::newRow("39 digits") << "1" + kMax38 << "";
    QTest::newRow("31 decimals") << "0.0000000000000000000000000000001" << "";
}

void TestDecimal::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const auto value = Decimal::parse(text);
    if (expected.isEmpty()) {
        // The conditional keeps the message from dereferencing an empty value in the case that
        // passes.
        QVERIFY2(!value, qPrintable(value ? value->toString() : QString()));
    } else {
        // QVERIFY returns from the method on failure, which guards the dereference that follows.
        QVERIFY(value);
        QCOMPARE(value->toString(), expected);
    }
}

// Normalizing strips trailing zeros from the fraction only. 100.000 becomes 100 and goes no
// further, since removing integer zeros would need a negative scale.
void TestDecimal::normalized_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trailing zero") << "0012.50" << "12.5";
    QTest::newRow("negative zero") << "-0.0" << "0";
    QTest::newRow("integer zeros stay") << "100" << "100";
    QTest::newRow("integer zeros with fraction") << "100.000" << "100";
    QTest::newRow("small negative") << "-0.0100" << "-0.01";
}

void TestDecimal::normalized()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const Decimal value = dec(text);
    QCOMPARE(value.normalized().toString(), expected);
    // Equality compares values, not digits and scale: 12.5 must equal 0012.50.
    QVERIFY(value.normalized() == value);
}

// The result takes the larger scale of the two operands. 1.5 + 0.25 is worked as 1.50 + 0.25 =
// 1.75, and -1.50 - -1.5 leaves 0.00, not 0.
void TestDecimal::addSubtract_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("difference");
    QTest::newRow("scale alignment") << "1.5" << "0.25" << "1.75" << "1.25";
    QTest::newRow("no binary error") << "0.1" << "0.2" << "0.3" << "-0.1";
    QTest::newRow("cancel to zero") << "-1.50" << "-1.5" << "-3.00" << "0.00";
    QTest::newRow("integer and cents") << "100" << "0.01" << "100.01" << "99.99";
    QTest::newRow("negative operand") << "-0.005" << "2" << "1.995" << "-2.005";
}

void TestDecimal::addSubtract()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, difference);
    QCOMPARE((dec(a) + dec(b)).toString(), sum);
    QCOMPARE((dec(b) + dec(a)).toString(), sum);
    QCOMPARE((dec(a) - dec(b)).toString(), difference);

    Decimal running = dec(a);
    running += dec(b);
    running -= dec(b);
    // Compared by value because the scale may have grown on the way: 100 + 0.01 - 0.01 ends as
    // 100.00, whose text differs from 100.
    QVERIFY(running == dec(a));
}

void TestDecimal::amountTimesRate()
{
    const Decimal amount = dec("1234.5600"); // numeric(19,4)
    const Decimal rate = dec("0.12345678");  // numeric(18,8)
    const Decimal exact = amount * rate;
    // A product's scale is the sum of the operands' scales, here 4 + 8 = 12, so nothing is rounded
    // until round() is called.
    QCOMPARE(exact.scale(), 12);
    QCOMPARE(exact.toString(), QStringLiteral("152.414802316800"));
    QCOMPARE(exact.round(2).toString(), QStringLiteral("152.41"));
    QCOMPARE((-amount * rate).round(2).toString(), QStringLiteral("-152.41"));
    // The integer 3 has scale 0, so the amount's four decimals are unchanged.
    QCOMPARE((amount * 3).toString(), QStringLiteral("3703.6800"));
}

void TestDecimal::productBeyondMaxScaleRoundsHalfEven()
{
    // 16 + 15 decimals: 2.5e-30 has to be held at 30 decimals.
    const Decimal product = dec("0.0000000000000001") * dec("0.000000000000025");
    // The exact product needs 31 decimals, one more than the cap, so the last digit is rounded
    // off. 25 units of 1e-31 is a tie between 2 and 3 units of 1e-30, and the even 2 wins;
    // rounding away from zero would give 3.
    QCOMPARE(product.scale(), Decimal::MaxScale);
    QCOMPARE(product.toString(), QStringLiteral("0.000000000000000000000000000002"));
}

// Unlike operator*, this function rounds straight to the requested decimals, with ties away from
// zero, and reports a result too long to hold as empty instead of throwing.
void TestDecimal::multiplyRounded_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected"); // empty: cannot be held
    // A factor as the database hands it back (up to 30 decimals) times the
    // largest amounts a money column holds: the full product has up to 52
    // digits, the rounded one fits.
    QTest::newRow("GBP 2e6 by a 30-decimal factor")
        << "2000000.0000" << "1.271017543923200000000000000001" << 2 << "2542035.09";
    QTest::newRow("JPY 1e12 by a 20-decimal factor")
        << "1000000000000.0000" << "0.00676491228070175439" << 2 << "6764912280.70";
    // The exact product is -7123399999999999.99928766, so rounding to cents carries through the
    // whole integer part.
    QTest::newRow("largest amount, negative")
        << "-999999999999999.9999" << "7.123400000000000000000000000000" << 2 << "-7123400000000000.00";
    // 0.05 * 0.1 = 0.005 is an exact tie at two decimals; half-even would give 0.00.
    QTest::newRow("half away from zero") << "0.05" << "0.1" << 2 << "0.01";
    QTest::newRow("half away from zero, negative") << "-0.05" << "0.1" << 2 << "-0.01";
    // The product lies just under 0.005. An intermediate rounding that lifted it to 0.005 would
    // tip the result to 0.01, so the full product must be rounded in one step.
    QTest::newRow("just below half") << "0.0499999999999999999999999999" << "0.1" << 2 << "0.00";
    QTest::newRow("just above half, far digits") << "0.05" << "0.100000000000000000000000000001" << 2 << "0.01";
    QTest::newRow("exact, widened") << "12.5" << "2" << 4 << "25.0000";
    QTest::newRow("zero") << "0" << "1.23456789" << 2 << "0.00";
    QTest::newRow("too long even rounded") << kMax38 << kMax38 << 0 << "";
    // The value itself fits, but writing it with one decimal takes 39 digits.
    QTest::newRow("too long when widened") << kMax38 << "1" << 1 << "";
}

void TestDecimal::multiplyRounded()
{
    QFETCH(QString, amount);
    QFETCH(QString, factor);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const auto r = vt::multiplyRounded(dec(amount), dec(factor), decimals);
    if (expected.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(r->toString(), expected);
    // Scale is checked apart from value: 12.5 * 2 at four decimals must come back as 25.0000.
    QCOMPARE(r->scale(), decimals);
}

// Ties, near ties, exact values and both signs are covered, because the modes differ only in what
// they do with the discarded digits.
void TestDecimal::round_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<RoundingMode>("mode");
    QTest::addColumn<QString>("expected");

    const auto even = RoundingMode::HalfEven;
    const auto away = RoundingMode::HalfAwayFromZero;
    QTest::newRow("even 2.5") << "2.5" << 0 << even << "2";
    QTest::newRow("even 3.5") << "3.5" << 0 << even << "4";
    QTest::newRow("even -2.5") << "-2.5" << 0 << even << "-2";
    QTest::newRow("even -3.5") << "-3.5" << 0 << even << "-4";
    // The discarded 5 is an exact tie. The digit before it is 4, already even, so it stays; in
    // 2.355 the 5 is odd and moves up to 6.
    QTest::newRow("even 2.345") << "2.345" << 2 << even << "2.34";
    QTest::newRow("even 2.355") << "2.355" << 2 << even << "2.36";
    QTest::newRow("even above half") << "2.3451" << 2 << even << "2.35";
    // Zeros after the 5 leave it a tie. The 2.3451 row has a non-zero digit there and goes up.
    QTest::newRow("even tie held wide") << "2.34500000" << 2 << even << "2.34";
    QTest::newRow("even 0.5") << "0.5" << 0 << even << "0";

    QTest::newRow("away 2.5") << "2.5" << 0 << away << "3";
    QTest::newRow("away -2.5") << "-2.5" << 0 << away << "-3";
    QTest::newRow("away 2.345") << "2.345" << 2 << away << "2.35";
    QTest::newRow("away -2.345") << "-2.345" << 2 << away << "-2.35";
    QTest::newRow("away below half") << "2.3449" << 2 << away << "2.34";
    // Rounding up carries past the point and adds an integer digit: 9.995 becomes 10.00.
    QTest::newRow("away carry") << "9.995" << 2 << away << "10.00";

    QTest::newRow("truncate") << "2.99" << 0 << RoundingMode::TowardZero << "2";
    QTest::newRow("truncate negative") << "-2.99" << 0 << RoundingMode::TowardZero << "-2";
    QTest::newRow("floor") << "2.1" << 0 << RoundingMode::Floor << "2";
    QTest::newRow("floor negative") << "-2.1" << 0 << RoundingMode::Floor << "-3";
    // Only zeros are discarded, so floor must not step down to -3. The exact ceiling row checks
    // the same for the other direction.
    QTest::newRow("floor exact negative") << "-2.00" << 0 << RoundingMode::Floor << "-2";
    QTest::newRow("ceiling") << "2.1" << 0 << RoundingMode::Ceiling << "3";
    QTest::newRow("ceiling negative") << "-2.1" << 0 << RoundingMode::Ceiling << "-2";
    QTest::newRow("ceiling exact") << "2.00" << 0 << RoundingMode::Ceiling << "2";
    // However small the discarded part is, ceiling moves a positive value up one unit of the
    // target scale, here 0.01.
    QTest::newRow("ceiling tiny") << "0.0001" << 2 << RoundingMode::Ceiling << "0.01";

    QTest::newRow("widen") << "1.5" << 4 << even << "1.5000";
    QTest::newRow("same scale") << "-1.25" << 2 << even << "-1.25";
}

void TestDecimal::round()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(RoundingMode, mode);
    QFETCH(QString, expected);
    const Decimal rounded = dec(value).round(decimals, mode);
    QCOMPARE(rounded.toString(), expected);
    QCOMPARE(rounded.scale(), decimals);
}

// toString with a number of decimals rounds ties away from zero and pads with zeros. A negative
// value that rounds to zero loses its sign: -0.004 shows as 0.00, while -0.005 shows as -0.01.
void TestDecimal::displayText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half away by default") << "2.345" << 2 << "2.35";
    QTest::newRow("padded") << "12.5" << 2 << "12.50";
    QTest::newRow("no negative zero") << "-0.004" << 2 << "0.00";
    QTest::newRow("small negative") << "-0.005" << 2 << "-0.01";
    QTest::newRow("no decimals") << "1234.5" << 0 << "1235";
}

void TestDecimal::displayText()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(dec(value).toString(decimals), expected);
}

// The caller chooses the quotient's scale, whatever the scales of the operands. The sign of either
// operand must not change how the magnitude is rounded in half-even mode.
void TestDecimal::divide_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("scale");
    QTest::addColumn<RoundingMode>("mode");
    QTest::addColumn<QString>("expected");

    const auto even = RoundingMode::HalfEven;
    QTest::newRow("one third") << "1" << "3" << 4 << even << "0.3333";
    QTest::newRow("two thirds") << "2" << "3" << 4 << even << "0.6667";
    QTest::newRow("two thirds negative") << "-2" << "3" << 4 << even << "-0.6667";
    QTest::newRow("negative divisor") << "2" << "-3" << 4 << even << "-0.6667";
    QTest::newRow("two thirds truncated") << "2" << "3" << 4 << RoundingMode::TowardZero << "0.6666";
    QTest::newRow("tie even") << "10" << "4" << 0 << even << "2";
    QTest::newRow("tie away") << "10" << "4" << 0 << RoundingMode::HalfAwayFromZero << "3";
    QTest::newRow("exact") << "1.00" << "0.25" << 2 << even << "4.00";
    QTest::newRow("tiny divisor") << "100" << "0.00000001" << 0 << even << "10000000000";
    // 7.77 / 1.1 is 7.0636..., rounded to one decimal although the dividend has two.
    QTest::newRow("coarser than operands") << "7.77" << "1.1" << 1 << even << "7.1";
    // Dividing the rounded product from amountTimesRate by its rate gives 1234.5211, not
    // 1234.5600: the cents dropped there cannot be recovered.
    QTest::newRow("amount by rate")
        << "152.4100" << "0.12345678" << 4 << even << "1234.5211";
    // Operands whose scaled numerator does not fit 128 bits.
    QTest::newRow("wide equal") << "99999999999999999999.99999999"
                                << "99999999999999999999.99999999" << 30 << even
                                << "1.000000000000000000000000000000";
    QTest::newRow("wide third") << "10000000000000000000" << "30000000000000000000.000" << 20
                                << even << "0.33333333333333333333";
    QTest::newRow("wide two thirds") << "20000000000000000000" << "30000000000000000000.000" << 20
                                     << even << "0.66666666666666666667";
    // A divisor so large that the quotient is far below one unit.
    const QString tiny = "0.000000000000000000000000000001";
    QTest::newRow("vanishing even") << tiny << kMax38 << 0 << even << "0";
    // The quotient is about 1e-68, so its integer part is 0, yet the remainder is not. Directed
    // modes must look at that remainder: ceiling gives 1 and floor of the negative gives -1.
    QTest::newRow("vanishing ceiling") << tiny << kMax38 << 0 << RoundingMode::Ceiling << "1";
    QTest::newRow("vanishing floor") << "-" + tiny << kMax38 << 0 << RoundingMode::Floor << "-1";
}

void TestDecimal::divide()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, scale);
    QFETCH(RoundingMode, mode);
    QFETCH(QString, expected);
    const auto quotient = dec(a).divide(dec(b), scale, mode);
    QVERIFY(quotient);
    QCOMPARE(quotient->toString(), expected);
}

void TestDecimal::divideByZero()
{
    // Division by zero yields an empty result, not an exception. A zero divisor counts whatever
    // its scale or sign, and 0 / 0 is treated alike.
    QVERIFY(!Decimal(5).divide(Decimal(0), 2));
    QVERIFY(!dec("1.5").divide(dec("0.00"), 2));
    QVERIFY(!Decimal(0).divide(dec("-0.0"), 0));
}

void TestDecimal::overflow()
{
    const Decimal max = dec(kMax38);
    // 10^38 would still fit a signed 128-bit integer, so the limit is enforced on decimal digits
    // and not left to the integer type.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max + 1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, -max - 1);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * 10);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max * max);
    // Aligning scales needs a 39th digit.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec("1" + QString(37, u'0')) + dec("0.1"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec(kMax38).round(1));
    // Dividing by 0.1 multiplies by ten. Callers of divide therefore meet both outcomes: empty for
    // a zero divisor, an exception for a quotient that is too long.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, max.divide(dec("0.1"), 0));
    // Rounding carries to 10^20, and multiplying by 10^18 gives 10^38, one above the maximum.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, dec("99999999999999999999.5").round(0)
                                                       * dec("1" + QString(18, u'0')));
    // The value is -2^127, the lowest __int128, whose magnitude has no positive counterpart in
    // that type. It is built as a product because the positive 2^127 cannot be represented.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, Decimal::fromMantissa(-(__int128(1) << 126) * 2, 0));

    // The edges themselves are fine.
    QCOMPARE((max - 1 + 1).toString(), kMax38);
    QCOMPARE((-max).toString(), "-" + kMax38);
    QCOMPARE(max.abs(), max);
}

// Scales run from 0 to 30. One outside that range is a caller's mistake and throws
// invalid_argument, distinct from the overflow_error for values that grow too long.
void TestDecimal::badScale()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal(1).round(31));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal(1).round(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal::fromMantissa(1, 31));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal(1).divide(Decimal(3), -1));
}

void TestDecimal::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("scales differ") << "1.50" << "1.5" << 0;
    QTest::newRow("zeros") << "0.00" << "-0" << 0;
    QTest::newRow("signs") << "-1" << "0.5" << -1;
    QTest::newRow("negatives") << "-2.5" << "-2.49" << -1;
    QTest::newRow("fraction decides") << "3.1" << "3.09999" << 1;
    QTest::newRow("integer decides") << "10" << "9.999999" << 1;
    // Aligning these two would need 68 digits.
    QTest::newRow("far apart") << "1" + QString(37, u'0') << "0.000000000000000000000000000001" << 1;
    QTest::newRow("far apart negative")
        << "-1" + QString(37, u'0') << "-0.000000000000000000000000000001" << -1;
}

void TestDecimal::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const Decimal x = dec(a);
    const Decimal y = dec(b);
    QCOMPARE(x == y, order == 0);
    QCOMPARE(x != y, order != 0);
    QCOMPARE(x < y, order < 0);
    QCOMPARE(x > y, order > 0);
    // Swapping the operands must mirror the answer, which catches an ordering that treats its two
    // sides differently.
    QCOMPARE(y < x, order > 0);
    QCOMPARE(x <= y, order <= 0);
}

// A column of precision p and scale s takes at most p - s integer digits and no non-zero digit
// beyond s decimals. For 19 and 4 that leaves 15 integer digits, so 1000000000000000, with 16, is
// refused.
void TestDecimal::fitsColumn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("fits");
    QTest::newRow("amount max") << "999999999999999.9999" << 19 << 4 << true;
    QTest::newRow("amount max negative") << "-999999999999999.9999" << 19 << 4 << true;
    QTest::newRow("amount too big") << "1000000000000000" << 19 << 4 << false;
    // A non-zero digit past the scale means no fit, rather than a silent rounding; zeros there are
    // harmless, as the next row shows.
    QTest::newRow("fifth decimal") << "0.00005" << 19 << 4 << false;
    QTest::newRow("zeros past scale") << "1.23450000" << 19 << 4 << true;
    QTest::newRow("zero") << "0" << 19 << 4 << true;
    QTest::newRow("rate") << "1234567890.12345678" << 18 << 8 << true;
    QTest::newRow("rate too big") << "12345678901.1" << 18 << 8 << false;
    QTest::newRow("quantity") << "-123456789012.3456" << 16 << 4 << true;
    // Precision equal to scale leaves no integer digits: 0.99 fits because its leading 0 is not
    // counted, 1.00 does not.
    QTest::newRow("no integer digits") << "0.99" << 2 << 2 << true;
    QTest::newRow("one is too big") << "1.00" << 2 << 2 << false;
}

void TestDecimal::fitsColumn()
{
    QFETCH(QString, value);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(bool, fits);
    QCOMPARE(dec(value).fitsColumn(precision, scale), fits);
}

// Rescaling changes the number of decimals only when the value stays exact. 2.55 at one decimal
// would lose a digit, and 38 nines cannot take another decimal; both give empty, where round(1) on
// the latter throws.
void TestDecimal::rescaled_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected"); // empty: not exact
    QTest::newRow("widen") << "1.5" << 4 << "1.5000";
    QTest::newRow("drop zeros") << "-2.5000" << 1 << "-2.5";
    QTest::newRow("would lose a digit") << "2.55" << 1 << "";
    QTest::newRow("too many digits") << kMax38 << 1 << "";
}

void TestDecimal::rescaled()
{
    QFETCH(QString, value);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    const auto result = dec(value).rescaled(scale);
    if (expected.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(result->toString(), expected);
    }
}

// The parts carry no sign: -0.5 yields 0 and 5, so a caller has to take the sign from the value
// itself. The fraction keeps its leading and trailing zeros, as 07 and 7 would mean different
// amounts.
void TestDecimal::partDigits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("integerPart");
    QTest::addColumn<QString>("fraction");
    QTest::newRow("amount") << "-1234.5600" << "1234" << "5600";
    QTest::newRow("leading fraction zero") << "0.07" << "0" << "07";
    QTest::newRow("negative below one") << "-0.5" << "0" << "5";
    QTest::newRow("integer") << "0042" << "42" << "";
    QTest::newRow("zero with scale") << "0.00" << "0" << "00";
}

void TestDecimal::partDigits()
{
    QFETCH(QString, value);
    QFETCH(QString, integerPart);
    QFETCH(QString, fraction);
    QCOMPARE(dec(value).integerPartDigits(), integerPart);
    QCOMPARE(dec(value).fractionDigits(), fraction);
}

void TestDecimal::variant()
{
    // The value is bound as text, which keeps all its digits and its scale with no detour through
    // a double.
    const QVariant bound = dec("-1234.5600").toVariant();
    QCOMPARE(bound.typeId(), int(QMetaType::QString));
    QCOMPARE(bound.toString(), QStringLiteral("-1234.5600"));

    const auto fromText = Decimal::fromVariant(QVariant(QStringLiteral("-1.20")));
    QVERIFY(fromText);
    QCOMPARE(fromText->toString(), QStringLiteral("-1.20"));

    const auto fromInt = Decimal::fromVariant(QVariant(42));
    QVERIFY(fromInt);
    QCOMPARE(fromInt->toString(), QStringLiteral("42"));

    // The lowest qint64 has no positive counterpart in its own type, so taking its magnitude in 64
    // bits would overflow.
    const auto fromLong = Decimal::fromVariant(QVariant(std::numeric_limits<qint64>::min()));
    QVERIFY(fromLong);
    QCOMPARE(fromLong->toString(), QStringLiteral("-9223372036854775808"));

    // This is above the signed 64-bit maximum; read as a qint64 it would turn into -1.
    const auto fromUnsigned = Decimal::fromVariant(QVariant(std::numeric_limits<quint64>::max()));
    QVERIFY(fromUnsigned);
    QCOMPARE(fromUnsigned->toString(), QStringLiteral("18446744073709551615"));

    // Floating-point variants are refused even when, like 1.5, they are exact in binary. Callers
    // have to use fromDouble and name a scale.
    QVERIFY(!Decimal::fromVariant(QVariant(1.5)));
    QVERIFY(!Decimal::fromVariant(QVariant(1.5f)));
    QVERIFY(!Decimal::fromVariant(QVariant(true)));
    QVERIFY(!Decimal::fromVariant(QVariant()));
    QVERIFY(!Decimal::fromVariant(QVariant(QMetaType::fromType<QString>()))); // SQL NULL
    // A null variant of type int reads as 0 through toInt(), so null has to be checked before the
    // type's value is taken.
    QVERIFY(!Decimal::fromVariant(QVariant(QMetaType::fromType<int>())));
    QVERIFY(!Decimal::fromVariant(QVariant(QStringLiteral("12,50"))));
}

// The double is rounded as the short decimal it prints as, not as its exact binary value, with
// ties away from zero. Values that cannot be held come back empty.
void TestDecimal::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected"); // empty: refused
    // The nearest double lies slightly below 2.675, so rounding the binary value would give 2.67.
    // The 1.005 row has the same trap.
    QTest::newRow("binary below half") << 2.675 << 2 << "2.68";
    QTest::newRow("1.005") << 1.005 << 2 << "1.01";
    // The sum is 0.30000000000000004 in binary; the stray digits vanish at two decimals.
    QTest::newRow("sum error") << 0.1 + 0.2 << 2 << "0.30";
    QTest::newRow("negative half") << -0.005 << 2 << "-0.01";
    QTest::newRow("half to integer") << 12.5 << 0 << "13";
    QTest::newRow("widened") << 0.1 << 4 << "0.1000";
    QTest::newRow("large") << 1e20 << 0 << "100000000000000000000";
    QTest::newRow("tiny") << 1e-300 << 2 << "0.00";
    // 1e40 needs 41 digits. Here that is an empty result, whereas the arithmetic operators throw.
    QTest::newRow("too large") << 1e40 << 0 << "";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "";
    QTest::newRow("infinity") << -std::numeric_limits<double>::infinity() << 2 << "";
}

void TestDecimal::fromDouble()
{
    QFETCH(double, value);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    const auto result = Decimal::fromDouble(value, scale);
    if (expected.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(result->toString(), expected);
    }
}

// The Q_OBJECT class is defined in a .cpp, so the generated .moc must be included after it, or its
// meta-object code is missing at link time.
VT_TEST_APPLESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
