/*
 * Tests the fake cloud server by sending it HTTP requests through the shared network access. A
 * test scripts replies with on or onPrefix, sends a request, and then looks at both the reply and
 * the request that the server recorded. A request that matches no script gets status 200 and a
 * success envelope with null data. Held and delayed replies need the task kept open while the test
 * acts, so those tests use send, and the simpler ones use exchange, which waits for the reply.
 */
#include "common/service_locator.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace {

class FakeCloudTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        // A fatal failure in SetUp makes the framework skip the test body, so no test sends to a
        // server that did not start.
        ASSERT_TRUE(m_cloud.start());
    }
    void TearDown() override
    {
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    // Not a coroutine itself: the request is built before this returns, so a temporary path need
    // not outlive the call. The task it hands back may still be running.
    QCoro::Task<RawHttpReply> send(QByteArray method, const QString &path,
                                   std::optional<Json> body = std::nullopt,
                                   RequestHeaders headers = {})
    {
        return NetworkAccess::shared()->send(
            HttpRequestSpec{std::move(method), QUrl(m_cloud.baseUrl() + path), std::move(headers),
                            std::move(body), 0});
    }

    // Returns only once the reply is there, so it does not suit a reply that the test itself has
    // to release.
    RawHttpReply exchange(QByteArray method, const QString &path)
    {
        return awaitTask(send(std::move(method), path));
    }

    FakeCloud m_cloud;
};

TEST_F(FakeCloudTest, RecordsEveryPartOfARequestAndAnswersSuccessByDefault)
{
    Json body = Json::object();
    // Above 2^53, where neighbouring doubles are 256 apart at this size. A body that passed
    // through a double would lose the last digits.
    body["billId"] = 1700000000000123457LL;
    const RawHttpReply reply =
        awaitTask(send("POST", QStringLiteral("/api/gy-customer/data-service?page=2&name=a%20b"),
                       body, {{QStringLiteral("X-Probe"), QStringLiteral("one")}}));

    ASSERT_EQ(m_cloud.requests().size(), 1);
    const RecordedRequest &request = m_cloud.lastRequest();
    EXPECT_EQ(request.method, "POST");
    // The recorded path ends before the question mark; the query is read separately, with "a%20b"
    // decoded to "a b".
    EXPECT_EQ(request.path, QStringLiteral("/api/gy-customer/data-service"));
    EXPECT_EQ(request.queryItems().queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(request.queryItems().queryItemValue(QStringLiteral("name")), QStringLiteral("a b"));
    // Sent as "X-Probe" and found as "x-probe": the lookup ignores case, as HTTP header names
    // require.
    EXPECT_EQ(request.header("x-probe"), QByteArray("one"));
    EXPECT_EQ(request.body, QByteArray(R"({"billId":1700000000000123457})"));

    EXPECT_EQ(reply.statusCode, 200);
    ASSERT_TRUE(reply.bodyText);
    // Both sides are parsed, so spacing in the envelope does not matter.
    EXPECT_EQ(PosJson::parse(*reply.bodyText),
              PosJson::parse(QByteArray(R"({"code":"1000","message":"success","data":null})")));
}

TEST_F(FakeCloudTest, AnswersFromTheScriptByMethodAndExactPathOrLongestPrefix)
{
    m_cloud.onPrefix("GET", QStringLiteral("/api/"), FakeReply::success(Json("short prefix")));
    m_cloud.onPrefix("GET", QStringLiteral("/api/gy-"), FakeReply::success(Json("long prefix")));
    m_cloud.on("GET", QStringLiteral("/api/gy-user"), FakeReply::success(Json("first")));
    // The same method and path scripted a second time: the later reply replaces the earlier one,
    // so "first" must never come back.
    m_cloud.on("GET", QStringLiteral("/api/gy-user"), FakeReply::success(Json("exact")));
    m_cloud.on("POST", QStringLiteral("/api/gy-dept"), FakeReply::success(Json("post only")));

    struct Case {
        QByteArray method;
        QString path;
        Json data;
    };
    // "/api/gy-user/7" matches both prefixes and gets the longer one. A GET of "/api/gy-dept"
    // falls back to the prefix because its exact script is for POST, and the PUT matches nothing,
    // so its data is null.
    const QList<Case> cases = {
        {"GET", QStringLiteral("/api/gy-user"), "exact"},
        {"GET", QStringLiteral("/api/gy-user/7"), "long prefix"},
        {"GET", QStringLiteral("/api/other"), "short prefix"},
        {"GET", QStringLiteral("/api/gy-dept"), "long prefix"},
        {"POST", QStringLiteral("/api/gy-dept"), "post only"},
        {"PUT", QStringLiteral("/api/gy-user"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.path.toStdString());
        const RawHttpReply reply = exchange(c.method, c.path);
        ASSERT_TRUE(reply.bodyText);
        EXPECT_EQ(PosJson::parse(*reply.bodyText)["data"], c.data);
    }
}

TEST_F(FakeCloudTest, InjectsStatusesAndBodiesThatAreNoEnvelope)
{
    m_cloud.on("GET", QStringLiteral("/failure"),
               FakeReply::failure(500, QStringLiteral("db down")));
    m_cloud.on("GET", QStringLiteral("/missing"), FakeReply::emptyBody(404));
    m_cloud.on("GET", QStringLiteral("/text"),
               FakeReply::raw(200, "<html>gateway</html>", "text/html"));
    m_cloud.on("GET", QStringLiteral("/empty"), FakeReply::emptyBody(200));

    const RawHttpReply failure = exchange("GET", QStringLiteral("/failure"));
    EXPECT_EQ(failure.statusCode, 500);
    ASSERT_TRUE(failure.bodyText);
    // The body of an error status is kept, so the message of the server reaches the caller.
    EXPECT_EQ(PosJson::parse(*failure.bodyText)["message"], "db down");

    const RawHttpReply missing = exchange("GET", QStringLiteral("/missing"));
    EXPECT_EQ(missing.statusCode, 404);
    EXPECT_EQ(missing.statusText, QStringLiteral("Not Found"));
    // A reply without a body leaves bodyText unset instead of holding an empty text, whatever the
    // status; the 200 below behaves the same.
    EXPECT_FALSE(missing.bodyText);

    const RawHttpReply text = exchange("GET", QStringLiteral("/text"));
    EXPECT_EQ(text.statusCode, 200);
    // Comparing the optional with a value also fails when it is unset, so no check for a body is
    // needed first.
    EXPECT_EQ(text.bodyText, QByteArray("<html>gateway</html>"));

    const RawHttpReply empty = exchange("GET", QStringLiteral("/empty"));
    EXPECT_EQ(empty.statusCode, 200);
    EXPECT_FALSE(empty.bodyText);
}

TEST_F(FakeCloudTest, EchoesTheRequestBodyByteForByte)
{
    m_cloud.on("POST", QStringLiteral("/echo"), FakeReply::echoBody());
    Json body = Json::object();
    body["id"] = 1700000000000123457LL;
    const RawHttpReply reply = awaitTask(send("POST", QStringLiteral("/echo"), body));
    ASSERT_TRUE(reply.bodyText);
    // Compared as text on purpose: parsing both sides could hide a number that was written
    // differently.
    EXPECT_EQ(
        *reply.bodyText,
        QByteArray(R"({"code":"1000","message":"success","data":{"id":1700000000000123457}})"));
}

TEST_F(FakeCloudTest, ClosesTheConnectionWithoutAReply)
{
    m_cloud.on("GET", QStringLiteral("/drop"), FakeReply::closeConnection());
    const RawHttpReply reply = exchange("GET", QStringLiteral("/drop"));
    // At least one and not exactly one, so a repeated attempt by the network layer does not fail
    // the test.
    EXPECT_GE(m_cloud.requests().size(), 1);
    // No status line arrived, so the status stays unset and the reason is found in statusText.
    EXPECT_FALSE(reply.statusCode);
    EXPECT_FALSE(reply.statusText.isEmpty());
}

TEST_F(FakeCloudTest, HoldsAReplyUntilTheTestReleasesIt)
{
    m_cloud.on("GET", QStringLiteral("/held"),
               FakeReply::success(Json("late")).heldUntilReleased());
    auto task = send("GET", QStringLiteral("/held"));
    // Without this wait the task would be unfinished merely because the request had not arrived
    // yet, and the check below would prove nothing.
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    FakeClock::drainEvents();
    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(m_cloud.heldCount(), 1);

    EXPECT_TRUE(m_cloud.release());
    // The released reply still has to travel through the socket, so the test keeps the event loop
    // turning until the task ends.
    ASSERT_TRUE(spinUntil([&task] { return task.isReady(); }));
    const RawHttpReply reply = awaitTask(std::move(task));
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(PosJson::parse(*reply.bodyText)["data"], "late");
    // The one held reply is gone, so there is nothing left to release.
    EXPECT_FALSE(m_cloud.release());
}

TEST_F(FakeCloudTest, DelaysAReplyOnTheProcessClock)
{
    // Has to be in place before the request is sent, since the delay is measured on this clock.
    ScopedFakeClock clock;
    m_cloud.on("GET", QStringLiteral("/slow"), FakeReply::success(Json("slow")).delayedBy(5000));
    auto task = send("GET", QStringLiteral("/slow"));
    ASSERT_TRUE(m_cloud.waitForRequests(1));
    // One millisecond short of the 5000, so the two advances together pin the exact moment of the
    // reply.
    clock->advance(4999);
    EXPECT_FALSE(task.isReady());

    clock->advance(1);
    ASSERT_TRUE(spinUntil([&task] { return task.isReady(); }));
    EXPECT_EQ(PosJson::parse(*awaitTask(std::move(task)).bodyText)["data"], "slow");
}

TEST_F(FakeCloudTest, ServesTlsWithACertificateOfTheTestAuthority)
{
    const TestCertificates certificates(root());
    const auto identity = certificates.issueServer(QStringLiteral("fake-cloud"));
    // A second server beside the plain one of the fixture, with its own list of requests.
    FakeCloud secure;
    ASSERT_TRUE(secure.startTls(identity.certificate, identity.key));
    EXPECT_TRUE(secure.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    // The authority exists only for this test, so the client has to be told of it before the
    // request; otherwise the TLS handshake would refuse the certificate.
    NetworkAccess::shared()->addTrustedCertificates({certificates.caCertificate()});

    const RawHttpReply reply = awaitTask(NetworkAccess::shared()->send(HttpRequestSpec{
        "GET", QUrl(secure.baseUrl() + QStringLiteral("/Status/Version")), {}, std::nullopt, 0}));
    EXPECT_EQ(reply.statusCode, 200);
    ASSERT_EQ(secure.requests().size(), 1);
    EXPECT_EQ(secure.lastRequest().path, QStringLiteral("/Status/Version"));
}

} // namespace
