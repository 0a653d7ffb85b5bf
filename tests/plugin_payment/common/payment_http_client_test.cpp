/*
 * Sends real HTTP requests to servers on this machine and checks the reply that comes back.
 * Failures to get an answer arrive as a reply without a status code, not as an exception.
 * FakeCloud records requests and can hold an answer back, while HangUpPeer takes a request and
 * closes the connection. Timeouts run on the fake clock but the sockets need the event loop, so
 * the timeout test both advances the clock and spins the loop. The list of trusted authorities is
 * shared by the whole process, so the fixture replaces it before and after each test.
 */
#include "common/payment_http_client.h"

#include "api_server/node_identity.h"
#include "common/service_locator.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/fake_cloud/fake_cloud.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"
#include "utils/logger.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
namespace payment_http_client_test {

using payment::FormField;
using payment::PaymentHttpCall;
using payment::PaymentHttpClient;
using payment::PaymentHttpReply;
using payment::PaymentHttpRequest;

class PaymentHttpClientTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        payment::LogHelper::resetForTests();
        // A fresh trust list for each test.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
    }
    void TearDown() override
    {
        // Drops an authority that the test may have added; left in the shared locator, it would
        // still be trusted by tests that run later in this process.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    // Reads the cloud's address at the time of the call, so the tests call this only after start()
    // or startTls().
    PaymentHttpRequest to(const QByteArray &method, const QString &path) const
    {
        PaymentHttpRequest request;
        request.method = method;
        request.url = QUrl(m_cloud.baseUrl() + path);
        return request;
    }

    ScopedFakeClock m_clock;
    FakeCloud m_cloud;
};

TEST_F(PaymentHttpClientTest, BodiesGoAndComeBackAsBytesForAnyMethod)
{
    ASSERT_TRUE(m_cloud.start());
    // The length has to be given because the first byte is zero, where a plain C string would end:
    // 2 raw bytes and 9 characters make 11. The byte 0xFF never occurs in UTF-8, so a detour
    // through text would change the body and fail the comparison.
    const QByteArray answer("\x00\xff{not json", 11);
    m_cloud.on("DELETE", "/v1/session", FakeReply::raw(202, answer, "application/octet-stream"));
    m_cloud.on("POST", "/v1/fail", FakeReply::raw(500, "broken"));
    PaymentHttpClient client;

    const QByteArray sent("a=1&b=\xe9\x01", 7);
    PaymentHttpRequest remove = to("DELETE", "/v1/session");
    remove.body = sent;
    remove.headers = {{"X-Sign", "ABC"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    const PaymentHttpReply removed = awaitTask(client.send(remove));
    ASSERT_EQ(removed.statusCode, 202) << removed.errorText.toStdString();
    EXPECT_TRUE(removed.isSuccess());
    EXPECT_EQ(removed.body, answer);
    EXPECT_EQ(removed.header("content-type"), "application/octet-stream");
    // One recorded request also shows that the DELETE went out once.
    ASSERT_EQ(m_cloud.requests().size(), 1);
    EXPECT_EQ(m_cloud.lastRequest().method, "DELETE");
    EXPECT_EQ(m_cloud.lastRequest().body, sent);
    // Sent as X-Sign and found as x-sign, since the case of HTTP header names carries no meaning.
    EXPECT_EQ(m_cloud.lastRequest().header("x-sign"), QByteArray("ABC"));

    // A failure status is a reply too, its body kept.
    const PaymentHttpReply failed = awaitTask(client.send(to("POST", "/v1/fail")));
    EXPECT_EQ(failed.statusCode, 500);
    EXPECT_FALSE(failed.isSuccess());
    EXPECT_EQ(failed.body, "broken");
}

// A peer that reads each whole request and hangs up without answering, as a
// terminal's cloud does when it drops the connection after taking a charge.
class HangUpPeer {
public:
    HangUpPeer()
    {
        // Without a port argument the system picks a free one, which url() reads back.
        m_server.listen(QHostAddress::LocalHost);
        // Several connections may be waiting when the signal is handled, so the loop empties the
        // queue.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each connection has its own buffer, because a request may arrive in several
                // reads and a second connection must not mix its bytes into the first. The lambda
                // shares ownership, so the buffer lasts as long as the handler.
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    received->append(socket->readAll());
                    // The blank line ends the head. Until it has arrived the length of the body is
                    // unknown, so the handler returns and waits for more.
                    const qsizetype headEnd = received->indexOf("\r\n\r\n");
                    if (headEnd < 0)
                        return;
                    const QByteArray head = received->left(headEnd).toLower();
                    const qsizetype at = head.indexOf("content-length:");
                    // The header name with its colon is 15 characters long, hence the offset. The
                    // head was lower-cased above, so the client's spelling does not matter.
                    // Without this header the body counts as empty.
                    const qsizetype length =
                        at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
                    // The 4 stands for the CR LF CR LF after the head. The body {"amount":1234}
                    // has 15 bytes, so that request is whole once headEnd + 19 bytes are in.
                    // Hanging up earlier would test a broken upload instead of a request that was
                    // taken.
                    if (received->size() < headEnd + 4 + length)
                        return;
                    // Counted over all connections, so a resend on a new connection would raise it
                    // to 2.
                    ++m_requests;
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/pay").arg(m_server.serverPort()); }
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    int m_requests = 0;
};

TEST_F(PaymentHttpClientTest, ARequestThePeerTookIsNeverSentAgainAfterAHangUp)
{
    struct Case {
        const char *name;
        QByteArray method;
        bool form;
    };
    const Case cases[] = {{"a POST body", "POST", false},
                          {"a POST form", "POST", true},
                          {"a PUT body", "PUT", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer and client for each row, so the count starts at 0 and no open connection is
        // carried over.
        HangUpPeer peer;
        PaymentHttpClient client;
        PaymentHttpRequest charge;
        charge.method = c.method;
        charge.url = QUrl(peer.url());
        // A row fills either the form or the plain body, since the two are built into a request in
        // different ways and both must go out once only.
        if (c.form)
            charge.form = QList<FormField>{{QStringLiteral("amount"), "1234"}};
        else
            charge.body = R"({"amount":1234})";
        TaskProbe<PaymentHttpReply> sending(client.send(charge));
        ASSERT_TRUE(spinUntil([&] { return sending.done(); }));
        EXPECT_EQ(peer.requests(), 1);
        EXPECT_EQ(sending.value().statusCode, std::nullopt);
        // No status came, yet requestSent is true. This is how a caller can tell a charge that may
        // have been made from one that never left.
        EXPECT_TRUE(sending.value().requestSent);
    }
}

TEST_F(PaymentHttpClientTest, AFormGoesAsMultipartInFieldOrder)
{
    ASSERT_TRUE(m_cloud.start());
    PaymentHttpClient client;
    PaymentHttpRequest pair = to("POST", "/pair");
    // The last field, aTerminal, would come first in alphabetical order, so a client that sorted
    // the names would fail the position checks below.
    pair.form = QList<FormField>{
        {QStringLiteral("pairCode"), "123 456"},
        {QStringLiteral("receipt"), "line 1\nline 2", QStringLiteral("receipt.txt"), "text/plain"},
        {QStringLiteral("aTerminal"), "T1"},
    };
    ASSERT_TRUE(awaitTask(client.send(pair)).isSuccess());
    const RecordedRequest &seen = m_cloud.lastRequest();
    EXPECT_TRUE(seen.header("content-type").value_or("").startsWith("multipart/form-data; boundary="));
    const QByteArray body = seen.body;
    const qsizetype code = body.indexOf("name=\"pairCode\"");
    const qsizetype receipt = body.indexOf("name=\"receipt\"; filename=\"receipt.txt\"");
    const qsizetype terminal = body.indexOf("name=\"aTerminal\"");
    // indexOf gives -1 for a missing name. With this position at 0 or more, the two greater-than
    // checks also prove that the other fields are there.
    ASSERT_GE(code, 0);
    EXPECT_GT(receipt, code);
    EXPECT_GT(terminal, receipt);
    EXPECT_TRUE(body.contains("123 456"));
    // The blank line separates the part's header from its content, which must arrive with its line
    // break unchanged.
    EXPECT_TRUE(body.contains("Content-Type: text/plain\r\n\r\nline 1\nline 2"));
}

TEST_F(PaymentHttpClientTest, EachClientKeepsItsOwnCookies)
{
    ASSERT_TRUE(m_cloud.start());
    PaymentHttpClient first;
    PaymentHttpClient second;
    const QUrl base(m_cloud.baseUrl());
    // Put straight into the first client's jar, so no server reply is needed to set it. Both
    // clients talk to the same address, so a shared jar would send S1 with the second request too.
    first.cookieJar().setCookiesFromUrl({QNetworkCookie("session", "S1")}, base);
    ASSERT_TRUE(awaitTask(first.send(to("GET", "/a"))).isSuccess());
    EXPECT_EQ(m_cloud.lastRequest().header("cookie"), QByteArray("session=S1"));
    ASSERT_TRUE(awaitTask(second.send(to("GET", "/b"))).isSuccess());
    EXPECT_EQ(m_cloud.lastRequest().header("cookie"), std::nullopt);
}

TEST_F(PaymentHttpClientTest, APeerIsTrustedOnlyThroughTheProcesssAuthorities)
{
    TestCertificates certificates(root());
    const TestCertificates::Identity identity = certificates.issueServer(QStringLiteral("gateway"));
    ASSERT_TRUE(m_cloud.startTls(identity.certificate, identity.key));
    PaymentHttpClient client;

    // The issuing authority is not in the list yet. The connection must fail during the TLS
    // handshake, before any HTTP is sent, which is why the cloud has recorded no request.
    const PaymentHttpReply refused = awaitTask(client.send(to("GET", "/v1/token")));
    EXPECT_EQ(refused.statusCode, std::nullopt);
    EXPECT_FALSE(refused.errorText.isEmpty());
    EXPECT_TRUE(m_cloud.requests().isEmpty());

    // Trust is set before a client's first request, as at start-up.
    NetworkAccess::shared()->addTrustedCertificates({certificates.caCertificate()});
    PaymentHttpClient trusting;
    const PaymentHttpReply accepted = awaitTask(trusting.send(to("GET", "/v1/token")));
    EXPECT_EQ(accepted.statusCode, 200) << accepted.errorText.toStdString();
    // Still only one request in total: the refused attempt left none behind.
    EXPECT_EQ(m_cloud.requests().size(), 1);
}

TEST_F(PaymentHttpClientTest, APinnedPeerIsJudgedByItsFingerprintAlone)
{
    TestCertificates certificates(root());
    const TestCertificates::Identity identity = certificates.issueServer(QStringLiteral("terminal"));
    ASSERT_TRUE(m_cloud.startTls(identity.certificate, identity.key));
    const QString pin = NodeIdentity::fingerprint(identity.certificate);

    PaymentHttpRequest wrong = to("GET", "/v1/ping");
    // Changes just the first character, to b if it is an a and to a otherwise. A pin starting 7f
    // becomes af and one starting a3 becomes b3, so the result has the right length but is sure to
    // differ.
    wrong.peerPin = QString(pin).replace(0, 1, pin.startsWith(QLatin1Char('a')) ? "b" : "a");
    PaymentHttpClient refusing;
    const PaymentHttpReply refused = awaitTask(refusing.send(wrong));
    EXPECT_EQ(refused.statusCode, std::nullopt);
    EXPECT_TRUE(m_cloud.requests().isEmpty());

    // No authority signed for it here, yet the pin vouches for it.
    PaymentHttpRequest pinned = to("GET", "/v1/ping");
    pinned.peerPin = pin;
    PaymentHttpClient client;
    const PaymentHttpReply accepted = awaitTask(client.send(pinned));
    EXPECT_EQ(accepted.statusCode, 200) << accepted.errorText.toStdString();
    // The connection now open does not pass for another pin: its reply is dropped.
    PaymentHttpRequest other = to("GET", "/v1/ping");
    // Sent through the client that has just connected with the right pin, so an already open
    // connection could be picked for it.
    other.peerPin = wrong.peerPin;
    const PaymentHttpReply dropped = awaitTask(client.send(other));
    EXPECT_EQ(dropped.statusCode, std::nullopt);
    // The body has to be empty as well, or the caller could still read data from a peer that its
    // pin does not match.
    EXPECT_TRUE(dropped.body.isEmpty());
}

TEST_F(PaymentHttpClientTest, ASilentPeerTimesOutOnTheClockAndACancelEndsTheWait)
{
    ASSERT_TRUE(m_cloud.start());
    m_cloud.on("GET", "/slow", FakeReply::success().heldUntilReleased());
    PaymentHttpClient client;
    client.setReceiveTimeoutMs(30'000);

    auto call = std::make_shared<PaymentHttpCall>();
    TaskProbe<PaymentHttpReply> waiting(client.send(to("GET", "/slow"), call));
    // The clock may move only after the request has left and the cloud holds it. Otherwise the
    // timeout could strike during sending, and requestSent would not be certain below.
    ASSERT_TRUE(spinUntil([&] { return call->requestSent() && m_cloud.heldCount() == 1; }));
    // One millisecond short of the 30,000 limit. The spin below has a condition that is never
    // true, so it just runs the loop for a while and gives a timeout that came too early the
    // chance to show.
    m_clock->advance(29'999);
    spinUntil([] { return false; }, 20);
    EXPECT_FALSE(waiting.done());
    m_clock->advance(1);
    ASSERT_TRUE(spinUntil([&] { return waiting.done(); }));
    EXPECT_TRUE(waiting.value().timedOut);
    EXPECT_TRUE(waiting.value().requestSent);
    EXPECT_EQ(waiting.value().statusCode, std::nullopt);
    EXPECT_TRUE(waiting.value().errorText.startsWith(QStringLiteral("No reply from")))
        << waiting.value().errorText.toStdString();

    auto cancelled = std::make_shared<PaymentHttpCall>();
    TaskProbe<PaymentHttpReply> abandoned(client.send(to("GET", "/slow"), cancelled));
    // Two, because the cloud still holds the request that timed out above.
    ASSERT_TRUE(spinUntil([&] { return m_cloud.heldCount() == 2; }));
    cancelled->cancel();
    ASSERT_TRUE(spinUntil([&] { return abandoned.done(); }));
    EXPECT_TRUE(abandoned.value().cancelled);
    EXPECT_FALSE(abandoned.value().timedOut);
    // A cancelled call is not sent again.
    const PaymentHttpReply again = awaitTask(client.send(to("GET", "/slow"), cancelled));
    EXPECT_TRUE(again.cancelled);
    // The count has not moved, so the third call ended without reaching the cloud.
    EXPECT_EQ(m_cloud.heldCount(), 2);
}

TEST_F(PaymentHttpClientTest, ARefusedConnectionComesBackWithoutAStatus)
{
    // Listening briefly and closing again yields a port number on which nothing answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    PaymentHttpClient client;
    PaymentHttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    const PaymentHttpReply reply = awaitTask(client.send(request));
    EXPECT_EQ(reply.statusCode, std::nullopt);
    // A refusal must not look like a timeout; only the error text says what went wrong.
    EXPECT_FALSE(reply.timedOut);
    EXPECT_FALSE(reply.errorText.isEmpty());
}

} // namespace payment_http_client_test
} // namespace
