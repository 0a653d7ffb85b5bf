/*
 * Tests the payment simulator's admin interface in two settings: inside the test process, with a
 * PaymentSimAdmin in front of a LinklyPeer, and as a child process started from
 * POS_PAYMENT_SIM_PATH. The first kind sets outcomes or faults over HTTP, runs sales through a
 * LinklyProvider and reads back the ledger, the requests and the rules. The second kind asks for
 * port 0, learns the real ports from what the child prints and sends its requests there.
 */
#include "common/payment_http_client.h"
#include "common/service_locator.h" // adyen run mode
#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "provider/network_access.h" // adyen run mode
#include "sim_admin.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h" // adyen run mode
#include "utils/logger.h"
#include "vendors/linkly/linkly_provider.h"
#include "support/child_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace payment_sim_admin_test {

using namespace payment;
using payment::linkly::LinklyProvider;

class PaymentSimAdminTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ASSERT_TRUE(m_linkly.listen());
        ASSERT_TRUE(m_admin.listen());
        // The terminal has to be listening by now, because its port goes into the settings.
        // Pending events are then drained so that a test does not start in the middle of them.
        auto init = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", m_linkly.port()}});
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    // Waits for the answer and returns it whatever its status, so refusals can be checked too;
    // data() is for calls that must succeed.
    PaymentHttpReply call(const QByteArray &method, const QString &path, const Json &body = {})
    {
        PaymentHttpRequest request;
        request.method = method;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_admin.port()).arg(path));
        if (!body.is_null()) {
            request.body = PosJson::dumpUtf8(body);
            request.headers = {{"Content-Type", "application/json"}};
        }
        return awaitTask(m_http.send(request));
    }
    Json data(const QByteArray &method, const QString &path, const Json &body = {})
    {
        const PaymentHttpReply reply = call(method, path, body);
        EXPECT_EQ(reply.statusCode, 200) << path.toStdString() << " " << reply.body.toStdString();
        // A body that is not JSON becomes a null Json of size 0, so the size checks made before an
        // element is read stop the test cleanly.
        return PosJson::tryParse(reply.body).value_or(Json());
    }

    // Runs one fresh sale to its end. The event loop gets a turn before each clock step of 1000,
    // so a reply on its way is not overtaken by a timeout. After 400 rounds without an end it
    // records a failure and returns an empty response, as ASSERT cannot be used in a function that
    // returns a value.
    PurchaseResponse purchase(const QString &ref, double amount)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        TaskProbe<PurchaseResponse> probe(m_provider.purchaseAsync(request, true, {}, {}));
        for (int i = 0; i < 400 && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 30);
            if (!probe.done())
                m_clock->advance(1000);
        }
        EXPECT_TRUE(probe.done());
        return probe.done() ? probe.value() : PurchaseResponse();
    }

    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    LinklyPeer m_linkly;
    // Holds the address of m_linkly, so it is declared after it and destroyed before it. The
    // second pointer is null, and a fiserv route answers 404 in this fixture.
    PaymentSimAdmin m_admin{&m_linkly, nullptr};
    PaymentHttpClient m_http;
    LinklyProvider m_provider;
};

TEST_F(PaymentSimAdminTest, OutcomesSetOverHttpDecideTheNextSalesAndTheLedgerShowsTheCharge)
{
    // The answer is the number of outcomes queued. They are used in order: D1 takes the decline
    // and D2 the approval.
    EXPECT_EQ(data("POST", "/admin/linkly/outcomes", Json{{"outcomes", {"decline", "approve"}}}), 2);
    EXPECT_FALSE(purchase(QStringLiteral("D1"), 5).transSuccess());
    EXPECT_TRUE(purchase(QStringLiteral("D2"), 7.5).transSuccess());

    const Json ledger = data("GET", "/admin/linkly/ledger");
    // The declined D1 charged nothing, so D2 stands alone, its 7.5 stored as 750 cents.
    ASSERT_EQ(ledger.size(), 1u) << ledger.dump();
    EXPECT_EQ(ledger[0].value("posRef", ""), "D2");
    EXPECT_EQ(ledger[0].value("cents", 0), 750);
    const Json seen = data("GET", "/admin/linkly/requests");
    // The declined sale was still a request and comes first. Only a lower bound is set, so other
    // exchanges with the terminal may be listed too.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].value("kind", ""), "purchase");
    EXPECT_EQ(seen[0].value("txnRef", ""), "D1");

    EXPECT_EQ(data("POST", "/admin/linkly/reset"), true);
    EXPECT_EQ(data("GET", "/admin/linkly/ledger"), Json::array());
}

TEST_F(PaymentSimAdminTest, AFaultRuleAddedOverHttpStrikesAndIsListedWithItsCount)
{
    const Json added =
        data("POST", "/admin/linkly/faults", Json{{"kind", "purchase"}, {"effect", "lost_reply"}});
    ASSERT_TRUE(added.contains("id"));
    const PurchaseResponse recovered = purchase(QStringLiteral("L1"), 3);
    // The reply was lost; the status query found the charge.
    EXPECT_TRUE(recovered.transSuccess());
    // One entry for L1 shows that recovery did not charge a second time.
    EXPECT_EQ(data("GET", "/admin/linkly/ledger").size(), 1u);
    const Json rules = data("GET", "/admin/linkly/faults");
    ASSERT_EQ(rules.size(), 1u) << rules.dump();
    // A rule stays listed after it has struck, with its count, until the DELETE below removes it.
    EXPECT_EQ(rules[0].value("struck", 0), 1);
    EXPECT_EQ(data("DELETE", "/admin/linkly/faults"), true);
    EXPECT_EQ(data("GET", "/admin/linkly/faults"), Json::array());
}

TEST_F(PaymentSimAdminTest, BadRequestsAndVendorsNotRunningAreRefused)
{
    // 400 stands for a body the route cannot accept, 404 for a vendor or route that is not there.
    // The first case mixes a valid name with an unknown one: the list has to be refused as a
    // whole, or its "approve" would stay queued. A null body is sent as no body at all.
    const struct {
        const char *method;
        const char *path;
        Json body;
        int status;
    } cases[] = {
        {"POST", "/admin/linkly/outcomes", Json{{"outcomes", {"approve", "maybe"}}}, 400},
        {"POST", "/admin/linkly/outcomes", Json{{"outcomes", "approve"}}, 400},
        {"POST", "/admin/linkly/faults", Json{{"effect", "meltdown"}}, 400},
        {"POST", "/admin/linkly/faults", Json(), 400},
        {"GET", "/admin/fiserv/ledger", Json(), 404},
        {"GET", "/admin/linkly/nothing", Json(), 404},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_EQ(call(c.method, QString::fromLatin1(c.path), c.body).statusCode, c.status);
    }
    // Nothing refused was queued: the next sale is approved.
    EXPECT_TRUE(purchase(QStringLiteral("OK1"), 1).transSuccess());
}

// Uses no fixture and no fake clock: the child runs in real time, so each wait has a real limit of
// 30000 ms.
TEST(PaymentSimProgramTest, HelpListsVendorsPortsAndTheAdminRouteAndARunPrintsItsPorts)
{
    QProcess help;
    help.start(QStringLiteral(POS_PAYMENT_SIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(30000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char *expected : {"linkly", "fiserv", "--vendor", "--port", "--admin-port",
                                 "/admin/<vendor>/outcomes", "/admin/<vendor>/faults",
                                 "/admin/<vendor>/ledger", "/admin/<vendor>/requests"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();

    QProcess sim;
    endWithTestProgram(sim);
    // Port 0 lets the system choose free ports, so runs side by side do not collide.
    sim.start(QStringLiteral(POS_PAYMENT_SIM_PATH),
              {QStringLiteral("--vendor"), QStringLiteral("fiserv"), QStringLiteral("--port"),
               QStringLiteral("0"), QStringLiteral("--admin-port"), QStringLiteral("0")});
    ASSERT_TRUE(sim.waitForStarted(30000));
    QString printed;
    // Output can arrive in pieces, so it is gathered until the admin port is named; the terminal's
    // port has to be printed no later than that. The wait returns false on a timeout or when the
    // child has ended, which leaves the loop, and the match check below then shows what was
    // printed.
    while (!printed.contains(QStringLiteral("admin port")) && sim.waitForReadyRead(30000))
        printed += QString::fromUtf8(sim.readAllStandardOutput());
    const QRegularExpressionMatch terminal =
        QRegularExpression(QStringLiteral("fiserv port (\\d+)")).match(printed);
    const QRegularExpressionMatch admin =
        QRegularExpression(QStringLiteral("admin port (\\d+)")).match(printed);
    ASSERT_TRUE(terminal.hasMatch() && admin.hasMatch()) << printed.toStdString();
    EXPECT_GT(terminal.captured(1).toInt(), 0);

    PaymentHttpClient http;
    PaymentHttpRequest ledger;
    ledger.url = QUrl(QStringLiteral("http://127.0.0.1:%1/admin/fiserv/ledger").arg(admin.captured(1)));
    const PaymentHttpReply reply = awaitTask(http.send(ledger));
    EXPECT_EQ(reply.statusCode, 200) << reply.errorText.toStdString();
    EXPECT_EQ(reply.body, "[]");
    // The simulator keeps serving until it is stopped, so it is killed and waited for before its
    // QProcess goes out of scope.
    sim.kill();
    sim.waitForFinished(30000);
}

// The cloud terminal's run mode for the demo: HTTPS with the identity it is
// given, the API key from its keys file, the backend beside it. A client
// reaches it only when it trusts the simulator's CA.
class PaymentSimAdyenProgramTest : public TempFolderFixture {
protected:
    void TearDown() override
    {
        // A new NetworkAccess replaces the one that was told to trust the test CA, so that trust
        // does not reach later tests in the same process.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        // Also runs after a failed ASSERT, and when start() was never reached the process is
        // simply not running.
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.kill();
            m_sim.waitForFinished(30000);
        }
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    // The ports it printed, by name ("adyen", "backend", "admin").
    QHash<QString, int> start(const QStringList &arguments)
    {
        endWithTestProgram(m_sim);
        m_sim.start(QStringLiteral(POS_PAYMENT_SIM_PATH), arguments);
        EXPECT_TRUE(m_sim.waitForStarted(30000));
        QString printed;
        while (!printed.contains(QStringLiteral("admin port")) && m_sim.waitForReadyRead(30000))
            printed += QString::fromUtf8(m_sim.readAllStandardOutput());
        QHash<QString, int> ports;
        // Collects every "name port number" pair from the output. A name that was not printed
        // later reads as 0 from the hash, which the checks for a port above 0 catch.
        QRegularExpressionMatchIterator lines =
            QRegularExpression(QStringLiteral("(\\w+) port (\\d+)")).globalMatch(printed);
        while (lines.hasNext()) {
            const QRegularExpressionMatch line = lines.next();
            ports.insert(line.captured(1), line.captured(2).toInt());
        }
        return ports;
    }
    // The body is an empty JSON object, so even with the right key the terminal has nothing to
    // carry out; the answer tells how far the request got.
    PaymentHttpReply post(int port, const QByteArray &apiKey)
    {
        PaymentHttpRequest request;
        request.method = "POST";
        request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/sync").arg(port));
        request.body = "{}";
        request.headers = {{"Content-Type", "application/json"}, {"x-API-key", apiKey}};
        return awaitTask(PaymentHttpClient().send(request));
    }

    QProcess m_sim;
};

// The order of the steps matters: the attempt without trust has to come before the CA is added,
// and the wrong key can only be judged once the connection is accepted.
TEST_F(PaymentSimAdyenProgramTest, ItServesHttpsTrustedThroughItsOwnCaAndChecksTheKeyFromItsFile)
{
    ASSERT_TRUE(QDir().mkpath(path("tls")));
    TestCertificates certificates(path("tls"));
    const TestCertificates::Identity identity = certificates.issueServer(QStringLiteral("api"));
    const QString keys = path("keys.json");
    {
        // The surrounding block closes the file, and so writes it out, before the simulator reads
        // it.
        QFile file(keys);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"apiKey": "sim-test-key", "systemKey": "sim-test-system-key"})");
    }
    // Without its identity and keys it refuses to start.
    QProcess bare;
    bare.start(QStringLiteral(POS_PAYMENT_SIM_PATH),
               {QStringLiteral("--vendor"), QStringLiteral("adyen"), QStringLiteral("--port"),
                QStringLiteral("0")});
    ASSERT_TRUE(bare.waitForFinished(30000));
    // The exit code together with the mention of --keys tells a deliberate refusal from a crash.
    EXPECT_EQ(bare.exitCode(), 2);
    EXPECT_TRUE(bare.readAllStandardError().contains("--keys"));

    const QHash<QString, int> ports =
        start({QStringLiteral("--vendor"), QStringLiteral("adyen"), QStringLiteral("--port"),
               QStringLiteral("0"), QStringLiteral("--tls-cert"), path("tls/api.pem"),
               QStringLiteral("--tls-key"), path("tls/api.key"), QStringLiteral("--keys"), keys,
               QStringLiteral("--admin-port"), QStringLiteral("0")});
    ASSERT_GT(ports.value("adyen"), 0);
    ASSERT_GT(ports.value("backend"), 0);
    ASSERT_GT(ports.value("admin"), 0);

    // The system's authorities alone do not know it.
    const PaymentHttpReply untrusted = post(ports.value("adyen"), "sim-test-key");
    // No status at all means that no HTTP answer came, even though the key was right; a refused
    // key would show as 401.
    EXPECT_FALSE(untrusted.statusCode.has_value());

    // The object is replaced first and the CA added to the new one; the other way round the CA
    // would be lost with the old object.
    ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
    NetworkAccess::shared()->addTrustedCertificates({certificates.caCertificate()});
    EXPECT_EQ(post(ports.value("adyen"), "wrong-key").statusCode, 401);
    const PaymentHttpReply rejected = post(ports.value("adyen"), "sim-test-key");
    // With the right key the HTTP call succeeds, and it is the empty message that is turned down,
    // inside the body.
    EXPECT_EQ(rejected.statusCode, 200) << rejected.errorText.toStdString();
    EXPECT_TRUE(rejected.body.contains(R"("EventToNotify":"Reject")"))
        << rejected.body.toStdString();

    // The admin port speaks plain HTTP even while the terminal's port uses TLS. The empty ledger
    // shows that none of the requests above left a charge.
    PaymentHttpRequest ledger;
    ledger.url =
        QUrl(QStringLiteral("http://127.0.0.1:%1/admin/adyen/ledger").arg(ports.value("admin")));
    const PaymentHttpReply listed = awaitTask(PaymentHttpClient().send(ledger));
    EXPECT_EQ(listed.statusCode, 200) << listed.errorText.toStdString();
    EXPECT_EQ(listed.body, "[]");
}

} // namespace payment_sim_admin_test
} // namespace
