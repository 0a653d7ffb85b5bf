/*
 * Pins how amounts, prices, quantities and percents are rounded, compared and written as text.
 * Much of it turns on one distinction: some functions round the shortest decimal text of a double,
 * others its exact binary value, and the two disagree on values such as 2.675. The tests use
 * tables of literal results, except one that checks the comparisons against Decimal on generated
 * values. Money texts also depend on the currency hook, state shared by the whole process, so the
 * tests run in a fixture that resets it.
 */
#include "common/json.h"
#include "common/pos_error.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include "support/failure_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <optional>
#include <string>

namespace {

// An absent value is read as zero by toMoney and the comparisons, but toPercentStringAlt shows it
// as "--%", so it is not the same as passing 0.
const std::optional<double> kAbsent;

// As std::string the result compares by content with the tables' char pointers, and a failure
// prints readable text.
std::string s(const QString &text)
{
    return text.toStdString();
}

// Every test leaves the hook as a fresh start finds it.
class NumberExtensionsTest : public ::testing::Test {
protected:
    // Runs after a failed check too, so a currency set by one test cannot change the money texts
    // of the next.
    void TearDown() override { setCurrencyHook({}); }

    // Both numbers are captured by value because the hook is called long after this function has
    // returned.
    static void useCurrency(int currency, int format)
    {
        setCurrencyHook({[currency] { return currency; }, [format] { return format; }});
    }
};

TEST_F(NumberExtensionsTest, ThreeRoundingRulesDifferWhereTheyShould)
{
    // The double 2.675 lies slightly below 2.675: decimalTextRounding sees the digits "2.675" and
    // goes up to 2.68, while the other two see the binary value and give 2.67. 0.125 is an exact
    // tie, and all three round it away from zero to 0.13, where rounding to even would give 0.12.
    // With -0.004 only groupedFormatting keeps the minus sign of a result that rounds to zero.
    struct Case {
        double value;
        int places;
        const char *decimalText;
        const char *grouped;
        const char *fixed;
    };
    const Case cases[] = {
        {2.675, 2, "2.68", "2.67", "2.67"},
        {1.005, 2, "1.01", "1.00", "1.00"},
        {-2.675, 2, "-2.68", "-2.67", "-2.67"},
        {0.125, 2, "0.13", "0.13", "0.13"},
        {1234567.5, 0, "1234568", "1,234,568", "1234568"},
        {-0.004, 2, "0.00", "-0.00", "0.00"},
        {-0.0, 1, "0.0", "-0.0", "0.0"},
        {9.9999, 3, "10.000", "10.000", "10.000"},
        {1e-7, 4, "0.0000", "0.0000", "0.0000"},
        {1e20, 1, "100000000000000000000.0", "100,000,000,000,000,000,000.0",
         "100000000000000000000.0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s(NumberRules::decimalTextRounding(c.value, c.places)), c.decimalText) << c.value;
        EXPECT_EQ(s(NumberRules::groupedFormatting(c.value, c.places)), c.grouped) << c.value;
        EXPECT_EQ(s(NumberRules::standardFixed(c.value, c.places)), c.fixed) << c.value;
    }
}

TEST_F(NumberExtensionsTest, RoundsMoneyAndPricesByTheDecimalText)
{
    // Exact equality is intended: the rounded result must be the very double that the literal 2.68
    // stands for, with no error left from scaling.
    EXPECT_EQ(NumberRounding::toMoney(2.675), 2.68);
    EXPECT_EQ(NumberRounding::toMoney(1.005), 1.01);
    EXPECT_EQ(NumberRounding::toMoney(-2.675), -2.68);
    EXPECT_EQ(NumberRounding::toMoney(-2.606), -2.61);
    EXPECT_EQ(NumberRounding::toMoney(-0.004), 0.0);
    // -0.0 equals 0.0, so the check above cannot see the sign; signbit can.
    EXPECT_FALSE(std::signbit(NumberRounding::toMoney(-0.004)));
    EXPECT_EQ(NumberRounding::toMoney(kAbsent), 0.0);
    EXPECT_EQ(NumberRounding::toPrice(1.23456), 1.2346);
    EXPECT_EQ(NumberRounding::toPrecision(2.5, 0), 3.0);
    EXPECT_EQ(NumberRounding::toPrecision(1.0005, 3), 1.001);
    EXPECT_EQ(s(NumberRounding::toPrecisionStr(12.5)), "12.50");
    EXPECT_EQ(s(NumberDisplay::toPrecisionString(1.23456)), "1.2346");
    EXPECT_EQ(s(DoubleDisplay::toPrecisionString(1234.5)), "1234.50");
    EXPECT_EQ(s(DoubleDisplay::toQuantityString(1234.5)), "1234.50");
}

TEST_F(NumberExtensionsTest, WholeMoneyStaysARealInJson)
{
    // The rounding functions return doubles even for whole results, so the JSON writer prints 12.0
    // and not 12. 11.99999 reaches 12.0 by rounding at four places.
    Json record = Json::object();
    record["amount"] = NumberRounding::toMoney(12);
    record["price"] = NumberRounding::toPrice(11.99999);
    EXPECT_EQ(PosJson::dump(record), R"({"amount":12.0,"price":12.0})");
}

TEST_F(NumberExtensionsTest, ValuesThatAreNoNumbersFailTheDecimalReading)
{
    const double nan = std::nan("");
    EXPECT_EQ(failureOf([&] { NumberRounding::toMoney(nan); }), "NaN is not a valid format");
    EXPECT_EQ(failureOf([] { NumberRounding::toPrice(INFINITY); }),
              "Infinity is not a valid format");
    // The bad value is on the right here, so both operands have to be read before an answer is
    // given.
    EXPECT_EQ(failureOf([] { NumberCompare::lessThan(1, -INFINITY); }),
              "-Infinity is not a valid format");
    EXPECT_EQ(failureOf([&] { NumberDisplay::toPercentString(nan); }), "NaN is not a valid format");
    EXPECT_EQ(failureOf([&] { BrannixNum::toDigitDecimal(nan); }), "NaN is not a valid format");
    EXPECT_EQ(failureOf([&] { NumberDisplay::toEnglishString(nan); }), "NaN is not a valid format");
    // The binary-value texts show such values as they are.
    EXPECT_EQ(s(NumberDisplay::toRealPrecisionString(nan)), "NaN");
    EXPECT_EQ(s(NumberDisplay::toRealPrecisionString(INFINITY)), "Infinity");
    EXPECT_EQ(s(NumberDisplay::toDecimal(-INFINITY, 2)), "-Infinity");
}

TEST_F(NumberExtensionsTest, ComparesAtFourPlacesWithAbsentAsZero)
{
    struct Case {
        std::optional<double> left;
        std::optional<double> right;
        bool greater;
        bool greaterOrEqual;
    };
    // Each side is rounded to four places before comparing. 1.00005 becomes 1.0001 and is greater
    // than 1, 10.00001 becomes 10.0000 and is equal to 10, and -0.00005 becomes -0.0001, which is
    // less than an absent value.
    const Case cases[] = {
        {0.00004, kAbsent, false, true},  {kAbsent, kAbsent, false, true},
        {10.00001, 10, false, true},      {1.00005, 1, true, true},
        {0.00004, 0, false, true},        {-0.00005, kAbsent, false, false},
        {kAbsent, -0.00004, false, true}, {2.5, 2.50001, false, true},
        {-1.23456, -1.2346, false, true}, {3, 4, false, false},
    };
    for (const Case &c : cases) {
        const std::string label = (c.left ? std::to_string(*c.left) : "absent") + " vs " +
                                  (c.right ? std::to_string(*c.right) : "absent");
        EXPECT_EQ(NumberCompare::greaterThan(c.left, c.right), c.greater) << label;
        EXPECT_EQ(NumberCompare::greaterThanOrEqualTo(c.left, c.right), c.greaterOrEqual) << label;
        // The table needs only two columns because "less" is the opposite of "greater or equal",
        // and "less or equal" the opposite of "greater". That holds as long as no NaN is compared.
        EXPECT_EQ(NumberCompare::lessThan(c.left, c.right), !c.greaterOrEqual) << label;
        EXPECT_EQ(NumberCompare::lessThanOrEqualTo(c.left, c.right), !c.greater) << label;
        // The same values read once.
        const int order =
            NumberCompare::AtFourPlaces(c.left).compareTo(NumberCompare::AtFourPlaces(c.right));
        EXPECT_EQ(order > 0, c.greater) << label;
        EXPECT_EQ(order >= 0, c.greaterOrEqual) << label;
    }
    // A default-constructed AtFourPlaces counts as zero, and 0.00004 rounds to zero as well.
    EXPECT_EQ(NumberCompare::AtFourPlaces().compareTo(NumberCompare::AtFourPlaces(0.00004)), 0);
}

// Values of up to four decimals are compared without decimals being made;
// the answers must be those of the decimals rounded to four places, for
// them, for longer values beside them and for large ones.
TEST_F(NumberExtensionsTest, ComparisonsAgreeWithTheRoundedDecimals)
{
    // A fixed seed with plain modulo gives the same values on every platform and run, so a failure
    // can be repeated. The standard distributions may differ between library implementations.
    std::mt19937_64 random(20240305);
    std::vector<double> values{0.0,   -0.0,    0.0001, -0.0001, 0.00005, 1e-6, 2.5,
                               0.3,   0.1 + 0.2, 1.66666, 1.00005, 99999999.9999,
                               1e9,   -1e9 - 0.5, 123456789012.3456, 4.9999999};
    for (int i = 0; i < 4000; ++i) {
        // Whole numbers from -1000000 to 1000000 are divided by a power of ten from 10^0 to 10^6.
        // Five or six places give values too long for the four-place case, so short and long
        // values meet in the pairs.
        const qint64 digits = qint64(random() % 2000001) - 1000000;
        const int places = int(random() % 7);
        values.push_back(double(digits) / std::pow(10.0, places));
    }
    // The reference answer: both sides go through Decimal and are rounded before the comparison.
    const auto rounded = [](double v) { return Decimal::fromDouble(v).rounded(4); };
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        // Each value meets its neighbour, itself, for the equal case, and one further away. The
        // loop stops one short of the end because of values[i + 1].
        for (const double right : {values[i + 1], values[i], values[(i * 7) % values.size()]}) {
            const double left = values[i];
            SCOPED_TRACE(std::to_string(left) + " vs " + std::to_string(right));
            EXPECT_EQ(NumberCompare::greaterThan(left, right), rounded(left) > rounded(right));
            EXPECT_EQ(NumberCompare::greaterThanOrEqualTo(left, right),
                      rounded(left) >= rounded(right));
            // compareTo must return exactly -1, 0 or 1 here, not just a number with the right
            // sign.
            EXPECT_EQ(NumberCompare::AtFourPlaces(left).compareTo(NumberCompare::AtFourPlaces(right)),
                      rounded(left) < rounded(right) ? -1 : (rounded(left) > rounded(right) ? 1 : 0));
        }
    }
}

TEST_F(NumberExtensionsTest, ConsideredAsZeroIsStrictlyInsideTheBand)
{
    EXPECT_FALSE(consideredAsZero(0.00001));
    EXPECT_FALSE(consideredAsZero(-0.00001));
    EXPECT_TRUE(consideredAsZero(0.000009));
    EXPECT_TRUE(consideredAsZero(-0.000009));
    EXPECT_TRUE(consideredAsZero(-0.0));
}

TEST_F(NumberExtensionsTest, DigitDecimalAndTaxPart)
{
    // The Decimal takes the digits of the double's text, so 0.1 + 0.2 equals 0.3 and a product
    // keeps all its places. 19.99 gives 1999 minor units, whereas 19.99 * 100 in doubles falls
    // just below 1999 and would be cut to 1998.
    EXPECT_EQ(s(BrannixNum::toDigitDecimal(2.675).toString()), "2.675");
    EXPECT_EQ(
        s((BrannixNum::toDigitDecimal(1.2345) * BrannixNum::toDigitDecimal(2.125)).toString()),
        "2.6233125");
    EXPECT_EQ(BrannixNum::toDigitDecimal(0.1) + BrannixNum::toDigitDecimal(0.2),
              BrannixNum::toDigitDecimal(0.3));
    EXPECT_EQ(BrannixNum::toDigitDecimal(19.99).toMinorUnits(), 1999);
    // The first argument already includes the tax, so the part is amount * rate / (100 + rate):
    // 110 * 10 / 110 = 10, and 100 * 15 / 115 = 13.043..., rounded to 13.04.
    EXPECT_EQ(BrannixNum::toGST(110, 10), 10.0);
    EXPECT_EQ(BrannixNum::toGST(100, 15), 13.04);
    EXPECT_EQ(BrannixNum::toGST(0, 15), 0.0);
}

TEST_F(NumberExtensionsTest, DecimalAndQuantityTexts)
{
    EXPECT_EQ(s(NumberDisplay::toDecimal(1234.5, 2)), "1,234.50");
    EXPECT_EQ(s(NumberDisplay::toDecimal(kAbsent, 3)), "0.000");
    // The third argument drops trailing zeros, but only after the point: 1,000 keeps its own.
    // Grouping follows rounding, so 999.996 gains a comma as 1,000.00. A negative value that
    // rounds to zero loses its sign, unlike in groupedFormatting.
    EXPECT_EQ(s(NumberDisplay::toDecimal(1000, 0, true)), "1,000");
    EXPECT_EQ(s(NumberDisplay::toDecimal(1000.1, 3, true)), "1,000.1");
    EXPECT_EQ(s(NumberDisplay::toDecimal(-0.0004, 3)), "0.000");
    EXPECT_EQ(s(NumberDisplay::toDecimal(-0.0004, 3, true)), "0");
    EXPECT_EQ(s(NumberDisplay::toDecimal(-1.5, 2, true)), "-1.5");
    EXPECT_EQ(s(NumberDisplay::toDecimal(999.996, 2)), "1,000.00");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(1234.5)), "1,234.5");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(3.0)), "3");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(0.25)), "0.25");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(0.5)), "0.5");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(-0.001)), "0");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(1000)), "1,000");
    EXPECT_EQ(s(NumberDisplay::toQuantityString(kAbsent)), "0");
}

TEST_F(NumberExtensionsTest, PercentTexts)
{
    EXPECT_EQ(s(NumberDisplay::toPercentString(12.5)), "12.50%");
    EXPECT_EQ(s(NumberDisplay::toPercentString(kAbsent)), "0.00%");
    EXPECT_EQ(s(NumberDisplay::toPercentStringAlt(kAbsent)), "--%");
    EXPECT_EQ(s(NumberDisplay::toPercentStringAlt(2.675)), "2.68%");
    // DoubleDisplay takes a fraction and multiplies by 100, while NumberDisplay above takes a
    // number that is already a percentage. The same 12.50% comes from 0.125 here and from 12.5
    // there.
    EXPECT_EQ(s(DoubleDisplay::toPercentString(0.125)), "12.50%");
    EXPECT_EQ(s(DoubleDisplay::toPercentString(0.25)), "25.00%");
    EXPECT_EQ(s(DoubleDisplay::toPercentString(-2.5)), "-250.00%");
    // 0.125 is 12.5 percent, a tie that goes away from zero on both sides: 13 and -13.
    EXPECT_EQ(DoubleDisplay::toPercentInt(0.125), 13);
    EXPECT_EQ(DoubleDisplay::toPercentInt(-0.125), -13);
    EXPECT_EQ(failureOf([] { DoubleDisplay::toPercentInt(1e300); }),
              "1e+300 is outside the range of whole percents");
}

TEST_F(NumberExtensionsTest, PaymentCentsOfAmountsNoTerminalTakes)
{
    // 9.2e15 makes 9.2e17 cents, which fits in 64 bits. 9.3e16 would make 9.3e18, above the limit
    // of about 9.22e18, so it has to throw before any conversion to an integer.
    EXPECT_EQ(PaymentCents::rounded(12.5), 1250);
    EXPECT_EQ(PaymentCents::rounded(-0.125), -13);
    EXPECT_EQ(PaymentCents::rounded(9.2e15), 920000000000000000);
    EXPECT_EQ(PaymentCents::exact(19.99), 1999);
    // Each once gave -9223372036854775808 cents, sent on to the terminal.
    for (const double amount : {double(NAN), double(INFINITY), -double(INFINITY), 9.3e16, 1e300,
                                -9.3e16}) {
        EXPECT_THROW(PaymentCents::rounded(amount), PosError) << amount;
        EXPECT_THROW(PaymentCents::exact(amount), PosError) << amount;
    }
    EXPECT_EQ(failureOf([] { PaymentCents::rounded(9.3e16); }),
              "The amount 93000000000000000.0 cannot be paid in cents");
}

TEST_F(NumberExtensionsTest, DecimalPlacesOfIntegersAndReals)
{
    // The argument's type matters: the integer 12 has no places, but the real 12.0 is counted from
    // its text "12.0" and has one. 1e-7 is written with an exponent and no point, which gives 0.
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(3.0), 1);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(12), 0);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(qint64(1700000000000123457)), 0);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(12.0), 1);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(0.125), 3);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(1e-7), 0);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(kAbsent), 0);
    EXPECT_EQ(NumberDisplay::getDecimalPlaces(std::optional<double>(12.345)), 3);
}

TEST_F(NumberExtensionsTest, RealPrecisionTexts)
{
    // Whole values are written without decimals or exponent, others with two places rounded from
    // the binary value, hence 2.67 for 2.675. So -0.0 gives "0" but -0.001 gives "0.00".
    const std::pair<std::optional<double>, const char *> realPrecision[] = {
        {kAbsent, "0"},  {12.0, "12"},      {-12.0, "-12"},
        {-0.0, "0"},     {12.346, "12.35"}, {0.125, "0.13"},
        {2.675, "2.67"}, {-0.001, "0.00"},  {1e21, "1000000000000000000000"},
    };
    for (const auto &[value, text] : realPrecision)
        EXPECT_EQ(s(NumberDisplay::toRealPrecisionString(value)), text);

    // Always two decimals: the third place is rounded by the decimal text and
    // then cut, never leaving a bare point.
    const std::pair<std::optional<double>, const char *> realPrice[] = {
        {12.3996, "12.40"}, {12.3456, "12.34"}, {12.3, "12.30"},   {12, "12.00"},
        {kAbsent, "0.00"},  {0.125, "0.12"},    {12.35, "12.35"},  {-12.3456, "-12.34"},
        {-0.0004, "0.00"},  {-0.0051, "0.00"},  {9.9996, "10.00"}, {0.005, "0.00"},
        {1e-7, "0.00"},     {-0.001, "0.00"},
    };
    for (const auto &[value, text] : realPrice)
        EXPECT_EQ(s(NumberDisplay::toRealPricePrecisionString(value)), text)
            << (value ? numberText(*value).toStdString() : "absent");
}

TEST_F(NumberExtensionsTest, RealPrecisionDecimalKeepsTheValuesOwnPlaces)
{
    // 1.23456 has five places, more than the four allowed, and is shown with four. 1234.5678 has
    // just four and is shown with two, as are shorter values.
    const std::pair<double, const char *> prices[] = {
        {1.5, "1.50"},   {1.25, "1.25"},         {1234.5678, "1,234.57"}, {1.23456, "1.2346"},
        {12.0, "12.00"}, {1234.567, "1,234.57"}, {-0.00001, "0.0000"},
    };
    for (const auto &[value, text] : prices)
        EXPECT_EQ(s(NumberDisplay::toRealPrecisionPriceString(value)), text) << value;
    // Quantities have no minimum of two places, so 2.0 is "2" and 2.5 stays "2.5". Five places are
    // reduced to three, and 1e-7 keeps its exponent form.
    const std::pair<std::optional<double>, const char *> quantities[] = {
        {2.0, "2"},     {2.5, "2.5"},   {1.23456, "1.235"}, {1234.5, "1,234.5"},
        {1e-7, "1e-7"}, {kAbsent, "0"}, {-0.0, "0"},        {10.25, "10.25"},
    };
    for (const auto &[value, text] : quantities)
        EXPECT_EQ(s(NumberDisplay::toRealPrecisionQuantityString(value)), text);
    EXPECT_EQ(s(NumberDisplay::toRealPrecisionDecimal(kAbsent, 4, 2)), "0.00");
    EXPECT_EQ(s(NumberDisplay::toRealPrecisionDecimal(3.14159, 2, 1)), "3.14");
}

TEST_F(NumberExtensionsTest, EnglishWords)
{
    // The amount is first rounded to two places by its decimal text, so 0.995 becomes "one" and
    // 2.675 ends in "sixty eight". The cents are read as a two-digit number: .5 is "fifty" and .05
    // is "zero five". "And" comes before a final part below one hundred, as in 1005, but not
    // before the thousands in 2005000.
    const std::pair<double, const char *> cases[] = {
        {0, "zero"},
        {21, "twenty one"},
        {100, "one hundred"},
        {115, "one hundred and fifteen"},
        {1005, "one thousand and five"},
        {21500, "twenty one thousand five hundred"},
        {1234.5, "one thousand two hundred and thirty four point fifty"},
        {-3.25, "negative three point twenty five"},
        {0.5, "zero point fifty"},
        {12.05, "twelve point zero five"},
        {12.5, "twelve point fifty"},
        {12.10, "twelve point ten"},
        {0.995, "one"},
        {-0.004, "zero"},
        {2.675, "two point sixty eight"},
        {1000005, "one million and five"},
        {2005000, "two million five thousand"},
        {1000000000000.0, "one trillion"},
        {999999999999.99, "nine hundred and ninety nine billion nine hundred and ninety nine "
                          "million nine hundred and ninety nine thousand nine hundred and ninety "
                          "nine point ninety nine"},
        {1.5e24, "one septillion five hundred sextillion"},
    };
    for (const auto &[value, words] : cases)
        EXPECT_EQ(s(NumberDisplay::toEnglishString(value)), words) << value;
    // Septillion, 10^24, is the largest group word, so 10^27 has no name and is refused.
    EXPECT_EQ(failureOf([] { NumberDisplay::toEnglishString(1e27); }),
              "amount is too large to write in words");
}

TEST_F(NumberExtensionsTest, MoneyEdgeCasesAtTheDefaultCurrency)
{
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1234.5)), "$1,234.50");
    EXPECT_EQ(s(NumberDisplay::toMoneyString(-0.004)), "$0.00");
    EXPECT_EQ(s(NumberDisplay::toMoneyString(kAbsent)), "$0.00");
    // The sign belongs to the number, so it stands after the currency symbol.
    EXPECT_EQ(s(NumberDisplay::toMoneyString(-1234.5)), "$-1,234.50");
    // DoubleDisplay rounds the binary value, giving 2.67 where toMoney gives 2.68.
    EXPECT_EQ(s(DoubleDisplay::toMoneyString(2.675)), "$2.67");
    EXPECT_EQ(s(NumberDisplay::toRealPriceMoneyString(12.3996)), "$12.40");
}

TEST_F(NumberExtensionsTest, CurrencySymbolAndPositionMatrix)
{
    // Currency numbers outside the known ones, here -1 and 99, fall back to "$".
    const std::pair<int, QString> symbols[] = {
        {0, QStringLiteral("$")},  {1, QStringLiteral("\uFFE5")}, {2, QStringLiteral("$")},
        {3, QStringLiteral("$")},  {4, QStringLiteral("$")},      {5, QStringLiteral("\u09F3")},
        {-1, QStringLiteral("$")}, {99, QStringLiteral("$")},
    };
    const QString amount = QStringLiteral("1,234.50");
    for (const auto &[currency, symbol] : symbols) {
        // Formats 0 to 3 choose the side of the symbol and whether a space separates it. An
        // unknown format ignores the currency as well: currency 1 with format 4 gives "$1,234.50".
        const std::pair<int, QString> formats[] = {
            {0, symbol + amount},
            {1, amount + symbol},
            {2, symbol + QLatin1Char(' ') + amount},
            {3, amount + QLatin1Char(' ') + symbol},
            {4, QLatin1Char('$') + amount},
            {7, QLatin1Char('$') + amount},
            {-1, QLatin1Char('$') + amount},
        };
        for (const auto &[format, text] : formats) {
            useCurrency(currency, format);
            const std::string label =
                "currency " + std::to_string(currency) + " format " + std::to_string(format);
            EXPECT_EQ(s(NumberDisplay::toMoneyString(1234.5)), s(text)) << label;
            EXPECT_EQ(s(DoubleDisplay::toMoneyString(1234.5)), s(text)) << label;
            // This text has no thousands separators, so the expected amount is swapped in a copy;
            // replace changes the string it is called on.
            EXPECT_EQ(s(NumberDisplay::toRealPriceMoneyString(1234.5)),
                      s(QString(text).replace(amount, QStringLiteral("1234.50"))))
                << label;
        }
    }
    // Two results are written out in full, so a mistake in how the loop builds its expected texts
    // cannot hide.
    useCurrency(1, 3);
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1234.5)), "1,234.50 \uFFE5");
    useCurrency(5, 7);
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1234.5)), "$1,234.50");
}

TEST_F(NumberExtensionsTest, CurrencyHookIsReadAtEveryCall)
{
    int currency = 0;
    // The lambda refers to the local variable, so changing it must show in the next text without
    // setting the hook again. The second function is left empty, which puts the symbol in front.
    // The hook has to be cleared before the variable goes out of scope.
    setCurrencyHook({[&currency] { return currency; }, {}});
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1)), "$1.00");
    currency = 1;
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1)), "\uFFE51.00");
    setCurrencyHook({});
    EXPECT_EQ(s(NumberDisplay::toMoneyString(1)), "$1.00");
}

} // namespace
