/*
 * Plays a seeded series of card sales through CorvessaProvider against a simulated cloud, and
 * counts the answers that do not fit the charges made. CorvessaRun plans the faults, drives the
 * clock until the provider answers and then lets the terminal finish. The size of the ledger is
 * read before and after each attempt, and the difference is judged at once, without the shared
 * tally by reference. This works only because attempts run strictly one after another and each is
 * settled before the next begins.
 */
#pragma once

#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/corvessa_cloud.h"
#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"

#include <QTemporaryDir>

#include <random>

// The card cloud's sales under a seeded random fault plan. Nothing on the
// wire names a sale, so each attempt's charges are the ledger's growth
// while it ran and the terminal finished; a cashier closes every dialog.
// A create whose answer was lost ends "UNCONFIRMED" and is not tried again.
namespace corvessa_reliability_detail {

// This list and the one for polls hold the same seven effects in a different order. They are
// picked by index, so a change of order or length changes what an existing seed plays.
inline const SimFault s_createFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                          SimFault::disconnect,   SimFault::delayedReply,
                                          SimFault::garbage,      SimFault::duplicateReply,
                                          SimFault::splitReply};
inline const SimFault s_pollFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                        SimFault::disconnect,   SimFault::garbage,
                                        SimFault::delayedReply, SimFault::duplicateReply,
                                        SimFault::splitReply};

struct CorvessaRun {
    FakeClock &clock;
    TestUiHost &host;
    CorvessaCloudEnvironment &env;
    CorvessaCloudPeer &cloud;
    std::mt19937 &random;
    payment::corvessa::CorvessaProvider &provider;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // Clears the last plan, then adds two rules in about 5 of 100 attempts, one in 30 and none in
    // 65. The second rule is always for the poll, so the create has at most one rule of its own.
    void planFaults(ExchangeKind kind)
    {
        cloud.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (i == 1 || chance(0.5)) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_pollFaults[random() % std::size(s_pollFaults)];
                rule.skip = random() % 2;
                rule.delayMs = 5'000;
            } else {
                rule.kind = kind;
                rule.effect = s_createFaults[random() % std::size(s_createFaults)];
                rule.delayMs = chance(0.5) ? 20'000 : 70'000;
            }
            cloud.faults().add(rule);
        }
        cloud.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
    }

    template<typename T> void drive(const TaskProbe<T> &probe)
    {
        // Up to 600 steps of 1000 ms, ten simulated minutes. Passing the host is what makes
        // env.drive press "Close"; without it a dialog would stay open.
        env.drive(clock, provider, [&] { return probe.done(); }, 600, 1000, &host);
    }

    // The terminal finishes whatever it still runs.
    void settle()
    {
        // Longer than the 3000 ms of processing set below, so a charge still under way falls into
        // this attempt's share of the ledger and not into the next one's. It is also the pause
        // before another try.
        clock.advance(10'000);
        spinUntil([] { return false; }, 5);
    }
};

} // namespace corvessa_reliability_detail

inline ReliabilityCounts runCorvessaReliability(const ReliabilityOptions &options)
{
    using payment::corvessa::CorvessaProvider;
    QTemporaryDir folder;
    ScopedFakeClock clock;
    ScopedTestUiHost host;
    ReliabilityCounts counts;
    {
        CorvessaCloudEnvironment env(folder.path());
        // Has to come before makeProvider, which loads whatever settings are stored; it also makes
        // the register known to the cloud.
        env.storePaired();
        env.cloud.setProcessingMs(3000);
        env.cloud.setPollsInProgress(1);
        std::unique_ptr<CorvessaProvider> provider = env.makeProvider();
        std::mt19937 random(options.seed);
        corvessa_reliability_detail::CorvessaRun run{clock.clock(), host.host(), env, env.cloud,
                                                     random, *provider};

        // Told success, told a plain failure, or told unconfirmed, against
        // the charges the attempt made.
        const auto judge = [&](bool told, bool unconfirmed, qsizetype charges) {
            // An unconfirmed answer counts as neither error, whether or not money moved. More than
            // one charge is not judged here but by the sums below.
            if (told && charges == 0)
                ++counts.phantomSuccesses;
            if (!told && !unconfirmed && charges > 0)
                ++counts.lostResults;
        };
        for (int sale = 0; sale < options.purchases; ++sale) {
            ++counts.purchases;
            const double amount = double(100 + random() % 20000) / 100;
            qsizetype saleCharges = 0;
            for (int attempt = 0; attempt < 3; ++attempt) {
                const qsizetype before = env.cloud.ledger().size();
                PurchaseRequest request;
                request.txnRef = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
                request.amount = amount;
                run.planFaults(ExchangeKind::purchase);
                TaskProbe<PurchaseResponse> probe(provider->purchaseAsync(request, true, {}, {}));
                run.drive(probe);
                run.settle();
                const qsizetype charges = env.cloud.ledger().size() - before;
                saleCharges += charges;
                // An attempt that never answers is a lost result even without a charge. Its
                // charges are already in saleCharges, so the check for double charges still sees
                // them.
                if (!probe.done()) {
                    ++counts.lostResults;
                    break;
                }
                const PurchaseResponse &result = probe.value();
                const bool unconfirmed = result.responseCode == CorvessaProvider::unconfirmedCode;
                judge(result.transSuccess(), unconfirmed, charges);
                if (unconfirmed) {
                    ++counts.unconfirmed;
                    break;
                }
                // Only a plain failure reaches the next attempt; success and unconfirmed both
                // leave the loop.
                if (!result.transSuccess())
                    continue;
                if (sale % 10 == 0) {
                    const qsizetype beforeRefund = env.cloud.ledger().size();
                    RefundRequest refund;
                    refund.txnRef = request.txnRef + QStringLiteral("-R");
                    refund.amount = amount;
                    run.planFaults(ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(provider->refundAsync(refund, true, {}));
                    run.drive(back);
                    run.settle();
                    // The refund's entries are measured from their own starting size and kept out
                    // of saleCharges, or each refunded sale would look charged twice.
                    const qsizetype refunded = env.cloud.ledger().size() - beforeRefund;
                    if (!back.done())
                        ++counts.lostResults;
                    else
                        judge(back.value().transSuccess(),
                              back.value().responseCode == CorvessaProvider::unconfirmedCode,
                              refunded);
                    counts.doubleCharges += refunded > 1 ? 1 : 0;
                }
                break;
            }
            // Summed over the attempts, and raised by one at most per sale. If attempt 0 is told a
            // failure but charged once, and attempt 1 succeeds with one charge, the sum is 2: one
            // lost result and one double charge.
            counts.doubleCharges += saleCharges > 1 ? 1 : 0;
        }
        provider.reset();
    }
    return counts;
}
