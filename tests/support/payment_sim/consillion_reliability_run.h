/*
 * Plays a seeded series of cash sales and some withdrawals through ConsillionProvider, and counts
 * where the answers given to the till disagree with the machine's ledger. Each attempt is planned
 * by RecyclerRun, started on the provider and then driven in steps of the fake clock, with the
 * cashier's presses made between the steps. ConsillionWorld sets up the process-wide state and
 * resets it in its destructor, so the run needs no teardown of its own. The answers are kept by
 * reference and go to the shared tally with the ledger at the end.
 */
#pragma once

#include "support/payment_sim/consillion_fixture.h"
#include "support/payment_sim/reliability_run.h"

#include <QTemporaryDir>

#include <random>

// The cash recycler's sales under a seeded random fault plan and random
// machine sequences (completed, jammed, faulted past the deposit), counted
// as the terminals' runs count them. The cashier confirms an owed amount,
// leaves a fault by Exit, and now and then cancels a payment.
namespace consillion_reliability_detail {

inline const SimFault s_recyclerStartFaults[] = {SimFault::lostReply,   SimFault::lostRequest,
                                                 SimFault::delayedReply, SimFault::disconnect,
                                                 SimFault::garbage,      SimFault::duplicateReply};
inline const SimFault s_recyclerPollFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                                SimFault::garbage,      SimFault::delayedReply,
                                                SimFault::disconnect,   SimFault::duplicateReply};

struct RecyclerRun {
    ConsillionWorld &world;
    std::mt19937 &random;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // Draws the network faults and, apart from them, what the machine itself does, so both can go
    // wrong in one attempt. The second rule is always for the poll and the first is in about 40 of
    // 100 cases, so the start has at most one rule of its own.
    void plan(ExchangeKind kind)
    {
        world.peer.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (i == 1 || chance(0.4)) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_recyclerPollFaults[random() % std::size(s_recyclerPollFaults)];
                rule.skip = random() % 3;
            } else {
                rule.kind = kind;
                rule.effect = s_recyclerStartFaults[random() % std::size(s_recyclerStartFaults)];
            }
            // From 20 000 to 119 999 ms, drawn for every rule whatever its effect.
            rule.delayMs = 20'000 + qint64(random() % 100'000);
            world.peer.faults().add(rule);
        }
        const double script = std::uniform_real_distribution<double>(0, 1)(random);
        // The limits are cumulative: 0.15 is a fault after the deposit, 0.21 a refusal, and from
        // 0.23 on, about 77 in 100, the sequence completes.
        world.peer.pushScript(script < 0.1    ? CashRecyclerPeer::Script::jam
                              : script < 0.2  ? CashRecyclerPeer::Script::faultAfterDeposit
                              : script < 0.23 ? CashRecyclerPeer::Script::refuse
                                              : CashRecyclerPeer::Script::complete);
        world.peer.setRunningSteps(1 + int(random() % 4));
    }

    template<typename T> void drive(const TaskProbe<T> &probe, bool cancels)
    {
        // At most 1200 steps of 500 ms, which is ten simulated minutes. The probe may still be
        // open afterwards, so callers check done().
        for (int i = 0; i < 1200 && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 10);
            if (probe.done())
                break;
            world.leaveFaults();
            // Fetched after leaveFaults, whose press may have changed what is open. The cancel
            // waits until a status line is shown, and is pressed again on later steps for as long
            // as the view offers it.
            payment::consillion::TransactionView *view = world.provider->view();
            if (cancels && view && view->cancelShown() && !view->statusLines().isEmpty())
                view->pressCancel();
            world.clock->advance(500);
        }
        // A failure message left open is closed.
        if (world.host->buttons().contains(QStringLiteral("OK")))
            world.host->press(QStringLiteral("OK"));
    }
};

} // namespace consillion_reliability_detail

inline ReliabilityCounts runConsillionReliability(const ReliabilityOptions &options)
{
    QTemporaryDir folder;
    ConsillionWorld world(folder.path());
    world.makeProvider();
    world.login();
    std::mt19937 random(options.seed);
    consillion_reliability_detail::RecyclerRun run{world, random};

    ReliabilityCounts counts;
    QHash<QString, bool> successOf;
    QSet<QString> unconfirmedRefs;
    QHash<QString, QStringList> refsOfSale;
    for (int sale = 0; sale < options.purchases; ++sale) {
        ++counts.purchases;
        const double amount = double(100 + random() % 20000) / 100;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString ref = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
            refsOfSale[QString::number(sale)].append(ref);
            run.plan(ExchangeKind::purchase);
            TaskProbe<PurchaseResponse> probe(
                world.provider->purchaseAsync(ConsillionWorld::sale(ref, amount), true, {}, {}));
            // About one attempt in twenty has a cashier who cancels; refunds pass false and take
            // no draw for it.
            run.drive(probe, run.chance(0.05));
            if (!probe.done()) {
                successOf.insert(ref, false);
                break;
            }
            successOf.insert(ref, probe.value().transSuccess());
            // Unconfirmed ends the sale: the cash may have been taken, and a new attempt could
            // take it twice.
            if (probe.value().responseCode == payment::consillion::ConsillionProvider::unconfirmedCode) {
                unconfirmedRefs.insert(ref);
                ++counts.unconfirmed;
                break;
            }
            if (probe.value().transSuccess()) {
                if (sale % 10 == 0) {
                    const QString back = ref + QStringLiteral("-R");
                    run.plan(ExchangeKind::refund);
                    TaskProbe<RefundResponse> refund(world.provider->refundAsync(
                        ConsillionWorld::withdrawal(back, amount), true, {}));
                    run.drive(refund, false);
                    successOf.insert(back, refund.done() && refund.value().transSuccess());
                    if (refund.done() && refund.value().responseCode ==
                                             payment::consillion::ConsillionProvider::unconfirmedCode)
                        unconfirmedRefs.insert(back);
                }
                break;
            }
            world.clock->advance(10'000);
            world.settle(5);
        }
    }
    // Longer than the longest planned delay, so an exchange still held back by a fault comes due
    // before the ledger is read.
    world.clock->advance(300'000);
    world.settle(50);

    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : world.peer.ledger())
        ++chargesOf[charge.posRef];
    reliability_detail::tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);

    return counts;
}
