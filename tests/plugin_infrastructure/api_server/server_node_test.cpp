/*
 * Runs a real node on a loopback port and checks what comes back over the wire: routing, the
 * credential and shop checks, time limits on foreign SQL, compression, reply order, TLS pinning,
 * relaying to the cloud and CORS. A test first starts the node with its handlers, then sends
 * requests directly through the LoopbackNode or, after useNodeAsRemote(), through the client
 * service. Node and fixture share one database, so storedRows() shows directly what a request
 * changed. Refusals come in two forms the tests keep apart: a missing or wrong credential gives
 * HTTP 401, while a wrong merchant or branch gives HTTP 200 with code 1001 in the body.
 */
#include "../dataservices/data_service_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "api_server/server_node.h"
#include "common/logging/log_redaction.h"
#include "common/secret_store.h"
#include "provider/sqlite_connection.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/loopback_node.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>

#include <gmock/gmock.h>

#include <atomic>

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
        // Routes are registered without the "/api" that requests carry: "/api/probe/1" arrives
        // here with "1" as its first parameter. The lambda keeps a bare this, so the handler has
        // to outlive the routes; the tests hand it over as a shared_ptr.
        router.addRoute("GET", QStringLiteral("/probe/<value>"),
                        [this](const ServerRequest &request,
                               QStringList parameters) -> QCoro::Task<ServerReply> {
                            // Counted before the pass-on branch, so a handler that answers "not
                            // found" still shows that it was asked.
                            ++calls;
                            if (m_passOn)
                                co_return notFound(request);
                            co_return buildApiResponse(ApiResponse<Json>::success(
                                Json{{"handler", m_name}, {"value", parameters.value(0)}}));
                        });
        router.addRoute("GET", QStringLiteral("/fails"),
                        [](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                            // The co_return after the throw is never reached, but it makes the
                            // lambda a coroutine. The exception is therefore kept in the task and
                            // comes out where the task is awaited, not at the call of the lambda.
                            throw PosError(QStringLiteral("handler broke"));
                            co_return ServerReply{};
                        });
    }
    int calls = 0;

private:
    QString m_name;
    // When set, the probe route answers with notFound(), which lets the next handler in the list
    // have the request.
    bool m_passOn;
};

// A node on a free loopback port over the test's own database, and a client
// that speaks to it through the same options.
class ServerNodeTest : public DataServiceFixture {
protected:
    // The base class sets up first, then the options name merchant M1 and branch D1. The shop
    // check compares request headers with these values, so requests naming M2 or D2 are refused.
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

    // GoogleTest builds a new fixture object for each test, so every test gets its own node, which
    // serves nothing until start() is called.
    LoopbackNode m_node;
};

TEST_F(ServerNodeTest, StatusRoutesAnswerWithoutCredentialAndUnknownPathsGet404)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});

    const Answer version = send("GET", QStringLiteral("/Status/Version"));
    EXPECT_EQ(version.status, 200);
    EXPECT_THAT(version.body.toStdString(), StartsWith("App server time:"));

    // Each reply counts its own request, so the values are 1, 2 and 3. The Status/Version request
    // sent before does not show in the count, or the first value would be 2.
    for (int expected = 1; expected <= 3; ++expected) {
        const Answer info = send("GET", QStringLiteral("/info.json"));
        ASSERT_EQ(info.status, 200);
        EXPECT_EQ(info.json()["requestCount"], expected);
        // Hours may have any number of digits, minutes and seconds have two and the fraction six,
        // as in 0:00:01.250000.
        EXPECT_THAT(info.json()["uptime"].get<std::string>(),
                    testing::MatchesRegex("[0-9]+:[0-9][0-9]:[0-9][0-9]\\.[0-9]{6}"));
    }

    // Unknown paths are asked for with valid shop headers, because without them the shop check
    // would answer before the routing does. Outside "/api" the 404 is plain text; below it is
    // JSON, and its message names the method and the path without "/api/".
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
    // The wrong credential keeps the full length and changes only the end, while the shorter one
    // is a true beginning of the right one. Together they catch a comparison that stops early or
    // looks only at the characters it was given.
    RequestHeaders wrong = merchant;
    wrong.append(
        {LogRedaction::nodeCredentialHeader, s_credential.left(s_credential.size() - 1) + 'x'});
    RequestHeaders shorter = merchant;
    shorter.append({LogRedaction::nodeCredentialHeader, s_credential.left(4)});

    // Merchant and branch are right in all three header sets, so the credential alone decides the
    // 401.
    for (const RequestHeaders &headers : {merchant, wrong, shorter}) {
        const Answer answer = send("GET", QStringLiteral("/api/probe/1"), headers);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.json()["code"], "1001");
        EXPECT_THAT(answer.json()["message"].get<std::string>(), HasSubstr("credential"));
    }
    EXPECT_EQ(handler->calls, 0);

    // The same path with full headers reaches the handler, which shows that the zero calls above
    // came from the refusal and not from a missing route.
    const Answer accepted = send("GET", QStringLiteral("/api/probe/1"), shopHeaders());
    EXPECT_EQ(accepted.status, 200);
    EXPECT_EQ(handler->calls, 1);
}

TEST_F(ServerNodeTest, AClearWithoutTheCredentialLeavesEveryRow)
{
    start({std::make_shared<DataServiceApiHandler>()});
    // The rows are added before useNodeAsRemote() has been called, so putting them in does not
    // depend on the node accepting anything.
    EXPECT_EQ(awaitTask(m_service->addListAsync(
                            {SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1),
                             SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 1)}))
                  .data,
              2);
    const RequestHeaders merchant = {{QStringLiteral("MerchantId"), QStringLiteral("M1")},
                                     {QStringLiteral("BranchId"), QStringLiteral("D1")}};
    // Merchant and branch are correct and the body is a valid empty object, so only the missing
    // credential keeps this request from emptying the table.
    const Answer answer =
        send("POST", QStringLiteral("/api/test-sync-row/data-service/clear"), merchant, "{}");
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.json()["code"], "1001");
    EXPECT_EQ(storedRows().size(), 2u);
}

TEST_F(ServerNodeTest, MerchantAndBranchMustMatchTheNode)
{
    const auto handler = std::make_shared<RecordingHandler>(QStringLiteral("one"));
    start({handler});
    const QString credential = LogRedaction::nodeCredentialHeader;
    const QString merchantMessage =
        QStringLiteral("The merchant ID is inconsistent with the server.");
    const QString branchMessage = QStringLiteral("The branch ID is inconsistent with the server.");
    // The merchant is checked before the branch: the third case has both wrong and gets the
    // merchant message. A missing header is treated like a wrong one, as the first and fourth
    // cases show.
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
        // The credential was right, so this refusal is an ordinary answer with status 200; only
        // the code and message in the body tell it from a success.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.json()["code"], "1001");
        EXPECT_EQ(answer.json()["message"], testCase.message.toStdString());
    }
    EXPECT_EQ(handler->calls, 0);
}

// Rows whose keys spell the old exempt suffixes, so that a route reached
// past the check would change one of them.
TEST_F(ServerNodeTest, NoPathOrQuerySpellingSkipsTheShopCheck)
{
    start({std::make_shared<DataServiceApiHandler>()});
    ASSERT_EQ(
        awaitTask(m_service->addListAsync(
                      {SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1),
                       SyncTestRow::make(QStringLiteral("Version"), QStringLiteral("Status"), 1),
                       SyncTestRow::make(QStringLiteral("user-verify"), QStringLiteral("auth"), 1),
                       SyncTestRow::make(QStringLiteral("A3"), QStringLiteral("pub"), 1)}))
            .data,
        4);
    // This snapshot is compared after each request, so a spelling that gets past the check fails
    // at its own case, which the trace names.
    const Json before = storedRows();
    // X1 is not among the stored rows, so a POST that got through would show up as a fifth row.
    const QByteArray row = PosJson::dumpUtf8(
        SyncTestRow::make(QStringLiteral("X1"), QStringLiteral("P9"), 1).toJson());
    const QByteArray entity = "{\"entity\":" + row + "}";
    const QByteArray list = "{\"entityList\":[" + row + "]}";
    // The targets try a public path in the query string, percent-encoded letters and separators,
    // doubled slashes, other letter case, ".." segments, and keys that look like public paths.
    // With "parents/Status/Version", for example, the parent is "Status" and the row's key is
    // "Version", and such a row exists.
    const struct {
        const char *method;
        const char *target;
        QByteArray body;
    } cases[] = {
        {"POST", "/api/test-sync-row/data-service/clear?x=pub/", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear?pub/", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear?x=Status/Version", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear?auth/user-verify", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear?next=/info.json", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear?x=pub%2F", "{}"},
        {"POST", "/api/test-sync-row/data-service/%63lear?x=pub/", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear%3Fx=pub/", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear;pub/", "{}"},
        {"POST", "/api/test-sync-row/data-service/clear/Status/Version", "{}"},
        {"POST", "/api//test-sync-row/data-service/clear?x=pub/", "{}"},
        {"POST", "//api/test-sync-row/data-service/clear?x=pub/", "{}"},
        {"POST", "/API/test-sync-row/data-service/clear?x=pub/", "{}"},
        {"POST", "/Status/Version/../api/test-sync-row/data-service/clear", "{}"},
        {"POST", "/info.json/../api/test-sync-row/data-service/clear", "{}"},
        {"POST", "/api/pub/../test-sync-row/data-service/clear", "{}"},
        {"POST", "/api/test-sync-row/data-service?x=pub/", entity},
        {"POST", "/api/test-sync-row/data-service/list?auth/user-verify", list},
        {"DELETE", "/api/test-sync-row/data-service/parents/P9?x=pub/", {}},
        {"DELETE", "/api/test-sync-row/data-service/parents/pub/A3", {}},
        {"DELETE", "/api/test-sync-row/data-service/parents/auth/user-verify", {}},
        {"DELETE", "/api/test-sync-row/data-service/parents/Status/Version", {}},
        {"DELETE", "/api/test-sync-row/data-service/parents/Status%2FVersion", {}},
        {"PUT", "/api/test-sync-row/data-service/parents/Status/Version", row},
    };
    // The credential in these headers is valid and only the merchant is foreign. The expected
    // refusal is therefore the merchant message with status 200, not a 401.
    const RequestHeaders otherShop = LoopbackNode::shopHeaders(QStringLiteral("OTHER"));
    for (const auto &testCase : cases) {
        SCOPED_TRACE(std::string(testCase.method) + " " + testCase.target);
        const Answer answer =
            m_node.sendRaw(testCase.method, testCase.target, otherShop, testCase.body);
        ASSERT_EQ(answer.error, QNetworkReply::NoError) << answer.errorText.toStdString();
        EXPECT_EQ(answer.status, 200);
        // value() with a default gives an empty string when a JSON object lacks the key, so an
        // unexpected reply fails the comparison and its body is printed.
        EXPECT_EQ(answer.json().value("code", ""), "1001") << answer.body.toStdString();
        EXPECT_EQ(answer.json().value("message", ""),
                  "The merchant ID is inconsistent with the server.");
        EXPECT_EQ(storedRows(), before);
    }
}

TEST_F(ServerNodeTest, OnlyTheExactPublicRoutesAreServedWithoutTheShop)
{
    start({std::make_shared<DataServiceApiHandler>()});
    // What counts is the decoded path, compared exactly: "/Status%2FVersion" is served and a query
    // string changes nothing, whereas other letter case, a slash at the end, a doubled slash or a
    // prefix makes it a different path that needs the shop headers.
    const struct {
        const char *method;
        const char *target;
        bool served;
    } cases[] = {
        {"GET", "/Status/Version", true},
        {"HEAD", "/Status/Version", true},
        {"GET", "/Status/Version?x=1", true},
        {"GET", "/Status%2FVersion", true},
        {"GET", "/info.json", true},
        {"GET", "/info.json?pub/", true},
        {"GET", "/status/version", false},
        {"GET", "/Status/Version/", false},
        {"GET", "//Status/Version", false},
        {"GET", "/api/Status/Version", false},
        {"GET", "/x/info.json", false},
        {"GET", "/api/pub/dept-users/D1", false},
        {"POST", "/api/auth/user-verify", false},
    };
    // Each target is tried with no headers and with a valid credential of another merchant. A
    // public route must answer both alike.
    for (const RequestHeaders &headers :
         {RequestHeaders{}, LoopbackNode::shopHeaders(QStringLiteral("OTHER"))}) {
        for (const auto &testCase : cases) {
            SCOPED_TRACE(std::string(testCase.method) + " " + testCase.target);
            const Answer answer = m_node.sendRaw(testCase.method, testCase.target, headers);
            ASSERT_EQ(answer.error, QNetworkReply::NoError) << answer.errorText.toStdString();
            if (testCase.served) {
                EXPECT_EQ(answer.status, 200);
                // A shop refusal also has status 200, so the status alone would not prove that the
                // route was served.
                EXPECT_FALSE(answer.body.contains("inconsistent")) << answer.body.toStdString();
                continue;
            }
            // Without the credential a path under "/api" is refused first.
            const bool underApi = QByteArray(testCase.target).startsWith("/api/");
            if (underApi && headers.isEmpty()) {
                EXPECT_EQ(answer.status, 401);
                continue;
            }
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.json().value("message", ""),
                      "The merchant ID is inconsistent with the server.");
        }
    }
}

// One terminal's runaway statement and another terminal's calls, all under
// way at once: only the order of the answers is checked, the budget runs on
// the test's clock.
TEST_F(ServerNodeTest, ARunawayQueryOfOneTerminalHoldsUpNoOtherTerminalAndIsRefused)
{
    // The fake clock is in place before the node starts and before the statement is sent, so the
    // time budget is measured on it and cannot run out until the test moves it.
    ScopedFakeClock clock;
    start({std::make_shared<DataServiceApiHandler>()});
    // The recursion has no end condition, so count(*) never gives a result and only the time
    // budget can end the statement.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
    // Atomic because the statement may be prepared on another thread than the one that waits for
    // the flag.
    std::atomic<bool> running = false;
    SqliteConnection::setPrepareObserverForTests([&running, endless](const QString &sql) {
        if (sql == endless)
            running = true;
    });
    // sendLater() hands back the reply without waiting for it. A plain send() would block here, as
    // the answer comes only after the clock is advanced further down.
    QNetworkReply *slow =
        m_node.sendLater("POST", QStringLiteral("/api/test-sync-row/data-service/map/query-list"),
                         shopHeaders(), PosJson::dumpUtf8(Json{{"sql", endless}}));
    // The other terminal's calls go out only once the endless statement has reached SQLite; sent
    // earlier, they could be finished before it begins and would prove nothing.
    ASSERT_TRUE(spinUntil([&running] { return running.load(); }));

    const Json entity{
        {"entity", SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5).toJson()}};
    const Answer written = send("POST", QStringLiteral("/api/test-sync-row/data-service"),
                                shopHeaders(), PosJson::dumpUtf8(entity));
    EXPECT_EQ(written.json()["code"], "1000") << written.body.toStdString();
    EXPECT_EQ(written.json()["data"], 1);
    const Answer read =
        send("GET", QStringLiteral("/api/test-sync-row/data-service/A1"), shopHeaders());
    EXPECT_EQ(read.json()["data"]["amount"], 5) << read.body.toStdString();
    // The write and the read have been answered while the slow request is still open, so neither
    // waited for it.
    EXPECT_FALSE(slow->isFinished());

    // The budget is 1500 ms, as the refusal text in the next test says, so this jumps 1501 ms at
    // once without any real waiting.
    clock->advance(SqlGuardPolicy::s_defaultTimeBudgetMsecs + 1);
    const Answer refused = LoopbackNode::answerOf(slow);
    // The observer holds a reference to the local flag, so it has to be removed before the flag
    // goes out of scope.
    SqliteConnection::setPrepareObserverForTests(nullptr);
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.json()["code"], "1001");
    EXPECT_THAT(refused.json()["message"].get<std::string>(),
                HasSubstr("SQL refused: it runs longer than a statement of another terminal may"));
    // The one row is A1 from the other terminal: refusing the statement did not undo a write made
    // beside it.
    EXPECT_EQ(storedRows().size(), 1u);
}

// A condition of another terminal that never ends, on a read route and on a
// write route: the read runs beside the writer, the write holds it up only
// until its time budget runs out.
struct EndlessConditionCase {
    const char *route;
    // True where a write sent meanwhile gets its answer only after the endless request has been
    // refused.
    bool writesWaitForIt;
};

TEST_F(ServerNodeTest, AnEndlessConditionOfOneTerminalIsRefusedAtItsTimeBudget)
{
    // The inner select yields 1, 2, 3 and so on without end, so a statement using this condition
    // does not finish by itself.
    const QString condition =
        QStringLiteral("amount IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                       "SELECT x FROM c)");
    const EndlessConditionCase cases[] = {
        {"/api/test-sync-row/data-service/conditions/query-list", false},
        {"/api/test-sync-row/data-service/clear", true},
    };
    start({std::make_shared<DataServiceApiHandler>()});
    for (const EndlessConditionCase &c : cases) {
        SCOPED_TRACE(c.route);
        // A new clock for each case, so the time added for the first route does not count towards
        // the second.
        ScopedFakeClock clock;
        // Each case starts with A0 alone. Without the clearing, A1 from the first case would still
        // be there when the second case adds it again.
        awaitTask(dbDataProvider().clear(QStringLiteral("test_sync_row")));
        // The sub-select runs only once a row is read.
        awaitTask(dbDataProvider().add<SyncTestRow>(
            SyncTestRow::make(QStringLiteral("A0"), QStringLiteral("P9"), 0, 3)));
        std::atomic<bool> running = false;
        SqliteConnection::setPrepareObserverForTests([&running, condition](const QString &sql) {
            // The node's own statement with it, not the guard's check of it.
            if (sql.contains(condition) && !sql.startsWith(QLatin1String("SELECT 1 ")))
                running = true;
        });
        QNetworkReply *slow = m_node.sendLater("POST", QString::fromLatin1(c.route), shopHeaders(),
                                               PosJson::dumpUtf8(Json{{"whereSql", condition}}));
        // The write below must meet a condition that is already at work, so the test waits for the
        // node's statement before sending it.
        ASSERT_TRUE(spinUntil([&running] { return running.load(); }));

        const Json entity{
            {"entity",
             SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5).toJson()}};
        // Sent without waiting in both cases, because for the clear route no answer can come
        // before the clock moves.
        QNetworkReply *write =
            m_node.sendLater("POST", QStringLiteral("/api/test-sync-row/data-service"),
                             shopHeaders(), PosJson::dumpUtf8(entity));
        // The read route leaves the writer free, so the write is awaited here, before the budget
        // ends. For the clear route waiting here would not end, since the advance that frees the
        // writer comes only afterwards.
        if (!c.writesWaitForIt) {
            const Answer written = LoopbackNode::answerOf(write);
            EXPECT_EQ(written.json()["code"], "1000") << written.body.toStdString();
            EXPECT_FALSE(slow->isFinished());
        }

        clock->advance(SqlGuardPolicy::s_defaultTimeBudgetMsecs + 1);
        const Answer refused = LoopbackNode::answerOf(slow);
        SqliteConnection::setPrepareObserverForTests(nullptr);
        EXPECT_EQ(refused.status, 200);
        EXPECT_EQ(refused.json()["code"], "1001");
        EXPECT_THAT(refused.json()["message"].get<std::string>(),
                    HasSubstr("SQL refused: it runs longer than a statement of another terminal "
                              "may (1500 ms)"));
        // The refused clear has let go of the writer, and the write that was queued behind it now
        // succeeds although it was sent before the refusal.
        if (c.writesWaitForIt) {
            const Answer written = LoopbackNode::answerOf(write);
            EXPECT_EQ(written.json()["code"], "1000") << written.body.toStdString();
        }
        // Nothing was deleted, and the other terminal's row is there.
        EXPECT_EQ(storedRows().size(), 2u);
    }
}

TEST_F(ServerNodeTest, HandlersAnswerInListOrderAndANotFoundReplyPassesOn)
{
    const auto passing = std::make_shared<RecordingHandler>(QStringLiteral("passing"), true);
    const auto first = std::make_shared<RecordingHandler>(QStringLiteral("first"));
    const auto second = std::make_shared<RecordingHandler>(QStringLiteral("second"));
    // The order of this list is the order in which handlers are asked: the first one passes, the
    // second answers and the third is not reached.
    start({passing, first, second});

    const Answer answer = send("GET", QStringLiteral("/api/probe/seven"), shopHeaders());
    ASSERT_EQ(answer.status, 200);
    // The name shows which handler answered, and "seven" shows that the path parameter still
    // arrives after another handler has passed the request on.
    EXPECT_EQ(answer.json()["data"], (Json{{"handler", "first"}, {"value", "seven"}}));
    EXPECT_EQ(passing->calls, 1);
    EXPECT_EQ(second->calls, 0);
}

TEST_F(ServerNodeTest, AThrowingHandlerGives500AndTheNodeServesOn)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    LogCapture log;

    const Answer failed = send("GET", QStringLiteral("/api/fails"), shopHeaders());
    // The exception's text goes to the log, while the client gets only the general body. The
    // credential that came with the request must not be logged with it.
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, "Internal Server Error");
    EXPECT_THAT(log.text(), HasSubstr("handler broke"));
    EXPECT_THAT(log.text(), testing::Not(HasSubstr(s_credential.toStdString())));

    // A second request to the same node shows that the exception ended one request and not the
    // server.
    const Answer next = send("GET", QStringLiteral("/api/probe/2"), shopHeaders());
    EXPECT_EQ(next.status, 200) << next.body.toStdString();
}

TEST_F(ServerNodeTest, APortInUseLogsAnErrorAndStartsNothing)
{
    QTcpServer taken;
    // Port 0 lets the system pick a free port, and the open listener keeps it taken for the whole
    // test.
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4, 0));
    LogCapture log;
    ServerNodeSettings settings{taken.serverPort(), s_credential};
    // Certificate and key are taken from the fixture's node, so their absence cannot be the reason
    // why this node does not start.
    settings.certificate = m_node.identity().certificate;
    settings.privateKey = m_node.identity().privateKey;
    ServerNode node(settings);
    node.registerHandlers({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    // registerHandlers() does not throw on a port in use: the failure shows only in isListening()
    // and in the log, so a caller has to ask.
    EXPECT_FALSE(node.isListening());
    EXPECT_THAT(log.joined().toStdString(), HasSubstr("Server node not started"));

    ServerNode empty(settings);
    empty.registerHandlers({});
    EXPECT_FALSE(empty.isListening());
}

TEST_F(ServerNodeTest, ARemoteClientRunsTheGenericOperationsOnTheNodeDatabase)
{
    start({std::make_shared<DataServiceApiHandler>()});
    // From here on the service's calls travel to the node over the network, while storedRows()
    // still looks into the database itself, so both ends can be compared.
    useNodeAsRemote();
    const SyncTestRow a1 = SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5);
    const SyncTestRow a2 = SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 0, 6);

    EXPECT_EQ(awaitTask(m_service->addAsync(a1)).data, 1);
    EXPECT_EQ(awaitTask(m_service->addListAsync({a2})).data, 1);
    EXPECT_EQ(storedRows().size(), 2u);

    const auto got = awaitTask(m_service->getByIdAsync(QStringLiteral("A1")));
    ASSERT_TRUE(got.hasSuccessData()) << got.message.toStdString();
    EXPECT_EQ(got.data->toJson(), a1.toJson());
    // A row that does not exist is a success without data, not an error, so callers have to test
    // data as well as the code.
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
    // Here the parent is named too, and exactly one row must be reported as changed. The call
    // before is checked only for success, as it need not change anything.
    EXPECT_EQ(
        awaitTask(m_service->updateAsync(changed, QStringLiteral("A1"), QStringLiteral("P9"))).data,
        1);
    EXPECT_EQ(storedRows()[0]["amount"], 77);

    const auto action =
        awaitTask(m_service->commonActionMapAsync(QStringLiteral("no-such-action"), MapRequest{}));
    // 1001 is an answer from the node itself. A client that cannot reach or does not accept the
    // node reports 10001 instead, as the pinning test shows.
    EXPECT_EQ(action.code, "1001");

    // The order gives the counts: A1 goes by its key and parent, so removing by parent P9
    // afterwards finds only A2 and reports 1 as well.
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
    // An unknown service name is answered with status 200 and plain text, so this body must not be
    // parsed as JSON.
    EXPECT_EQ(unknown.body, "not found data service:no-such");

    // An empty body, a JSON null, an array and text that is not JSON are all refused with 400
    // before anything is stored; the row count after the loop confirms it.
    for (const QByteArray &body :
         {QByteArray(), QByteArray("null"), QByteArray("[]"), QByteArray("not json")}) {
        const Answer answer =
            send("POST", QStringLiteral("/api/test-sync-row/data-service"), shopHeaders(), body);
        EXPECT_EQ(answer.status, 400) << body.toStdString();
        EXPECT_EQ(answer.json()["code"], "1001") << body.toStdString();
    }
    EXPECT_EQ(storedRows().size(), 0u);

    // A method without a route falls through to the general 404, whose message names the method
    // and leaves out "/api/".
    const Answer otherMethod =
        send("PATCH", QStringLiteral("/api/test-sync-row/data-service/A1"), shopHeaders());
    EXPECT_EQ(otherMethod.status, 404);
    EXPECT_EQ(otherMethod.json()["message"], "NOT FOUND,Url:PATCH test-sync-row/data-service/A1");
}

} // namespace

namespace {

TEST_F(ServerNodeTest, OnlyATerminalSetUpAsTheNodeStartsItAndOnlyOnce)
{
    // The registration belongs to the process and not to the fixture, so it is reset before the
    // test and again at its end; otherwise one test's node would affect the next.
    InfrastructureStartup::resetServerNodeForTests();
    options().deviceSettings.asServerNode = false;
    // With asServerNode off the call does nothing, so the same call further down takes effect only
    // because the option has changed.
    InfrastructureStartup::registerServerNodeApi(0);
    EXPECT_FALSE(InfrastructureStartup::serverNodeApiRegistered());

    options().deviceSettings.asServerNode = true;
    LogCapture log;
    InfrastructureStartup::registerServerNodeApi(0);
    EXPECT_TRUE(InfrastructureStartup::serverNodeApiRegistered());
    InfrastructureStartup::registerServerNodeApi(0);
    // Two calls with the option on leave one "serving" line in the log: the second finds the node
    // registered and does not start another.
    EXPECT_EQ(log.joined().count(QStringLiteral("Server node serving")), 1);
    // Its first start made the node's identity and keeps it as a secret.
    const std::optional<NodeIdentity> identity = NodeIdentity::load(SecretStore::instance());
    ASSERT_TRUE(identity.has_value());
    EXPECT_THAT(log.text(), testing::Not(HasSubstr(identity->credential.toStdString())));
    InfrastructureStartup::resetServerNodeForTests();
}

} // namespace

#include <QSslSocket>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "support/gzip_reader.h"

namespace {

TEST_F(ServerNodeTest, RepliesAreCompressedOnlyWhenTheClientAcceptsGzip)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    // Serves as the reference: whatever encoding is asked for below, the content must equal this
    // reply.
    const Answer plain = send("GET", QStringLiteral("/api/probe/1"), shopHeaders());
    ASSERT_EQ(plain.status, 200);

    // The header is read by its meaning: "*" includes gzip, a weight of 0 forbids it, an explicit
    // "gzip;q=0" outweighs "*", and letter case does not matter, so "GZIP;Q=0.0" is a refusal too.
    const struct {
        const char *acceptEncoding;
        bool compressed;
    } cases[] = {
        {"gzip", true},        {"deflate, gzip;q=0.5", true}, {"*", true},
        {"gzip;q=0", false},   {"identity", false},           {"*, gzip;q=0", false},
        {"GZIP;Q=0.0", false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.acceptEncoding);
        RequestHeaders headers = shopHeaders();
        headers.append(
            {QStringLiteral("Accept-Encoding"), QString::fromLatin1(testCase.acceptEncoding)});
        const Answer answer = send("GET", QStringLiteral("/api/probe/1"), headers);
        ASSERT_EQ(answer.status, 200);
        // Expected on uncompressed replies as well, because a cache must know that the reply
        // depends on this header even when it holds the plain form.
        EXPECT_EQ(answer.header("Vary"), "Accept-Encoding");
        if (testCase.compressed) {
            EXPECT_EQ(answer.header("Content-Encoding"), "gzip");
            // The body arrives still packed, so it is unpacked here before the comparison.
            EXPECT_EQ(PosJson::parse(readGzip(answer.body).value_or(QByteArray())), plain.json());
        } else {
            EXPECT_EQ(answer.header("Content-Encoding"), "");
            EXPECT_EQ(answer.json(), plain.json());
        }
    }
}

TEST_F(ServerNodeTest, HeadGivesTheStatusAndHeadersOfGetWithoutABody)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    // One JSON answer from a handler, one plain-text 404 and one public route, so that the
    // different ways a reply is built are compared.
    for (const QString &path : {QStringLiteral("/api/probe/1"), QStringLiteral("/nothing"),
                                QStringLiteral("/Status/Version")}) {
        SCOPED_TRACE(path.toStdString());
        RequestHeaders headers = shopHeaders();
        headers.append({QStringLiteral("Accept-Encoding"), QStringLiteral("gzip")});
        const Answer get = send("GET", path, headers);
        const Answer head = send("HEAD", path, headers);
        EXPECT_EQ(head.status, get.status);
        EXPECT_TRUE(head.body.isEmpty());
        // Content-Length must be the one GET reports although HEAD sends no body. A header that
        // both replies lack compares equal, so this checks agreement and not presence.
        for (const QByteArray name :
             {"content-type", "Content-Encoding", "Content-Length", "Cache-Control", "Vary"})
            EXPECT_EQ(head.header(name), get.header(name)) << name.toStdString();
    }
}

// The first request is held until the second has been served, or until a
// short timer of the test handler ends it where the socket layer takes one
// request at a time; either way only the order is checked.
class PipelineHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override
    {
        // A repeating timer would go on firing after the slow request has been released.
        m_release.setSingleShot(true);
        router.addRoute("GET", QStringLiteral("/slow"),
                        [this](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                            // The coroutine sleeps until the timer fires: after 200 ms, or sooner
                            // if the fast route restarts it. The timer is a member, so it stays
                            // valid while the coroutine is suspended.
                            m_release.start(200);
                            co_await &m_release;
                            co_return buildStringResponse(QStringLiteral("slow"));
                        });
        router.addRoute("GET", QStringLiteral("/fast"),
                        [this](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                            // Restarting with 0 lets the slow request go on at the next turn of
                            // the event loop, after the fast reply has been made. The fast reply
                            // is then ready first and the node has to hold it back. If the timer
                            // has already fired, there is nothing to release.
                            if (m_release.isActive())
                                m_release.start(0);
                            co_return buildStringResponse(QStringLiteral("fast"));
                        });
    }

private:
    QTimer m_release;
};

// Reads replies of known length off one connection, in the order they come.
QList<QByteArray> readBodies(QSslSocket &socket, int count)
{
    QByteArray buffer;
    QList<QByteArray> bodies;
    spinUntil([&] {
        buffer += socket.readAll();
        for (;;) {
            // The blank line ends the headers; its four characters are skipped to reach the body.
            // Without a Content-Length the length stays 0 and the body counts as empty.
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            qsizetype length = 0;
            // "content-length:" has 15 characters, so mid(15) is the value, and trimming takes off
            // the blank and the carriage return that split('\n') leaves.
            for (const QByteArray &line : buffer.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // For the body "slow" the length is 4, so the buffer needs end + 8 bytes. Until then
            // it is left untouched and looked at again after the next read.
            if (buffer.size() < end + 4 + length)
                break;
            bodies.append(buffer.mid(end + 4, length));
            buffer.remove(0, end + 4 + length);
        }
        return bodies.size() >= count || socket.state() != QAbstractSocket::ConnectedState;
    });
    return bodies;
}

TEST_F(ServerNodeTest, PipelinedRequestsAreAnsweredInRequestOrder)
{
    start({std::make_shared<PipelineHandler>()});
    QSslSocket socket;
    const QString pin = m_node.fingerprint();
    // The node's certificate is self-signed, so the handshake reports errors. They are ignored
    // only if the fingerprint matches the pin, and the call has to come from within this signal,
    // before the handshake is given up.
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                     [&socket, pin](const QList<QSslError> &errors) {
                         if (NodeIdentity::fingerprint(socket.peerCertificate()) == pin)
                             socket.ignoreSslErrors(errors);
                     });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_node.port());
    ASSERT_TRUE(spinUntil([&] { return socket.isEncrypted(); }));

    QByteArray requests;
    // Both requests are put together and written at once, so the second is under way before the
    // first can be answered.
    for (const char *path : {"/api/slow", "/api/fast"}) {
        requests += QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto &[name, value] : shopHeaders())
            requests += name.toLatin1() + ": " + value.toLatin1() + "\r\n";
        requests += "\r\n";
    }
    socket.write(requests);

    // The bodies must come in the order of the requests even when the fast one is finished first.
    EXPECT_EQ(readBodies(socket, 2), (QList<QByteArray>{"slow", "fast"}));
}

TEST_F(ServerNodeTest, ThePlainHttpOfAnOldClientGetsNoHttpReply)
{
    start({std::make_shared<RecordingHandler>(QStringLiteral("one"))});
    // An unencrypted socket on the TLS port: the request line is not a TLS handshake, so no
    // handler can see it as a request.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_node.port());
    ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("GET /Status/Version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray received;
    // What arrives is collected until the connection ends, so a late reply would be noticed too.
    // The node may send some bytes; they must not be an HTTP reply.
    spinUntil([&] {
        received += socket.readAll();
        return socket.state() != QAbstractSocket::ConnectedState;
    });
    EXPECT_FALSE(received.contains("HTTP/1.1"));
    EXPECT_FALSE(received.contains("App server time"));
}

TEST_F(ServerNodeTest, AClientRefusesANodeWithAnotherPinOrOverPlainHttp)
{
    const auto handler = std::make_shared<RecordingHandler>(QStringLiteral("one"));
    start({handler, std::make_shared<DataServiceApiHandler>()});
    useNodeAsRemote();
    // Kept because the loop overwrites the address in the options, and the last part of the test
    // needs the good one again.
    const QString https = options().serverNodeAddress;
    // Each case spoils one thing: a well-formed but different pin, an empty pin with the right
    // address, and the right pin with plain http. A missing pin must refuse the node rather than
    // accept any certificate.
    const struct {
        const char *name;
        QString address;
        QString pin;
        const char *message;
    } cases[] = {
        {"another pin", https, QString(64, QLatin1Char('a')), "does not match the pinned"},
        {"no pin", https, QString(), "No certificate pin"},
        {"plain http", QString(https).replace(QStringLiteral("https:"), QStringLiteral("http:")),
         m_node.fingerprint(), "https only"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        options().serverNodeAddress = testCase.address;
        options().remoteAccessSettings.nodePin = testCase.pin;
        const auto answer = awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9")));
        // 10001 is the client's own failure code, unlike the 1001 the node uses for its refusals.
        EXPECT_EQ(answer.code, "10001");
        EXPECT_THAT(answer.message.toStdString(), HasSubstr(testCase.message));
    }

    // The right pin after a refused one is served, on a new connection or not.
    options().serverNodeAddress = https;
    options().remoteAccessSettings.nodePin = m_node.fingerprint();
    EXPECT_TRUE(awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9"))).isSuccess());
    // A connection accepted under the right pin may still be open at this point. The changed pin
    // has to take effect for the next call all the same.
    options().remoteAccessSettings.nodePin = QString(64, QLatin1Char('b'));
    EXPECT_EQ(awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9"))).code, "10001");
}

TEST_F(ServerNodeTest, NodeRequestsCarryCredentialAndShopHeadersEvenWithAToken)
{
    start({std::make_shared<DataServiceApiHandler>()});
    useNodeAsRemote();
    // A signed-in user's token must not take the place of the node's headers: the add below
    // succeeds only if credential, merchant and branch are sent as well.
    options().authSettings.token = QStringLiteral("user-token");
    const SyncTestRow a1 = SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5);
    const auto added = awaitTask(m_service->addAsync(a1));
    EXPECT_EQ(added.data, 1) << added.message.toStdString();

    // Towards the cloud the credential is never sent.
    m_cloud.clearRequests();
    (void)awaitTask(m_service->listByParentIdAsync(QStringLiteral("P9"),
                                                   {.providerType = ProviderTypes::cloud}));
    // The recorded requests were cleared just before, so the one counted here is the cloud query,
    // whose headers are checked next.
    ASSERT_EQ(m_cloud.requests().size(), 1);
    // header() yields nothing for an absent header, so this asserts that the credential is not
    // sent at all, not even empty.
    EXPECT_FALSE(m_cloud.lastRequest().header(LogRedaction::nodeCredentialHeader.toLatin1()));
    EXPECT_EQ(m_cloud.lastRequest().header("token"), QByteArray("user-token"));
}

TEST_F(ServerNodeTest, TheProviderTypeHeaderChoosesTheNodeDatabaseOrTheCloudRelay)
{
    start({std::make_shared<DataServiceApiHandler>()});
    const QString credential = LogRedaction::nodeCredentialHeader;
    const Json entity = Json{
        {"entity", SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 1, 5).toJson()},
        {"abortWhenExists", 0}};
    // Only "cloud" makes the node pass the request on. No header, "remote" and "Local" all mean
    // the node's own database, so a client that calls the node "remote" does not send it looking
    // further.
    const struct {
        std::optional<QString> providerType;
        bool relayed;
    } cases[] = {
        {std::nullopt, false},
        {QStringLiteral("remote"), false},
        {QStringLiteral("Local"), false},
        {QStringLiteral("cloud"), true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.providerType.value_or(QStringLiteral("none")).toStdString());
        (void)sqliteCli(dbFile(), QStringLiteral("DELETE FROM test_sync_row"));
        // Rows and recorded requests are both emptied for each case, so the counts below are
        // simply 0 or 1.
        m_cloud.clearRequests();
        RequestHeaders headers = shopHeaders();
        headers.append({QStringLiteral("X-Trace"), QStringLiteral("7")});
        if (testCase.providerType)
            headers.append({QStringLiteral("ProviderType"), *testCase.providerType});
        const Answer answer = send("POST", QStringLiteral("/api/test-sync-row/data-service"),
                                   headers, PosJson::dumpUtf8(entity));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        // The two counts exclude each other: a relayed add leaves the local table empty, and a
        // local add sends nothing to the cloud.
        EXPECT_EQ(storedRows().size(), testCase.relayed ? 0u : 1u);
        ASSERT_EQ(m_cloud.requests().size(), testCase.relayed ? 1 : 0);
        if (testCase.relayed) {
            const RecordedRequest &relayed = m_cloud.lastRequest();
            // Only the standard headers travel on.
            EXPECT_FALSE(relayed.header("X-Trace"));
            // The merchant travels on to the cloud, but the credential stays behind, as it is
            // meant only for the way between client and node.
            EXPECT_EQ(relayed.header("MerchantId"), QByteArray("M1"));
            EXPECT_FALSE(relayed.header(credential.toLatin1()));
        }
    }
}

class CorsTest : public ServerNodeTest {
protected:
    // A second node with one allowed origin beside the inherited one that has none, so both
    // behaviours can be compared in a single test.
    LoopbackNode m_listed{
        ServerNodeSettings{.allowedOrigins = {QStringLiteral("https://pos.shop")}}};
};

TEST_F(CorsTest, OnlyAnAllowedOriginIsEchoedAndItsPreflightRunsNothing)
{
    const auto unlisted = std::make_shared<RecordingHandler>(QStringLiteral("one"));
    const auto listed = std::make_shared<RecordingHandler>(QStringLiteral("two"));
    m_node.start({unlisted});
    m_listed.start({listed});
    const RequestHeaders fromShop = {
        {QStringLiteral("Origin"), QStringLiteral("https://pos.shop")}};
    const RequestHeaders fromElsewhere = {
        {QStringLiteral("Origin"), QStringLiteral("https://elsewhere.example")}};

    // Without an allow-list a browser's preflight is an ordinary request.
    const Answer noList = m_node.send("OPTIONS", QStringLiteral("/api/probe/1"), fromShop);
    // The preflight brings no credential, so a node without an allow-list refuses it like any
    // other request under "/api".
    EXPECT_EQ(noList.status, 401);
    EXPECT_EQ(noList.header("Access-Control-Allow-Origin"), "");

    // From the allowed origin the same request is answered before the credential check and without
    // calling a handler. It has to be, since a browser does not send the credential header until a
    // preflight has permitted it.
    const Answer preflight = m_listed.send("OPTIONS", QStringLiteral("/api/probe/1"), fromShop);
    EXPECT_EQ(preflight.status, 200);
    EXPECT_TRUE(preflight.body.isEmpty());
    EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), "https://pos.shop");
    EXPECT_EQ(preflight.header("Access-Control-Allow-Credentials"), "true");
    // The credential header must be named here, or a browser would not let the page send it with
    // the real request.
    EXPECT_THAT(preflight.header("Access-Control-Allow-Headers").toStdString(),
                HasSubstr(LogRedaction::nodeCredentialHeader.toStdString()));
    EXPECT_EQ(listed->calls, 0);

    const Answer otherPreflight =
        m_listed.send("OPTIONS", QStringLiteral("/api/probe/1"), fromElsewhere);
    // An origin that is not listed gets no preflight answer: the request is treated like any other
    // and fails for want of the credential.
    EXPECT_EQ(otherPreflight.status, 401);
    EXPECT_EQ(otherPreflight.header("Access-Control-Allow-Origin"), "");

    RequestHeaders shopGet = shopHeaders();
    shopGet += fromShop;
    const Answer get = m_listed.send("GET", QStringLiteral("/api/probe/1"), shopGet);
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.header("Access-Control-Allow-Origin"), "https://pos.shop");
    // The reply differs by origin, so a cache must not give one origin's reply to another. Only a
    // part of the value is compared, as Vary may name other headers too.
    EXPECT_THAT(get.header("Vary").toStdString(), HasSubstr("Origin"));
    EXPECT_EQ(get.header("content-type"), "application/json");

    RequestHeaders otherGet = shopHeaders();
    otherGet += fromElsewhere;
    // A foreign origin with a valid credential is still served, on both nodes. What it lacks is
    // any access-control header, and without one a browser keeps the reply from the page.
    for (LoopbackNode *node : {&m_node, &m_listed}) {
        const Answer answer = node->send("GET", QStringLiteral("/api/probe/1"), otherGet);
        EXPECT_EQ(answer.status, 200);
        for (const auto &[name, value] : answer.headers)
            EXPECT_FALSE(name.toLower().startsWith("access-control-")) << name.toStdString();
    }
}

} // namespace
