/*
 * Runs one purchase or refund per table row against a simulated terminal or gateway, with at most
 * one fault injected, and compares what the caller was told with what the simulator recorded.
 * Linkly and Fiserv share one table and the template runRecoveryRow; Supay has its own table and
 * test body, because its sales need a scan and its refunds need a paid sale first. In both, the
 * outcome and the fault are queued before the call under test, then a fake clock is stepped until
 * the task ends. The clock is then pushed on once more, and only after that are the result, the
 * ledger and the request counts checked.
 */
#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "support/event_loop_wait.h"
// Supay
#include "support/payment_sim/supay_world.h"
#include <ostream>
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/linkly/linkly_provider.h"

#include <gtest/gtest.h>

namespace {
namespace payment_recovery_test {

using namespace payment;
using payment::fiserv::FiservProvider;
using payment::linkly::LinklyProvider;

// One exchange under one fault, and what must come of it: the result the
// caller gets, the charges the terminal made and the requests it saw.
struct RecoveryRow {
    const char *name;
    bool refund;
    SimOutcome outcome;
    // Empty leaves the exchange undisturbed. Otherwise it becomes one rule on the row's own kind
    // of charge, purchase or refund.
    std::optional<SimFault> fault;
    // Passed on to the provider as it stands. The rows with false all expect a status query: if
    // the sale was already approved no charge request may follow, and if it never ran exactly one
    // must.
    bool fresh;
    // The terminal's last transaction before the call: this sale approved.
    bool alreadyApproved;
    bool success;
    // Size of the peer's ledger at the end. The sale preset by alreadyApproved is not expected in
    // it, so those rows pair a success with 0 charges.
    int charges;
    // May be higher than charges: "lost request" and "stale last transaction" expect 2 requests
    // for 1 charge, so a resend shows here even though the ledger stays at one.
    int chargesSent; // charge requests the terminal saw
    // False is checked too: a garbage, split, joined or duplicate reply has to be settled from the
    // reply itself, without asking for the status.
    bool queried;    // at least one status query
};

// Every terminal on the shop network answers to the same table.
const RecoveryRow s_terminalRows[] = {
    {"approved", false, SimOutcome::approve, {}, true, false, true, 1, 1, false},
    {"declined", false, SimOutcome::decline, {}, true, false, false, 0, 1, false},
    {"lost reply", false, SimOutcome::approve, SimFault::lostReply, true, false, true, 1, 1, true},
    {"disconnect mid-transaction", false, SimOutcome::approve, SimFault::disconnect, true, false,
     true, 1, 1, true},
    {"reply past the window", false, SimOutcome::approve, SimFault::delayedReply, true, false, true,
     1, 1, true},
    {"declined, reply lost", false, SimOutcome::decline, SimFault::lostReply, true, false, false, 0,
     1, true},
    {"lost request", false, SimOutcome::approve, SimFault::lostRequest, true, false, true, 1, 2,
     true},
    {"garbage first", false, SimOutcome::approve, SimFault::garbage, true, false, true, 1, 1,
     false},
    {"split reply", false, SimOutcome::approve, SimFault::splitReply, true, false, true, 1, 1,
     false},
    {"joined reply", false, SimOutcome::approve, SimFault::joinedReply, true, false, true, 1, 1,
     false},
    {"duplicate reply", false, SimOutcome::approve, SimFault::duplicateReply, true, false, true, 1,
     1, false},
    {"stale last transaction", false, SimOutcome::approve, SimFault::staleLast, true, false, true,
     1, 2, true},
    {"not fresh, already approved", false, SimOutcome::approve, {}, false, true, true, 0, 0, true},
    {"not fresh, never ran", false, SimOutcome::approve, {}, false, false, true, 1, 1, true},
    {"refund approved", true, SimOutcome::approve, {}, true, false, true, 1, 1, false},
    {"refund, lost reply", true, SimOutcome::approve, SimFault::lostReply, true, false, true, 1, 1,
     true},
    {"refund, disconnect", true, SimOutcome::approve, SimFault::disconnect, true, false, true, 1, 1,
     true},
    {"refund, lost request", true, SimOutcome::approve, SimFault::lostRequest, true, false, true, 1,
     2, true},
    {"refund, duplicate reply", true, SimOutcome::approve, SimFault::duplicateReply, true, false,
     true, 1, 1, false},
    {"refund not fresh, already approved",
     true,
     SimOutcome::approve,
     {},
     false,
     true,
     true,
     0,
     0,
     true},
};

// Each row becomes one test per TEST_P below. The clock and the UI host belong to the fixture, so
// they outlive the peer and the provider, which are locals of runRecoveryRow.
class PaymentRecoveryTest : public TempFolderFixture,
                            public ::testing::WithParamInterface<RecoveryRow> {
protected:
    // Overriding TearDown replaces the base version, so it has to be called here, and it comes
    // last, after the logger is reset.
    void TearDown() override
    {
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
};

// Shared body for both terminals: Peer is the simulated device, Provider the code that talks to
// it. It must return void because it uses ASSERT macros, and a failed ASSERT leaves only this
// function, which is enough as the tests do nothing after the call.
template<typename Peer, typename Provider>
void runRecoveryRow(const RecoveryRow &row, FakeClock &clock, TestUiHost &host)
{
    Peer peer;
    ASSERT_TRUE(peer.listen());
    Provider provider;
    // listen() has to come first, since the provider is given the port the peer reports.
    auto init = provider.init(Json{{"host", "127.0.0.1"}, {"port", peer.port()}});
    peer.pushOutcome(row.outcome);
    if (row.fault) {
        SimFaultRule rule;
        // The rule is keyed to the charge exchange of this row, not to the status query that
        // recovery relies on.
        rule.kind = row.refund ? ExchangeKind::refund : ExchangeKind::purchase;
        rule.effect = *row.fault;
        peer.faults().add(rule);
    }
    const QString ref = QStringLiteral("SALE-0042");
    // The preset carries the same reference and 1250 cents, which is the 12.5 requested below, so
    // a status query can match it to this very sale.
    if (row.alreadyApproved)
        peer.setLastTransaction(ref, row.refund ? QLatin1Char('R') : QLatin1Char('P'), 1250, true);

    // What the caller got.
    bool success = false;
    QString resultRef;
    // Drives a task to its end in at most 400 rounds, each moving the fake clock by 1000, so a
    // provider may use up to 400'000 of fake time. It is generic because purchases and refunds
    // have probes of different types.
    const auto drive = [&](const auto &probe) {
        for (int i = 0; i < 400 && !probe.done(); ++i) {
            // The peer is reached over a real local socket, so the event loop gets a turn before
            // fake time moves. Advancing first could fire a timeout ahead of a reply that is
            // already on its way.
            spinUntil([&] { return probe.done(); }, 30);
            if (!probe.done())
                clock.advance(1000);
        }
    };
    if (row.refund) {
        RefundRequest request;
        request.txnRef = ref;
        request.amount = 12.5;
        TaskProbe<RefundResponse> probe(provider.refundAsync(request, row.fresh, {}));
        drive(probe);
        // The result is read only after this check; a task still pending after all rounds ends the
        // row here.
        ASSERT_TRUE(probe.done()) << row.name;
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    } else {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = 12.5;
        TaskProbe<PurchaseResponse> probe(provider.purchaseAsync(request, row.fresh, {}, {}));
        drive(probe);
        ASSERT_TRUE(probe.done()) << row.name;
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    }
    // Whatever arrives late changes nothing.
    clock.advance(200'000);
    // The condition is never true, so this runs the event loop for its full time and lets anything
    // released by the clock jump take effect before the counts are read.
    spinUntil([] { return false; }, 30);

    EXPECT_EQ(success, row.success) << row.name;
    // On a failure the table says nothing about the reference in the response, so it is left
    // unchecked.
    if (row.success) {
        EXPECT_EQ(resultRef, ref) << row.name;
    }
    EXPECT_EQ(peer.ledger().size(), row.charges) << row.name;
    // The size alone would accept a single charge for the wrong sale or sum, so each entry must
    // carry this reference and the 12.5 as 1250 cents.
    for (const SimCharge &charge : peer.ledger()) {
        EXPECT_EQ(charge.posRef, ref) << row.name;
        EXPECT_EQ(charge.cents, 1250) << row.name;
    }
    int sent = 0;
    int queries = 0;
    for (const auto &request : peer.requests()) {
        // Every request counts, resends included, which is how "lost request" reaches 2.
        sent += request.kind == QLatin1String(row.refund ? "refund" : "purchase") ? 1 : 0;
        queries += request.kind == QLatin1String("status") ? 1 : 0;
    }
    EXPECT_EQ(sent, row.chargesSent) << row.name;
    // The table fixes only whether a query was made, not how many, so a change in polling does not
    // break the rows.
    EXPECT_EQ(queries > 0, row.queried) << row.name;
    // Whatever was opened on the UI host must be closed again by now, in rows that fail as well as
    // in those that succeed.
    EXPECT_EQ(host.openCount(), 0) << row.name;
}

TEST_P(PaymentRecoveryTest, LinklyEndsOnceWithTheTerminalsOwnOutcome)
{
    runRecoveryRow<LinklyPeer, LinklyProvider>(GetParam(), m_clock.clock(), m_host.host());
}

TEST_P(PaymentRecoveryTest, FiservEndsOnceWithTheTerminalsOwnOutcome)
{
    runRecoveryRow<FiservPeer, FiservProvider>(GetParam(), m_clock.clock(), m_host.host());
}

INSTANTIATE_TEST_SUITE_P(Terminals, PaymentRecoveryTest, ::testing::ValuesIn(s_terminalRows),
                         [](const ::testing::TestParamInfo<RecoveryRow> &info) {
                             std::string name;
                             // gtest takes only letters, digits and underscores in these names and
                             // needs them unique: "refund, lost reply" becomes
                             // "refund__lost_reply". Two rows must therefore not differ in
                             // punctuation alone. The cast is needed because isalnum is undefined
                             // for negative char values.
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });


// Supay: the gateway under each fault, for a purchase and for a refund of
// a paid one. A shown failure is closed as a cashier would.
struct SupayRecoveryRow {
    const char *name;
    bool refund;
    SimOutcome outcome;
    std::optional<SimFault> fault;
    // The fault may strike the status query as well as the charge, unlike in the terminal table.
    // It is ignored when fault is empty.
    ExchangeKind faultKind;
    bool fresh;
    // This reference already went through before the call.
    bool alreadyDone;
    bool success;
    // An earlier sale or refund is made through the gateway itself and counts here, so "not fresh,
    // already paid" expects 1 where the matching terminal row expects 0.
    int charges;      // of this kind, for this reference
    // Counted over the whole test, preparation included: in the already done rows the 1 is the
    // earlier request, and the call under test must add none.
    int chargesSent;  // instant pays or refunds the gateway saw for it
    // An earlier attempt reached the gateway and the till restarted before
    // its result.
    bool abandoned = false;
};

// Rows are filled by position. The last member, abandoned, defaults to false, so only the row that
// needs it spells it out; a new member placed before it would shift the values.
const SupayRecoveryRow s_supayRows[] = {
    {"approved", false, SimOutcome::approve, {}, ExchangeKind::purchase, true, false, true, 1, 1},
    {"declined", false, SimOutcome::decline, {}, ExchangeKind::purchase, true, false, false, 0, 1},
    {"lost reply", false, SimOutcome::approve, SimFault::lostReply, ExchangeKind::purchase, true,
     false, true, 1, 1},
    {"declined, reply lost", false, SimOutcome::decline, SimFault::lostReply,
     ExchangeKind::purchase, true, false, false, 0, 1},
    // The network layer sends a GET again once when its connection drops
    // unanswered; the gateway's ids make the second one harmless.
    {"disconnect", false, SimOutcome::approve, SimFault::disconnect, ExchangeKind::purchase, true,
     false, true, 1, 2},
    {"reply past the window", false, SimOutcome::approve, SimFault::delayedReply,
     ExchangeKind::purchase, true, false, true, 1, 1},
    {"lost request", false, SimOutcome::approve, SimFault::lostRequest, ExchangeKind::purchase,
     true, false, true, 1, 2},
    {"garbage", false, SimOutcome::approve, SimFault::garbage, ExchangeKind::purchase, true, false,
     true, 1, 1},
    {"duplicate reply", false, SimOutcome::approve, SimFault::duplicateReply,
     ExchangeKind::purchase, true, false, true, 1, 1},
    {"detail reply lost", false, SimOutcome::approve, SimFault::lostReply,
     ExchangeKind::statusQuery, true, false, true, 1, 1},
    {"detail unreadable", false, SimOutcome::approve, SimFault::garbage, ExchangeKind::statusQuery,
     true, false, true, 1, 1},
    {"detail late", false, SimOutcome::approve, SimFault::duplicateReply,
     ExchangeKind::statusQuery, true, false, true, 1, 1},
    {"detail of another sale", false, SimOutcome::approve, SimFault::staleLast,
     ExchangeKind::statusQuery, true, false, true, 1, 1},
    {"not fresh, already paid", false, SimOutcome::approve, {}, ExchangeKind::purchase, false, true,
     true, 1, 1},
    {"not fresh, never ran", false, SimOutcome::approve, {}, ExchangeKind::purchase, false, false,
     true, 1, 1},
    // The earlier attempt was paid but its look-up went unanswered: it is
    // asked after again, and the customer is not asked to scan once more.
    {"not fresh, earlier attempt paid, its look-up lost", false, SimOutcome::approve,
     SimFault::lostReply, ExchangeKind::statusQuery, false, false, true, 1, 1, true},
    {"refund approved", true, SimOutcome::approve, {}, ExchangeKind::refund, true, false, true, 1,
     1},
    {"refund, lost reply", true, SimOutcome::approve, SimFault::lostReply, ExchangeKind::refund,
     true, false, true, 1, 1},
    {"refund, disconnect", true, SimOutcome::approve, SimFault::disconnect, ExchangeKind::refund,
     true, false, true, 1, 2},
    {"refund, reply past the window", true, SimOutcome::approve, SimFault::delayedReply,
     ExchangeKind::refund, true, false, true, 1, 1},
    {"refund, lost request", true, SimOutcome::approve, SimFault::lostRequest,
     ExchangeKind::refund, true, false, true, 1, 2},
    {"refund, garbage", true, SimOutcome::approve, SimFault::garbage, ExchangeKind::refund, true,
     false, true, 1, 1},
    {"refund, duplicate reply", true, SimOutcome::approve, SimFault::duplicateReply,
     ExchangeKind::refund, true, false, true, 1, 1},
    {"refund not fresh, its query lost", true, SimOutcome::approve, SimFault::lostReply,
     ExchangeKind::statusQuery, false, false, true, 1, 1},
    {"refund not fresh, already refunded", true, SimOutcome::approve, {}, ExchangeKind::refund,
     false, true, true, 1, 1},
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const SupayRecoveryRow &row, std::ostream *out)
{
    *out << row.name;
}

class SupayRecoveryTest : public TempFolderFixture,
                          public ::testing::WithParamInterface<SupayRecoveryRow> {
protected:
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
};

TEST_P(SupayRecoveryTest, SupayEndsOnceWithTheGatewaysOwnOutcome)
{
    const SupayRecoveryRow &row = GetParam();
    supay_test_support::SupayWorld world(path(""));
    ASSERT_TRUE(world.listening());
    SupayPeer &peer = world.peer;
    peer.setConfirmMs(3000);
    const QString ref = QStringLiteral("SALE-0042");
    // The refund has a reference of its own, SALE-0042-R, so its result cannot be mistaken for
    // that of the sale.
    const QString refundRef = ref + QStringLiteral("-R");
    // Runs one sale to its end. A lambda that returns a value cannot use ASSERT, so a task that
    // never ends is recorded by EXPECT and yields an empty response for the caller to check.
    const auto purchase = [&](bool fresh, bool scan) {
        TaskProbe<PurchaseResponse> probe(world.provider->purchaseAsync(
            supay_test_support::SupayWorld::sale(ref, 12.5), fresh, {}, {}));
        // The scan follows the start of the sale and comes before the clock is driven. Without it
        // the call has to settle with no customer at hand.
        if (scan) {
            EXPECT_TRUE(world.scan());
        }
        world.drive(m_clock.clock(), m_host.host(), probe, 400);
        EXPECT_TRUE(probe.done());
        return probe.done() ? probe.value() : PurchaseResponse();
    };
    const auto refund = [&](const QString &original, bool fresh) {
        TaskProbe<RefundResponse> probe(world.provider->refundAsync(
            supay_test_support::SupayWorld::refundOf(refundRef, original, 12.5), fresh, {}));
        world.drive(m_clock.clock(), m_host.host(), probe, 400);
        EXPECT_TRUE(probe.done());
        return probe.done() ? probe.value() : RefundResponse();
    };
    // Called only after any preparing sale or refund, which would otherwise use up the outcome or
    // the fault meant for the call under test.
    const auto plan = [&] {
        peer.pushOutcome(row.outcome);
        if (row.fault) {
            SimFaultRule rule;
            rule.kind = row.faultKind;
            rule.effect = *row.fault;
            peer.faults().add(rule);
        }
    };

    bool success = false;
    QString resultRef;
    if (!row.refund) {
        if (row.alreadyDone) {
            ASSERT_TRUE(purchase(true, true).transSuccess());
        }
        plan();
        // Plays the restart: the first attempt is started and scanned, then the provider is
        // replaced without the clock having been stepped. plan() has already run, so the queued
        // outcome is there for this attempt.
        if (row.abandoned) {
            TaskProbe<PurchaseResponse> abandoned(world.provider->purchaseAsync(
                supay_test_support::SupayWorld::sale(ref, 12.5), true, {}, {}));
            EXPECT_TRUE(world.scan());
            // The provider may be replaced only once the gateway has seen the payment; before
            // that, the retry would be an ordinary first sale.
            EXPECT_TRUE(spinUntil(
                [&] { return peer.requestsOf(QStringLiteral("/v1/trans/instantpay")) > 0; }, 2000));
            world.makeProvider();
        }
        // A scan is made unless the payment should be found already. "not fresh, never ran" gives
        // !false && !(false && true), so it scans; "not fresh, already paid" gives !false &&
        // !(true && true), so it does not.
        const PurchaseResponse result =
            purchase(row.fresh, !row.abandoned && !(row.alreadyDone && !row.fresh));
        success = result.transSuccess();
        resultRef = result.txnRef;
    } else {
        // A refund names the refNo of a paid sale rather than the till's reference, so that sale
        // is made first, undisturbed, and must succeed.
        const PurchaseResponse paid = purchase(true, true);
        ASSERT_TRUE(paid.transSuccess());
        if (row.alreadyDone) {
            ASSERT_TRUE(refund(paid.refNo, true).transSuccess());
        }
        plan();
        const RefundResponse result = refund(paid.refNo, row.fresh);
        success = result.transSuccess();
        resultRef = result.txnRef;
    }
    // Whatever arrives late changes nothing.
    m_clock->advance(200'000);
    spinUntil([] { return false; }, 30);

    EXPECT_EQ(success, row.success);
    if (row.success) {
        EXPECT_EQ(resultRef, row.refund ? refundRef : ref);
    }
    int charges = 0;
    // In a refund row the ledger also holds the sale being refunded, so entries of the other kind
    // are passed over.
    for (const SimCharge &charge : peer.ledger()) {
        if (charge.kind == QLatin1String(row.refund ? "refund" : "purchase")) {
            ++charges;
            EXPECT_EQ(charge.cents, 1250);
        }
    }
    EXPECT_EQ(charges, row.charges);
    EXPECT_EQ(peer.requestsOf(row.refund ? QStringLiteral("/v1/trans/refund")
                                         : QStringLiteral("/v1/trans/instantpay")),
              row.chargesSent);
    EXPECT_EQ(m_host->openCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Gateway, SupayRecoveryTest, ::testing::ValuesIn(s_supayRows),
                         [](const ::testing::TestParamInfo<SupayRecoveryRow> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace payment_recovery_test
} // namespace
