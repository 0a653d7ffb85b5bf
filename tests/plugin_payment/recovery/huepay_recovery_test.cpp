/*
 * Runs a QR payment provider against a simulated gateway in three ways: the till scans the
 * customer's code, the customer pays by a link, or an earlier sale is refunded. Preparation comes
 * first: a refund row needs a paid sale, and a row that is not fresh needs an earlier attempt
 * followed by a new provider. Only then are the row's outcome and fault loaded, so they strike the
 * tested exchange and not the preparation. The caller's result and the gateway's ledger are
 * checked after late replies have been let in.
 */
#include "support/payment_sim/huepay_gateway.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace huepay_recovery_test {

using namespace payment;
using namespace payment::huepay;

// scanPay enters the customer's code in the till's dialog, payCode hands a link to a callback, and
// refund pays back a scanPay sale made earlier in the same test.
enum class Way { scanPay, payCode, refund };

// One exchange with the QR gateway under one fault, and what must come of
// it: the gateway's real outcome, told once, and at most one charge.
struct HuePayRow {
    const char *name;
    Way way;
    std::optional<ExchangeKind> kind;
    std::optional<SimFault> fault;
    SimOutcome outcome;
    // False repeats a reference that already went through, using a new provider object. The charge
    // then belongs to the earlier attempt, so the row still wants exactly 1.
    bool fresh;
    bool success;
    int charges; // payments for a purchase, refunds for a refund
};

// The same fault can end differently by way: "scan lost reply" ends paid, because the request
// alone let the gateway charge, while "code lost reply" ends with 0 charges.
const HuePayRow s_huePayRows[] = {
    {"scan approved", Way::scanPay, {}, {}, SimOutcome::approve, true, true, 1},
    {"scan declined", Way::scanPay, {}, {}, SimOutcome::decline, true, false, 0},
    {"scan refused", Way::scanPay, {}, {}, SimOutcome::offline, true, false, 0},
    {"scan lost reply", Way::scanPay, ExchangeKind::purchase, SimFault::lostReply,
     SimOutcome::approve, true, true, 1},
    {"scan lost request", Way::scanPay, ExchangeKind::purchase, SimFault::lostRequest,
     SimOutcome::approve, true, false, 0},
    {"scan reply past the time-out", Way::scanPay, ExchangeKind::purchase, SimFault::delayedReply,
     SimOutcome::approve, true, true, 1},
    {"scan disconnect", Way::scanPay, ExchangeKind::purchase, SimFault::disconnect,
     SimOutcome::approve, true, true, 1},
    {"scan garbage", Way::scanPay, ExchangeKind::purchase, SimFault::garbage, SimOutcome::approve,
     true, true, 1},
    {"scan duplicate reply", Way::scanPay, ExchangeKind::purchase, SimFault::duplicateReply,
     SimOutcome::approve, true, true, 1},
    {"scan status reply lost", Way::scanPay, ExchangeKind::statusQuery, SimFault::lostReply,
     SimOutcome::approve, true, true, 1},
    {"scan status garbage", Way::scanPay, ExchangeKind::statusQuery, SimFault::garbage,
     SimOutcome::approve, true, true, 1},
    {"scan status late final", Way::scanPay, ExchangeKind::statusQuery, SimFault::duplicateReply,
     SimOutcome::approve, true, true, 1},
    {"scan not fresh", Way::scanPay, {}, {}, SimOutcome::approve, false, true, 1},
    {"code approved", Way::payCode, {}, {}, SimOutcome::approve, true, true, 1},
    {"code without a link", Way::payCode, {}, {}, SimOutcome::offline, true, false, 0},
    {"code lost reply", Way::payCode, ExchangeKind::purchase, SimFault::lostReply,
     SimOutcome::approve, true, false, 0},
    {"code lost request", Way::payCode, ExchangeKind::purchase, SimFault::lostRequest,
     SimOutcome::approve, true, false, 0},
    {"code reply past the time-out", Way::payCode, ExchangeKind::purchase, SimFault::delayedReply,
     SimOutcome::approve, true, false, 0},
    {"code disconnect", Way::payCode, ExchangeKind::purchase, SimFault::disconnect,
     SimOutcome::approve, true, false, 0},
    {"code garbage", Way::payCode, ExchangeKind::purchase, SimFault::garbage, SimOutcome::approve,
     true, false, 0},
    {"code duplicate reply", Way::payCode, ExchangeKind::purchase, SimFault::duplicateReply,
     SimOutcome::approve, true, true, 1},
    {"code status reply lost", Way::payCode, ExchangeKind::statusQuery, SimFault::lostReply,
     SimOutcome::approve, true, true, 1},
    {"code status disconnect", Way::payCode, ExchangeKind::statusQuery, SimFault::disconnect,
     SimOutcome::approve, true, true, 1},
    {"code declined", Way::payCode, {}, {}, SimOutcome::decline, true, false, 0},
    {"refund approved", Way::refund, {}, {}, SimOutcome::approve, true, true, 1},
    {"refund declined", Way::refund, {}, {}, SimOutcome::decline, true, false, 0},
    {"refund lost reply", Way::refund, ExchangeKind::refund, SimFault::lostReply,
     SimOutcome::approve, true, true, 1},
    {"refund lost request", Way::refund, ExchangeKind::refund, SimFault::lostRequest,
     SimOutcome::approve, true, false, 0},
    {"refund reply past the time-out", Way::refund, ExchangeKind::refund, SimFault::delayedReply,
     SimOutcome::approve, true, true, 1},
    {"refund disconnect", Way::refund, ExchangeKind::refund, SimFault::disconnect,
     SimOutcome::approve, true, true, 1},
    {"refund garbage", Way::refund, ExchangeKind::refund, SimFault::garbage, SimOutcome::approve,
     true, true, 1},
    {"refund duplicate reply", Way::refund, ExchangeKind::refund, SimFault::duplicateReply,
     SimOutcome::approve, true, true, 1},
    {"refund status reply lost", Way::refund, ExchangeKind::statusQuery, SimFault::lostReply,
     SimOutcome::approve, true, true, 1},
    {"refund not fresh", Way::refund, {}, {}, SimOutcome::approve, false, true, 1},
};

class HuePayRecoveryTest : public TempFolderFixture,
                           public ::testing::WithParamInterface<HuePayRow> {
protected:
    void TearDown() override
    {
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    template<typename T> void drive(const TaskProbe<T> &probe, HuePayPeer &peer)
    {
        // A step waits up to 15 ms of real time, then moves the fake clock 1 second, or 10 seconds
        // while a status query is open, so a query without an answer reaches its time-out in few
        // steps. The clock stands still once the probe is done.
        for (int i = 0; i < 600 && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 15);
            if (!probe.done())
                m_clock->advance(peer.statusInFlight() > 0 ? 10'000 : 1'000);
        }
    }

    // Has to follow a started scanPay purchase, which opens the dialog. The ASSERT leaves only
    // this helper, so the test itself goes on and fails later, at its own check that the task is
    // done.
    void scan(HuePayProvider &provider)
    {
        ASSERT_TRUE(spinUntil([&] { return provider.scanDialog() && provider.scanDialog()->isOpen(); }));
        provider.scanDialog()->field()->setText(QStringLiteral("281234"));
        provider.scanDialog()->submit();
    }

    // A fixed start in UTC keeps the run independent of the machine's own date.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC)};
    ScopedTestUiHost m_host;
};

TEST_P(HuePayRecoveryTest, EndsOnceWithTheGatewaysOwnOutcome)
{
    const HuePayRow &row = GetParam();
    // Refund rows use the scanPay method too, since the sale they refund is paid that way.
    HuePayGateway gateway(path(""), row.way == Way::payCode ? payCodeMethod : scanPayMethod);
    ASSERT_TRUE(gateway.listening());
    HuePayPeer &peer = gateway.peer;
    std::unique_ptr<HuePayProvider> provider = HuePayGateway::makeProvider();
    const QString ref = QStringLiteral("SALE-0042");
    // One pending answer for each way puts the final one in a status query, so the rows that break
    // a statusQuery have something to break.
    peer.setScanPending(1);
    peer.setPayCodePending(1);
    peer.setRefundPending(1);

    QString original;
    if (row.way == Way::refund) {
        TaskProbe<PurchaseResponse> paid(
            provider->purchaseAsync(HuePayGateway::sale(ref, 12.5), true, {}, {}));
        scan(*provider);
        drive(paid, peer);
        ASSERT_TRUE(paid.done() && paid.value().transSuccess());
        original = paid.value().refNo;
    }
    if (!row.fresh) {
        // An earlier attempt of this reference went through before the till restarted.
        if (row.way == Way::refund) {
            TaskProbe<RefundResponse> earlier(provider->refundAsync(
                HuePayGateway::refundOf(ref + "-R", original, 12.5), true, {}));
            drive(earlier, peer);
        } else {
            TaskProbe<PurchaseResponse> earlier(
                provider->purchaseAsync(HuePayGateway::sale(ref, 12.5), true, {}, {}));
            // No payCode row is marked not fresh, so the purchase repeated here is a scanPay one
            // and does open the dialog.
            scan(*provider);
            drive(earlier, peer);
        }
        // The new object has none of the first one's memory, so the repeat must find the earlier
        // charge through what outlived it.
        provider = HuePayGateway::makeProvider();
    }
    // Loaded after the preparation, which would otherwise use up the outcome meant for the tested
    // request.
    peer.pushOutcome(row.outcome);
    if (row.fault) {
        SimFaultRule rule;
        rule.kind = row.kind;
        rule.effect = *row.fault;
        // Set for any fault, but the "past the time-out" rows depend on it: 40'000 ms must stay
        // longer than the provider waits for a reply.
        rule.delayMs = 40'000;
        peer.faults().add(rule);
    }

    bool success = false;
    QString resultRef;
    if (row.way == Way::refund) {
        TaskProbe<RefundResponse> probe(provider->refundAsync(
            HuePayGateway::refundOf(ref + "-R", original, 12.5), row.fresh, {}));
        drive(probe, peer);
        ASSERT_TRUE(probe.done());
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    } else {
        // The callback plays the customer, who pays as soon as the link comes. When the create
        // reply is lost there is no link, the callback does not run and nothing is charged.
        TaskProbe<PurchaseResponse> probe(provider->purchaseAsync(
            HuePayGateway::sale(ref, 12.5), row.fresh, {},
            [&peer](PayTicketType, const QString &link) { peer.customerScans(link); }));
        // A repeat finds the earlier payment without a new scan; scan() would wait for a dialog
        // that does not open, and fail.
        if (row.way == Way::scanPay && row.fresh)
            scan(*provider);
        drive(probe, peer);
        ASSERT_TRUE(probe.done());
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    }
    // Whatever arrives late changes nothing.
    m_clock->advance(200'000);
    // Nothing ends this wait early; it gives the event loop 50 ms for replies the clock has
    // released.
    spinUntil([] { return false; }, 50);

    EXPECT_EQ(success, row.success);
    EXPECT_EQ(resultRef, row.way == Way::refund ? ref + "-R" : ref);
    int charges = 0;
    for (const SimCharge &charge : peer.ledger()) {
        const bool refund = charge.kind == QLatin1String("refund");
        // The ledger of a refund row also holds the sale that was paid first. Passing over it
        // makes "refund approved" count 1 and "refund declined" count 0.
        if (refund != (row.way == Way::refund))
            continue;
        ++charges;
        EXPECT_EQ(charge.cents, 1250);
    }
    EXPECT_EQ(charges, row.charges);
    EXPECT_FALSE(provider->isPolling(ref));
    EXPECT_EQ(m_host->openCount(), 0);
    EXPECT_FALSE(m_host->loadingShown());
}

INSTANTIATE_TEST_SUITE_P(HuePay, HuePayRecoveryTest, ::testing::ValuesIn(s_huePayRows),
                         [](const ::testing::TestParamInfo<HuePayRow> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace huepay_recovery_test
} // namespace
