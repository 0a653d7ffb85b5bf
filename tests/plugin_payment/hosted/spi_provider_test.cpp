/*
 * Runs SpiProvider end to end against the simulator's page: building the provider starts its page,
 * and its calls become requests to that page whose reports come back as typed responses. Tests
 * hold the returned tasks in probes and move the fake clock until they finish, since readiness
 * checks run on that clock. The answers are then compared with the peer's own record of requests
 * and charges. Settings take another path, from the preferences or the page into the secret store,
 * and are checked for traces left behind.
 */
#include "plugin_payment/hosted/hosted_page_fixture.h"

#include "vendors/spi/spi_provider.h"
#include "widgets/overlay_view/overlay_view.h"

#include <gtest/gtest.h>

namespace {
namespace spi_provider_test {

using namespace payment;
using payment::spi::SpiProvider;

class SpiProviderTest : public HostedPageFixture {
protected:
    // As the facade makes it, and its page ready.
    void makeReady()
    {
        m_provider = std::make_unique<SpiProvider>(window());
        // The constructor starts the page, so no test calls runBackground. The view is looked up
        // afresh on every turn and may be null at first.
        ASSERT_TRUE(spinUntil([] {
            const EFTPOSUtilsView *view = EFTPOSUtilsService::view(SpiProvider::name);
            return view && view->injected();
        }, 60000));
        settle();
        clock().advance(EFTPOSUtilsView::readyDelayMs);
        ASSERT_TRUE(m_provider->initialised());
    }
    // Gives a number rather than a yes or no, so that a request sent twice is noticed.
    int requestsOf(const QString &kind) const
    {
        int count = 0;
        for (const auto &request : m_peer.requests())
            count += request.kind == kind ? 1 : 0;
        return count;
    }
    // The amounts all differ, so swapped fields show. 10 + 1 + 0.3 makes the 1130 cents expected
    // in the ledger. The cash out of 5 is not part of that figure and is compared as cashback.
    static PurchaseRequest sale(const QString &ref)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = 10;
        request.tip = 1;
        request.surcharge = 0.3;
        request.cashOut = 5;
        request.currency = QStringLiteral("AUD");
        return request;
    }

    // Destroyed with the fixture, which is after TearDown has reset the service and deleted the
    // window, so the provider's destructor must not rely on either.
    std::unique_ptr<SpiProvider> m_provider;
};

TEST_F(SpiProviderTest, InitGoesOnceAtTheFirstReadyAndConnectWaitsForIt)
{
    m_provider = std::make_unique<SpiProvider>(window());
    ASSERT_TRUE(spinUntil([] {
        const EFTPOSUtilsView *view = EFTPOSUtilsService::view(SpiProvider::name);
        return view && view->injected();
    }, 60000));
    settle();
    TaskProbe<bool> connected(m_provider->connect());
    // Lets the task run up to its first wait, so its first readiness check falls before the page
    // is ready.
    FakeClock::drainEvents();
    EXPECT_FALSE(connected.done());
    clock().advance(EFTPOSUtilsView::readyDelayMs);
    settle();
    EXPECT_EQ(requestsOf(QStringLiteral("init")), 1);
    // "init" has gone out, yet connect is still pending: it looks again at fixed intervals and is
    // not woken by the ready hook.
    EXPECT_FALSE(connected.done());
    // The next check, five seconds after the first.
    clock().advance(SpiProvider::readyCheckMs - EFTPOSUtilsView::readyDelayMs);
    // The clock was moved by the rest of the interval. With a ready delay of one second and checks
    // five seconds apart, that is 5000 - 1000 = 4000 ms.
    ASSERT_TRUE(spinUntil([&] { return connected.done(); }));
    EXPECT_TRUE(connected.value());
    settle();
    EXPECT_EQ(requestsOf(QStringLiteral("prepare")), 1);

    // Reloads send no second "init".
    EFTPOSUtilsService::view(SpiProvider::name)->browser()->reload();
    ASSERT_TRUE(spinUntil([] { return EFTPOSUtilsService::view(SpiProvider::name)->injections() == 2; },
                          60000));
    // The ready hook fires after every injection, so the provider has to remember that "init" was
    // sent. Without this advance the hook would not run and the count below would prove nothing.
    clock().advance(EFTPOSUtilsView::readyDelayMs);
    settle();
    EXPECT_EQ(requestsOf(QStringLiteral("init")), 1);
}

TEST_F(SpiProviderTest, APageThatNeverLoadsGivesFalseAfterTenChecksAndChargesNothing)
{
    // Replaces the deployment from SetUp and must come before the provider is built, because
    // building it starts the page.
    PluginPayment::instance().setDeployment(Json{{"spi", {{"host", "http://127.0.0.1:9"}}}});
    m_provider = std::make_unique<SpiProvider>(window());
    TaskProbe<bool> connected(m_provider->connect());
    TaskProbe<PurchaseResponse> paid(m_provider->purchaseAsync(sale("NR1"), true, {}, {}));
    // Both tasks wait through the same rounds. With checks five seconds apart, connect is still
    // pending at 0, 5 and so on up to 45 seconds, and gives up once the tenth advance reaches 50.
    for (int check = 0; check < SpiProvider::readyChecks; ++check) {
        settle(30);
        EXPECT_FALSE(connected.done()) << check;
        clock().advance(SpiProvider::readyCheckMs);
    }
    ASSERT_TRUE(spinUntil([&] { return connected.done() && paid.done(); }));
    EXPECT_FALSE(connected.value());
    // A purchase that finds no ready page still completes, as a failed response that carries the
    // reference of its request, so the caller can match it.
    EXPECT_FALSE(paid.value().transSuccess());
    EXPECT_EQ(paid.value().responseText, SpiProvider::notReadyText);
    EXPECT_EQ(paid.value().txnRef, QStringLiteral("NR1"));
    EXPECT_TRUE(m_peer.ledger().isEmpty());
}

TEST_F(SpiProviderTest, APurchaseAsksForASignatureAndComesBackWithTheTerminalsResult)
{
    makeReady();
    // Queued before the purchase starts, so that this payment is the one that takes it.
    m_peer.pushOutcome(SimOutcome::signature);
    QStringList shown;
    TaskProbe<PurchaseResponse> paid(m_provider->purchaseAsync(
        sale("SP1"), true, window(), [&shown](PayTicketType type, QString value) {
            shown << payTicketTypeText(type) + QStringLiteral(":") + value;
        }));
    settle();
    // Checked before the clock moves, while the payment is still running.
    EXPECT_TRUE(EFTPOSUtilsService::isShown(SpiProvider::name));
    // The cashier cannot close the page of a running payment.
    EXPECT_FALSE(EFTPOSUtilsService::view(SpiProvider::name)->canGoBack());
    ASSERT_TRUE(run([&] { return paid.done(); }));
    EXPECT_EQ(shown, QStringList{QStringLiteral("PayTicketType.sign:SIGNATURE REQUIRED\nSP1")});
    const PurchaseResponse &result = paid.value();
    EXPECT_TRUE(result.transSuccess());
    EXPECT_EQ(result.txnRef, QStringLiteral("SP1"));
    EXPECT_EQ(result.amount, 10);
    EXPECT_EQ(result.tip, 1);
    EXPECT_EQ(result.cashback, 5);
    EXPECT_DOUBLE_EQ(result.surcharge, 0.3);
    // The rest of the reference is the simulator's choice, so the prefix alone is compared.
    EXPECT_EQ(result.refNo.left(4), QStringLiteral("SPI-"));
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().front().cents, 1130);
    // The page closes itself after its report.
    settle();
    EXPECT_FALSE(EFTPOSUtilsService::isShown(SpiProvider::name));
    EXPECT_EQ(host().openCount(), 0);
}

TEST_F(SpiProviderTest, ZeroAmountsAndAnEmptyReferenceAreTheRequests)
{
    makeReady();
    // Makes the page report zero amounts and an empty reference. The response must then carry the
    // values of the request, such as 10 for the amount and "Z1" for the reference.
    m_peer.setBareReports(true);
    TaskProbe<PurchaseResponse> paid(m_provider->purchaseAsync(sale("Z1"), true, {}, {}));
    ASSERT_TRUE(run([&] { return paid.done(); }));
    EXPECT_EQ(paid.value().txnRef, QStringLiteral("Z1"));
    EXPECT_EQ(paid.value().amount, 10);
    EXPECT_EQ(paid.value().tip, 1);
    EXPECT_EQ(paid.value().cashback, 5);
    EXPECT_DOUBLE_EQ(paid.value().surcharge, 0.3);

    RefundRequest refund;
    refund.txnRef = QStringLiteral("Z1-R");
    refund.amount = 4.5;
    TaskProbe<RefundResponse> back(m_provider->refundAsync(refund, true, {}));
    ASSERT_TRUE(run([&] { return back.done(); }));
    EXPECT_TRUE(back.value().transSuccess());
    EXPECT_EQ(back.value().txnRef, QStringLiteral("Z1-R"));
    EXPECT_EQ(back.value().amount, 4.5);
    // A refund's tip of 0 stays 0.
    EXPECT_EQ(back.value().tip, 0);
}

TEST_F(SpiProviderTest, ARefundAndALookUpWork)
{
    makeReady();
    RefundRequest refund;
    refund.txnRef = QStringLiteral("R7");
    refund.amount = 12.25;
    TaskProbe<RefundResponse> back(m_provider->refundAsync(refund, true, {}));
    ASSERT_TRUE(run([&] { return back.done(); }));
    EXPECT_TRUE(back.value().transSuccess());
    ASSERT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(m_peer.ledger().front().kind, QStringLiteral("refund"));
    EXPECT_EQ(m_peer.ledger().front().cents, 1225);

    // The look-up uses the reference of the refund just made. The payload holds one of several
    // response types, and a refund has to come back as RefundResponse, in line with the type text.
    TaskProbe<GetTxnResponse> found(m_provider->getTransactionAsync({QStringLiteral("R7"), {}}));
    ASSERT_TRUE(run([&] { return found.done(); }));
    EXPECT_TRUE(found.value().success);
    EXPECT_EQ(found.value().type, QStringLiteral("refund"));
    const auto *payload = std::get_if<RefundResponse>(&found.value().payload);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->txnRef, QStringLiteral("R7"));
    EXPECT_FALSE(EFTPOSUtilsService::isShown(SpiProvider::name));
}

TEST_F(SpiProviderTest, SettingsAreKeptInTheSecretStoreMergedAndCleared)
{
    // An older version kept them in the preferences.
    awaitTask(LocalStorage::instance().setJSON(SpiProvider::legacySettingsKey,
                                               Json{{"posId", "POS-9"}, {"secret", "old-pair-key"}}));
    // The old settings have to be stored before this call, because the provider moves them while
    // it starts: once it is ready, the preferences entry is gone and getSettings returns the same
    // values.
    makeReady();
    EXPECT_FALSE(awaitTask(LocalStorage::instance().getJSON(SpiProvider::legacySettingsKey)));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(m_provider->getSettings(), (Json{{"posId", "POS-9"}, {"secret", "old-pair-key"}}));

    // The page's own settings screen pairs and hands its settings back.
    m_peer.setPairing(Json{{"secret", "new-pair-key"}, {"tid", "T-55"}});
    awaitTask(m_provider->config(window(), {}, Json{{"posId", "POS-9"}, {"name", "QivPOS R"}}));
    EXPECT_TRUE(EFTPOSUtilsService::isShown(SpiProvider::name));
    // config finishes with the page still open, and the settings arrive later in a message from
    // it, so the wait is for the new "tid" member.
    ASSERT_TRUE(run([&] { return m_provider->getSettings().contains("tid"); }, 5));
    // A merge by member: "secret" is replaced, "tid" is added and "posId" stays. The "name" passed
    // to config is for the page and is not stored.
    EXPECT_EQ(m_provider->getSettings(),
              (Json{{"posId", "POS-9"}, {"secret", "new-pair-key"}, {"tid", "T-55"}}));

    m_provider->saveSettings(Json{{"tid", "T-56"}});
    EXPECT_EQ(m_provider->getSettings(),
              (Json{{"posId", "POS-9"}, {"secret", "new-pair-key"}, {"tid", "T-56"}}));
    // An empty object is a case of its own: it clears everything instead of merging nothing, and
    // the entry in the secret store goes too.
    m_provider->saveSettings(Json::object());
    EXPECT_EQ(m_provider->getSettings(), Json::object());
    EXPECT_FALSE(m_secrets->read(SpiProvider::settingsSecretKey()));

    // Nothing of them in the preferences or the plug-in's log.
    QFile preferences(Storage::storeFilePath());
    const QByteArray stored = preferences.open(QIODevice::ReadOnly) ? preferences.readAll() : QByteArray();
    const QString log = dayLog();
    for (const char *value : {"old-pair-key", "new-pair-key", "T-55"}) {
        EXPECT_FALSE(stored.contains(value)) << value;
        EXPECT_FALSE(log.contains(QLatin1String(value))) << value;
    }
    // Shows that the save was logged by member names, so the missing values above are not due to
    // an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral(">>> saveSettings: {secret, tid}")));
}

} // namespace spi_provider_test
} // namespace
