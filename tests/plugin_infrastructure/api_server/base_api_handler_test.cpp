#include "api_server/base_api_handler.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

namespace {

ServerRequest requestWith(HttpHeaderList headers, QByteArray body = {})
{
    ServerRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/x");
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

TEST(RequestExtensionsTest, ProviderTypeTakesOnlyExactNames)
{
    const struct {
        HttpHeaderList headers;
        ProviderTypes expected;
    } cases[] = {
        {{}, ProviderTypes::config},
        {{{"ProviderType", "Local"}}, ProviderTypes::config},
        {{{"providertype", "local"}}, ProviderTypes::local},
        {{{"ProviderType", "remote"}}, ProviderTypes::remote},
        {{{"ProviderType", "cloud"}}, ProviderTypes::cloud},
        {{{"ProviderType", "nonsense"}}, ProviderTypes::config},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(RequestExtensions::providerType(requestWith(testCase.headers)),
                  testCase.expected);
}

TEST(RequestExtensionsTest, BodyGivesNothingUnlessItIsAJsonObject)
{
    for (const QByteArray &body :
         {QByteArray(), QByteArray("null"), QByteArray("[]"), QByteArray("not json")})
        EXPECT_FALSE(RequestExtensions::getBodyJson(requestWith({}, body))) << body.toStdString();

    const auto utf8 = RequestExtensions::getBodyJson(requestWith({}, "{\"name\":\"K\xc3\xa4se\"}"));
    ASSERT_TRUE(utf8);
    EXPECT_EQ((*utf8)["name"], "K\xc3\xa4se");

    const auto latin1 = RequestExtensions::getBodyJson(requestWith(
        {{"Content-Type", "application/json; charset=ISO-8859-1"}}, "{\"name\":\"K\xe4se\"}"));
    ASSERT_TRUE(latin1);
    EXPECT_EQ((*latin1)["name"], "K\xc3\xa4se");
}

TEST(ReplyBuildersTest, JsonIsIndentedByOneBlankPerLevel)
{
    EXPECT_EQ(jsonEncode(Json{{"a", Json{{"b", 1}}}}), "{\n \"a\": {\n  \"b\": 1\n }\n}");
    const ServerReply reply = buildApiErrorResponse(QStringLiteral("no"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    EXPECT_EQ(jsonDecode(reply.body),
              (Json{{"code", "1001"}, {"message", "no"}, {"data", nullptr}}));
}

TEST(HttpRouterTest, NamedAndRegexSegmentsReachTheHandlerInOrder)
{
    HttpRouter router;
    router.addRoute("GET", QStringLiteral("/items/<id>/<rest|.*>"),
                    [](const ServerRequest &, QStringList parameters) -> QCoro::Task<ServerReply> {
                        co_return ServerReply{200, {}, parameters.join(QLatin1Char('|')).toUtf8()};
                    });
    ServerRequest request;
    request.method = "HEAD";
    request.path = QStringLiteral("/items/7/a/b");
    const ServerReply matched = awaitTask(router.route(request));
    EXPECT_EQ(matched.body, "7|a/b");

    request.method = "POST";
    const ServerReply missed = awaitTask(router.route(request));
    EXPECT_EQ(missed.status, 404);
    EXPECT_EQ(missed.body, "Route not found");
}

} // namespace
