/*
 * Pins which texts the strict number readers accept, for fixed-format fields governed by a Rule
 * and for numbers typed by a user. Each test walks a table of texts with the expected decimal,
 * where no value means the text is refused as a whole. Refusal is the answer for a partly valid
 * text too: nothing is read up to the first bad character.
 */
#include "utils/strict_number.h"

#include <gtest/gtest.h>

namespace {
namespace strict_number_test {

using StrictNumber::Rule;

std::optional<Decimal> dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text));
}

TEST(StrictNumberTest, DigitsSignPointAndBlanksOnlyWhereTheFieldAllowsThem)
{
    // Unnamed members keep their defaults, and the named ones must follow their declaration order.
    // The scale moves the point left even when the text has its own: 1234 becomes 12.34, and 12.5
    // becomes 0.125.
    const Rule digits{};
    const Rule cents{.scale = 2};
    const Rule padded{.point = true, .padded = true, .scale = 2};
    const Rule weight{.sign = true, .point = true, .padded = true};
    const std::nullopt_t none = std::nullopt;
    // The length limit counts leading zeros: eighteen digits are read, nineteen are refused even
    // when the value is 1. The literal with a zero byte is split because "\02" would be read as
    // one octal escape.
    const struct {
        QString text;
        Rule rule;
        std::optional<Decimal> value;
    } cases[] = {
        {"001234", digits, dec("1234")},
        {"001234", cents, dec("12.34")},
        {"", digits, none},
        {" 12", digits, none},
        {"-12", digits, none},
        {"+12", weight, dec("12")},
        {"  1234   ", padded, dec("12.34")},
        {"         ", padded, none},
        {"12.5", padded, dec("0.125")},
        {"0002e0000", padded, none},
        {"1e-400", weight, none},
        {"01.e34", weight, none},
        {"011e-4", weight, none},
        {" -1.234", weight, dec("-1.234")},
        {"- 1", weight, none},
        {"1 2", padded, none},
        {"1..2", weight, none},
        {"1.2.3", weight, none},
        {".", weight, none},
        {"\t12", weight, none},
        {"12\r", weight, none},
        {QString::fromLatin1("1\0"
                             "2",
                             3),
         digits, none},
        {QStringLiteral("１２"), digits, none}, // full-width digits are no ASCII digits
        {"0x1F", digits, none},
        {"999999999999999999", digits, dec("999999999999999999")},
        {"1000000000000000000", digits, none},
        {"0000000000000000001", digits, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both sides are optionals and two empty ones are equal, so accepted and refused texts
        // share this check.
        EXPECT_EQ(StrictNumber::read(c.text, c.rule), c.value);
    }
    EXPECT_EQ(StrictNumber::readInteger(u"  42 ", {.padded = true}), 42);
    EXPECT_EQ(StrictNumber::readInteger(u"4.2", {.point = true}), std::nullopt);
    EXPECT_TRUE(StrictNumber::digitsOnly(u"94412345012502512316123"));
    EXPECT_FALSE(StrictNumber::digitsOnly(u""));
    EXPECT_FALSE(StrictNumber::digitsOnly(u"1234`"));
}

TEST(StrictNumberTest, TypedNumbersAreDigitsOnePointAndASignOnlyWhereAllowed)
{
    const std::nullopt_t none = std::nullopt;
    const struct {
        const char *text;
        bool sign;
        std::optional<Decimal> value;
    } cases[] = {
        {"12.50", false, dec("12.50")},
        {" 7 ", false, dec("7")},
        {"\t3.\n", false, dec("3")},
        {".5", false, dec("0.5")},
        {"-4.5", true, dec("-4.5")},
        {"+4", true, dec("4")},
        {"-4.5", false, none},
        {"1e3", false, none},
        {"9e-1", false, none},
        {"67.32E20", true, none},
        {"NaN", false, none},
        {"inf", true, none},
        {"-inf", true, none},
        {"0x10", false, none},
        {"1,000", false, none},
        {"1.2.3", false, none},
        {"1 000", false, none},
        {".", false, none},
        {"-", true, none},
        {"", false, none},
        {"１２", false, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The table holds full-width digits, which need UTF-8 decoding to arrive as such.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(StrictNumber::readTyped(text, c.sign), c.value);
        // typedOrZero gives 0.0 for a refused text such as "1e3", so its caller cannot tell that
        // from a typed zero; readTyped can.
        EXPECT_EQ(StrictNumber::typedOrZero(text, c.sign), c.value ? c.value->toDouble() : 0.0);
    }
}

} // namespace strict_number_test
} // namespace
