#include "common/json.h"
#include "common/pos_error.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTest, KeepsOrderRealsAndWideIntegers)
{
    const QByteArray text =
        R"({"z":1,"a":12.0,"pid":1700000000000123457,"neg":-9223372036854775807})";
    const Json value = PosJson::parse(text);
    EXPECT_EQ(PosJson::dumpUtf8(value), text);
    EXPECT_EQ(PosJson::toInt64(value["pid"]), 1700000000000123457LL);
    EXPECT_FALSE(PosJson::toInt64(value["a"]).has_value());
    Json copy = Json::object();
    copy["pid"] = *PosJson::toInt64(value["pid"]);
    EXPECT_EQ(PosJson::dump(copy), R"({"pid":1700000000000123457})");
}

TEST(JsonTest, ConvertsQtTypes)
{
    Json value = Json::object();
    value["name"] = QStringLiteral("Grüße");
    value["list"] = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    const Json back = PosJson::parse(PosJson::dumpUtf8(value));
    EXPECT_EQ(back["name"].get<QString>(), QStringLiteral("Grüße"));
    EXPECT_EQ(back["list"].get<QStringList>(), (QStringList{"a", "b"}));
}

TEST(JsonTest, MalformedTextFailsClearly)
{
    EXPECT_THROW(PosJson::parse(QByteArray("{\"a\":")), PosError);
    EXPECT_FALSE(PosJson::tryParse("nope").has_value());
}

} // namespace
