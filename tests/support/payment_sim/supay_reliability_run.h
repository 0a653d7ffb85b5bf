#pragma once

#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/supay_world.h"

#include <QTemporaryDir>

// The QR gateway's sales under a seeded random fault plan, counted as the
// terminals' runs count them. The customer takes a random time to confirm;
// a cashier scans whenever asked and closes every failure; a till restart
// retries the reference with fresh false.
namespace supay_reliability_detail {

inline const SimFault s_supayChargeFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                               SimFault::delayedReply, SimFault::disconnect,
                                               SimFault::garbage,      SimFault::duplicateReply};
inline const SimFault s_supayQueryFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                              SimFault::garbage,      SimFault::delayedReply,
                                              SimFault::duplicateReply, SimFault::staleLast};

inline void planSupayFaults(SupayPeer &peer, std::mt19937 &random, ExchangeKind kind)
{
    const auto chance = [&random](double p) {
        return std::uniform_real_distribution<double>(0, 1)(random) < p;
    };
    peer.faults().clear();
    const double roll = std::uniform_real_distribution<double>(0, 1)(random);
    const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
    for (int i = 0; i < faults; ++i) {
        SimFaultRule rule;
        if (i == 1 || chance(0.3)) {
            rule.kind = ExchangeKind::statusQuery;
            rule.effect = s_supayQueryFaults[random() % std::size(s_supayQueryFaults)];
            rule.skip = random() % 2;
        } else {
            rule.kind = kind;
            rule.effect = s_supayChargeFaults[random() % std::size(s_supayChargeFaults)];
        }
        rule.delayMs = chance(0.5) ? 20'000 : 130'000;
        peer.faults().add(rule);
    }
    peer.setConfirmMs(qint64(random() % 4) * 2500);
    peer.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
}

} // namespace supay_reliability_detail

inline ReliabilityCounts runSupayReliability(const ReliabilityOptions &options)
{
    using supay_test_support::SupayWorld;
    QTemporaryDir folder;
    ScopedFakeClock clock;
    ScopedTestUiHost host;
    ReliabilityCounts counts;
    SupayWorld world(folder.path());
    if (!world.listening())
        return counts;
    std::mt19937 random(options.seed);
    const auto chance = [&random](double p) {
        return std::uniform_real_distribution<double>(0, 1)(random) < p;
    };
    QHash<QString, bool> successOf;
    QSet<QString> unconfirmedRefs;
    QHash<QString, QStringList> refsOfSale;
    for (int sale = 0; sale < options.purchases; ++sale) {
        ++counts.purchases;
        const double amount = double(100 + random() % 20000) / 100;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString ref = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
            refsOfSale[QString::number(sale)].append(ref);
            const PurchaseRequest request = SupayWorld::sale(ref, amount);
            supay_reliability_detail::planSupayFaults(world.peer, random, ExchangeKind::purchase);
            bool fresh = true;
            if (chance(0.05)) {
                // Abandoned half-way, as when the till restarts.
                TaskProbe<PurchaseResponse> abandoned(
                    world.provider->purchaseAsync(request, true, {}, {}));
                world.scan();
                spinUntil([&] { return world.peer.requestsOf("/v1/trans/instantpay") > 0; }, 50);
                world.makeProvider();
                fresh = false;
            }
            TaskProbe<PurchaseResponse> probe(world.provider->purchaseAsync(request, fresh, {}, {}));
            world.drive(clock.clock(), host.host(), probe, 900, true, true);
            if (!probe.done()) {
                successOf.insert(ref, false);
                break;
            }
            const PurchaseResponse &result = probe.value();
            successOf.insert(ref, result.transSuccess());
            if (result.responseCode == payment::supay::SupayProvider::unconfirmedCode) {
                unconfirmedRefs.insert(ref);
                ++counts.unconfirmed;
                break;
            }
            if (result.transSuccess()) {
                if (sale % 10 == 0) {
                    RefundRequest refund =
                        SupayWorld::refundOf(ref + QStringLiteral("-R"), result.refNo, amount);
                    supay_reliability_detail::planSupayFaults(world.peer, random,
                                                              ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(world.provider->refundAsync(refund, true, {}));
                    world.drive(clock.clock(), host.host(), back, 900);
                    successOf.insert(refund.txnRef, back.done() && back.value().transSuccess());
                }
                break;
            }
            // Whatever the gateway still holds settles before the next try.
            clock->advance(20'000);
            spinUntil([] { return false; }, 2);
        }
    }
    clock->advance(300'000);
    spinUntil([] { return false; }, 5);

    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : world.peer.ledger())
        ++chargesOf[charge.posRef];
    reliability_detail::tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);
    return counts;
}
