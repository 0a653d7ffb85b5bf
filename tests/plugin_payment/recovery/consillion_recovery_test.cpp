/*
 * Runs one cash sale or withdrawal against a scripted machine and checks that the caller hears
 * what the machine really did, even when a message is lost, late, doubled or garbled. A table row
 * picks the operation, the script and at most one fault, which go into the world's peer after the
 * login and before the operation starts. The world is then stepped until the task is done and its
 * result copied out. Only after that does the clock jump ahead, so ledger, dialogs and provider
 * are checked with late traffic already let in.
 */
#include "support/payment_sim/consillion_fixture.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {
namespace consillion_recovery_test {

using Script = CashRecyclerPeer::Script;

// One operation under one fault, and what must come of it: the machine's
// own outcome reaches the caller, with at most the one charge it made.
struct RecyclerRow {
    const char *name;
    bool refund;
    // Which exchange the fault strikes. It is read only when fault holds a value, so in a row such
    // as "paid" it has no effect.
    ExchangeKind faulted;
    std::optional<SimFault> fault;
    Script script;
    // What the caller hears follows the money, not the script: in "fault after the deposit" the
    // script faults, yet the row wants success and 1 charge.
    bool success;
    int charges;
    // Status queries the operation runs before it ends.
    int runningSteps = 3;
};

const RecyclerRow s_recyclerRows[] = {
    {"paid", false, ExchangeKind::purchase, {}, Script::complete, true, 1},
    {"jammed", false, ExchangeKind::purchase, {}, Script::jam, false, 0},
    {"fault after the deposit", false, ExchangeKind::purchase, {}, Script::faultAfterDeposit, true, 1},
    {"start reply lost", false, ExchangeKind::purchase, SimFault::lostReply, Script::complete, true, 1},
    // Paid before the look-up asks: the machine's state moved on from the last one's.
    {"start reply lost, paid at once", false, ExchangeKind::purchase, SimFault::lostReply,
     Script::complete, true, 1, 1},
    {"start reply lost, faulted past the deposit", false, ExchangeKind::purchase, SimFault::lostReply,
     Script::faultAfterDeposit, true, 1},
    // Never taken and never sent again: the look-up finds the machine idle.
    {"start request lost", false, ExchangeKind::purchase, SimFault::lostRequest, Script::complete, false,
     0},
    {"start disconnect", false, ExchangeKind::purchase, SimFault::disconnect, Script::complete, true, 1},
    {"start reply past the time-out", false, ExchangeKind::purchase, SimFault::delayedReply,
     Script::complete, true, 1},
    {"start reply garbage", false, ExchangeKind::purchase, SimFault::garbage, Script::complete, true, 1},
    {"start reply twice", false, ExchangeKind::purchase, SimFault::duplicateReply, Script::complete, true,
     1},
    {"poll reply lost", false, ExchangeKind::statusQuery, SimFault::lostReply, Script::complete, true, 1},
    {"poll request lost", false, ExchangeKind::statusQuery, SimFault::lostRequest, Script::complete, true,
     1},
    {"poll disconnect", false, ExchangeKind::statusQuery, SimFault::disconnect, Script::complete, true, 1},
    {"poll reply late", false, ExchangeKind::statusQuery, SimFault::delayedReply, Script::complete, true,
     1},
    {"poll reply garbage", false, ExchangeKind::statusQuery, SimFault::garbage, Script::complete, true, 1},
    {"late final answer", false, ExchangeKind::statusQuery, SimFault::duplicateReply, Script::complete,
     true, 1},
    {"withdrawal paid", true, ExchangeKind::refund, {}, Script::complete, true, 1},
    {"withdrawal jammed", true, ExchangeKind::refund, {}, Script::jam, false, 0},
    {"withdrawal reply lost", true, ExchangeKind::refund, SimFault::lostReply, Script::complete, true, 1},
    {"withdrawal request lost", true, ExchangeKind::refund, SimFault::lostRequest, Script::complete, false,
     0},
    {"withdrawal disconnect", true, ExchangeKind::refund, SimFault::disconnect, Script::complete, true, 1},
    {"withdrawal reply garbage", true, ExchangeKind::refund, SimFault::garbage, Script::complete, true, 1},
    {"withdrawal poll reply lost", true, ExchangeKind::statusQuery, SimFault::lostReply, Script::complete,
     true, 1},
    {"withdrawal late final answer", true, ExchangeKind::statusQuery, SimFault::duplicateReply,
     Script::complete, true, 1},
};

class ConsillionRecoveryTest : public TempFolderFixture,
                               public ::testing::WithParamInterface<RecyclerRow> {};

TEST_P(ConsillionRecoveryTest, EndsOnceWithTheMachinesOwnOutcome)
{
    const RecyclerRow &row = GetParam();
    ConsillionWorld world(root());
    world.makeProvider();
    ASSERT_TRUE(world.login());
    world.peer.pushScript(row.script);
    world.peer.setRunningSteps(row.runningSteps);
    if (row.fault) {
        SimFaultRule rule;
        rule.kind = row.faulted;
        rule.effect = *row.fault;
        // A status fault lets one query through and strikes the next, so the operation is already
        // being polled when it hits. A purchase or refund fault skips nothing and strikes the
        // first such exchange.
        rule.skip = row.faulted == ExchangeKind::statusQuery ? 1 : 0;
        world.peer.faults().add(rule);
    }
    const QString ref = QStringLiteral("SALE-0042");
    // These outlive the probes, whose type differs between the two branches and which are gone
    // before the late traffic is let in.
    bool success = false;
    QString resultRef;
    if (row.refund) {
        TaskProbe<RefundResponse> probe(
            world.provider->refundAsync(ConsillionWorld::withdrawal(ref, 12.5), true, {}));
        world.drive(probe, 800);
        // The value is read only from a finished task; a run that does not end leaves the test
        // here and names its row.
        ASSERT_TRUE(probe.done()) << row.name;
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    } else {
        TaskProbe<PurchaseResponse> probe(
            world.provider->purchaseAsync(ConsillionWorld::sale(ref, 12.5), true, {}, {}));
        world.drive(probe, 800);
        ASSERT_TRUE(probe.done()) << row.name;
        success = probe.value().transSuccess();
        resultRef = probe.value().txnRef;
    }
    // The button is pressed only when it is on offer. A dialog left open would fail the
    // openCount() check below.
    if (world.host->buttons().contains(QStringLiteral("OK")))
        world.host->press(QStringLiteral("OK"));
    // Whatever arrives late changes nothing.
    world.clock->advance(200'000);
    world.settle(100);

    EXPECT_EQ(success, row.success);
    EXPECT_EQ(resultRef, ref);
    // The exact count matters: a second charge for the same reference fails the test even if the
    // caller was told success. With 0 charges the loop below has nothing to check.
    ASSERT_EQ(world.peer.ledger().size(), row.charges);
    for (const SimCharge &charge : world.peer.ledger()) {
        EXPECT_EQ(charge.posRef, ref);
        EXPECT_EQ(charge.kind, row.refund ? "refund" : "purchase");
        // The request asked for 12.5, which is 1250 cents.
        EXPECT_EQ(charge.cents, 1250);
    }
    EXPECT_EQ(world.host->openCount(), 0);
    EXPECT_FALSE(world.provider->operationRunning());
}

INSTANTIATE_TEST_SUITE_P(Recycler, ConsillionRecoveryTest, ::testing::ValuesIn(s_recyclerRows),
                         [](const ::testing::TestParamInfo<RecyclerRow> &info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, and the names must differ. "start reply lost, paid
                             // at once" becomes "start_reply_lost__paid_at_once", so rows that
                             // differ only in punctuation would clash.
                             std::string name;
                             // std::isalnum is undefined for a negative char, hence the cast to
                             // unsigned char.
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace consillion_recovery_test
} // namespace
