#include "../dataservices/data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "api_server/server_node.h"
#include "support/event_loop_wait.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"
#include "utils/log_redaction.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const QString s_credential = LoopbackNode::credential();
using Answer = LoopbackNode::Answer;

// Answers its one route and counts the calls; a name in the reply shows
// which handler of several answered.
class RecordingHandler : public BaseApiHandler {
public:
    RecordingHandler(QString name, bool passOn = false)
        : m_name(std::move(name))
        , m_passOn(passOn)
    {
    }
    void addRoute(HttpRouter &router) override
    {
        router.addRoute("GET", QStringLiteral("/probe/<value>"),
                        [this](const ServerRequest &request,
                               QStringList parameters) -> QCoro::Task<ServerReply> {
                            ++calls;
                            if (m_passOn)
                                co_return notFound(request);
                            co_return buildApiResponse(ApiResponse<Json>::success(
                                Json{{"handler", m_name}, {"value", parameters.value(0)}}));
                        });
        router.addRoute("GET", QStringLiteral("/fails"),
                        [](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                            throw PosError(QStringLiteral("handler broke"));
                            co_return ServerReply{};
                        });
    }
    int calls = 0;

private:
    QString m_name;
    bool m_passOn;
};

// A node on a free loopback port over the test's own database, and a client
// that speaks to it through the same options.
class ServerNodeTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        DataServiceFixture::SetUp();
        options().merchantID = QStringLiteral("M1");
        options().deptCode = QStringLiteral("D1");
    }

    void start(std::vector<std::shared_ptr<BaseApiHandler>> handlers)
    {
        m_node.start(std::move(handlers));
    }

    static RequestHeaders shopHeaders() { return LoopbackNode::shopHeaders(); }

    Answer send(const QByteArray &method, const QString &path, const RequestHeaders &headers = {},
                const QByteArray &body = {})
    {
        return m_node.send(method, path, headers, body);
    }

    void useNodeAsRemote() { m_node.useAsRemote(options()); }

    LoopbackNode m_node;
};

TEST_F(ServerNodeTest, StatusRoutesAnswerWithoutCredentialAndUnknownPathsGet404)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});

    const Answer version = send("GET", QStringLiteral("/Status/Version"));
    EXPECT_EQ(version.status, 200);
    EXPECT_THAT(version.body.toStdString(), StartsWith("App server time:"));

    for (int expected = 1; expected <= 3; ++expected) {
        const Answer info = send("GET", QStringLiteral("/info.json"));
        ASSERT_EQ(info.status, 200);
        EXPECT_EQ(info.json()["requestCount"], expected);
        EXPECT_THAT(info.json()["uptime"].get<std::string>(),
                    testing::MatchesRegex("[0-9]+:[0-9][0-9]:[0-9][0-9]\\.[0-9]{6}"));
    }

    const Answer nothing = send("GET", QStringLiteral("/nothing"), shopHeaders());
    EXPECT_EQ(nothing.status, 404);
    EXPECT_EQ(nothing.body, "Route not found");

    const Answer apiNothing = send("GET", QStringLiteral("/api/nothing/here"), shopHeaders());
    EXPECT_EQ(apiNothing.status, 404);
    EXPECT_EQ(apiNothing.json()["code"], "1001");
    EXPECT_EQ(apiNothing.json()["message"], "NOT FOUND,Url:GET nothing/here");

    const Answer head = send("HEAD", QStringLiteral("/info.json"));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
}

TEST_F(ServerNodeTest, ApiRequestsWithoutTheShopCredentialGet401AndRunNothing)
{
    const auto handler = std::make_shared<RecordingHandler>(QStringLiteral("one"));
    start({handler});
    const RequestHeaders merchant = {{QStringLiteral("MerchantId"), QStringLiteral("M1")},
                                     {QStringLiteral("BranchId"), QStringLiteral("D1")}};
    RequestHeaders wrong = merchant;
    wrong.append(
        {LogRedaction::nodeCredentialHeader, s_credential.left(s_credential.size() - 1) + 'x'});
    RequestHeaders shorter = merchant;
    shorter.append({LogRedaction::nodeCredentialHeader, s_credential.left(4)});

    for (const RequestHeaders &headers : {merchant, wrong, shorter}) {
        const Answer answer = send("GET", QStringLiteral("/api/probe/1"), headers);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.json()["code"], "1001");
        EXPECT_THAT(answer.json()["message"].get<std::string>(), HasSubstr("credential"));
    }
    EXPECT_EQ(handler->calls, 0);

    const Answer accepted = send("GET", QStringLiteral("/api/probe/1"), shopHeaders());
    EXPECT_EQ(accepted.status, 200);
    EXPECT_EQ(handler->calls, 1);
}

TEST_F(ServerNodeTest, MerchantAndBranchMustMatchTheNode)
{
    const auto handler = std::make_shared<RecordingHandler>(QStringLiteral("one"));
    start({handler});
    const QString credential = LogRedaction::nodeCredentialHeader;
    const QString merchantMessage =
        QStringLiteral("The merchant ID is inconsistent with the server.");
    const QString branchMessage = QStringLiteral("The branch ID is inconsistent with the server.");
    const struct {
        RequestHeaders headers;
        QString message;
    } cases[] = {
        {{{credential, s_credential}, {QStringLiteral("BranchId"), QStringLiteral("D1")}},
         merchantMessage},
        {{{credential, s_credential},
          {QStringLiteral("MerchantId"), QStringLiteral("M2")},
          {QStringLiteral("BranchId"), QStringLiteral("D1")}},
         merchantMessage},
        {{{credential, s_credential},
          {QStringLiteral("MerchantId"), QStringLiteral("M2")},
          {QStringLiteral("BranchId"), QStringLiteral("D2")}},
         merchantMessage},
        {{{credential, s_credential}, {QStringLiteral("MerchantId"), QStringLiteral("M1")}},
         branchMessage},
        {{{credential, s_credential},
          {QStringLiteral("MerchantId"), QStringLiteral("M1")},
          {QStringLiteral("BranchId"), QStringLiteral("D2")}},
         branchMessage},
    };
    for (const auto &testCase : cases) {
        const Answer answer = send("GET", QStringLiteral("/api/probe/1"), testCase.headers);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.json()["code"], "1001");
        EXPECT_EQ(answer.json()["message"], testCase.message.toStdString());
    }
    EXPECT_EQ(handler->calls, 0);
}

TEST_F(ServerNodeTest, HandlersAnswerInListOrderAndANotFoundReplyPassesOn)
{
    const auto passing = std::make_shared<RecordingHandler>(QStringLiteral("passing"), true);
    const auto first = std::make_shared<RecordingHandler>(QStringLiteral("first"));
    const auto second = std::make_shared<RecordingHandler>(QStringLiteral("second"));
    start({passing, first, second});

    const Answer answer = send("GET", QStringLiteral("/api/probe/seven"), shopHeaders());
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["data"], (Json{{"handler", "first"}, {"value", "seven"}}));
    EXPECT_EQ(passing->calls, 1);
    EXPECT_EQ(second->calls, 0);
}

TEST_F(ServerNodeTest, AThrowingHandlerGives500AndTheNodeServesOn)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    LogCapture log;

    const Answer failed = send("GET", QStringLiteral("/api/fails"), shopHeaders());
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Internal Server Error");
    EXPECT_THAT(log.text(), HasSubstr("handler broke"));
    EXPECT_THAT(log.text(), testing::Not(HasSubstr(s_credential.toStdString())));

    const Answer next = send("GET", QStringLiteral("/api/probe/2"), shopHeaders());
    EXPECT_EQ(next.status, 200) << next.body.toStdString();
}

TEST_F(ServerNodeTest, APortInUseLogsAnErrorAndStartsNothing)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, 0));
    LogCapture log;
    ServerNode node(ServerNodeSettings{taken.serverPort(), s_credential});
    node.registerHandlers({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    EXPECT_FALSE(node.isListening());
    EXPECT_THAT(log.joined().toStdString(), HasSubstr("Server node not started"));

    ServerNode empty(ServerNodeSettings{0, s_credential});
    empty.registerHandlers({});
    EXPECT_FALSE(empty.isListening());
}

TEST_F(ServerNodeTest, ARemoteClientRunsTheGenericOperationsOnTheNodeDatabase)
{
    start({std::make_shared<DataServiceApiHandler>()});
    useNodeAsRemote();
    const SyncTestRow a1 = SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5);
    const SyncTestRow a2 = SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 0, 6);

    EXPECT_EQ(awaitTask(m_service->addAsync(a1)).data, 1);
    EXPECT_EQ(awaitTask(m_service->addListAsync({a2})).data, 1);
    EXPECT_EQ(storedRows().size(), 2u);

    const auto got = awaitTask(m_service->getByIdAsync(QStringLiteral("A1")));
    ASSERT_TRUE(got.hasSuccessData()) << got.message.toStdString();
    EXPECT_EQ(got.data->toJson(), a1.toJson());
    const auto missing = awaitTask(m_service->getByIdAsync(QStringLiteral("none")));
    EXPECT_TRUE(missing.isSuccess());
    EXPECT_FALSE(missing.data.has_value());

    const auto children = awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9")));
    ASSERT_TRUE(children.hasSuccessData());
    EXPECT_EQ(children.data->size(), 2);
    const auto byIds = awaitTask(m_service->listByIdsAsync({QStringLiteral("A2")}));
    ASSERT_TRUE(byIds.hasSuccessData());
    EXPECT_EQ(byIds.data->size(), 1);

    SyncTestRow changed = a1;
    changed.amount = 77;
    // The local update by key alone matches rows without a parent.
    EXPECT_TRUE(awaitTask(m_service->updateAsync(changed, QStringLiteral("A1"))).isSuccess());
    EXPECT_EQ(
        awaitTask(m_service->updateAsync(changed, QStringLiteral("A1"), QStringLiteral("P9"))).data,
        1);
    EXPECT_EQ(storedRows()[0]["amount"], 77);

    const auto action =
        awaitTask(m_service->commonActionMapAsync(QStringLiteral("no-such-action"), MapRequest{}));
    EXPECT_EQ(action.code, "1001");

    EXPECT_EQ(
        awaitTask(m_service->removeByIdAsync(QStringLiteral("A1"), QStringLiteral("P9"))).data, 1);
    EXPECT_EQ(awaitTask(m_service->removeByParentIdAsync(QStringLiteral("P9"))).data, 1);
    EXPECT_EQ(storedRows().size(), 0u);
}

TEST_F(ServerNodeTest, DataServiceRoutesAnswerUnknownServicesAndMissingBodies)
{
    start({std::make_shared<DataServiceApiHandler>()});

    const Answer unknown =
        send("GET", QStringLiteral("/api/no-such/data-service/A1"), shopHeaders());
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, "not found data service:no-such");

    for (const QByteArray &body :
         {QByteArray(), QByteArray("null"), QByteArray("[]"), QByteArray("not json")}) {
        const Answer answer =
            send("POST", QStringLiteral("/api/test-sync-row/data-service"), shopHeaders(), body);
        EXPECT_EQ(answer.status, 500) << body.toStdString();
    }
    EXPECT_EQ(storedRows().size(), 0u);

    const Answer otherMethod =
        send("PATCH", QStringLiteral("/api/test-sync-row/data-service/A1"), shopHeaders());
    EXPECT_EQ(otherMethod.status, 404);
    EXPECT_EQ(otherMethod.json()["message"], "NOT FOUND,Url:PATCH test-sync-row/data-service/A1");
}

} // namespace

namespace {

TEST_F(ServerNodeTest, OnlyATerminalSetUpAsTheNodeStartsItAndOnlyOnce)
{
    InfrastructureStartup::resetServerNodeForTests();
    options().deviceSettings.asServerNode = false;
    InfrastructureStartup::registerServerNodeApi(s_credential, 0);
    EXPECT_FALSE(InfrastructureStartup::serverNodeApiRegistered());

    options().deviceSettings.asServerNode = true;
    LogCapture log;
    InfrastructureStartup::registerServerNodeApi(s_credential, 0);
    EXPECT_TRUE(InfrastructureStartup::serverNodeApiRegistered());
    InfrastructureStartup::registerServerNodeApi(s_credential, 0);
    EXPECT_EQ(log.joined().count(QStringLiteral("Server node serving")), 1);
    InfrastructureStartup::resetServerNodeForTests();
}

} // namespace
