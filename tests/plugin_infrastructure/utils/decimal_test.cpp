/*
 * Pins down the decimal type: reading and writing, rounding, arithmetic, comparison, division and
 * the failures at its limits. Operands mostly go in as text through d and results come out as
 * text, which checks the scale together with the value, because equality alone ignores the scale.
 * Tables hold the chosen edge cases, while seeded random runs compare the type with an independent
 * result: the shortest text of a double, strtod, or a Python script. Those runs count their
 * mismatches and assert zero at the end, so one bad value does not hide the others.
 */
#include "python_oracle.h"

#include "common/pos_error.h"
#include "utils/decimal.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

Decimal d(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

// The exponent may be 38 at most: 10^38 still fits a signed 128-bit integer, whose limit is about
// 1.7 x 10^38, and 10^39 would overflow.
Int128 pow10(int exponent)
{
    Int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

TEST(DecimalTest, ReadsTextsExactlyWithTheirScale)
{
    struct Case {
        const char *text;
        const char *written;
        int scale;
    };
    // The scale is the number of digits after the point once the exponent is worked in: "1.5e-7"
    // has 1 + 7 = 8. A positive exponent never makes the scale negative; "1E3" becomes 1000 with
    // scale 0. Zeros after the point are kept, leading zeros do not count towards the 38 digits,
    // and a zero loses its minus sign.
    const Case cases[] = {
        {"2.675", "2.675", 3},
        {"-2.675", "-2.675", 3},
        {"1e-7", "0.0000001", 7},
        {"1.5e-7", "0.00000015", 8},
        {"1.5e+21", "1500000000000000000000", 0},
        {"1E3", "1000", 0},
        {"100.0", "100.0", 1},
        {"+3", "3", 0},
        {"-0.0", "0.0", 1},
        {"0.000123", "0.000123", 6},
        {".5", "0.5", 1},
        {"12.", "12", 0},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999", 0},
        {"0000000000000000000000000000000000000000001.5", "1.5", 1},
    };
    for (const Case &c : cases) {
        const Decimal value = d(c.text);
        EXPECT_EQ(value.toString().toStdString(), c.written) << c.text;
        EXPECT_EQ(value.scale(), c.scale) << c.text;
    }
}

TEST(DecimalTest, RefusesTextsThatAreNoDecimals)
{
    for (const char *text :
         {"", "-", ".", "1e", "1e+", "abc", "1.2.3", "NaN", "Infinity", "1 2", "0x10", "1,5"}) {
        // The message repeats the refused text unchanged, so for the empty text it begins with the
        // blank.
        EXPECT_EQ(failureOf([&] { d(text); }), std::string(text) + " is not a valid format");
    }
}

TEST(DecimalTest, ReadsADoubleThroughItsShortestText)
{
    EXPECT_EQ(Decimal::fromDouble(2.675).toString(), "2.675");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.30000000000000004");
    // A whole double is read as "3.0" and so has scale 1, while 1e21 below has none, since its
    // shortest text is in exponent form.
    EXPECT_EQ(Decimal::fromDouble(3.0).toString(), "3.0");
    EXPECT_EQ(Decimal::fromDouble(1e-7).toString(), "0.0000001");
    EXPECT_EQ(Decimal::fromDouble(1e21).toString(), "1000000000000000000000");
    EXPECT_EQ(Decimal::fromDouble(-0.0).toString(), "0.0");
    EXPECT_EQ(failureOf([] { Decimal::fromDouble(std::nan("")); }), "NaN is not a valid format");
    EXPECT_EQ(failureOf([] { Decimal::fromDouble(-INFINITY); }), "-Infinity is not a valid format");
}

// Reading a double without its text must give the text's decimal, scale
// included, for prices, quantities and any other double alike.
TEST(DecimalTest, ReadingADoubleAgreesWithItsShortestTextOverSeededValues)
{
    std::mt19937_64 rng(20240305);
    // Values at the edges of digit counts and of small exponents. 9007199254740991 is 2^53 - 1;
    // the literal ending in 993 is no double and becomes 9007199254740992 when compiled.
    std::vector<double> values{1e15,   999999999999999.0, 99999999999999.9, 1e-5, 0.00001000000001,
                               9.99e-6, 0.1 + 0.2,        1.0 / 3.0,        -2.5, 123456789012345.0,
                               0.005,   0.0099,           0.0001,           0.00015, 0.000122,
                               9007199254740991.0, 9007199254740993.0};
    for (int i = 0; i < 20000; ++i) {
        switch (i % 4) {
        case 0: { // a price or quantity: a few digits and decimals
            // The digits after the point are not padded, so 7 gives ".7" and the number of
            // decimals varies from one to four.
            const std::string text = std::to_string(rng() % 1000000) + "." +
                                     std::to_string(rng() % 10000);
            values.push_back(std::strtod(text.c_str(), nullptr) * (rng() % 2 ? 1 : -1));
            break;
        }
        case 1: // the results of binary arithmetic on such values
            values.push_back(double(rng() % 100000) / 100.0 * (double(rng() % 1000) / 7.0));
            break;
        // Random bits reach every exponent. NaN, infinities and values from 1e37 up are dropped,
        // which keeps the rest within 38 digits.
        case 2: { // any double that a decimal of 38 digits holds
            std::uint64_t bits = rng();
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value) && std::fabs(value) < 1e37)
                values.push_back(value);
            break;
        }
        case 3: // whole numbers around the limits of the exact reading
            values.push_back(double(rng() % 2000000000000000ULL));
            break;
        }
    }
    // Shares of an amount by weights: quotients that need their 16 or 17 digits.
    for (int i = 0; i < 20000; ++i) {
        // The + 1 here and in the weight keeps both above zero, so the base is never zero and a
        // share never exceeds its amount.
        const double amount = double(rng() % 100000 + 1) / 100.0;
        const double weight = double(rng() % 1000000 + 1) / 100.0;
        const double base = weight + double(rng() % 100000000) / 100.0;
        values.push_back(amount * weight / base);
    }
    // Each binary exponent's ends, where the gap below is half the one above,
    // and fractions of a power of two, whose digits end in an exact half.
    for (int exponent = -16; exponent <= 56; ++exponent) {
        // Below 1.0 the next double is 2^-53 away, above it 2^-52. The shortest text has to allow
        // for this uneven gap, so the power is tested with one neighbour above and two below.
        const double power = std::ldexp(1.0, exponent);
        for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, INFINITY),
                                   std::nextafter(std::nextafter(power, 0.0), 0.0)})
            values.push_back(value);
    }
    // Odd numerators only, because an even one reduces to a smaller denominator: 2/128 is 1/64. An
    // odd one keeps all its binary places, as in 1/128 = 0.0078125, so the last digit is 5.
    for (int denominatorPower = 7; denominatorPower <= 20; ++denominatorPower)
        for (int numerator = 1; numerator < 400; numerator += 2)
            values.push_back(std::ldexp(double(numerator), -denominatorPower));
    int mismatches = 0;
    for (const double value : values) {
        const QString read = Decimal::fromDouble(value).toString();
        const QString text = Decimal::parse(numberText(value)).toString();
        // The counter moves only when the texts differ. All mismatches are counted, but only the
        // first 25 are printed.
        if (read != text && ++mismatches <= 25)
            ADD_FAILURE() << numberText(value).toStdString() << ": read " << read.toStdString()
                          << ", text " << text.toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DecimalTest, NumberTextIsShortestWithPointAndExponentForms)
{
    // The plain form runs from 0.000001 up to below 1e21; outside that range the exponent form
    // takes over, with a plus sign for large values. Unlike a decimal, the text keeps the sign of
    // -0.0, and it also has words for NaN and the infinities.
    const std::pair<double, const char *> cases[] = {
        {3.0, "3.0"},           {12, "12.0"},
        {-12.5, "-12.5"},       {0.1 + 0.2, "0.30000000000000004"},
        {0.000001, "0.000001"}, {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},     {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},        {-1.25e22, "-1.25e+22"},
        {5e-324, "5e-324"},     {0.0, "0.0"},
        {-0.0, "-0.0"},         {std::nan(""), "NaN"},
        {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(numberText(value).toStdString(), text);
}

TEST(DecimalTest, RoundsHalvesAwayFromZeroToExactlyThatScale)
{
    struct Case {
        const char *text;
        int places;
        const char *rounded;
    };
    // 2.675 is 267.5 hundredths, an exact half, and goes to 2.68; as a double it lies slightly
    // below the half and would give 2.67. A result of zero has no sign, a carry may add a digit as
    // in 9.995 to 10.00, and missing places are filled with zeros.
    const Case cases[] = {
        {"2.675", 2, "2.68"},   {"-2.675", 2, "-2.68"}, {"1.005", 2, "1.01"},
        {"2.665", 2, "2.67"},   {"-0.004", 2, "0.00"},  {"-0.005", 2, "-0.01"},
        {"0.5", 0, "1"},        {"-0.5", 0, "-1"},      {"0.49999", 0, "0"},
        {"1.25", 5, "1.25000"}, {"9.995", 2, "10.00"},  {"-99.99995", 4, "-100.0000"},
        {"1e-7", 2, "0.00"},    {"12", 3, "12.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(d(c.text).toFixedString(c.places).toStdString(), c.rounded)
            << c.text << " at " << c.places;
    // A mantissa far below the last kept place rounds to zero, never past it.
    EXPECT_EQ(Decimal::fromMantissa(pow10(38) - 1, 1000).rounded(2).toString(), "0.00");
    // -5 x 10^37 at scale 39 is -0.05, an exact half at one place, so it goes away from zero to
    // -0.1.
    EXPECT_EQ(Decimal::fromMantissa(-5 * pow10(37), 39).rounded(1).toString(), "-0.1");
}

TEST(DecimalTest, GivesWholeMinorUnits)
{
    // Two places unless told otherwise: 12.345 is 1234.5 units and rounds to 1235. With 0 places,
    // -2.5 becomes -3.
    EXPECT_EQ(d("12.345").toMinorUnits(), 1235);
    EXPECT_EQ(d("-0.005").toMinorUnits(), -1);
    EXPECT_EQ(d("1234.5").toMinorUnits(), 123450);
    EXPECT_EQ(d("-2.5").toMinorUnits(0), -3);
    // 9223372036854775807 units is the largest 64-bit value. One unit more, on the next line, must
    // fail and not wrap to a negative amount.
    EXPECT_EQ(d("92233720368547758.07").toMinorUnits(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(failureOf([] { d("92233720368547758.08").toMinorUnits(); }),
              "92233720368547758.08 is outside the range of whole minor units");
}

TEST(DecimalTest, SumsDifferencesAndProductsAreExactAndKeepTheirScale)
{
    struct Case {
        const char *a;
        const char *b;
        const char *sum;
        const char *difference;
        const char *product;
    };
    // A sum or difference takes the larger scale of its operands, a product takes both scales
    // added: 1.50 + 1.5 is 3.00 and 1.50 x 1.5 is 2.250. The last row stays just within the limit,
    // as its sum has 8 digits before the point and 30 after it, 38 in all.
    const Case cases[] = {
        {"0.1", "0.2", "0.3", "-0.1", "0.02"},
        {"1.2345", "2.125", "3.3595", "-0.8905", "2.6233125"},
        {"1.50", "1.5", "3.00", "0.00", "2.250"},
        {"-12.5", "0.0004", "-12.4996", "-12.5004", "-0.00500"},
        {"99999999999999999999.99", "0.01", "100000000000000000000.00", "99999999999999999999.98",
         "999999999999999999.9999"},
        {"1e-30", "1e7", "10000000.000000000000000000000000000001",
         "-9999999.999999999999999999999999999999", "0.000000000000000000000010000000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ((d(c.a) + d(c.b)).toString().toStdString(), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ((d(c.a) - d(c.b)).toString().toStdString(), c.difference) << c.a << " - " << c.b;
        EXPECT_EQ((d(c.a) * d(c.b)).toString().toStdString(), c.product) << c.a << " x " << c.b;
    }
    // Starts at zero. Ten binary additions of 0.1 would end at 0.9999999999999999; here the total
    // equals 1 although its scale differs.
    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += d("0.1");
    EXPECT_EQ(total, d("1"));
    EXPECT_EQ((-d("2.50")).toString(), "-2.50");
}

TEST(DecimalTest, ComparesByValueAcrossScales)
{
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("-0.00"), Decimal());
    EXPECT_LT(d("-1.0001"), d("-1"));
    EXPECT_GT(d("0.00001"), d("0"));
    // Scales too far apart to line up in 38 digits still compare correctly.
    const Decimal large = Decimal::fromMantissa(pow10(37), 0);
    // This is 10^-1000. Bringing 10^37 to the same scale would take 1038 digits, so the comparison
    // has to decide without lining the two up.
    const Decimal tiny = Decimal::fromMantissa(1, 1000);
    EXPECT_GT(large, tiny);
    // With both signs turned the order must turn as well.
    EXPECT_LT(-large, -tiny);
    EXPECT_LT(tiny, Decimal::fromMantissa(1, 999));
    EXPECT_GT(tiny, Decimal());
    // 5 against 9.99...9 with 37 decimals: here the scales do line up, as 5 x 10^37 has exactly 38
    // digits.
    EXPECT_LT(Decimal::fromMantissa(5, 0), Decimal::fromMantissa(pow10(38) - 1, 37));
}

TEST(DecimalTest, QuotientIsTheNearestDouble)
{
    // Small integers are exact doubles, so IEEE division is the nearest value.
    EXPECT_EQ(d("1") / d("3"), 1.0 / 3.0);
    EXPECT_EQ(d("0.1") / d("0.3"), 1.0 / 3.0); // binary 0.1 / 0.3 is 0.33333333333333337
    EXPECT_EQ(d("-2") / d("3"), -2.0 / 3.0);
    EXPECT_EQ(d("10") / d("4"), 2.5);
    EXPECT_EQ(d("0") / d("-7"), 0.0);
    // Exact ties go to the even neighbour; anything past the tie goes up.
    EXPECT_EQ(d("9007199254740993") / d("1"), 9007199254740992.0);
    // From 2^53 on, doubles are two apart, so 9007199254740995 lies halfway between ...994 and
    // ...996 and goes to the one with the even mantissa. The value in the next line is just past a
    // tie, so it must go up to ...994 even though ...992 is the even one.
    EXPECT_EQ(d("9007199254740995") / d("1"), 9007199254740996.0);
    EXPECT_EQ(d("9007199254740993.0000001") / d("1"), 9007199254740994.0);
    // Subnormal results are rounded once, at their own precision.
    EXPECT_EQ(d("2.5e-324").toDouble(), 5e-324);
    // Half of the smallest positive double is about 2.47032822920623272e-324. This text lies just
    // below that half and gives zero, the next one lies just above it and gives 5e-324.
    EXPECT_EQ(d("2.4703282292062327e-324").toDouble(), 0.0);
    EXPECT_EQ(d("2.4703282292062328e-324").toDouble(), 5e-324);
    // Just under the smallest normal double, 2.2250738585072014e-308: the nearest double is the
    // largest subnormal one.
    EXPECT_EQ(d("2.2250738585072011e-308").toDouble(), 2.2250738585072009e-308);
    // A zero divisor is recognised at any scale, so "0.00" fails like "0".
    EXPECT_EQ(failureOf([] { (void)(d("1") / d("0.00")); }), "decimal division by zero");
    // The quotient is 10^1037, far above the largest double of about 1.8 x 10^308. It must fail
    // instead of giving infinity.
    EXPECT_EQ(failureOf([] {
                  (void)(Decimal::fromMantissa(pow10(37), 0) / Decimal::fromMantissa(1, 1000));
              }),
              "decimal quotient is outside the range of a double");
}

TEST(DecimalTest, TruncatedQuotientAndRemainderAreExact)
{
    struct Case {
        const char *a;
        const char *b;
        const char *quotient;
        const char *remainder;
    };
    // Quotient times divisor plus remainder gives the dividend back: -7 = -2 x 3 - 1 and 7 = -2 x
    // -3 + 1. The remainder has the larger scale of the two operands, so 0.30000 by 0.1 leaves
    // 0.00000.
    const std::vector<Case> cases{
        // The doubles give 0.6 / 0.2 = 2.9999999999999996, cut to 2.
        {"0.6", "0.2", "3", "0.0"},
        {"7", "3", "2", "1"},
        {"10", "3", "3", "1"},
        {"2.5", "0.75", "3", "0.25"},
        {"1", "3", "0", "1"},
        // Cut towards zero; the remainder keeps the dividend's sign.
        {"-7", "3", "-2", "-1"},
        {"7", "-3", "-2", "1"},
        {"-7", "-3", "2", "-1"},
        {"0", "0.2", "0", "0.0"},
        {"0.30000", "0.1", "3", "0.00000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " by " + c.b);
        const Decimal quotient = d(c.a).truncatedQuotient(d(c.b));
        EXPECT_EQ(quotient.toString().toStdString(), c.quotient);
        // The quotient is a whole number with no decimals, whatever scales went in.
        EXPECT_EQ(quotient.scale(), 0);
        EXPECT_EQ(d(c.a).remainder(d(c.b)).toString().toStdString(), c.remainder);
    }
    EXPECT_EQ(failureOf([] { (void)d("1").truncatedQuotient(d("0.0")); }),
              "decimal division by zero");
    EXPECT_EQ(failureOf([] { (void)d("1").remainder(d("0")); }), "decimal division by zero");
    // The quotient would be 10^39, which has 40 digits.
    EXPECT_EQ(failureOf([] { (void)d("1e30").truncatedQuotient(d("0.000000001")); }),
              "1000000000000000000000000000000 ÷ 0.000000001 is outside the decimal range of 38 "
              "digits");
}

TEST(DecimalTest, RoundedQuotientIsExactAndHalvesGoAwayFromZero)
{
    struct Case {
        const char *a;
        const char *b;
        int places;
        const char *quotient;
    };
    const std::vector<Case> cases{
        {"1", "8", 2, "0.13"},     // 0.125 exactly: away from zero
        {"-1", "8", 2, "-0.13"},
        {"1", "-8", 2, "-0.13"},
        {"0.10", "3", 2, "0.03"},
        {"0.20", "3", 2, "0.07"},
        {"10.00", "0.30", 0, "33"},
        {"0.0", "7", 2, "0.00"},
        // Long unrounded shares against a long base: the scales cancel.
        {"12.3456789012345678", "3.0000000000000001", 2, "4.12"},
        // Beyond 128 bits after scaling: the nearest double is rounded.
        {"99999999999999999999999999999999999999", "0.00000000000000000000000000000000000003", 0,
         "outside"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " by " + c.b);
        // "outside" marks a row that must fail. Only the failure itself is checked, not its text.
        if (std::string(c.quotient) == "outside") {
            EXPECT_NE(failureOf([&] { (void)d(c.a).roundedQuotient(d(c.b), c.places); }), "");
            continue;
        }
        const Decimal quotient = d(c.a).roundedQuotient(d(c.b), c.places);
        EXPECT_EQ(quotient.toString().toStdString(), c.quotient);
        // The scale is the one asked for even when the result is zero: 0.0 by 7 at two places is
        // 0.00.
        EXPECT_EQ(quotient.scale(), c.places);
    }
    EXPECT_EQ(failureOf([] { (void)d("1").roundedQuotient(d("0.00"), 2); }),
              "decimal division by zero");
}

TEST(DecimalTest, OutOfRangeFailsInsteadOfWrapping)
{
    // 38 nines, the largest value the type holds. The failures below are each expected to name the
    // value or both operands with the operator between them.
    const std::string max = "99999999999999999999999999999999999999";
    EXPECT_EQ(failureOf([&] { d((max + "9").c_str()); }),
              max + "9 is outside the decimal range of 38 digits");
    // 10^38 is the first power of ten with 39 digits.
    EXPECT_EQ(failureOf([] { Decimal::fromDouble(1e38); }),
              "1e+38 is outside the decimal range of 38 digits");
    EXPECT_EQ(failureOf([] { Decimal::fromDouble(1.7976931348623157e308); }),
              "1.7976931348623157e+308 is outside the decimal range of 38 digits");
    EXPECT_EQ(failureOf([&] { (void)(d(max.c_str()) + d("1")); }),
              max + " + 1 is outside the decimal range of 38 digits");
    EXPECT_EQ(failureOf([&] { (void)(-d(max.c_str()) - d("1")); }),
              "-" + max + " - 1 is outside the decimal range of 38 digits");
    EXPECT_EQ(failureOf([] { (void)(d("1e20") * d("-1e20")); }),
              "100000000000000000000 × -100000000000000000000 is outside the decimal range of 38 "
              "digits");
    // Lining up the scales would need more than 38 digits.
    EXPECT_EQ(failureOf([] { (void)(d("1e30") + d("0.000000001")); }),
              "1000000000000000000000000000000 + 0.000000001 is outside the decimal range of 38 "
              "digits");
    // 10^36 has 37 digits, and four places more would make 41. The zeros cannot be added, although
    // the value itself would not change.
    EXPECT_EQ(
        failureOf([] { d("1e36").rounded(4); }),
        "1000000000000000000000000000000000000 at 4 places is outside the decimal range of 38 "
        "digits");
    // Small values have a limit too. A scale of 1000 is used in the comparisons above, but 1001 is
    // refused and not rounded to zero.
    EXPECT_EQ(failureOf([] { d("1e-1001"); }), "1e-1001 is outside the decimal range of 38 digits");
    // Each factor can be read, but the product would need a scale of 1200. Its message writes both
    // factors out in full.
    EXPECT_EQ(failureOf([] { (void)(d("1e-600") * d("1e-600")); }),
              "0." + std::string(599, '0') + "1 × 0." + std::string(599, '0') +
                  "1 is outside the decimal range of 38 digits");
}

// Python's decimal module with a wide context is exact for these operands, and
// Fraction's float() is the correctly rounded quotient.
const QByteArray kArithmeticScript = R"PY(
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction
getcontext().prec = 200

def plain(d):
    s = format(d, 'f')
    return s[1:] if d == 0 and s.startswith('-') else s

out = []
for line in sys.stdin:
    a, b = (Decimal(t) for t in line.split())
    q = repr(float(Fraction(a) / Fraction(b))) if b != 0 else '-'
    fields = [plain(a + b), plain(a - b), plain(a * b), q, repr(float(a)),
              str((a > b) - (a < b))]
    fields += [plain(a.quantize(Decimal(1).scaleb(-n), rounding=ROUND_HALF_UP)) for n in range(5)]
    for n in (0, 2, 4):
        if b == 0:
            fields.append('-')
            continue
        scaled = Fraction(a) / Fraction(b) * 10 ** n
        whole = (abs(scaled.numerator) * 2 + scaled.denominator) // (2 * scaled.denominator)
        fields.append(plain((Decimal(-whole if scaled < 0 else whole)).scaleb(-n)))
    out.append('\t'.join(fields))
print('\n'.join(out))
)PY";

TEST(DecimalTest, AgreesWithPythonOverSeededOperands)
{
    std::mt19937_64 rng(424242);
    // Makes operands of 1 to 18 digits with 0 to 12 decimals. A product then has at most 36
    // digits, and a sum has at most 18 before the point, a carry and 12 after it, so no pair
    // leaves the 38 digits and each result can be compared.
    auto randomText = [&] {
        const int digits = int(rng() % 18) + 1;
        std::string text = std::to_string(rng() % 9 + 1);
        for (int i = 1; i < digits; ++i)
            text += char('0' + rng() % 10);
        const int scale = int(rng() % 13);
        // Zeros go in front until a digit stands before the point: "7" at scale 3 becomes "0007"
        // and then "0.007".
        if (int(text.size()) <= scale)
            text.insert(0, std::size_t(scale + 1 - int(text.size())), '0');
        if (scale > 0)
            text.insert(text.size() - std::size_t(scale), 1, '.');
        // About one operand in seven is zero, so zero divisors turn up regularly. The sign is
        // added afterwards, so "-0" occurs too.
        if (rng() % 7 == 0)
            text = "0";
        return (rng() % 2 ? "-" : "") + text;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    QByteArray input;
    for (int i = 0; i < 2000; ++i) {
        // C++ does not fix which of the two calls runs first, so another compiler may swap the
        // operands of a pair. Both sides read the stored pair, so the comparison holds either way.
        pairs.emplace_back(randomText(), randomText());
        input += QByteArray::fromStdString(pairs.back().first + ' ' + pairs.back().second + '\n');
    }
    // One run of the script serves all pairs, which keeps the cost of starting Python to a single
    // time. Line i of the answer belongs to pair i.
    const QList<QByteArray> lines = runPythonOracle(kArithmeticScript, input);
    ASSERT_EQ(lines.size(), qsizetype(pairs.size()));
    int mismatches = 0;
    auto check = [&](const std::string &what, const std::string &ours, const QByteArray &oracle) {
        if (ours != oracle.toStdString() && ++mismatches <= 25)
            ADD_FAILURE() << what << ": ours " << ours << ", oracle " << oracle.toStdString();
    };
    // Both sides of a double go through the same formatting, so only the value is compared and not
    // how Python writes it. Zero is set to one text because Python keeps the sign of -0.0.
    auto doubleText = [](double value) {
        return value == 0 ? std::string("0.0") : roundTripText(value);
    };
    auto oracleDouble = [](const QByteArray &text) {
        const double value = text.toDouble();
        return value == 0 ? std::string("0.0") : roundTripText(value);
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto &[ta, tb] = pairs[i];
        const Decimal a = d(ta.c_str());
        const Decimal b = d(tb.c_str());
        const QList<QByteArray> f = lines[qsizetype(i)].split('\t');
        // The fields are sum, difference, product, quotient, the double of a, the order, five
        // roundings from 0 to 4 places and three rounded quotients. The script writes "-" where
        // the divisor is zero, so the positions stay the same.
        ASSERT_EQ(f.size(), 14);
        const std::string op = ta + " ? " + tb;
        check(op + " sum", (a + b).toString().toStdString(), f[0]);
        check(op + " difference", (a - b).toString().toStdString(), f[1]);
        check(op + " product", (a * b).toString().toStdString(), f[2]);
        if (!b.isZero())
            check(op + " quotient", doubleText(a / b), oracleDouble(f[3]).c_str());
        check(ta + " toDouble", doubleText(a.toDouble()), oracleDouble(f[4]).c_str());
        // Gives -1, 0 or 1, the same three values that the script computes.
        const int order = a < b ? -1 : (a > b ? 1 : 0);
        check(op + " order", std::to_string(order), f[5]);
        for (int n = 0; n < 5; ++n)
            check(ta + " rounded " + std::to_string(n), a.toFixedString(n).toStdString(), f[6 + n]);
        // Has to list the same places in the same order as the loop in the script, since the index
        // picks the field.
        const int quotientPlaces[] = {0, 2, 4};
        for (int k = 0; k < 3 && !b.isZero(); ++k)
            check(op + " rounded quotient " + std::to_string(quotientPlaces[k]),
                  a.roundedQuotient(b, quotientPlaces[k]).toString().toStdString(), f[11 + k]);
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace

namespace {

TEST(DecimalCutOffTest, MinorUnitsAreCutNotRounded)
{
    const struct {
        double value;
        int places;
        qint64 units;
    } cases[] = {
        {0.29, 2, 29},    {-0.29, 2, -29},    {12.346, 2, 1234}, {-12.346, 2, -1234},
        {49.90, 0, 49},   {0.0, 2, 0},        {100.0, 2, 10000}, {1.005, 2, 100},
        {19.99, 2, 1999}, {0.1 + 0.2, 2, 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decimal::toMinorUnitsCutOff(c.value, c.places), c.units) << c.value;
    EXPECT_EQ(Decimal::toWholeUnitsCutOff(49.90), 49);
    EXPECT_EQ(Decimal::toWholeUnitsCutOff(-49.90), -49);
    // Round to nearest stays for the amounts that want it.
    EXPECT_EQ(Decimal::fromDouble(12.346).toMinorUnits(), 1235);
}

} // namespace

namespace {

// Small mantissas and scales take a shorter road to the nearest double; the
// same values written with more decimals take the long one. Both must agree.
TEST(DecimalNearestDoubleTest, ShortAndLongRoadsGiveTheSameDouble)
{
    std::mt19937_64 random(20240305);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds use mantissas up to 2^53, the range in which each whole number is an exact
        // double; even rounds stay below a million, like ordinary amounts.
        const qint64 limit = i % 2 ? (qint64(1) << 53) : 1000000;
        const qint64 ma = qint64(random() % quint64(limit)) * (i % 3 ? 1 : -1);
        // The + 1 keeps the divisor from being zero.
        const qint64 mb = qint64(random() % quint64(limit)) + 1;
        // Scales from 0 to 15. Powers of ten up to 10^15 are exact doubles as well, so dividing
        // such a mantissa by one of them rounds only once.
        const int sa = int(random() % 16);
        const int sb = int(random() % 16);
        const Decimal a(ma, sa);
        const Decimal b(mb, sb);
        // The same values beyond the short road's fifteen decimals.
        const Decimal longA = Decimal::fromMantissa(Int128(ma) * pow10(20), sa + 20);
        // 2^53 x 10^20 is about 9 x 10^35 and still fits 38 digits. The scale becomes 20 to 35,
        // always past fifteen.
        const Decimal longB = Decimal::fromMantissa(Int128(mb) * pow10(20), sb + 20);
        // Makes sure that the two forms are equal in value; otherwise a difference between the
        // doubles would say nothing about the roads.
        ASSERT_EQ(a, longA);
        ASSERT_EQ(b, longB);
        if (a.toDouble() != longA.toDouble() || a / b != longA / longB)
            ++mismatches;
        // A third opinion: strtod reads the written text, so an error common to both roads would
        // show as well.
        const std::string text = a.toString().toStdString();
        if (a.toDouble() != std::strtod(text.c_str(), nullptr))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
