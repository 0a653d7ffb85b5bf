/*
 * Checks how reply envelopes of code, message and data are read, written and turned into results.
 * The read helper parses literal JSON and passes it through ApiResponse::fromJson with a reader
 * that returns its argument, so the payload seen in a case is exactly what the envelope code
 * handed over. The later cases feed such envelopes, wrapped in HttpReply values, to
 * DataProviderBase::result, which settles on one code and message from the status, reason and
 * parsed body.
 */
#include "common/api_response.h"
#include "provider/data_provider_base.h"

#include <gtest/gtest.h>

namespace {

// A payload reader that keeps what it was given, to see the wrapping rule.
Json identity(const Json &j)
{
    return j;
}

ApiResponse<Json> read(const char *text)
{
    return ApiResponse<Json>::fromJson(PosJson::parse(QByteArray(text)), identity);
}

TEST(ApiResponseTest, ReadsCodeMessageAndData)
{
    // A missing code counts as "1000", so a reply with only a message succeeds; hasSuccessData
    // additionally needs a payload.
    const auto onlyMessage = read(R"({"message":"x"})");
    EXPECT_EQ(onlyMessage.code, "1000");
    EXPECT_EQ(onlyMessage.message, "x");
    EXPECT_TRUE(onlyMessage.isSuccess());
    EXPECT_FALSE(onlyMessage.hasSuccessData());

    // Spaces around the code do not matter to isSuccess, and a numeric code is read as its text.
    EXPECT_TRUE(read(R"({"code":" 1000 "})").isSuccess());
    const auto numeric = read(R"({"code":1000})");
    EXPECT_EQ(numeric.code, "1000");
    EXPECT_TRUE(numeric.isSuccess());
    EXPECT_FALSE(read(R"({"code":"1001","message":"bad"})").isSuccess());
    EXPECT_EQ(read(R"({"code":null})").code, "1000");
}

TEST(ApiResponseTest, WrapsNonObjectPayloadsUnderData)
{
    // Objects reach the reader as they are; other values except null arrive as the member "data"
    // of a new object, so 7 becomes {"data":7}. An empty array still counts as a payload.
    struct Case {
        const char *text;
        const char *expectedPayload; // nullptr: no payload
    } cases[] = {
        {R"({"code":"1000","data":[1,2]})", R"({"data":[1,2]})"},
        {R"({"code":"1000","data":{"a":1}})", R"({"a":1})"},
        {R"({"code":"1000","data":7})", R"({"data":7})"},
        {R"({"code":"1000","data":"t"})", R"({"data":"t"})"},
        {R"({"code":"1000","data":true})", R"({"data":true})"},
        {R"({"code":"1000","data":null})", nullptr},
        {R"({"code":"1000","data":[]})", R"({"data":[]})"},
    };
    for (const auto &c : cases) {
        const auto response = read(c.text);
        if (!c.expectedPayload) {
            EXPECT_FALSE(response.data.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(response.hasSuccessData()) << c.text;
        EXPECT_EQ(*response.data, PosJson::parse(QByteArray(c.expectedPayload))) << c.text;
    }
}

TEST(ApiResponseTest, NullDataDoesNotCallTheReader)
{
    // The flag is needed because an empty result alone would not show that the reader was skipped.
    bool called = false;
    const auto response = ApiResponse<int>::fromJson(PosJson::parse(QByteArray(R"({"data":null})")),
                                                     [&](const Json &) {
                                                         called = true;
                                                         return 1;
                                                     });
    EXPECT_FALSE(called);
    EXPECT_FALSE(response.data);
}

TEST(ApiResponseTest, RejectsMessageThatIsNotText)
{
    // Unlike the code, a numeric message is not converted to text, and a top-level array is
    // refused as an envelope.
    EXPECT_THROW(read(R"({"message":12})"), PosError);
    EXPECT_THROW(read(R"([1])"), PosError);
}

TEST(ApiResponseTest, WritesKeysInOrderWithNullData)
{
    const auto empty = ApiResponse<Json>::failure(QStringLiteral("boom"));
    EXPECT_EQ(PosJson::dump(empty.toJson(identity)),
              R"({"code":"1001","message":"boom","data":null})");
    const auto full = ApiResponse<int>::success(12);
    EXPECT_EQ(PosJson::dump(full.toJson([](const int &v) { return Json(v); })),
              R"({"code":"1000","message":"success","data":12})");
    EXPECT_EQ(full.toString([](const int &v) { return QString::number(v); }),
              "code : 1000 \n Message : success \n Data : 12");
    // The writer returns an empty string here, so the printed "null" can only come from toString
    // itself.
    EXPECT_EQ(empty.toString([](const Json &) { return QString(); }),
              "code : 1001 \n Message : boom \n Data : null");
}

TEST(DataProviderBaseTest, ResultAndErrorOverReplies)
{
    const auto envelope = [](const char *text) { return std::optional(read(text)); };
    struct Case {
        const char *name;
        // In order: status, reason or error text, raw body, parsed envelope. The raw body stays
        // "{}" where an envelope is given, so "fine" or "db down" must come from the envelope.
        HttpReply<Json> reply;
        const char *code;
        const char *message;
    } cases[] = {
        {"2xx gives the body",
         {200, "OK", "{}", envelope(R"({"code":"1000","message":"fine"})")},
         "1000",
         "fine"},
        {"2xx passes a peer code on",
         {299, "OK", "{}", envelope(R"({"code":"2002","message":"m"})")},
         "2002",
         "m"},
        {"500 with message",
         {500, "Internal Server Error", "{}", envelope(R"({"message":"db down"})")},
         "10001",
         "db down"},
        {"404 empty body", {404, "Not Found", std::nullopt, std::nullopt}, "10001", "Not Found"},
        {"no reply",
         {std::nullopt, "Connection refused", std::nullopt, std::nullopt},
         "10001",
         "Connection refused"},
        {"300 is not success",
         {300, "Multiple Choices", std::nullopt, std::nullopt},
         "10001",
         "Multiple Choices"},
    };
    for (const auto &c : cases) {
        // Statuses up to 299 keep the envelope's own code, even "2002". From 300 on, or without a
        // status, the code is "10001", and the message is the envelope's if there is one, else the
        // reason text.
        const auto response = DataProviderBase::result(c.reply);
        EXPECT_EQ(response.code, c.code) << c.name;
        EXPECT_EQ(response.message, c.message) << c.name;
        if (response.code == "10001") {
            EXPECT_FALSE(response.data) << c.name;
        }
    }
    // A 200 without a parsed envelope throws instead of becoming a "10001" response.
    EXPECT_THROW(
        (void)DataProviderBase::result(HttpReply<Json>{200, "OK", std::nullopt, std::nullopt}),
        PosError);
}

} // namespace
