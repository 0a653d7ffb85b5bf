/*
 * Pins down what PosJson keeps when text is parsed and dumped again: member order, number kinds,
 * wide integers and Qt strings. It also sets the bounds of reading: malformed or too deeply nested
 * text throws from parse and gives an empty optional from tryParse.
 */
#include "common/json.h"
#include "common/pos_error.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTest, KeepsOrderRealsAndWideIntegers)
{
    const QByteArray text =
        R"({"z":1,"a":12.0,"pid":1700000000000123457,"neg":-9223372036854775807})";
    // The pid lies above 2^53, so a detour through double would round it; 12.0 must stay a real to
    // be dumped with its fraction.
    const Json value = PosJson::parse(text);
    EXPECT_EQ(PosJson::dumpUtf8(value), text);
    EXPECT_EQ(PosJson::toInt64(value["pid"]), 1700000000000123457LL);
    // A real is not taken as an integer, even when its value is whole.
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

TEST(JsonTest, RefusesNestingNoAnswerNeeds)
{
    // No document or answer nests deeper.
    constexpr std::size_t maxDepth = 64;
    const QByteArray deep = QByteArray(16 * 1024, '[');
    const QByteArray wrapped = QByteArray(R"({"data":)") + QByteArray(16 * 1024, '[');
    // This text is well formed, so only the depth limit can refuse it; the other two are also
    // unclosed.
    const QByteArray closedDeep = QByteArray(1000, '[') + QByteArray(1000, ']');
    for (const QByteArray &text : {deep, wrapped, closedDeep}) {
        EXPECT_FALSE(PosJson::tryParse(text).has_value()) << text.left(16).constData();
        EXPECT_THROW(PosJson::parse(text), PosError);
    }
    // Builds depth - 1 objects around one array: nested(3) is {"a":{"a":[1]}}.
    const auto nested = [](std::size_t depth) {
        QByteArray text;
        for (std::size_t i = 1; i < depth; ++i)
            text += R"({"a":)";
        text += "[1]";
        return text + QByteArray(qsizetype(depth - 1), '}');
    };
    const std::optional<Json> atLimit = PosJson::tryParse(nested(maxDepth));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(PosJson::dumpUtf8(*atLimit), nested(maxDepth));
    EXPECT_FALSE(PosJson::tryParse(nested(maxDepth + 1)).has_value());
}

TEST(JsonTest, ReadsObjectsOfManyMembersInOrder)
{
    // Read in time linear in the members; the old ordered reader took seconds here.
    constexpr int members = 100'000;
    // Keys count down while values count up, from "100000":0 to "1":99999, so sorting the keys
    // would show. The second "7" adds no member, leaving 100001 with "x".
    QByteArray text = "{";
    for (int i = 0; i < members; ++i)
        text += '"' + QByteArray::number(members - i) + "\":" + QByteArray::number(i) + ',';
    text += R"("7":"last","x":{"b":1,"a":2,"b":3}})";
    const Json value = PosJson::parse(text);
    ASSERT_EQ(value.size(), std::size_t(members + 1));
    EXPECT_EQ(value.begin().key(), std::to_string(members));
    EXPECT_EQ(value.at("1"), members - 1);
    // A repeated key keeps its first place and takes the last value.
    EXPECT_EQ(value.at("7"), "last");
    // Key "7" was first written at i = 99993, which is members - 7.
    EXPECT_EQ(std::next(value.begin(), members - 7).key(), "7");
    EXPECT_EQ(PosJson::dump(value.at("x")), R"({"b":3,"a":2})");
    EXPECT_EQ(std::prev(value.end()).key(), "x");
}

} // namespace
