#include "config/storage.h"
#include "linkly_peer.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "vendors/linkly/linkly_provider.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
namespace linkly_provider_test {

using namespace payment;
using payment::linkly::LinklyProvider;

class LinklyProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ASSERT_TRUE(m_peer.listen());
        auto init = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    static PurchaseRequest sale(const QString &ref, double amount)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        return request;
    }
    // Lets the sockets settle, then moves the clock a second, until done.
    template<typename T> void drive(const TaskProbe<T> &probe, int seconds = 400)
    {
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 30);
            if (!probe.done())
                m_clock->advance(1000);
        }
    }
    int seen(const char *kind) const
    {
        int n = 0;
        for (const auto &request : m_peer.requests())
            n += request.kind == QLatin1String(kind) ? 1 : 0;
        return n;
    }

    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    LinklyPeer m_peer;
    LinklyProvider m_provider;
};

TEST_F(LinklyProviderTest, APurchaseSendsTheFixedFrameAndReturnsBothReceipts)
{
    QList<std::pair<PayTicketType, QString>> shown;
    TaskProbe<PurchaseResponse> probe(m_provider.purchaseAsync(
        sale(QStringLiteral("A1"), 12.34), true, {}, [&](PayTicketType type, QString text) {
            shown.append({type, text});
        }));
    EXPECT_TRUE(m_host->texts().contains(LinklyProvider::waitingText));
    drive(probe);
    ASSERT_TRUE(probe.done());
    const PurchaseResponse &result = probe.value();
    EXPECT_TRUE(result.transSuccess());
    EXPECT_EQ(result.txnRef, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(result.amount, 12.34);
    EXPECT_TRUE(result.customerReceipt.contains(QStringLiteral("CUSTOMER COPY")));
    EXPECT_TRUE(result.merchantReceipt.contains(QStringLiteral("MERCHANT COPY")));
    EXPECT_EQ(result.cardName, QStringLiteral("American Express"));
    EXPECT_EQ(m_peer.acknowledgements(), 4);
    ASSERT_GE(m_peer.requests().size(), 1);
    const QString frame = QString::fromUtf8(m_peer.requests().first().frame);
    EXPECT_EQ(frame.size(), 161);
    EXPECT_TRUE(frame.startsWith(QStringLiteral("#0161M000P00000000000000001234000000A1")));
    EXPECT_EQ(m_peer.ledger().size(), 1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(m_host->openCount(), 0);
    // The record the channel logs keeps card data out.
    const QString payload = PosJson::dump(result.payload);
    EXPECT_FALSE(payload.contains(QStringLiteral("4111111111111111")));
    EXPECT_FALSE(payload.contains(QStringLiteral("2512101")));
}

TEST_F(LinklyProviderTest, ASignatureReceiptReachesTheDisplayInAPurchaseOnly)
{
    m_peer.pushOutcome(SimOutcome::signature);
    QStringList signs;
    TaskProbe<PurchaseResponse> purchase(m_provider.purchaseAsync(
        sale(QStringLiteral("S1"), 3), true, {}, [&](PayTicketType type, QString text) {
            if (type == PayTicketType::sign)
                signs.append(text);
        }));
    drive(purchase);
    ASSERT_TRUE(purchase.done());
    EXPECT_EQ(signs.size(), 1);
    EXPECT_TRUE(signs.first().contains(QStringLiteral("SIGN:")));

    m_peer.pushOutcome(SimOutcome::signature);
    RefundRequest refund;
    refund.txnRef = QStringLiteral("S2");
    refund.amount = 3;
    TaskProbe<RefundResponse> back(m_provider.refundAsync(refund, true, {}));
    drive(back);
    ASSERT_TRUE(back.done());
    EXPECT_TRUE(back.value().transSuccess());
    EXPECT_EQ(signs.size(), 1);
}

TEST_F(LinklyProviderTest, AnOfflineTerminalShowsInTheDialogAndTheDeclineEndsIt)
{
    m_peer.pushOutcome(SimOutcome::offline);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("O1"), 1), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_host->texts().contains(LinklyProvider::offlineText); }));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.value().transSuccess());
    EXPECT_TRUE(m_peer.ledger().isEmpty());
}

TEST_F(LinklyProviderTest, TheGuardRefusesASecondPurchaseFor30Seconds)
{
    m_peer.setProcessingMs(60'000);
    TaskProbe<PurchaseResponse> first(
        m_provider.purchaseAsync(sale(QStringLiteral("G1"), 1), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    m_clock->advance(10'000);
    EXPECT_THROW(awaitTask(m_provider.purchaseAsync(sale(QStringLiteral("G2"), 1), true, {}, {})),
                 PosError);
    m_clock->advance(21'000);
    // Allowed now: it replaces the first, which ends unconfirmed, never twice.
    TaskProbe<PurchaseResponse> second(
        m_provider.purchaseAsync(sale(QStringLiteral("G3"), 1), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));
    EXPECT_EQ(first.value().responseCode, LinklyProvider::unconfirmedCode);
}

TEST_F(LinklyProviderTest, EveryFailedStartEndsWithExactlyOneResult)
{
    // Too large for the field: at once, nothing sent.
    TaskProbe<PurchaseResponse> large(
        m_provider.purchaseAsync(sale(QStringLiteral("L1"), 10'000'000), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return large.done(); }));
    EXPECT_EQ(large.value().responseText, LinklyProvider::tooLargeText);
    EXPECT_TRUE(m_peer.requests().isEmpty());

    // No terminal at the address: "Connect Failed", and the guard is free again.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    auto moved = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", closedPort}});
    TaskProbe<PurchaseResponse> failed(
        m_provider.purchaseAsync(sale(QStringLiteral("C1"), 1), true, {}, {}));
    drive(failed, 10);
    ASSERT_TRUE(failed.done());
    EXPECT_EQ(failed.value().responseText, QStringLiteral("Connect Failed"));
    EXPECT_EQ(failed.value().status, PayStatus::failed);
    auto back = m_provider.init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
    TaskProbe<PurchaseResponse> again(
        m_provider.purchaseAsync(sale(QStringLiteral("C1"), 1), true, {}, {}));
    drive(again);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().transSuccess());
}

TEST_F(LinklyProviderTest, ClosingTheCheckOfASilentTerminalEndsUnconfirmed)
{
    SimFaultRule rule;
    rule.effect = SimFault::lostReply;
    rule.count = 0;
    m_peer.faults().add(rule);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("U1"), 4), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    // The 16 s prompt; its Close starts the check instead of forgetting the charge.
    m_clock->advance(16'000);
    ASSERT_TRUE(m_host->texts().contains(LinklyProvider::retryText));
    ASSERT_TRUE(m_host->press(QStringLiteral("Close")));
    ASSERT_TRUE(m_host->texts().contains(LinklyProvider::checkingText));
    EXPECT_FALSE(probe.done());
    ASSERT_TRUE(m_host->press(QStringLiteral("Close")));
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
    EXPECT_EQ(probe.value().responseCode, LinklyProvider::unconfirmedCode);
    EXPECT_EQ(probe.value().responseText, LinklyProvider::unconfirmedText);
    EXPECT_EQ(m_host->openCount(), 0);
}

TEST_F(LinklyProviderTest, CancelWhileTheTerminalWorksChecksAndFindsTheCharge)
{
    m_peer.setProcessingMs(20'000);
    TaskProbe<PurchaseResponse> probe(
        m_provider.purchaseAsync(sale(QStringLiteral("K1"), 6), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }));
    ASSERT_TRUE(m_host->press(QStringLiteral("Cancel")));
    EXPECT_TRUE(m_host->texts().contains(LinklyProvider::checkingText));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(seen("purchase"), 1);
}

} // namespace linkly_provider_test
} // namespace

namespace {
namespace linkly_settings_test {

using payment::linkly::LinklyProvider;

// The callback's coroutine, apart from the capturing lambda.
QCoro::Task<> keep(Json settings, std::optional<Json> *into)
{
    *into = std::move(settings);
    co_return;
}

class LinklySettingsTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        payment::LocalStorage::resetForTests();
        awaitTask(payment::LocalStorage::instance().init());
    }
    void TearDown() override
    {
        payment::LocalStorage::resetForTests();
        Storage::resetForTests();
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    ScopedTestUiHost m_host;
};

TEST_F(LinklySettingsTest, SaveValidatesStoresAppliesAndCallsBack)
{
    LinklyProvider provider;
    std::optional<Json> calledWith;
    awaitTask(provider.config(
        {}, [&](Json settings) { return keep(std::move(settings), &calledWith); },
        Json{{"host", "10.0.0.9"}, {"port", 2100}}));
    payment::NetworkSettingsDialog *dialog = provider.settingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->hostField()->text(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(dialog->portField()->text(), QStringLiteral("2100"));

    dialog->hostField()->setText(QStringLiteral("localhost"));
    dialog->portField()->setText(QStringLiteral("65535"));
    ASSERT_TRUE(m_host->press(QStringLiteral("Save")));
    EXPECT_EQ(dialog->hostError(), QStringLiteral("Please enter valid IP address"));
    EXPECT_EQ(dialog->portError(), QStringLiteral("Please enter valid port"));
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FALSE(calledWith.has_value());

    dialog->hostField()->setText(QStringLiteral(" 192.168.1.50 "));
    dialog->portField()->setText(QStringLiteral("2012"));
    ASSERT_TRUE(m_host->press(QStringLiteral("Save")));
    FakeClock::drainEvents();
    ASSERT_TRUE(calledWith.has_value());
    EXPECT_EQ(*calledWith, (Json{{"host", "192.168.1.50"}, {"port", 2012}}));
    EXPECT_EQ(provider.host(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(provider.port(), 2012);
    EXPECT_FALSE(dialog->isOpen());

    // A provider made later, as after a restart, reads the stored address.
    LinklyProvider later;
    FakeClock::drainEvents();
    EXPECT_EQ(later.host(), QStringLiteral("192.168.1.50"));
    EXPECT_EQ(later.port(), 2012);
}

} // namespace linkly_settings_test
} // namespace
