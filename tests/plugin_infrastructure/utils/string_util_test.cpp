/*
 * Pins the small text helpers at their edges: absent, empty and blank texts, cutting decimals,
 * comparing fields and filling a path. Most inputs are optional texts, and the tests record where
 * absent and empty count as the same and where they do not.
 */
#include "utils/string_util.h"

#include <gtest/gtest.h>

namespace {

using OptText = std::optional<QString>;

TEST(StringUtilTest, EmptinessAndPrefix)
{
    EXPECT_TRUE(isEmptyStr(std::nullopt));
    EXPECT_TRUE(isEmptyStr(QString()));
    EXPECT_FALSE(isEmptyStr(QStringLiteral(" ")));
    EXPECT_FALSE(StringUtil::isNotEmptyString(std::nullopt));
    EXPECT_FALSE(StringUtil::isNotEmptyString(QString()));
    EXPECT_TRUE(StringUtil::isNotEmptyString(QStringLiteral("a")));

    // A text of ten characters or fewer comes back whole, and an absent one becomes an empty
    // string instead of staying absent.
    EXPECT_EQ(getSubStr(QStringLiteral("2024-03-05T")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(getSubStr(QStringLiteral("2024-03-05")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(getSubStr(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(getSubStr(std::nullopt), QString());
}

TEST(StringUtilTest, SimplifyDecimalCutsWithoutRounding)
{
    // A cut happens just when the places are positive, the text has one point and there are digits
    // to drop: -0.129 at two places becomes -0.12, towards zero. Otherwise the text returns
    // unchanged, and absent stays absent.
    struct Case {
        OptText text;
        int places;
        OptText expected;
    } cases[] = {
        {QStringLiteral("12.3456"), 2, QStringLiteral("12.34")},
        {QStringLiteral("12.3456"), 0, QStringLiteral("12.3456")},
        {QStringLiteral("12.3456"), 5, QStringLiteral("12.3456")},
        {QStringLiteral("12.3456"), 4, QStringLiteral("12.3456")},
        {QStringLiteral("12.3999"), 1, QStringLiteral("12.3")},
        {QStringLiteral("-0.129"), 2, QStringLiteral("-0.12")},
        {QStringLiteral("12"), 2, QStringLiteral("12")},
        {QStringLiteral("12."), 2, QStringLiteral("12.")},
        {QStringLiteral("1.2.3456"), 2, QStringLiteral("1.2.3456")},
        {QStringLiteral("12.3456"), -1, QStringLiteral("12.3456")},
        {std::nullopt, 2, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(simplifyDecimal(c.text, c.places), c.expected)
            << (c.text ? c.text->toStdString() : "absent");
}

TEST(StringUtilTest, EqualsField)
{
    // Blanks are trimmed when both sides are present, but an absent side matches just absent or
    // empty. So empty equals two blanks, while absent does not equal one blank. Case and inner
    // blanks count.
    struct Case {
        OptText a;
        OptText b;
        bool expected;
    } cases[] = {
        {QStringLiteral(" A001 "), QStringLiteral("A001"), true},
        {QString(), std::nullopt, true},
        {std::nullopt, std::nullopt, true},
        {std::nullopt, QString(), true},
        {QStringLiteral("a001"), QStringLiteral("A001"), false},
        {QStringLiteral("A001"), std::nullopt, false},
        {std::nullopt, QStringLiteral(" "), false},
        {QString(), QStringLiteral("  "), true},
        {QStringLiteral("\tA001\n"), QStringLiteral("A001"), true},
        {QStringLiteral("A 001"), QStringLiteral("A001"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringExtensions::equalsField(c.a, c.b), c.expected)
            << (c.a ? c.a->toStdString() : "absent") << " / "
            << (c.b ? c.b->toStdString() : "absent");
}

TEST(StringUtilTest, FormatFillsTheTagImagesPath)
{
    EXPECT_EQ(format({QStringLiteral("T01")}),
              QStringLiteral("customfile-relation/tag/T01/images"));
    // Without a value the placeholder stays in the path.
    EXPECT_EQ(format({}), QStringLiteral("customfile-relation/tag/{0}/images"));
    // Values are filled one after another into the growing result: "{1}" takes the place of {0},
    // and "x" then replaces that {1}.
    EXPECT_EQ(format({QStringLiteral("{1}"), QStringLiteral("x")}),
              QStringLiteral("customfile-relation/tag/x/images"));
}

} // namespace
