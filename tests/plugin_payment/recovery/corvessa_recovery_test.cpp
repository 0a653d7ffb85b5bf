/*
 * Runs card sales and refunds through the provider against a simulated cloud and checks that a
 * lost, late or unreadable answer ends in the cloud's own result or in "UNCONFIRMED". A row's
 * fault strikes either the create, which may be sent only once, or a poll, which may be repeated.
 * Pairing, outcome and fault are in place before the request starts, and the environment then
 * drives clock and provider until the task is done. The cloud's counters and ledger show what was
 * really sent and charged.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/corvessa_cloud.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "vendors/corvessa/corvessa_provider.h"

#include <gtest/gtest.h>

namespace {
namespace corvessa_recovery_test {

using namespace payment;
using payment::corvessa::CorvessaProvider;

// One exchange with the card cloud under one fault, and what must come of
// it. A create whose answer is lost can only end "UNCONFIRMED": nothing on
// the wire names the sale, so there is nothing to look up.
struct CloudRow {
    const char *name;
    bool refund;
    SimOutcome outcome;
    std::optional<SimFault> fault;
    bool onPoll; // the fault strikes the polls, else the create
    qint64 delayMs;
    // No row sets both success and unconfirmed. Both false stands for a definite decline.
    bool success;
    bool unconfirmed;
    // What the cloud charged, whatever the caller was told: "create reply lost" wants 1 charge
    // with success false, "create request lost" wants 0.
    int charges;
};

// A create whose connection drops while it waits for the answer is never
// sent again: the cloud would charge it twice.
const CloudRow s_cloudRows[] = {
    {"approved", false, SimOutcome::approve, {}, false, 0, true, false, 1},
    {"declined", false, SimOutcome::decline, {}, false, 0, false, false, 0},
    {"create reply lost", false, SimOutcome::approve, SimFault::lostReply, false, 0, false, true, 1},
    {"create reply lost, declined", false, SimOutcome::decline, SimFault::lostReply, false, 0,
     false, true, 0},
    {"create request lost", false, SimOutcome::approve, SimFault::lostRequest, false, 0, false,
     true, 0},
    {"create disconnect", false, SimOutcome::approve, SimFault::disconnect, false, 0, false, true,
     1},
    {"create answer unreadable", false, SimOutcome::approve, SimFault::garbage, false, 0, false,
     true, 1},
    {"create answer late", false, SimOutcome::approve, SimFault::delayedReply, false, 20'000, true,
     false, 1},
    {"create answer past the receive time-out", false, SimOutcome::approve, SimFault::delayedReply,
     false, 70'000, false, true, 1},
    {"create answer twice", false, SimOutcome::approve, SimFault::duplicateReply, false, 0, true,
     false, 1},
    {"create answer split", false, SimOutcome::approve, SimFault::splitReply, false, 0, true, false,
     1},
    {"poll reply lost", false, SimOutcome::approve, SimFault::lostReply, true, 0, true, false, 1},
    {"poll request lost", false, SimOutcome::approve, SimFault::lostRequest, true, 0, true, false,
     1},
    {"poll disconnect", false, SimOutcome::approve, SimFault::disconnect, true, 0, true, false, 1},
    {"poll answer unreadable", false, SimOutcome::approve, SimFault::garbage, true, 0, true, false,
     1},
    {"poll answer late", false, SimOutcome::approve, SimFault::delayedReply, true, 9'000, true,
     false, 1},
    {"final answer again after delivery", false, SimOutcome::approve, SimFault::duplicateReply,
     true, 7'000, true, false, 1},
    {"poll answer split", false, SimOutcome::approve, SimFault::splitReply, true, 0, true, false, 1},
    {"refund approved", true, SimOutcome::approve, {}, false, 0, true, false, 1},
    {"refund declined", true, SimOutcome::decline, {}, false, 0, false, false, 0},
    {"refund, create reply lost", true, SimOutcome::approve, SimFault::lostReply, false, 0, false,
     true, 1},
    {"refund, poll reply lost", true, SimOutcome::approve, SimFault::lostReply, true, 0, true,
     false, 1},
    {"refund, poll answer unreadable", true, SimOutcome::approve, SimFault::garbage, true, 0, true,
     false, 1},
};

class CorvessaRecoveryTest : public TempFolderFixture,
                             public ::testing::WithParamInterface<CloudRow> {
protected:
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
};

TEST_P(CorvessaRecoveryTest, CorvessaEndsOnceWithTheCloudsOwnOutcomeOrUnconfirmed)
{
    const CloudRow &row = GetParam();
    CorvessaCloudEnvironment env(path(""));
    ASSERT_TRUE(env.listening());
    env.storePaired();
    // Two polls are answered with "in progress" first, so a poll that is lost or garbled has
    // others after it.
    env.cloud.setPollsInProgress(2);
    env.cloud.pushOutcome(row.outcome);
    if (row.fault) {
        SimFaultRule rule;
        // onPoll outranks refund: "refund, poll reply lost" strikes a statusQuery, while "refund,
        // create reply lost" strikes the refund exchange itself.
        rule.kind = row.onPoll ? ExchangeKind::statusQuery
                               : (row.refund ? ExchangeKind::refund : ExchangeKind::purchase);
        rule.effect = *row.fault;
        // A row with 0 keeps the rule's own default delay. The rows show where the limit for a
        // create lies: an answer 20'000 ms late still counts as success, one 70'000 ms late ends
        // unconfirmed.
        if (row.delayMs > 0)
            rule.delayMs = row.delayMs;
        env.cloud.faults().add(rule);
    }
    std::unique_ptr<CorvessaProvider> provider = env.makeProvider();

    // A cashier closes whatever the dialog ends with.
    const auto drive = [&](const auto &probe) {
        // The lambda is generic because the purchase and refund probes are different types.
        env.drive(m_clock.clock(), *provider, [&] { return probe.done(); }, 400, 1000, &m_host.host());
    };
    bool success = false;
    QString code;
    QString ref;
    const QString txnRef = QStringLiteral("SALE-0042");
    if (row.refund) {
        RefundRequest request;
        request.txnRef = txnRef;
        request.amount = 12.5;
        TaskProbe<RefundResponse> probe(provider->refundAsync(request, true, {}));
        drive(probe);
        // The value may be read only after the task has ended, so a run that hangs stops here.
        ASSERT_TRUE(probe.done());
        success = probe.value().transSuccess();
        code = probe.value().responseCode;
        ref = probe.value().txnRef;
    } else {
        PurchaseRequest request;
        request.txnRef = txnRef;
        request.amount = 12.5;
        TaskProbe<PurchaseResponse> probe(provider->purchaseAsync(request, true, {}, {}));
        drive(probe);
        ASSERT_TRUE(probe.done());
        success = probe.value().transSuccess();
        code = probe.value().responseCode;
        ref = probe.value().txnRef;
    }
    // Whatever arrives late changes nothing.
    const int polls = env.cloud.polls();
    // The poll count taken just before this jump is compared again below, so a poll timer still
    // alive after the end would show up as a higher count.
    m_clock->advance(200'000);
    // The condition is never true, so the event loop runs for the full 100 ms and replies released
    // by the clock can arrive.
    spinUntil([] { return false; }, 100);

    EXPECT_EQ(success, row.success);
    // Checked both ways round: a lost create must carry the unconfirmed code, and a real decline
    // must not.
    EXPECT_EQ(code == CorvessaProvider::unconfirmedCode, row.unconfirmed) << code.toStdString();
    EXPECT_EQ(ref, txnRef);
    EXPECT_EQ(env.cloud.ledger().size(), row.charges);
    for (const SimCharge &charge : env.cloud.ledger())
        EXPECT_EQ(charge.cents, 1250);
    // Never a second create, and no poll once it ended.
    EXPECT_EQ(env.cloud.seen(row.refund ? "Card.Refund" : "Card.Purchase"), 1);
    EXPECT_EQ(env.cloud.polls(), polls);
    // Polls must not overlap. The bound is "at most" because a run whose create answer was lost
    // has nothing to poll for.
    EXPECT_LE(env.cloud.mostPollsInFlight(), 1);
    EXPECT_EQ(m_host->openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cloud, CorvessaRecoveryTest, ::testing::ValuesIn(s_cloudRows),
                         [](const ::testing::TestParamInfo<CloudRow> &info) {
                             // Turns the row's name into a legal test name: "create reply lost,
                             // declined" becomes "create_reply_lost__declined". The results have
                             // to stay unique among the rows.
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace corvessa_recovery_test
} // namespace
