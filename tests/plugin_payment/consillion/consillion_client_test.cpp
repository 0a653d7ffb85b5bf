/*
 * Tests the client side of the Consillion cash machine against a simulated peer: login and token
 * storage, failure logging, the receive timeout, certificate trust, and the decoding of codes and
 * JSON records. The fixture builds a ConsillionWorld on a temporary folder; its tests call
 * makeProvider() and then go through Request, the shared client, or the API classes on top of it.
 * The peer records each request it gets, so the tests compare what was sent as well as what came
 * back. The code and record tests need no machine and feed values straight to the tables and
 * parsers.
 */
#include "support/payment_sim/consillion_fixture.h"
#include "support/temp_folder_fixture.h"
#include "api_server/node_identity.h"
#include "vendors/consillion/enums/consillion_codes.h"
#include "vendors/consillion/models/consillion_records.h"
#include "vendors/consillion/services/consillion_apis.h"
#include "vendors/consillion/utils/authentication.h"

#include <gtest/gtest.h>

namespace {
namespace consillion_client_test {

using namespace payment::consillion;

class ConsillionClientTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // The world is built on root(), so the base class has to set up first.
        m_world = std::make_unique<ConsillionWorld>(root());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the world goes while its folder still stands.
        m_world.reset();
        TempFolderFixture::TearDown();
    }

    // Joins the stored texts with line breaks, so one contains() searches all of them.
    QString dayLog() const { return m_world->storedTexts().join(QLatin1Char('\n')); }

    std::unique_ptr<ConsillionWorld> m_world;
};

TEST_F(ConsillionClientTest, TheTokenGoesOutOnlyAfterTheLoginAndTheCookieComesBack)
{
    m_world->makeProvider();
    EXPECT_EQ(Request::instance().baseUrl(), QStringLiteral("https://") + m_world->peer.host());
    // Before the login the machine refuses, and no header was sent.
    EXPECT_THROW(awaitTask(StatusApi::retrieve()), RequestFailure);
    ASSERT_TRUE(m_world->login());
    awaitTask(StatusApi::retrieve());

    const auto &seen = m_world->peer.requests();
    // The refused status call, the login and the repeated status call. A count of 3 also shows
    // that the refused call was neither retried nor followed by a login of its own.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen.at(0).authorization.isEmpty());
    EXPECT_EQ(seen.at(1).path, "/api/v1/Auth/login");
    EXPECT_EQ(seen.at(1).body, Json({{"appId", "qivpos"}, {"username", "qivpos"}}));
    EXPECT_TRUE(seen.at(1).authorization.isEmpty());
    // The header must carry the newest token the peer issued, and the same token must be in the
    // secret store.
    EXPECT_EQ(seen.at(2).authorization, "Bearer " + m_world->peer.issuedTokens().last().toUtf8());
    EXPECT_TRUE(seen.at(2).cookie);
    EXPECT_EQ(m_world->secrets().read(Authentication::tokenSecretKey()),
              m_world->peer.issuedTokens().last());
}

TEST_F(ConsillionClientTest, ALegacyTokenMovesToTheSecretStoreAtItsFirstRead)
{
    // A token the machine issued earlier, left in the preferences by an older version.
    m_world->makeProvider();
    ASSERT_TRUE(m_world->login());
    const QString token = m_world->peer.issuedTokens().last();
    // The login has just put the token into the secret store. Taking it out there leaves the
    // legacy preference as the only place it can come from.
    m_world->secrets().remove(Authentication::tokenSecretKey());
    awaitTask(payment::LocalStorage::instance().setString(Authentication::legacyTokenKey, token));

    // This call needs the token, so it triggers the move.
    awaitTask(ContentApi::retrieve());
    EXPECT_EQ(m_world->peer.requests().last().authorization, "Bearer " + token.toUtf8());
    EXPECT_EQ(m_world->secrets().read(Authentication::tokenSecretKey()), token);
    EXPECT_TRUE(
        awaitTask(payment::LocalStorage::instance().getString(Authentication::legacyTokenKey)).isEmpty());
    // Searches the stored texts themselves, so a copy left under another key or in the log would
    // fail too.
    for (const QString &text : m_world->storedTexts())
        EXPECT_FALSE(text.contains(token));
}

// What the log says for each failed reply, and that the caller still gets the failure.
TEST_F(ConsillionClientTest, FailedRepliesAreLoggedWithTheirTextsAndStillFailTheCall)
{
    m_world->makeProvider();
    ASSERT_TRUE(m_world->login());
    struct Row {
        const char *name;
        // A function and not a started task: the request goes out only when the loop calls it, so
        // each row's failure falls inside its own try block.
        std::function<QCoro::Task<Json>()> call;
        int status;
        QString logged;
    };
    const Row rows[] = {
        {"404 with a message", [] { return Request::instance().get("/api/v1/Nothing"); }, 404,
         QStringLiteral("Not Found")},
        {"400 with a message",
         [] { return Request::instance().post("/api/v1/operation/Payment/start", Json{{"amount", "x"}}); },
         400, QStringLiteral("amount must be a number")},
        {"400 without one",
         [] {
             // The amount is a number this time, and the peer refuses without a message, so the
             // text expected is the general one for status 400.
             return Request::instance().post("/api/v1/operation/Payment/start",
                                             Json{{"amount", 1.5}});
         },
         400, QStringLiteral("Request Syntax Error")},
    };
    for (const Row &row : rows) {
        try {
            awaitTask(row.call());
            ADD_FAILURE() << row.name << " did not fail";
        } catch (const RequestFailure &failure) {
            // A failure without an HTTP status counts as 0, which matches no row.
            EXPECT_EQ(failure.reply().statusCode.value_or(0), row.status) << row.name;
            EXPECT_EQ(failure.message(), row.logged) << row.name;
        }
        // The log grows from row to row. The three texts differ, so a line from an earlier row
        // cannot satisfy a later one.
        EXPECT_TRUE(dayLog().contains(row.logged)) << row.name;
    }
}

TEST_F(ConsillionClientTest, AnUnansweredCallWaitsFiftySecondsOnTheClockAndLogsResponseTimeout)
{
    m_world->makeProvider();
    ASSERT_TRUE(m_world->login());
    SimFaultRule lost;
    lost.kind = ExchangeKind::statusQuery;
    lost.effect = SimFault::lostReply;
    m_world->peer.faults().add(lost);
    // The lambda is a temporary that is gone while its coroutine still waits. That works because
    // it captures nothing; captures would live in the destroyed closure, not in the coroutine.
    TaskProbe<bool> probe([]() -> QCoro::Task<bool> {
        try {
            co_await PaymentApi::status();
        } catch (const RequestFailure &) {
            // True stands for a RequestFailure, false for a call that was answered.
            co_return true;
        }
        co_return false;
    }());
    // Lets the request go out before the clock moves, so that the wait is counted from here.
    m_world->settle(200);
    // One second short of the limit, then two more: with a limit of 50 s the call must still wait
    // at 49 s and have failed at 51 s.
    m_world->clock->advance(Request::receiveTimeoutMs - 1000);
    m_world->settle(100);
    EXPECT_FALSE(probe.done());
    m_world->clock->advance(2000);
    spinUntil([&] { return probe.done(); }, 5000);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value());
    EXPECT_TRUE(dayLog().contains("Response Timeout"));
}

// The machine carries its own certificate: trusted by a pin or a CA file
// from the deployment, refused otherwise, never with verification off.
TEST_F(ConsillionClientTest, TheMachinesCertificateIsTrustedByAPinOrACaFileAndNothingElse)
{
    // A world whose authority NetworkAccess does not know.
    m_world.reset();
    // The reset before it matters: assignment alone would build the second world while the first
    // was still alive on the same folder.
    m_world = std::make_unique<ConsillionWorld>(root(), false);
    const QString pin = NodeIdentity::fingerprint(m_world->identity().certificate);
    struct Row {
        const char *name;
        Json deployment;
        bool reached;
    };
    const QString caFile = path("recycler-ca.pem");
    {
        // The inner block closes the file at its end, so the certificate is written out before a
        // client reads it.
        QFile file(caFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_world->certificates().caCertificate().toPem());
    }
    // The first row has no trust configured, the second a pin that does not match. Together they
    // show that a pin must fit and that its presence alone opens nothing.
    const Row rows[] = {
        {"untrusted", Json::object(), false},
        {"wrong pin", Json{{"peerPin", QString(64, QLatin1Char('a'))}}, false},
        {"pinned", Json{{"peerPin", pin}}, true},
        {"CA file", Json{{"caFile", caFile}}, true},
    };
    for (const Row &row : rows) {
        // Request is shared by the whole process. Without the reset, a client set up for an
        // earlier row could decide the next one.
        Request::resetForTests();
        m_world->setDeployment(row.deployment);
        m_world->makeProvider();
        bool reached = false;
        // A refused certificate may surface as an exception or as a false login; both leave
        // reached at false.
        try {
            reached = m_world->login();
        } catch (const RequestFailure &) {
        }
        EXPECT_EQ(reached, row.reached) << row.name;
    }
}

// The machine's codes as the cashier reads them.
TEST(ConsillionCodes, EveryTableGivesItsTextsAndItsDefault)
{
    struct Row {
        const CodeTable &table;
        const char *code;
        const char *text;
    };
    // Each table has its own answer for a code it does not know: "sleeping" reads as "Ready" in
    // globalStatus, where the others give "Status Unknown". "unknown" is a real payment code, told
    // from that default only by its small u. "banknoteModuleCoverOpen" is known too and has its
    // own name as text.
    const Row rows[] = {
        {operationStatus(), "running", "Operation in progress"},
        {operationStatus(), "paused", "Status Unknown"},
        {paymentStatus(), "unknown", "Status unknown"},
        {paymentStatus(), "depositDone", "Deposit completed with success"},
        {paymentStatus(), "somethingNew", "Status Unknown"},
        {dispenseStatus(), "removeTranche", "The user should remove the dispensed cash from the output tray"},
        {dispenseStatus(), "", "Status Unknown"},
        {errorCode(), "busy", "Device is used by another user"},
        {errorCode(), "banknoteModuleCoverOpen", "banknoteModuleCoverOpen"},
        {errorCode(), "melted", "Status Unknown"},
        {globalStatus(), "warningCIT", "One or all modules have the bag or the cassette not inserted"},
        {globalStatus(), "sleeping", "Ready"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.table.getDesc(QString::fromLatin1(row.code)), QString::fromLatin1(row.text))
            << row.code;

    struct Colour {
        const char *code;
        QRgb tile;
        QRgb text;
    };
    // Values are 0xAARRGGBB, here all opaque. "broken" is no stock state and shows the default
    // pair, dark grey with black text.
    const Colour colours[] = {{"empty", 0xFFFF3700, 0xFFFFFFFF},   {"nearEmpty", 0xFFFF9100, 0xFF000000},
                              {"ok", 0xFF53AC00, 0xFFFFFFFF},      {"nearFull", 0xFF698CFE, 0xFF000000},
                              {"full", 0xFFA00093, 0xFFFFFFFF},    {"broken", 0xFF333333, 0xFF000000}};
    for (const Colour &colour : colours) {
        EXPECT_EQ(StockStatusEnum::getColor(colour.code).rgba(), colour.tile) << colour.code;
        EXPECT_EQ(StockStatusEnum::getFontColor(colour.code).rgba(), colour.text) << colour.code;
    }
    EXPECT_EQ(CashTypeExt::code(CashType::coin), "coin");
}

// Builds one valid cash entry in AUD. The quantity is a whole number by type, so a test that wants
// a bad one overwrites the key afterwards.
Json cash(double value, const char *type, qint64 quantity)
{
    return Json{{"denomination", {{"currency", "AUD"}, {"value", value}, {"cashType", type}}},
                {"quantity", quantity}};
}

TEST(ConsillionRecords, StatusLinesReadTheMoneyAndTheStateAsTheCashierSeesThem)
{
    // The smallest valid answer: the four lists are absent and must read as empty, not as an
    // error.
    Json bare{{"paymentStatus", "depositRunning"},
              {"missingAmount", {{"currency", "AUD"}, {"amount", 0}}},
              {"status", "running"},
              {"errorDescription", "noError"}};
    const PaymentOperationStatus empty = PaymentOperationStatus::fromJson(bare);
    EXPECT_TRUE(empty.depositCounting.isEmpty() && empty.depositTotal.isEmpty() &&
                empty.dispenseCounting.isEmpty() && empty.dispenseTotal.isEmpty());
    // With nothing missing, the second line speaks of change; an empty deposit list counts as
    // 0.00.
    EXPECT_EQ(empty.getDisplay(), QStringList({"Deposit in progress", "Deposited: 0.00, Change: 0.00",
                                               "Operation in progress"}));

    // The deposits add up to 5 + 2.5 = 7.50. A missing amount above zero turns "Change" into
    // "Missing", and the last line now gives the error's text in place of the operation's.
    Json owing = bare;
    owing["depositTotal"] = Json::array({{{"currency", "AUD"}, {"amount", 5}}, {{"currency", "AUD"}, {"amount", 2.5}}});
    owing["missingAmount"]["amount"] = 2.5;
    owing["status"] = "faulted";
    owing["errorDescription"] = "busy";
    EXPECT_EQ(PaymentOperationStatus::fromJson(owing).getDisplay(),
              QStringList({"Deposit in progress", "Deposited: 7.50, Missing: 2.50",
                           "Device is used by another user"}));

    const Json paidOut{{"dispenseStatus", "done"},
                       {"dispenseCounting", Json::array({cash(20, "banknote", 2), cash(0.5, "coin", 3)})},
                       {"status", "completed"},
                       {"errorDescription", "noError"}};
    // 2 x 20 + 3 x 0.5 = 41.50.
    EXPECT_EQ(WithdrawOperationStatus::fromJson(paidOut).getDisplay().at(1), "Dispensed: 41.50");
}

// Every key is required with its type, but for the four lists of a payment.
TEST(ConsillionRecords, AnAnswerWithAMissingKeyOrAnotherTypeIsRefused)
{
    // Valid as it stands. Rows that use it copy it and spoil one key, so the refusal can only come
    // from that key.
    const Json status{{"paymentStatus", "depositRunning"},
                      {"missingAmount", {{"currency", "AUD"}, {"amount", 0}}},
                      {"status", "running"},
                      {"errorDescription", "noError"}};
    struct Row {
        const char *name;
        std::function<void()> read;
    };
    const Row rows[] = {
        {"no errorDescription",
         [&] {
             Json json = status;
             json.erase("errorDescription");
             PaymentOperationStatus::fromJson(json);
         }},
        {"amount as text",
         [&] {
             Json json = status;
             json["missingAmount"]["amount"] = "0";
             PaymentOperationStatus::fromJson(json);
         }},
        {"fractional quantity",
         [] {
             Json json = cash(5, "banknote", 1);
             // Must be refused and not cut down to 1.
             json["quantity"] = 1.5;
             CashDetail::fromJson(json);
         }},
        {"alert quantity as text",
         [] {
             ContentAlert::fromJson(Json{{"machineId", 1},
                                         {"denomination", cash(5, "banknote", 1)["denomination"]},
                                         {"quantity", "2"}});
         }},
        {"flag as text",
         [] {
             Json module = CashRecyclerPeer::defaultDeviceStatus()["deviceStatus"]["banknotesModuleStatus"];
             // Text is not taken for a flag, even when it spells one.
             module["coverOpened"] = "false";
             BanknotesModuleStatus::fromJson(module);
         }},
        {"content without stockIndex",
         [] { DeviceContent::fromJson(Json{{"content", Json::array({cash(5, "banknote", 1)})}}); }},
    };
    // Any exception will do; its type is not part of the check.
    for (const Row &row : rows)
        EXPECT_ANY_THROW(row.read()) << row.name;
    // The counter-check: the peer's own default answers pass, so the parsers do not simply refuse
    // everything.
    EXPECT_NO_THROW(DeviceContentResponse::fromJson(CashRecyclerPeer::defaultContent()));
    EXPECT_NO_THROW(DeviceStatusResponse::fromJson(CashRecyclerPeer::defaultDeviceStatus()));
}

} // namespace consillion_client_test
} // namespace
