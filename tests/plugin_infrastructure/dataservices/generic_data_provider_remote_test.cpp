#include "data_service_fixture.h"

#include "api_server/node_identity.h"
#include "common/logging/log_redaction.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

Json parseRemote(const char *text)
{
    return PosJson::parse(QByteArray(text));
}

Json payloadJson(int count)
{
    return Json(count);
}
Json payloadJson(const SyncTestRow &row)
{
    return row.toJson();
}
Json payloadJson(const Json &json)
{
    return json;
}
template<typename T> Json payloadJson(const QList<T> &list)
{
    Json array = Json::array();
    for (const T &item : list)
        array.push_back(payloadJson(item));
    return array;
}

// The answer as one JSON value, whatever its payload type.
template<typename P> QCoro::Task<Json> summarise(QCoro::Task<ApiResponse<P>> task)
{
    const ApiResponse<P> answer = co_await std::move(task);
    co_return Json{{"code", answer.code},
                   {"message", answer.message},
                   {"data", answer.data ? payloadJson(*answer.data) : Json(nullptr)}};
}

Json success(const Json &data)
{
    return Json{{"code", "1000"}, {"message", "success"}, {"data", data}};
}

const QString s_base = QStringLiteral("/api/test-sync-row/data-service");

// A terminal that works through a server node: calls without a provider
// type go to the node (a fake one over TLS, pinned by its fingerprint),
// "cloud" to the cloud and "gantro" to the back-end.
class GenericDataProviderRemoteTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        ASSERT_TRUE(m_realCloud.start());
        ASSERT_TRUE(m_gantro.start());
        const NodeIdentity identity = NodeIdentity::generate();
        ASSERT_TRUE(m_node.startTls(identity.certificate, identity.privateKey));
        InfrastructureOptions &o = options();
        o.providerType = ProviderTypes::remote;
        o.serverNodeAddress = m_node.baseUrl();
        o.remoteAccessSettings.nodePin = identity.fingerprint();
        o.remoteAccessSettings.nodeCredential = identity.credential;
        o.cloudServerAddress = m_realCloud.baseUrl();
        o.gantroServerAddress = m_gantro.baseUrl();
        o.deviceSettings.connectToServerNode = true;
    }

    static SyncTestRow bigRow()
    {
        return SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1,
                                 1700000000000123457LL);
    }

    FakeCloud &node() { return m_node; }
    FakeCloud m_node;
    FakeCloud m_realCloud;
    FakeCloud m_gantro;
};

TEST_F(GenericDataProviderRemoteTest, EveryOperationSendsItsRouteAndBodyAndAnswersTheReply)
{
    const SyncTestRow row = bigRow();
    const Json rowJson = row.toJson();
    const Json rows = Json::array({rowJson});
    MapRequest action;
    action.map = Json{{"code", "T1"}};
    ListFilter<SyncTestRow> filter;
    QueryCondition condition;
    condition.fieldName = QStringLiteral("amount");
    condition.operatorStr = QStringLiteral(">");
    condition.value = Json(5);
    filter.customConditions = QList<QueryCondition>{condition};
    filter.limit = 10;

    struct Case {
        const char *name;
        std::function<QCoro::Task<Json>(SyncTestRowDataService &)> call;
        QByteArray method;
        QString path;
        // Null: no body.
        Json body;
        // The data of the scripted success reply, which the answer carries.
        Json data;
    };
    const std::vector<Case> cases{
        {"addAsync", [row](auto &s) { return summarise(s.addAsync(row)); }, "POST", s_base,
         Json{{"entity", rowJson}, {"abortWhenExists", 0}}, 1},
        {"addAsync aborting", [row](auto &s) { return summarise(s.addAsync(row, true)); }, "POST",
         s_base, Json{{"entity", rowJson}, {"abortWhenExists", 1}}, 0},
        {"addListAsync",
         [row](auto &s) {
             return summarise(s.addListAsync({row, row}));
         },
         "POST", s_base + "/list",
         Json{{"entityList", Json::array({rowJson, rowJson})},
              {"whereSql", nullptr},
              {"whereArgs", nullptr}},
         2},
        {"updateAsync with parent",
         [row](auto &s) { return summarise(s.updateAsync(row, " A1 ", " P9 ")); }, "PUT",
         s_base + "/parents/P9/A1", rowJson, 1},
        {"updateAsync", [row](auto &s) { return summarise(s.updateAsync(row, "A1")); }, "PUT",
         s_base + "/A1", rowJson, 1},
        {"updateValuesAsync",
         [](auto &s) {
             return summarise(s.updateValuesAsync(Json{{"syncStatus", 3}}, "id = ?", {Json("A1")}));
         },
         "PUT", s_base + "/partial/values/field",
         parseRemote(R"({"whereSql":"id = ?","whereArgs":["A1"],"map":{"syncStatus":3}})"), 4},
        {"removeByIdAsync with parent",
         [](auto &s) { return summarise(s.removeByIdAsync("A1", "P9")); }, "DELETE",
         s_base + "/parents/P9/A1", nullptr, 1},
        {"removeByIdAsync", [](auto &s) { return summarise(s.removeByIdAsync("A1")); }, "DELETE",
         s_base + "/A1", nullptr, 1},
        {"removeByParentIdAsync", [](auto &s) { return summarise(s.removeByParentIdAsync("P9")); },
         "DELETE", s_base + "/parents/P9", nullptr, 3},
        {"clearAsync", [](auto &s) { return summarise(s.clearAsync("amount > ?", {Json(5)})); },
         "POST", s_base + "/clear", parseRemote(R"({"whereSql":"amount > ?","whereArgs":[5]})"), 6},
        {"clearAndAddListAsync",
         [row](auto &s) {
             return summarise(s.clearAndAddListAsync({row}, "parentId = ?", {Json("P9")}));
         },
         "POST", s_base + "/clear-and-list",
         Json{{"entityList", rows},
              {"whereSql", "parentId = ?"},
              {"whereArgs", Json::array({"P9"})}},
         1},
        {"getByIdAsync with parent", [](auto &s) { return summarise(s.getByIdAsync("A1", "P9")); },
         "GET", s_base + "/parents/P9/A1", nullptr, rowJson},
        {"getByIdAsync", [](auto &s) { return summarise(s.getByIdAsync(" A1 ")); }, "GET",
         s_base + "/A1", nullptr, rowJson},
        {"listByIdsAsync",
         [](auto &s) {
             return summarise(s.listByIdsAsync({"A1", "A2"}));
         },
         "POST", s_base + "/list/query-list", parseRemote(R"({"ids":["A1","A2"],"parentID":null})"),
         rows},
        {"listByParentIdAsync", [](auto &s) { return summarise(s.listByParentIdAsync("P9")); },
         "GET", s_base + "/parents/P9", nullptr, rows},
        {"listByParentIdsAsync",
         [](auto &s) {
             return summarise(s.listByParentIdsAsync({"P9", "P8"}));
         },
         "POST", s_base + "/parents-list/query-list",
         parseRemote(R"({"ids":["P9","P8"],"parentID":null})"), rows},
        {"queryListAsync",
         [](auto &s) {
             return summarise(s.queryListAsync({.columns = QStringList{"id"},
                                                .whereArgs = {Json(1), Json(nullptr)},
                                                .whereSql = "syncStatus = ? OR id = ?"}));
         },
         "POST", s_base + "/conditions/query-list",
         parseRemote(
             R"({"whereSql":"syncStatus = ? OR id = ?","columns":["id"],"whereArgs":[1,null]})"),
         rows},
        {"queryListAsync ordered",
         [](auto &s) {
             return summarise(s.queryListAsync({.whereArgs = {Json(1)},
                                                .whereSql = "syncStatus = ?",
                                                .orderBy = QStringLiteral("amount DESC")}));
         },
         "POST", s_base + "/conditions/query-list",
         parseRemote(R"({"whereSql":"syncStatus = ? ORDER BY amount DESC","columns":null,)"
                     R"("whereArgs":[1]})"),
         rows},
        {"queryListAsync ordered without a condition",
         [](auto &s) {
             return summarise(
                 s.queryListAsync({.orderBy = QStringLiteral("id"), .limit = 5, .offset = 10}));
         },
         "POST", s_base + "/conditions/query-list",
         parseRemote(
             R"({"whereSql":"1 = 1 ORDER BY id LIMIT 5 OFFSET 10","columns":null,"whereArgs":[]})"),
         rows},
        {"queryOneAsync",
         [](auto &s) { return summarise(s.queryOneAsync("id = ?", std::nullopt, {Json("A1")})); },
         "POST", s_base + "/condition/query-one",
         parseRemote(R"({"whereSql":"id = ?","columns":null,"whereArgs":["A1"]})"), rowJson},
        {"queryPageAsync",
         [](auto &s) {
             return summarise(s.queryPageAsync(
                 {.pageIndex = 2, .pageItems = 10, .orderBy = QStringLiteral("amount DESC")}));
         },
         "POST", s_base + "/condition/query-pager",
         parseRemote(
             R"({"pageIndex":2,"pageItems":10,"whereSql":null,"columns":null,"whereArgs":[],)"
             R"("orderBy":"amount DESC"})"),
         rows},
        {"filterListAsync", [filter](auto &s) { return summarise(s.filterListAsync(filter)); },
         "POST", s_base + "/filter/query-list", filter.toJson(), rows},
        {"rawQueryListAsync",
         [](auto &s) {
             return summarise(
                 s.rawQueryListAsync("SELECT * FROM test_sync_row WHERE id = ?", {Json("A1")}));
         },
         "POST", s_base + "/raw/query-list",
         parseRemote(R"({"sql":"SELECT * FROM test_sync_row WHERE id = ?","whereArgs":["A1"]})"),
         rows},
        {"rawQueryMapListAsync",
         [](auto &s) { return summarise(s.rawQueryMapListAsync("SELECT 1 AS n")); }, "POST",
         s_base + "/map/query-list", parseRemote(R"({"sql":"SELECT 1 AS n","whereArgs":[]})"),
         parseRemote(R"([{"n":1}])")},
        {"commonActionMapAsync",
         [action](auto &s) { return summarise(s.commonActionMapAsync("ticket", action)); }, "POST",
         s_base + "/common-actions/ticket", action.toJson(), parseRemote(R"({"code":"T1!"})")},
        {"commonActionMapListAsync",
         [action](auto &s) { return summarise(s.commonActionMapListAsync("tickets", action)); },
         "POST", s_base + "/common-action-lists/tickets", action.toJson(),
         parseRemote(R"([{"code":"T1!"},{"code":"T12"}])")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        node().clearRequests();
        node().on(c.method, c.path, FakeReply::success(c.data));
        const Json answer = awaitTask(c.call(*m_service));
        EXPECT_EQ(answer, success(c.data));
        ASSERT_EQ(node().requests().size(), 1);
        const RecordedRequest &request = node().lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        if (c.body.is_null())
            EXPECT_TRUE(request.body.isEmpty());
        else
            EXPECT_EQ(request.json(), c.body);
        EXPECT_EQ(request.header("SystemCode"), QByteArray("1016"));
        EXPECT_EQ(request.header(LogRedaction::nodeCredentialHeader.toLatin1()),
                  options().remoteAccessSettings.nodeCredential.toLatin1());
    }
    EXPECT_THAT(m_realCloud.requests(), IsEmpty());
    // Remote writes raise nothing on the calling terminal.
    EXPECT_THAT(pushedRows(), IsEmpty());
}

TEST_F(GenericDataProviderRemoteTest, SixtyFourBitNumbersTravelExactly)
{
    node().on("GET", s_base + "/A1", FakeReply::success(bigRow().toJson()));
    (void)awaitTask(m_service->addAsync(bigRow()));
    EXPECT_THAT(node().requests().at(0).body.toStdString(),
                HasSubstr("\"amount\":1700000000000123457"));

    const auto read = awaitTask(m_service->getByIdAsync("A1"));
    ASSERT_TRUE(read.hasSuccessData());
    EXPECT_EQ(read.data->amount, 1700000000000123457LL);
}

TEST_F(GenericDataProviderRemoteTest, TheProviderTypeOfTheCallChoosesTheAddress)
{
    struct Case {
        std::optional<ProviderTypes> type;
        FakeCloud *peer;
    };
    const std::vector<Case> cases{
        {std::nullopt, &m_node},
        {ProviderTypes::remote, &m_node},
        {ProviderTypes::config, &m_node},
        {ProviderTypes::cloud, &m_realCloud},
        {ProviderTypes::gantro, &m_gantro},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type ? providerTypeName(*c.type).toStdString() : "none");
        for (FakeCloud *peer : {&m_node, &m_realCloud, &m_gantro})
            peer->clearRequests();
        const auto answer =
            awaitTask(m_service->removeByParentIdAsync("P9", {.providerType = c.type}));
        EXPECT_TRUE(answer.isSuccess()) << answer.message.toStdString();
        EXPECT_EQ(c.peer->requests().size(), 1);
        EXPECT_EQ(m_node.requests().size() + m_realCloud.requests().size() +
                      m_gantro.requests().size(),
                  1u);
    }

    // Without a server node everything but gantro goes to the cloud.
    options().deviceSettings.connectToServerNode = false;
    m_realCloud.clearRequests();
    (void)awaitTask(m_service->removeByParentIdAsync("P9"));
    EXPECT_EQ(m_realCloud.requests().size(), 1);
}

TEST_F(GenericDataProviderRemoteTest, CallerHeadersPassOnUnlessTheyHoldOnlyHost)
{
    (void)awaitTask(m_service->removeByParentIdAsync(
        "P9", {.headers = RequestHeaders{{QStringLiteral("host"), QStringLiteral("elsewhere")}}}));
    EXPECT_EQ(node().lastRequest().header("SystemCode"), QByteArray("1016"));
    EXPECT_NE(node().lastRequest().header("host"), QByteArray("elsewhere"));

    (void)awaitTask(m_service->removeByParentIdAsync(
        "P9", {.headers = RequestHeaders{{QStringLiteral("host"), QStringLiteral("elsewhere")},
                                         {QStringLiteral("X-Trace"), QStringLiteral("7")}}}));
    EXPECT_EQ(node().lastRequest().header("X-Trace"), QByteArray("7"));
    EXPECT_FALSE(node().lastRequest().header("SystemCode"));
}

TEST_F(GenericDataProviderRemoteTest, TransportAndReplyFailuresBecomeAnswers)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *code;
        const char *message;
    };
    const std::vector<Case> cases{
        {"failure status with a message", FakeReply::failure(500, "boom"), "10001", "boom"},
        {"not found without body", FakeReply::emptyBody(404), "10001", "Not Found"},
        {"success status that is not JSON", FakeReply::raw(200, "<html>"), "1001", ""},
        {"an envelope of the peer's own failure",
         FakeReply::envelope(Json{{"code", "1001"}, {"message", "no such table"}}), "1001",
         "no such table"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        node().on("GET", s_base + "/parents/P9", c.reply);
        const auto answer = awaitTask(m_service->listByParentIdAsync("P9"));
        EXPECT_EQ(answer.code.toStdString(), c.code);
        EXPECT_THAT(answer.message.toStdString(), HasSubstr(c.message));
        EXPECT_FALSE(answer.data);
    }

    // A reply whose data the reader refuses.
    node().on("GET", s_base + "/A1", FakeReply::success(Json{{"amount", "many"}}));
    const auto unreadable = awaitTask(m_service->getByIdAsync("A1"));
    EXPECT_EQ(unreadable.code, ApiCodes::failure);
    EXPECT_THAT(unreadable.message.toStdString(), HasSubstr("amount"));

    // A success reply without data gives an answer without data.
    node().on("GET", s_base + "/A2", FakeReply::success());
    const auto nothing = awaitTask(m_service->getByIdAsync("A2"));
    EXPECT_TRUE(nothing.isSuccess());
    EXPECT_FALSE(nothing.data);
}

struct RemoteTicket : ToJsonSerializable {
    QString code;
    Json toJson() const override { return Json{{"code", code}}; }
    static RemoteTicket fromJson(const Json &json)
    {
        RemoteTicket ticket;
        ticket.code = json.at("code").get<QString>();
        return ticket;
    }
};

TEST_F(GenericDataProviderRemoteTest, TypedActionsAndRawListsReadTheReplyWithTheirReader)
{
    RemoteTicket ticket;
    ticket.code = QStringLiteral("T1");
    node().on("POST", s_base + "/common-actions/ticket", FakeReply::success(Json{{"code", "T1!"}}));
    const auto one = awaitTask(
        m_service->commonActionAsync<RemoteTicket>("ticket", ticket, &RemoteTicket::fromJson));
    ASSERT_TRUE(one.hasSuccessData());
    EXPECT_EQ(one.data->code, QStringLiteral("T1!"));
    EXPECT_EQ(node().lastRequest().json(),
              parseRemote(R"({"whereSql":null,"whereArgs":null,"map":{"code":"T1"}})"));

    node().on("POST", s_base + "/common-action-lists/tickets",
              FakeReply::success(parseRemote(R"([{"code":"a"},{"code":"b"}])")));
    const auto list = awaitTask(
        m_service->commonActionListAsync<RemoteTicket>("tickets", ticket, &RemoteTicket::fromJson));
    ASSERT_TRUE(list.hasSuccessData());
    EXPECT_EQ(list.data->at(1).code, QStringLiteral("b"));

    node().on("POST", s_base + "/common-actions/refused", FakeReply::failure(500, "refused"));
    const auto refused = awaitTask(
        m_service->commonActionAsync<RemoteTicket>("refused", ticket, &RemoteTicket::fromJson));
    EXPECT_EQ(refused.code, ApiCodes::failure);
    EXPECT_EQ(refused.message, QStringLiteral("refused"));

    // The reader's failure reaches the caller.
    node().on("POST", s_base + "/common-actions/odd", FakeReply::success(Json{{"other", 1}}));
    EXPECT_ANY_THROW((void)awaitTask(
        m_service->commonActionAsync<RemoteTicket>("odd", ticket, &RemoteTicket::fromJson)));

    node().on("POST", s_base + "/map/query-list", FakeReply::success(parseRemote(R"([{"n":4}])")));
    const auto counted = awaitTask(m_service->rawQueryDataListAsync<qint64>(
        "SELECT count(*) AS n FROM test_sync_row", {},
        [](const Json &row) { return row.at("n").get<qint64>(); }));
    EXPECT_EQ(counted.data, QList<qint64>{4});
}

} // namespace
