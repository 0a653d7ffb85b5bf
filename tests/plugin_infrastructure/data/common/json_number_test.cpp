#include "data/common/json_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::string text(const JsonNumber &n)
{
    return PosJson::dump(n.toJson()).toStdString();
}

TEST(JsonNumberTest, KeepsTheFormItArrivedIn)
{
    for (const char *given : {"12", "12.0", "-0.5", "1700000000000123457", "-9223372036854775808"})
        EXPECT_EQ(text(*JsonNumber::fromJson(Json::parse(given))), given);
    EXPECT_FALSE(JsonNumber::fromJson(Json("12")).has_value());
    EXPECT_FALSE(JsonNumber::fromJson(Json(true)).has_value());
    // Beyond 64 bits there is no exact integer to keep.
    EXPECT_FALSE(JsonNumber::fromJson(Json::parse("18446744073709551615")).has_value());
}

TEST(JsonNumberTest, ArithmeticStaysIntegerOnlyBetweenIntegers)
{
    struct Case {
        JsonNumber result;
        const char *text;
    };
    const qint64 max = std::numeric_limits<qint64>::max();
    const std::vector<Case> cases{
        {JsonNumber(2) + JsonNumber(3), "5"},
        {JsonNumber(2) + JsonNumber(3.0), "5.0"},
        {JsonNumber(50) - JsonNumber(12.5), "37.5"},
        {-JsonNumber(16), "-16"},
        {-JsonNumber(16.36), "-16.36"},
        {JsonNumber(1700000000000123457LL) * JsonNumber(-1), "-1700000000000123457"},
        // An integer result beyond 64 bits becomes a real instead of wrapping.
        {JsonNumber(max) + JsonNumber(1), "9.223372036854776e+18"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.result), c.text);
    EXPECT_EQ(JsonNumber(10), JsonNumber(10.0));
    EXPECT_FALSE(JsonNumber(10) == JsonNumber(10.5));
    EXPECT_EQ(std::optional<JsonNumber>(), std::optional<JsonNumber>());
    EXPECT_NE(std::optional<JsonNumber>(), std::optional<JsonNumber>(0));
}

} // namespace
