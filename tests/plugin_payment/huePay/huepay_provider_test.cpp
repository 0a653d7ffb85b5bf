/*
 * Runs the HuePay provider against a simulated gateway and compares three views of a payment: the
 * response to the caller, the requests the gateway saw and its ledger. A test sets the gateway's
 * behaviour first, then starts the purchase or refund as a TaskProbe, answers the scan dialog
 * where scan pay is in use, and lets drive() step the fake clock until the task ends. The peer's
 * state is shared by the rows of a table, so each row resets it. The last tests cover the settings
 * dialog and what reaches the stored preferences and the log.
 */
#include "common/payment_http_client.h"
#include "sim_admin.h"
#include "support/payment_sim/huepay_gateway.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/temp_folder_fixture.h"

#include "common/logging/log_redaction.h"
#include "utils/logger_file_output.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {
namespace huepay_provider_test {

using namespace payment;
using namespace payment::huepay;

// The process's time zone for a scope, as the terminal's own setting.
class ScopedTimeZone {
public:
    // Remembers both the old value and whether TZ was set at all, since qgetenv gives an empty
    // array for an unset variable as well as for an empty one. tzset() makes the C library read
    // the new value.
    explicit ScopedTimeZone(const char *zone)
        : m_before(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_before;
    bool m_had;
};

// Gives each test its own gateway, a provider configured for scan pay, a fake clock and a UI host.
// Polling runs on the fake clock while socket traffic takes real time, so the helpers alternate
// between spinning the event loop and advancing the clock.
class HuePayProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_gateway = std::make_unique<HuePayGateway>(path(""));
        ASSERT_TRUE(m_gateway->listening());
        m_provider = HuePayGateway::makeProvider();
    }
    void TearDown() override
    {
        // Reverse order of SetUp(): the provider goes while the gateway it talks to still exists,
        // and the log helper is reset before the base fixture tears down.
        m_provider.reset();
        m_gateway.reset();
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    HuePayPeer &peer() { return m_gateway->peer; }
    int seen(const char *kind) const { return m_gateway->seen(kind); }

    void useMethod(const QString &method)
    {
        Json settings = HuePayGateway::storedSettings(method);
        awaitTask(m_provider->init(settings));
    }

    // Steps of the clock, each after the sockets settle; a status answer
    // the gateway holds back is waited out in one step.
    template<typename T> void drive(const TaskProbe<T> &probe, int steps = 200)
    {
        // The steps limit how long a stuck payment can hold up the test: 200 steps of up to 15 ms
        // each are about three seconds of real time. Running out isn't a failure here, so callers
        // check probe.done() themselves.
        for (int i = 0; i < steps && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 15);
            if (probe.done())
                break;
            m_clock->advance(peer().statusInFlight() > 0 ? 10'000 : 1'000);
        }
    }
    // The condition is never true, so this spends the whole time handling events. The fake clock
    // stands still meanwhile.
    static void settle(int ms = 100) { spinUntil([] { return false; }, ms); }

    void scan(const QString &code)
    {
        // The dialog may open some event-loop turns after purchaseAsync() starts. The ASSERT ends
        // this helper alone, so a test that gets no dialog goes on and fails at its own
        // probe.done() check.
        ASSERT_TRUE(spinUntil([&] { return m_provider->scanDialog() && m_provider->scanDialog()->isOpen(); }));
        m_provider->scanDialog()->field()->setText(code);
        m_provider->scanDialog()->submit();
    }

    // Every request the gateway saw carried a token of its own and, when a
    // create, a signature over its bytes.
    void expectEveryRequestAccepted()
    {
        for (const auto &request : peer().requests()) {
            EXPECT_TRUE(request.tokenOk) << request.path.toStdString();
            if (request.method == QLatin1String("POST")) {
                EXPECT_TRUE(request.signatureOk) << request.path.toStdString();
            }
            // Token requests are left out of the client id check. The id is that of the stock
            // settings, so a test that changes the merchant can't use this helper.
            if (request.kind != QLatin1String("token")) {
                EXPECT_EQ(request.clientId, "M-100") << request.path.toStdString();
            }
        }
    }

    // A winter date, on which New York is at -0500 and Berlin at +0100; the time-zone test relies
    // on it, as a summer date would give -0400 and +0200. The clock and the host are declared
    // before the gateway and the provider, so they are destroyed after them.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC)};
    ScopedTestUiHost m_host;
    std::unique_ptr<HuePayGateway> m_gateway;
    std::unique_ptr<HuePayProvider> m_provider;
};

TEST_F(HuePayProviderTest, ScanPayEndsAtOnceOnSucceedAndPollsAPendingPaymentToItsEnd)
{
    // With pending at 3 the create leaves the payment open and the third status query brings the
    // end; with 0 the create itself brings it and no query is sent. The failed payment takes its
    // two queries and leaves the ledger empty.
    const struct {
        const char *name;
        int pending;
        SimOutcome outcome;
        QString status;
        int queries;
        int charges;
    } rows[] = {
        {"succeed at create", 0, SimOutcome::approve, PayStatus::success, 0, 1},
        {"pending, then paid", 3, SimOutcome::approve, PayStatus::success, 3, 1},
        {"pending, then failed", 2, SimOutcome::decline, PayStatus::failed, 2, 0},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        peer().reset();
        peer().setScanPending(row.pending);
        peer().pushOutcome(row.outcome);
        const QString order = QStringLiteral("SCAN-%1").arg(++ref);
        TaskProbe<PurchaseResponse> probe(
            m_provider->purchaseAsync(HuePayGateway::sale(order, 12.5), true, {}, {}));
        scan(QStringLiteral("28 1234 5678"));
        drive(probe);
        ASSERT_TRUE(probe.done());
        const PurchaseResponse &result = probe.value();
        // A record gives success true whatever its status: the status decides.
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.txnRef, order);
        EXPECT_EQ(result.amount, 12.5);
        EXPECT_TRUE(result.refNo.startsWith("HP"));
        EXPECT_EQ(seen("purchase"), 1);
        EXPECT_EQ(seen("status"), row.queries);
        EXPECT_EQ(peer().ledger().size(), row.charges);
        EXPECT_FALSE(m_provider->isPolling(order));
        // Request 0 fetched the token, so the create is request 1. The payer code goes out as
        // scanned, spaces included, and returnUrl is left out for scan pay though the stored
        // settings hold one.
        const Json &body = peer().requests()[1].body;
        EXPECT_EQ(body["paymentMethod"]["scanpay"]["payerCode"], "28 1234 5678");
        EXPECT_EQ(body["paymentMethod"]["methodType"], "SCANPAY");
        EXPECT_FALSE(body.contains("returnUrl"));
        EXPECT_EQ(body["customerBearFeeFlag"], "N");
        expectEveryRequestAccepted();
    }
    EXPECT_FALSE(m_host->loadingShown());
}

TEST_F(HuePayProviderTest, AnApprovalWhoseFiguresCannotBeIsUnconfirmedNeverApproved)
{
    // Mutated SUCCEED records of a 12.50 sale; the gateway's amount is in cents.
    const struct {
        const char *name;
        // Changes the gateway's record before the provider sees it. 12.50 is 1250 in the record,
        // so "1251" is one cent too much. The fee is in whole currency units instead: "0.25" is 25
        // cents and passes, "0.125" would be 12.5 cents and does not.
        std::function<void(Json &)> rewrite;
        bool approved;
    } rows[] = {
        {"sound, with a fee", [](Json &r) { r["customerBearsTheServiceFee"] = "0.25"; }, true},
        {"no amount", [](Json &r) { r.erase("amount"); }, false},
        {"amount NaN", [](Json &r) { r["amount"] = "NaN"; }, false},
        {"a fraction of a cent", [](Json &r) { r["amount"] = ".5"; }, false},
        {"amount zero", [](Json &r) { r["amount"] = "0"; }, false},
        {"amount below zero", [](Json &r) { r["amount"] = "-1250"; }, false},
        {"amount above the request", [](Json &r) { r["amount"] = "1251"; }, false},
        {"amount huge", [](Json &r) { r["amount"] = "1e300"; }, false},
        {"fee infinite", [](Json &r) { r["customerBearsTheServiceFee"] = "inf"; }, false},
        {"fee NaN", [](Json &r) { r["customerBearsTheServiceFee"] = "nan"; }, false},
        {"fee below zero", [](Json &r) { r["customerBearsTheServiceFee"] = "-0.5"; }, false},
        {"fee huge", [](Json &r) { r["customerBearsTheServiceFee"] = "9e18"; }, false},
        {"fee of part of a cent", [](Json &r) { r["customerBearsTheServiceFee"] = "0.125"; },
         false},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        peer().reset();
        peer().setPaymentRewrite(row.rewrite);
        const QString order = QStringLiteral("ODD-%1").arg(++ref);
        TaskProbe<PurchaseResponse> probe(
            m_provider->purchaseAsync(HuePayGateway::sale(order, 12.5), true, {}, {}));
        scan(QStringLiteral("28 1234 5678"));
        drive(probe);
        ASSERT_TRUE(probe.done());
        const PurchaseResponse &result = probe.value();
        EXPECT_EQ(result.transSuccess(), row.approved);
        // A success whose figures can't be right is not reported as a plain failure, because the
        // customer may have been charged; the separate code keeps the two apart.
        EXPECT_EQ(result.responseCode, row.approved ? PayStatus::success : "UNCONFIRMED");
        EXPECT_EQ(result.txnRef, order);
        // This is the requested amount in the rejected rows too, so a figure like 1e300 doesn't
        // reach the caller. An accepted fee isn't added to it: 12.50 with a 0.25 fee stays 12.5.
        EXPECT_EQ(result.amount, 12.5);
    }
    peer().setPaymentRewrite({});
}

TEST_F(HuePayProviderTest, PayCodeShowsTheLinkAndPollsUntilTheCustomerHasPaidThroughTheAdminRoute)
{
    useMethod(payCodeMethod);
    PaymentSimAdmin admin(nullptr, nullptr);
    admin.addHuePay(&peer());
    ASSERT_TRUE(admin.listen());
    peer().setPayCodePending(2);
    QStringList shown;
    TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(
        HuePayGateway::sale("CODE-1", 0.29), true, {},
        [&shown](PayTicketType type, const QString &value) {
            if (type == PayTicketType::qrUrl)
                shown.append(value);
        }));
    ASSERT_TRUE(spinUntil([&] { return !shown.isEmpty(); }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(peer().baseUrl() + "/qr/"));
    // Nobody scanned yet: the polling waits.
    for (int i = 0; i < 5; ++i) {
        // Five seconds of fake time pass without an end, which shows that the scan and not the
        // passing of time completes the payment.
        settle(20);
        m_clock->advance(1000);
    }
    EXPECT_FALSE(probe.done());
    EXPECT_TRUE(m_provider->isPolling("CODE-1"));

    PaymentHttpClient http;
    PaymentHttpRequest scanned;
    scanned.method = "POST";
    scanned.url = QUrl(QStringLiteral("http://127.0.0.1:%1/admin/huepay/scan").arg(admin.port()));
    scanned.headers = {{"Content-Type", "application/json"}};
    scanned.body = PosJson::dumpUtf8(Json{{"url", shown[0]}});
    EXPECT_EQ(awaitTask(http.send(scanned)).statusCode, 200);
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_EQ(probe.value().amount, 0.29);
    ASSERT_EQ(peer().ledger().size(), 1);
    EXPECT_EQ(peer().ledger()[0].cents, 29);
    const Json &body = peer().requests()[1].body;
    EXPECT_EQ(body["paymentMethod"], (Json{{"methodType", "UNIONQRCODE"}}));
    EXPECT_EQ(body["returnUrl"], "https://shop.example.test/back");
    expectEveryRequestAccepted();
}

TEST_F(HuePayProviderTest, TheWireCarriesWholeCentsInTheGatewaysKeyOrderSignedOverTheBytesSent)
{
    const struct {
        double amount;
        // These amounts show up a careless conversion. In binary, 0.29 * 100 is just under 29 and
        // 1.15 * 100 just under 115, so cutting off would send 28 and 114; 0.07 * 100 is just over
        // 7, so rounding up would send 8.
        qint64 cents;
    } rows[] = {{0.29, 29}, {1.15, 115}, {10, 1000}, {0.07, 7}};
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.amount);
        peer().reset();
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(
            HuePayGateway::sale(QStringLiteral("C-%1").arg(++ref), row.amount), true, {}, {}));
        scan(QStringLiteral("281234"));
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_TRUE(probe.value().transSuccess());
        ASSERT_EQ(peer().ledger().size(), 1);
        EXPECT_EQ(peer().ledger()[0].cents, row.cents);
        const Json &body = peer().requests()[1].body;
        ASSERT_TRUE(body["amount"].is_number_integer());
        EXPECT_EQ(body["amount"].get<qint64>(), row.cents);
        QStringList keys;
        for (const auto &item : body.items())
            keys.append(QString::fromStdString(item.key()));
        EXPECT_EQ(keys, (QStringList{"requestId", "transactionOrderId", "amount", "currency",
                                     "customerBearFeeFlag", "notificationUrl", "expireTime",
                                     "paymentMethod", "products"}));
        EXPECT_EQ(body["notificationUrl"].get<QString>(), peer().baseUrl() + "/payment/notify");
        EXPECT_EQ(body["products"], Json::array({Json{{"name", "Goods Payment"}}}));
        expectEveryRequestAccepted();
    }
    // Each create has a request id of its own.
    EXPECT_NE(peer().requests()[1].body["requestId"], "");
}

TEST_F(HuePayProviderTest, ExpireTimeIsHalfAnHourAheadWithTheTerminalsOwnOffset)
{
    // East, west and half-hour offsets, and UTC itself, as a sign or minute error would show in
    // only some of them.
    const struct {
        const char *zone;
        const char *offset;
    } rows[] = {
        {"Asia/Tokyo", "+0900"},       {"America/New_York", "-0500"},
        {"Europe/Berlin", "+0100"},    {"Asia/Shanghai", "+0800"},
        {"Asia/Kolkata", "+0530"},     {"UTC", "+0000"},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.zone);
        ScopedTimeZone zone(row.zone);
        peer().reset();
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(
            HuePayGateway::sale(QStringLiteral("TZ-%1").arg(++ref), 5), true, {}, {}));
        // Read before the scan, which waits without moving the fake clock, so the expiry must be
        // exactly 1800 seconds later. A sale made at 09:00 UTC in Tokyo expires at 09:30 UTC and
        // is sent as 18:30 with +0900.
        const QDateTime asked = m_clock->nowUtc();
        scan(QStringLiteral("281234"));
        drive(probe);
        ASSERT_TRUE(probe.done());
        // West of UTC+8 a fixed "+0800" would have expired before it was made.
        EXPECT_TRUE(probe.value().transSuccess());
        const HuePayPeer::SeenRequest &create = peer().requests()[1];
        // Both checks are needed: the suffix shows that the right offset was written, and the
        // parsed time shows that the time of day next to it belongs to that offset.
        EXPECT_TRUE(create.body["expireTime"].get<QString>().endsWith(QLatin1String(row.offset)));
        EXPECT_EQ(create.expireTime, asked.addSecs(1800));
    }
}

TEST_F(HuePayProviderTest, EveryPurchaseThatCannotGoOnEndsOnceWithItsOwnText)
{
    const struct {
        const char *name;
        QString method;
        QString ref;
        QString clientId;
        bool items;
        bool noSecret;
        SimOutcome outcome;
        bool cancelScan;
        QString text;
        // Tells where the purchase stops. Five rows end before the gateway is asked to create
        // anything; only the pay code without a link gets as far as one create, which the gateway
        // then refuses.
        int creates;
    } rows[] = {
        {"empty reference", scanPayMethod, "", "M-100", true, false, SimOutcome::approve, false,
         HuePayProvider::emptyRefText, 0},
        {"no merchant id", scanPayMethod, "R-2", "", true, false, SimOutcome::approve, false,
         HuePayProvider::noMerchantText, 0},
        {"no items", scanPayMethod, "R-3", "M-100", false, false, SimOutcome::approve, false,
         HuePayProvider::emptyItemsText, 0},
        {"scan cancelled", scanPayMethod, "R-4", "M-100", true, false, SimOutcome::approve, true,
         HuePayProvider::cancelledText, 0},
        {"no pay-code link", payCodeMethod, "R-5", "M-100", true, false, SimOutcome::offline,
         false, HuePayProvider::noPayCodeText, 1},
        {"nothing to sign with", payCodeMethod, "R-6", "M-100", true, true, SimOutcome::approve,
         false, HuePayProvider::unsignedText, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        peer().reset();
        Json settings = HuePayGateway::storedSettings(row.method);
        settings["clientId"] = row.clientId;
        awaitTask(m_provider->init(settings));
        // Taken away after init() and written back at the end of the row, as the gateway and its
        // secrets are shared by the rows. The row uses pay code, so there is no scan dialog to
        // answer.
        if (row.noSecret)
            m_gateway->secrets().remove(HuePaySecrets::secretKey());
        peer().pushOutcome(row.outcome);
        PurchaseRequest request = HuePayGateway::sale(row.ref, 3.5);
        if (!row.items)
            request.items.clear();
        int shown = 0;
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(
            request, true, {}, [&shown](PayTicketType, const QString &) { ++shown; }));
        if (row.cancelScan) {
            ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Cancel"); }));
            m_host->press("Cancel");
        }
        drive(probe, 5);
        ASSERT_TRUE(probe.done());
        EXPECT_FALSE(probe.value().success);
        EXPECT_EQ(probe.value().status, PayStatus::failed);
        EXPECT_EQ(probe.value().responseText, row.text);
        EXPECT_EQ(probe.value().txnRef, row.ref);
        EXPECT_EQ(probe.value().amount, 3.5);
        EXPECT_EQ(seen("purchase"), row.creates);
        EXPECT_EQ(shown, 0);
        EXPECT_FALSE(m_provider->isPolling(row.ref));
        EXPECT_EQ(m_host->openCount(), 0);
        EXPECT_FALSE(m_host->loadingShown());
        if (row.noSecret)
            m_gateway->secrets().write(HuePaySecrets::secretKey(), HuePayGateway::testSecretKey());
    }
    // Nothing further was asked afterwards.
    const qsizetype asked = peer().requests().size();
    // Two minutes of fake time would bring out a polling left behind: it would send status queries
    // and raise the count.
    m_clock->advance(120'000);
    settle();
    EXPECT_EQ(peer().requests().size(), asked);
}

TEST_F(HuePayProviderTest, EnterOnAnEmptyScanFieldShowsTheHintAndSendsNothing)
{
    TaskProbe<PurchaseResponse> probe(
        m_provider->purchaseAsync(HuePayGateway::sale("E-1", 2), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_provider->scanDialog() && m_provider->scanDialog()->isOpen(); }));
    EXPECT_TRUE(m_host->texts().contains(HuePayScanDialog::fieldLabel));
    // Blank text counts as empty. The request list stays empty as well, so not even a token is
    // fetched before a usable code is there.
    m_provider->scanDialog()->field()->setText("   ");
    m_provider->scanDialog()->submit();
    settle();
    EXPECT_EQ(m_provider->scanDialog()->error(), HuePayScanDialog::invalidText);
    EXPECT_TRUE(m_provider->scanDialog()->isOpen());
    EXPECT_TRUE(peer().requests().isEmpty());
    EXPECT_FALSE(probe.done());
    scan("281234");
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
}

TEST_F(HuePayProviderTest, ANewerPollingOfTheSameOrderTakesOverAndBothCallersGetItsResult)
{
    // Six pending answers outlast the three clock steps below, so the first polling is still
    // running when the second purchase starts.
    peer().setScanPending(6);
    TaskProbe<PurchaseResponse> first(
        m_provider->purchaseAsync(HuePayGateway::sale("DUP-1", 8), true, {}, {}));
    scan("281234");
    for (int i = 0; i < 3; ++i) {
        settle(30);
        m_clock->advance(1000);
    }
    ASSERT_TRUE(m_provider->isPolling("DUP-1"));
    TaskProbe<PurchaseResponse> second(
        m_provider->purchaseAsync(HuePayGateway::sale("DUP-1", 8), true, {}, {}));
    scan("281234");
    // Only the second task is driven. The first gets its end from the second's polling, so a
    // settle() without clock movement is enough for it.
    drive(second);
    ASSERT_TRUE(second.done());
    settle();
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(second.value().transSuccess());
    EXPECT_TRUE(first.value().transSuccess());
    EXPECT_EQ(first.value().refNo, second.value().refNo);
    // The second create was refused: the order already had a payment.
    EXPECT_EQ(seen("purchase"), 2);
    EXPECT_EQ(peer().ledger().size(), 1);
    EXPECT_FALSE(m_provider->isPolling("DUP-1"));
}

TEST_F(HuePayProviderTest, ARetriedOrderIsLookedUpBeforeAnythingIsCreated)
{
    const struct {
        const char *name;
        // The earlier attempt: none, or the settled state the gateway holds.
        bool earlier;
        int pending;
        SimOutcome outcome;
        bool success;
        // Counts both attempts. An earlier payment that is paid or pending is reused, so the total
        // stays at 1; only a failed one leads to a second create. The ledger ends with one charge
        // in each row.
        int creates;
        int charges;
    } rows[] = {
        {"earlier paid", true, 0, SimOutcome::approve, true, 1, 1},
        {"earlier still pending", true, 4, SimOutcome::approve, true, 1, 1},
        {"earlier failed", true, 1, SimOutcome::decline, true, 2, 1},
        {"never created", false, 0, SimOutcome::approve, true, 1, 1},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        peer().reset();
        const QString order = QStringLiteral("RETRY-%1").arg(++ref);
        if (row.earlier) {
            peer().setScanPending(row.pending);
            peer().pushOutcome(row.outcome);
            TaskProbe<PurchaseResponse> abandoned(
                m_provider->purchaseAsync(HuePayGateway::sale(order, 4), true, {}, {}));
            scan("281234");
            ASSERT_TRUE(spinUntil([&] { return seen("purchase") == 1; }));
            settle();
            // The declined payment has one pending answer and is failed only once polled, so this
            // attempt runs to its end. The approved ones aren't waited for.
            if (row.outcome == SimOutcome::decline) {
                drive(abandoned);
                ASSERT_TRUE(abandoned.done());
            }
            // The till restarts.
            m_provider = HuePayGateway::makeProvider();
        }
        peer().setScanPending(0);
        // The false as second argument marks the retry: the provider asks for the order's status
        // first, hence at least one status query in each row.
        TaskProbe<PurchaseResponse> probe(
            m_provider->purchaseAsync(HuePayGateway::sale(order, 4), false, {}, {}));
        // A scan dialog opens only when a new create is due. With an earlier attempt that means
        // creates above 1, as in the failed row with 2; without one it means above 0. Calling
        // scan() in the other rows would wait for a dialog that doesn't come.
        if (row.creates > (row.earlier ? 1 : 0))
            scan("281234");
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.value().transSuccess(), row.success);
        EXPECT_EQ(probe.value().txnRef, order);
        EXPECT_EQ(seen("purchase"), row.creates);
        EXPECT_EQ(peer().ledger().size(), row.charges);
        EXPECT_GE(seen("status"), 1);
    }
}

TEST_F(HuePayProviderTest, AGatewayAnsweringTenSecondsLateIsAskedOneQueryAtATimeUntilThe600th)
{
    useMethod(payCodeMethod);
    // Holds the status answers back for 10 seconds, longer than the usual clock step of one. A
    // provider that asked by the clock without waiting for the answer would have several queries
    // open at once, which maxStatusInFlight() would show.
    SimFaultRule late;
    late.kind = ExchangeKind::statusQuery;
    late.effect = SimFault::delayedReply;
    late.count = 0;
    late.delayMs = 10'000;
    peer().faults().add(late);
    TaskProbe<PurchaseResponse> probe(
        m_provider->purchaseAsync(HuePayGateway::sale("SLOW-1", 2), true, {}, {}));
    // The default 200 steps can't reach the limit, as each of the 600 late answers needs a step of
    // its own.
    drive(probe, 20'000);
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.value().success);
    EXPECT_EQ(probe.value().responseText, HuePayProvider::timeoutText);
    // The customer may still pay the shown code: the order is looked up
    // before anything is charged again.
    EXPECT_EQ(probe.value().responseCode, "UNCONFIRMED");
    EXPECT_EQ(seen("status"), HuePayProvider::payCodeQueries);
    EXPECT_EQ(peer().maxStatusInFlight(), 1);
    EXPECT_FALSE(m_provider->isPolling("SLOW-1"));
    // Another minute brings no query, so the polling has stopped and not merely reported its
    // time-out.
    m_clock->advance(60'000);
    settle();
    EXPECT_EQ(seen("status"), HuePayProvider::payCodeQueries);
}

// Refunds.

class HuePayRefundTest : public HuePayProviderTest {
protected:
    // A paid order to refund; gives the gateway's transaction id.
    QString paid(const QString &order, double amount)
    {
        peer().setScanPending(0);
        TaskProbe<PurchaseResponse> probe(
            m_provider->purchaseAsync(HuePayGateway::sale(order, amount), true, {}, {}));
        scan("281234");
        drive(probe);
        // EXPECT and not ASSERT, which can only be used in functions returning void. On a failure
        // the caller gets an empty id, and value() isn't read for a task that hasn't ended.
        EXPECT_TRUE(probe.done() && probe.value().transSuccess());
        return probe.done() ? probe.value().refNo : QString();
    }
    int refunds() const
    {
        // The ledger also holds the sales made by paid(), so refunds are picked out by kind.
        int n = 0;
        for (const SimCharge &charge : m_gateway->peer.ledger())
            n += charge.kind == QLatin1String("refund") ? 1 : 0;
        return n;
    }
};

TEST_F(HuePayRefundTest, OnlyASucceededRefundIsDoneAndAPendingOneIsPolledToItsEnd)
{
    const struct {
        const char *name;
        int pending;
        SimOutcome outcome;
        bool success;
        int queries;
        int refunded;
    } rows[] = {
        {"succeed at once", 0, SimOutcome::approve, true, 0, 1},
        {"pending, then succeed", 3, SimOutcome::approve, true, 3, 1},
        {"failed", 0, SimOutcome::decline, false, 0, 0},
        {"pending, then failed", 2, SimOutcome::decline, false, 2, 0},
        {"refused", 0, SimOutcome::offline, false, 0, 0},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString order = QStringLiteral("RF-%1").arg(++ref);
        const QString original = paid(order, 9.99);
        // Set only after paid(), so that the pending count and the outcome meet the refund and not
        // the sale before it.
        peer().setRefundPending(row.pending);
        peer().pushOutcome(row.outcome);
        const int before = seen("refundStatus");
        TaskProbe<RefundResponse> probe(m_provider->refundAsync(
            HuePayGateway::refundOf(order + "-R", original, 9.99), true, {}));
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.value().transSuccess(), row.success);
        // Unlike a purchase, where a failed record still has success true, a refund has success
        // false unless it went through.
        EXPECT_EQ(probe.value().success, row.success);
        EXPECT_EQ(probe.value().txnRef, order + "-R");
        EXPECT_EQ(probe.value().amount, 9.99);
        if (row.success) {
            EXPECT_EQ(probe.value().refNo, original);
            EXPECT_EQ(probe.value().responseText, "Success");
        }
        EXPECT_EQ(seen("refundStatus") - before, row.queries);
        EXPECT_EQ(refunds(), row.refunded);
        peer().reset();
    }
    expectEveryRequestAccepted();
    EXPECT_FALSE(m_host->loadingShown());
}

TEST_F(HuePayRefundTest, ARetriedRefundCountsOnlyASucceededRecordAndOtherwiseRefundsNow)
{
    const struct {
        const char *name;
        // What the gateway holds of this refund before the retry.
        std::optional<SimOutcome> earlier;
        int pending;
        bool success;
        // Includes the attempt before the restart, so 1 after an earlier refund means that the
        // retry could use it. Only the failed one is made again, giving 2 requests but 1 refund in
        // the ledger; without an earlier one the 1 is the retry's own.
        int creates;
        int refunded;
    } rows[] = {
        {"earlier succeeded", SimOutcome::approve, 0, true, 1, 1},
        {"earlier still pending", SimOutcome::approve, 3, true, 1, 1},
        {"earlier failed", SimOutcome::decline, 0, true, 2, 1},
        {"never made", std::nullopt, 0, true, 1, 1},
    };
    int ref = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString order = QStringLiteral("RR-%1").arg(++ref);
        const QString original = paid(order, 20);
        const RefundRequest request = HuePayGateway::refundOf(order + "-R", original, 20);
        if (row.earlier) {
            peer().setRefundPending(row.pending);
            peer().pushOutcome(*row.earlier);
            TaskProbe<RefundResponse> abandoned(m_provider->refundAsync(request, true, {}));
            // Without this wait the provider could be replaced before the gateway has the refund,
            // and the row would test the case of a refund never made.
            ASSERT_TRUE(spinUntil([&] { return seen("refund") == 1; }));
            settle();
            m_provider = HuePayGateway::makeProvider();
        }
        peer().setRefundPending(0);
        TaskProbe<RefundResponse> probe(m_provider->refundAsync(request, false, {}));
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.value().transSuccess(), row.success);
        EXPECT_EQ(seen("refund"), row.creates);
        EXPECT_EQ(refunds(), row.refunded);
        peer().reset();
    }
}

// Settings.

TEST_F(HuePayProviderTest, TheSettingsDialogSavesTheMerchantAndItsCancelRestoresTheMethod)
{
    ASSERT_EQ(m_provider->huePaySettings().methodType, scanPayMethod);
    std::optional<Json> handed;
    const auto done = [&handed](Json settings) -> QCoro::Task<> {
        handed = settings;
        co_return;
    };
    // config() completes with the dialog still open, so the test can work the fields before a save
    // or a cancel.
    awaitTask(m_provider->config({}, done));
    HuePaySettingsDialog *dialog = m_provider->settingsDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_EQ(dialog->merchantField()->text(), "M-100");
    EXPECT_EQ(dialog->methodLabels(), (QStringList{"Scan Pay", "QrCode Pay"}));
    // A choice takes effect at once; Cancel puts the earlier one back.
    dialog->choose(1);
    EXPECT_EQ(m_provider->huePaySettings().methodType, payCodeMethod);
    dialog->cancel();
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(m_provider->huePaySettings().methodType, scanPayMethod);
    EXPECT_FALSE(handed);

    awaitTask(m_provider->config({}, done));
    dialog = m_provider->settingsDialog();
    dialog->merchantField()->setText("   ");
    dialog->save();
    EXPECT_EQ(dialog->error(), HuePaySettingsDialog::invalidText);
    EXPECT_TRUE(dialog->isOpen());
    dialog->merchantField()->setText("  M-200 ");
    dialog->choose(1);
    dialog->save();
    ASSERT_TRUE(spinUntil([&] { return handed.has_value(); }));
    EXPECT_FALSE(dialog->isOpen());
    // The id is trimmed, choice 1 is stored as UNIONQRCODE, and returnUrl is kept from the
    // settings that were there before. The callback and the storage must hold the same record.
    const Json expected{{"returnUrl", "https://shop.example.test/back"},
                        {"clientId", "M-200"},
                        {"methodType", "UNIONQRCODE"}};
    EXPECT_EQ(*handed, expected);
    EXPECT_EQ(awaitTask(LocalStorage::instance().getJSON(HuePaySettings::storageKey)), expected);
    // A restarted till reads them back.
    m_provider = HuePayGateway::makeProvider();
    EXPECT_EQ(m_provider->huePaySettings().clientId, "M-200");
    EXPECT_FALSE(m_provider->huePaySettings().isScanPay());
}

TEST_F(HuePayProviderTest, AStoredRecordWithoutAMethodTakesThePayCodeWayWithAnEmptyMethod)
{
    // Only methodType is removed. The missing value isn't replaced by a default: it reaches the
    // gateway as an empty string, and since it isn't scan pay, the purchase shows a link and needs
    // no scanned code.
    Json stored = HuePayGateway::storedSettings(scanPayMethod);
    stored.erase("methodType");
    awaitTask(LocalStorage::instance().setJSON(HuePaySettings::storageKey, stored));
    m_provider = HuePayGateway::makeProvider();
    QString shown;
    TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(
        HuePayGateway::sale("NM-1", 1), true, {},
        [&shown](PayTicketType, const QString &link) { shown = link; }));
    ASSERT_TRUE(spinUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(peer().requests()[1].body["paymentMethod"], (Json{{"methodType", ""}}));
    EXPECT_TRUE(peer().customerScans(shown));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
}

TEST_F(HuePayProviderTest, NoSecretKeyAccessCodeOrTokenReachesThePreferencesOrTheDayLog)
{
    // Refused, then asked for until the time-out: every answer is logged.
    peer().pushOutcome(SimOutcome::offline);
    // The create is refused, but after a scan the provider still asks for the order until the
    // time-out, which leaves errors in the log to search.
    TaskProbe<PurchaseResponse> probe(
        m_provider->purchaseAsync(HuePayGateway::sale("LOG-1", 2), true, {}, {}));
    scan("281234");
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.value().responseText, HuePayProvider::timeoutText);
    // Lines still buffered would otherwise be missing from the files read below.
    LogHelper::instance().fileOutput().flush();

    QStringList secrets{HuePayGateway::testSecretKey(), HuePayGateway::testAccessCode()};
    // The gateway numbers its tokens from 1, so the count of token requests gives the text of each
    // one handed out.
    for (int i = 1; i <= seen("token"); ++i)
        secrets.append(QStringLiteral("sim-token-%1").arg(i));
    QStringList files{Storage::storeFilePath()};
    QDirIterator logs(LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
    while (logs.hasNext())
        files.append(logs.next());
    bool sawLog = false;
    for (const QString &file : std::as_const(files)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        // Finding no secret proves little if no log was read, for instance because a file didn't
        // open. This text must therefore turn up in at least one file for the test to pass.
        sawLog = sawLog || text.contains("HuePay selectOrder error");
        for (const QString &secret : std::as_const(secrets))
            EXPECT_FALSE(text.contains(secret.toUtf8()))
                << file.toStdString() << " holds " << secret.toStdString();
    }
    EXPECT_TRUE(sawLog);
    // Masking covers a name written in lower case too, and replaces the value as a whole, Bearer
    // included. The client id stays readable, and the headers keep their order, which the checks
    // by index rely on.
    const HttpHeaders masked = LogRedaction::redactHeaders(HttpHeaders{
        {"X-SecretKey", "k"}, {"x-accesscode", "c"}, {"Authorization", "Bearer t"}, {"X-ClientId", "M"}});
    EXPECT_EQ(masked[0].second, LogRedaction::mask.toUtf8());
    EXPECT_EQ(masked[1].second, LogRedaction::mask.toUtf8());
    EXPECT_EQ(masked[2].second, LogRedaction::mask.toUtf8());
    EXPECT_EQ(masked[3].second, "M");
}

} // namespace huepay_provider_test
} // namespace
