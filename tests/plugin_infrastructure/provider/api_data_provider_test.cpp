#include "rest_provider_fixture.h"

#include "dataservices/model/bill_number_result.h"
#include "dataservices/model/condition_request.h"
#include "dataservices/model/pager_request.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// The envelope as one JSON value, whatever its payload type.
Json summary(const QString &code, const QString &message, const Json &data)
{
    Json json = Json::object();
    json["code"] = code;
    json["message"] = message;
    json["data"] = data;
    return json;
}

QCoro::Task<Json> summarise(QCoro::Task<ApiResponse<Json>> task)
{
    const auto response = co_await std::move(task);
    co_return summary(response.code, response.message,
                      response.data ? *response.data : Json(nullptr));
}

QCoro::Task<Json> summarise(QCoro::Task<ApiResponse<QList<Json>>> task)
{
    const auto response = co_await std::move(task);
    Json list = nullptr;
    if (response.data) {
        list = Json::array();
        for (const Json &item : *response.data)
            list.push_back(item);
    }
    co_return summary(response.code, response.message, list);
}

QCoro::Task<Json> summarise(QCoro::Task<ApiResponse<PagerRecord<BillNumberResult>>> task)
{
    const auto response = co_await std::move(task);
    Json page = nullptr;
    if (response.data) {
        page = Json::object();
        page["itemCount"] = response.data->itemCount;
        page["currentPage"] = response.data->currentPage;
        page["recordList"] = Json::array();
        for (const auto &item : response.data->recordList.value_or(QList<BillNumberResult>()))
            page["recordList"].push_back(item.toJson());
    }
    co_return summary(response.code, response.message, page);
}

Json json(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

class ApiDataProviderTest : public RestProviderFixture {};

TEST_F(ApiDataProviderTest, EachOperationSendsItsMethodPathAndBodyAndReadsTheEnvelope)
{
    ConditionRequest condition;
    condition.whereSql = QStringLiteral("code = ?");
    condition.whereArgs = QList<Json>{Json("C1")};
    PagerRequest pager;
    pager.orderBy = QStringLiteral("code");
    MapRequest values;
    values.whereSql = QStringLiteral("id = ?");
    values.whereArgs = QList<Json>{Json(7)};
    values.map = json(R"({"syncStatus":3})");
    const JsonBody entity(json(R"({"id":"A1","name":"Ann"})"));

    const Json item = json(R"({"id":"A1"})");
    const Json list = json(R"([{"id":"A1"},{"id":"B2"}])");
    const Json page = json(R"({"itemCount":41,"currentPage":2,"recordList":[)"
                           R"({"billId":5,"billNumberCode":"N5","clientID":"c-5"}]})");

    struct Case {
        const char *name;
        std::function<QCoro::Task<Json>()> run;
        QByteArray method;
        QString path;
        QString query;
        Json sentBody;
        Json replyData;
        Json expectedData;
    };
    const RestfulDataProvider provider;
    const QList<Case> cases = {
        {"listQueryAsync",
         [&] {
             return summarise(provider.listQueryAsync<Json>("gy-customer", condition, identity));
         },
         "POST", "/api/gy-customer/query-list", "", condition.toJson(), list, list},
        {"queryOneAsync",
         [&] {
             return summarise(provider.queryOneAsync<Json>(" gy-customer ", condition, identity));
         },
         "POST", "/api/gy-customer/query-one", "", condition.toJson(), item, item},
        {"pageQueryAsync",
         [&] {
             return summarise(provider.pageQueryAsync<BillNumberResult>(
                 "gy-customer ", pager, BillNumberResult::fromJson));
         },
         "POST", "/api/gy-customer/query-pager", "", pager.toJson(), page, page},
        {"listAllAsync",
         [&] { return summarise(provider.listAllAsync<Json>(" data/printer-device ", identity)); },
         "GET", "/api/data/printer-device", "", nullptr, list, list},
        {"getOneAsync",
         [&] { return summarise(provider.getOneAsync<Json>("gy-customer", " A1 ", identity)); },
         "GET", "/api/gy-customer/A1", "", nullptr, item, item},
        {"addOneAsync",
         [&] { return summarise(provider.addOneAsync<Json>(" gy-customer", entity, identity)); },
         "POST", "/api/gy-customer", "", entity.value, item, item},
        {"updateOneAsync",
         [&] {
             return summarise(
                 provider.updateOneAsync<Json>("gy-customer", "A1 ", entity, identity));
         },
         "PUT", "/api/gy-customer/A1", "", entity.value, item, item},
        {"updateValuesAsync",
         [&] {
             return summarise(provider.updateValuesAsync<Json>("gy-customer", values, identity));
         },
         "PUT", "/api/gy-customer", "", values.toJson(), 2, json(R"({"data":2})")},
        {"removeOneAsync",
         [&] { return summarise(provider.removeOneAsync<Json>("gy-customer", "A1", identity)); },
         "DELETE", "/api/gy-customer/A1", "", nullptr, 1, json(R"({"data":1})")},
        {"commonGetAsync",
         [&] {
             return summarise(provider.commonGetAsync<Json>(
                 " /api/Status/Version ", identity,
                 {{QStringLiteral("mode"), QStringLiteral("full")},
                  {QStringLiteral("name"), QStringLiteral("a b&c")}}));
         },
         "GET", "/api/Status/Version", "mode=full&name=a%20b%26c", nullptr, item, item},
        {"commonGetListAsync",
         [&] { return summarise(provider.commonGetListAsync<Json>("/api/dept/list ", identity)); },
         "GET", "/api/dept/list", "", nullptr, list, list},
        {"commonPostAsync",
         [&] {
             return summarise(provider.commonPostAsync<Json>("/api/sync/push", entity, identity));
         },
         "POST", "/api/sync/push", "", entity.value, item, item},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_cloud.clearRequests();
        m_cloud.on(c.method, c.path, FakeReply::success(c.replyData));

        const Json answer = awaitTask(c.run());

        EXPECT_EQ(answer, summary("1000", "success", c.expectedData));
        ASSERT_EQ(m_cloud.requests().size(), 1);
        const RecordedRequest &request = m_cloud.lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.query, c.query);
        if (c.sentBody.is_null())
            EXPECT_TRUE(request.body.isEmpty());
        else
            EXPECT_EQ(request.json(), c.sentBody);
        EXPECT_EQ(request.header("SystemCode"), QByteArray("1016"));
        EXPECT_EQ(request.header("ProviderType"), QByteArray("config"));
        EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json;charset=utf-8"));
    }
}

TEST_F(ApiDataProviderTest, ListAndPageRepliesAreReadThroughTheListAndPageReaders)
{
    const RestfulDataProvider provider;
    m_cloud.on("GET", "/api/codes", FakeReply::success(json(R"(["A","B"])")));
    const auto texts =
        awaitTask(provider.commonGetListAsync<QString>("/api/codes", RecordReader<QString>()));
    ASSERT_TRUE(texts.hasSuccessData());
    EXPECT_EQ(*texts.data, (QList<QString>{"A", "B"}));

    m_cloud.on("GET", "/api/mixed", FakeReply::success(json(R"([{"id":"A"},"B"])")));
    EXPECT_THROW(awaitTask(provider.commonGetListAsync<Json>("/api/mixed", identity)), PosError);

    m_cloud.on("POST", "/api/bills/query-pager",
               FakeReply::envelope(json(R"({"code":"1000","message":"empty"})")));
    const auto page = awaitTask(provider.pageQueryAsync<BillNumberResult>(
        "bills", PagerRequest(), BillNumberResult::fromJson));
    ASSERT_TRUE(page.hasSuccessData());
    EXPECT_EQ(page.data->itemCount, 0);
    EXPECT_EQ(page.data->currentPage, 0);
    EXPECT_FALSE(page.data->recordList);
}

TEST_F(ApiDataProviderTest, SixtyFourBitIdsTravelExactlyBothWays)
{
    m_cloud.on("POST", "/api/bill-number", FakeReply::echoBody());
    BillNumberResult bill;
    bill.billId = 1700000000000123457LL;
    bill.clientID = QStringLiteral("c-1");

    const auto answer = awaitTask(RestfulDataProvider().addOneAsync<BillNumberResult>(
        "bill-number", bill, BillNumberResult::fromJson));

    EXPECT_TRUE(m_cloud.lastRequest().body.contains("\"billId\":1700000000000123457"));
    ASSERT_TRUE(answer.hasSuccessData());
    EXPECT_EQ(answer.data->billId, 1700000000000123457LL);
}

TEST_F(ApiDataProviderTest, FailedRequestsAnswerTheHttpFailureCodeWithTheirReason)
{
    const RestfulDataProvider provider;
    m_cloud.on("GET", "/api/gy-user/500", FakeReply::failure(500, QStringLiteral("db down")));
    m_cloud.on("GET", "/api/gy-user/404", FakeReply::emptyBody(404));
    m_cloud.on("GET", "/api/gy-user/502", FakeReply::raw(502, "<html>bad gateway</html>"));
    m_cloud.on("GET", "/api/gy-user/drop", FakeReply::closeConnection());

    struct Case {
        QString id;
        QString message;
    };
    const QList<Case> cases = {
        {"500", "db down"},
        {"404", "Not Found"},
        {"502", "Bad Gateway"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const auto answer = awaitTask(provider.getOneAsync<Json>("gy-user", c.id, identity));
        EXPECT_EQ(answer.code, "10001");
        EXPECT_EQ(answer.message, c.message);
        EXPECT_FALSE(answer.data);
    }

    const auto dropped = awaitTask(provider.getOneAsync<Json>("gy-user", "drop", identity));
    EXPECT_EQ(dropped.code, "10001");
    EXPECT_FALSE(dropped.message.isEmpty());

    m_options->cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const auto refused =
        awaitTask(RestfulDataProvider().getOneAsync<Json>("gy-user", "1", identity));
    EXPECT_EQ(refused.code, "10001");
    EXPECT_EQ(refused.message, "Connection refused");
}

TEST_F(ApiDataProviderTest, AReplyLaterThanTheTimeOutAnswersTheHttpFailureCode)
{
    ScopedFakeClock clock;
    NetworkAccess::shared()->setRequestTimeoutMs(200);
    m_cloud.on("GET", "/api/gy-user/slow", FakeReply::success(Json("late")).delayedBy(1000));

    auto task = RestfulDataProvider().getOneAsync<Json>("gy-user", "slow", identity);
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    clock->advance(199);
    EXPECT_FALSE(task.isReady());
    clock->advance(1);

    const auto answer = awaitTask(std::move(task));
    EXPECT_EQ(answer.code, "10001");
    EXPECT_EQ(answer.message, "No reply within 200 ms");
}

TEST_F(ApiDataProviderTest, TheTimeOutIsTwoMinutesUnlessSet)
{
    EXPECT_EQ(NetworkAccess::shared()->requestTimeoutMs(), 120000);
    EXPECT_EQ(RestfulDataProvider().httpClient().timeoutMs, 120000);
    NetworkAccess::shared()->setRequestTimeoutMs(200);
    EXPECT_EQ(RestfulDataProvider().httpClient().timeoutMs, 200);
}

TEST_F(ApiDataProviderTest, ASuccessReplyThatIsNoEnvelopeRaises)
{
    const RestfulDataProvider provider;
    m_cloud.on("GET", "/api/x/html", FakeReply::raw(200, "<html>portal</html>", "text/html"));
    m_cloud.on("GET", "/api/x/empty", FakeReply::emptyBody(200));
    m_cloud.on("GET", "/api/x/list", FakeReply::raw(200, "[1,2]", "application/json"));

    for (const char *id : {"html", "empty", "list"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(awaitTask(provider.getOneAsync<Json>("x", id, identity)), PosError);
    }
}

TEST_F(ApiDataProviderTest, CallerHeadersPassOnWithoutLowerCaseHost)
{
    const RestfulDataProvider provider;
    struct Case {
        const char *name;
        RequestHeaders headers;
        bool built;
        std::optional<QByteArray> host;
    };
    const QString fixtureHost = QStringLiteral("127.0.0.1:%1").arg(m_cloud.port());
    const QList<Case> cases = {
        {"only host", {{"host", "node.local:19527"}}, true, fixtureHost.toUtf8()},
        {"host beside others",
         {{"host", "node.local:19527"}, {"X-Shop", "7"}},
         false,
         fixtureHost.toUtf8()},
        {"capital Host", {{"Host", "shop.example"}, {"X-Shop", "7"}}, false, "shop.example"},
        {"empty", {}, true, fixtureHost.toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            awaitTask(provider.getOneAsync<Json>("gy-user", "1", identity, c.headers)).isSuccess());
        const RecordedRequest &request = m_cloud.lastRequest();
        EXPECT_EQ(request.header("SystemCode").has_value(), c.built);
        EXPECT_EQ(request.header("X-Shop").has_value(), !c.built);
        EXPECT_EQ(request.header("Host"), c.host);
    }
}

TEST_F(ApiDataProviderTest, MissingCallbacksAreErrors)
{
    EXPECT_THROW(ApiDataProvider(ProviderTypes::cloud, nullptr, nullptr), PosError);
    const ApiDataProvider withoutHeaders(
        ProviderTypes::cloud, [this](ProviderTypes) { return m_cloud.baseUrl(); }, nullptr);
    EXPECT_THROW(awaitTask(withoutHeaders.getOneAsync<Json>("gy-user", "1", identity)), PosError);
    const auto withCallerHeaders = awaitTask(
        withoutHeaders.getOneAsync<Json>("gy-user", "1", identity, RequestHeaders{{"X-A", "1"}}));
    EXPECT_TRUE(withCallerHeaders.isSuccess());
}

TEST_F(ApiDataProviderTest, ResetResNameKeepsANameThatEndsWithTheSuffix)
{
    struct Case {
        QString res;
        QString suffix;
        QString expected;
    };
    const QList<Case> cases = {
        {"gy-user/query-list", "query-list", "gy-user/query-list"},
        {"  gy-user/query-list  ", "query-list", "  gy-user/query-list  "},
        {" res ", "query-one", "res/query-one"},
        {"gy-userquery-one", "query-one", "gy-userquery-one"},
        {"gy-user/query-list", "query-one", "gy-user/query-list/query-one"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApiDataProvider::resetResName(c.res, c.suffix), c.expected)
            << c.res.toStdString();
}

TEST_F(ApiDataProviderTest, PathsJoinTheBaseUrlAsTheyAre)
{
    struct Case {
        QString base;
        QString path;
        QueryParameters query;
        QString expected;
    };
    const QList<Case> cases = {
        {"http://cloud.test/", "/api/gy-user", {}, "http://cloud.test/api/gy-user"},
        {"http://cloud.test", "api/gy-user", {}, "http://cloud.testapi/gy-user"},
        {"https://cloud.test//v1/", "//api///x", {}, "https://cloud.test/v1/api/x"},
        {"http://cloud.test", "http://node.test:19527//api//x", {}, "http://node.test:19527/api/x"},
        {"http://cloud.test", "https://other.test/a", {}, "https://other.test/a"},
        {"http://cloud.test",
         "/api/x",
         {{"a", "1"}, {"b", "x y"}},
         "http://cloud.test/api/x?a=1&b=x%20y"},
        {"http://cloud.test", "/api/x?z=0", {{"a", "1"}}, "http://cloud.test/api/x?z=0&a=1"},
        {"", "/api/x", {}, "/api/x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HttpClient::joinUrl(c.base, c.path, c.query), c.expected) << c.path.toStdString();
}

TEST_F(ApiDataProviderTest, AnAbsolutePathIgnoresTheBaseAddress)
{
    m_options->cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    const auto answer = awaitTask(RestfulDataProvider().commonGetAsync<Json>(
        m_cloud.baseUrl() + QStringLiteral("//api//Status/Version"), identity));
    EXPECT_TRUE(answer.isSuccess());
    EXPECT_EQ(m_cloud.lastRequest().path, QStringLiteral("/api/Status/Version"));
}

TEST_F(ApiDataProviderTest, VerboseLinesNameTheRequestAndMaskTheReplyBody)
{
    m_options->authSettings.token = QStringLiteral("header.payload.signature");
    const QByteArray secretBody =
        R"({"code":"1000","message":"success","data":{"id":"A1","auth_token":"tok-123",)"
        R"("password":"pw-456","nested":"{\"refresh_token\":\"ref-789\"}"}})";
    m_cloud.onPrefix("GET", "/api/", FakeReply::raw(200, secretBody, "application/json"));
    m_cloud.onPrefix("POST", "/api/", FakeReply::raw(200, secretBody, "application/json"));
    m_cloud.onPrefix("PUT", "/api/", FakeReply::raw(200, secretBody, "application/json"));
    m_cloud.onPrefix("DELETE", "/api/", FakeReply::raw(200, secretBody, "application/json"));
    const QByteArray secretList =
        R"({"code":"1000","message":"success","data":[{"id":"A1","auth_token":"tok-123"}]})";
    m_cloud.on("GET", "/api/gy-user", FakeReply::raw(200, secretList, "application/json"));
    m_cloud.on("POST", "/api/gy-user/query-list",
               FakeReply::raw(200, secretList, "application/json"));

    const RestfulDataProvider provider;
    const JsonBody body(json(R"({"password":"typed-secret"})"));
    LogCapture log;
    EXPECT_TRUE(awaitTask(provider.getOneAsync<Json>("gy-user", " A1 ", identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.listQueryAsync<Json>(" gy-user ", body, identity)).isSuccess());
    EXPECT_TRUE(
        awaitTask(provider.queryOneAsync<Json>("gy-user/query-one ", body, identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.addOneAsync<Json>(" gy-user", body, identity)).isSuccess());
    EXPECT_TRUE(
        awaitTask(provider.updateOneAsync<Json>("gy-user", "A1", body, identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.removeOneAsync<Json>("gy-user", "A1", identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.listAllAsync<Json>("gy-user", identity)).isSuccess());
    // These write no line.
    EXPECT_TRUE(
        awaitTask(provider.updateValuesAsync<Json>("gy-user", MapRequest(), identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.commonGetAsync<Json>("/api/gy-user/1", identity)).isSuccess());
    EXPECT_TRUE(
        awaitTask(provider.commonPostAsync<Json>("/api/gy-user", body, identity)).isSuccess());
    EXPECT_TRUE(awaitTask(provider.pageQueryAsync<BillNumberResult>("gy-user", PagerRequest(),
                                                                    BillNumberResult::fromJson))
                    .isSuccess());

    const QStringList lines = log.texts(LogLevel::trace);
    ASSERT_EQ(lines.size(), 7);
    const QString masked =
        QStringLiteral(R"({"code":"1000","message":"success","data":{"id":"A1","auth_token":"***",)"
                       R"("password":"***","nested":"{\"refresh_token\":\"***\"}"}})");
    const QString maskedList = QStringLiteral(
        R"({"code":"1000","message":"success","data":[{"id":"A1","auth_token":"***"}]})");
    const QString label = QStringLiteral(";response: statusText:OK,bodystring:");
    const QString response = label + masked;
    EXPECT_EQ(lines[0], "logV :: request GET /api/gy-user/ A1 " + response);
    EXPECT_EQ(lines[1], "logV :: request POST /api/gy-user/query-list" + label + maskedList);
    EXPECT_EQ(lines[2], "logV :: request POST /api/gy-user/query-one " + response);
    EXPECT_EQ(lines[3], "logV :: request POST /api/ gy-user" + response);
    EXPECT_EQ(lines[4], "logV :: request PUT /api/gy-user/A1" + response);
    EXPECT_EQ(lines[5], "logV :: request DELETE /api/gy-user/A1" + response);
    EXPECT_EQ(lines[6], "logV :: request GET /api/gy-user; statusText:OK,bodystring:" + maskedList);

    const QString all = log.joined();
    for (const char *secret :
         {"tok-123", "pw-456", "ref-789", "typed-secret", "header.payload.signature"})
        EXPECT_FALSE(all.contains(QLatin1String(secret))) << secret;
}

TEST_F(ApiDataProviderTest, TestConnectAnswersTheRawReply)
{
    m_cloud.on("GET", "/Status/Version", FakeReply::raw(200, "v2.1", "text/plain"));
    RestfulDataProvider provider(ProviderTypes::remote);
    const RawHttpReply reply =
        awaitTask(provider.testConnect(m_cloud.baseUrl() + QStringLiteral("/Status/Version")));
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(reply.statusText, "OK");
    EXPECT_EQ(reply.bodyText, QByteArray("v2.1"));
    EXPECT_TRUE(provider.httpClient().baseUrl.isEmpty());
    EXPECT_EQ(m_cloud.lastRequest().header("ProviderType"), QByteArray("remote"));

    const RawHttpReply refused = awaitTask(RestfulDataProvider().testConnect(
        QStringLiteral("http://127.0.0.1:%1/Status/Version").arg(closedPort())));
    EXPECT_FALSE(refused.statusCode);
    EXPECT_EQ(refused.statusText, "Connection refused");
    EXPECT_FALSE(refused.bodyText);
}

TEST_F(ApiDataProviderTest, ARequestOutlivesTheProviderThatMadeIt)
{
    m_cloud.on("GET", "/api/gy-user/1", FakeReply::success(Json("kept")).heldUntilReleased());
    auto task = [] {
        const RestfulDataProvider provider;
        return provider.getOneAsync<Json>("gy-user", "1", identity);
    }();
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    ASSERT_TRUE(m_cloud.release());
    const auto answer = awaitTask(std::move(task));
    EXPECT_EQ(answer.data, json(R"({"data":"kept"})"));
}

// The access goes with a case's services while a request still waits: the
// request's time-out must not reach the reply its manager deleted.
TEST_F(ApiDataProviderTest, ARequestWhoseAccessIsGoneKeepsNoTimeOutArmed)
{
    ScopedFakeClock clock;
    m_cloud.on("GET", "/api/gy-user/1", FakeReply::success(Json("kept")).heldUntilReleased());
    auto access = std::make_shared<NetworkAccess>();
    HttpRequestSpec spec;
    spec.method = "GET";
    spec.url = QUrl(m_cloud.baseUrl() + QStringLiteral("/api/gy-user/1"));
    spec.timeoutMs = 500;
    auto task = access->send(spec);
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    const int armed = clock->pendingTimers();
    EXPECT_GE(armed, 1);

    access.reset();
    FakeClock::drainEvents();
    EXPECT_EQ(clock->pendingTimers(), armed - 1);
    clock->advance(1000);
    EXPECT_FALSE(task.isReady());
    m_cloud.release();
}

TEST_F(ApiDataProviderTest, ProvidersShareOneConnectionToTheirPeer)
{
    EXPECT_TRUE(
        awaitTask(RestfulDataProvider().getOneAsync<Json>("gy-user", "1", identity)).isSuccess());
    EXPECT_TRUE(
        awaitTask(
            RestfulDataProvider(ProviderTypes::cloud).getOneAsync<Json>("gy-user", "2", identity))
            .isSuccess());
    ASSERT_EQ(m_cloud.requests().size(), 2);
    EXPECT_EQ(m_cloud.requests()[0].peerPort, m_cloud.requests()[1].peerPort);
}

} // namespace
