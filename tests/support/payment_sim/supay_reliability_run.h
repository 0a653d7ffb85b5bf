#pragma once

#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/supay_world.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

// The QR gateway's sales under a seeded random fault plan, counted as the
// terminals' runs count them. The customer takes a random time to confirm;
// a cashier scans whenever asked and closes every failure; a till restart
// retries the reference with fresh false. Now and then the customer is
// still deciding when the till stops waiting: the cashier closes the
// "Timeout", or presses Cancel while the gateway still reports paying, and
// the customer confirms on the phone afterwards. An unconfirmed tender
// stays pending, as on the payment screen, and is sent again under its own
// reference with fresh false until the gateway tells its outcome.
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

// What the cashier does while the customer is still deciding.
struct SupayCustomerPlan {
    enum class Kind { none, closeAfterTimeout, cancelWhilePaying };
    Kind kind = Kind::none;
    // Seconds of the clock after the scan before the cashier presses Cancel.
    int cancelAfter = 0;
};

// Sets how long the customer takes for the next payment: past the polls'
// window for a time-out, or well after a cancel pressed a few seconds in.
inline SupayCustomerPlan planSupayCustomer(SupayPeer &peer, std::mt19937 &random)
{
    using payment::supay::SupayProvider;
    SupayCustomerPlan plan;
    const double roll = std::uniform_real_distribution<double>(0, 1)(random);
    if (roll < 0.04) {
        plan.kind = SupayCustomerPlan::Kind::closeAfterTimeout;
        peer.setConfirmMs(SupayProvider::pollTicks * SupayProvider::pollIntervalMs + 5'000 +
                          qint64(random() % 60) * 1000);
    } else if (roll < 0.08) {
        plan.kind = SupayCustomerPlan::Kind::cancelWhilePaying;
        plan.cancelAfter = 2 + int(random() % 6);
        peer.setConfirmMs(15'000 + qint64(random() % 46) * 1000);
    }
    return plan;
}

// The faults beyond the gateway's that a run met, and what came of them.
struct SupayCustomerTally {
    int timeoutsClosed = 0;
    int cancelsWhilePaying = 0;
    // Unconfirmed tenders sent again, and those that then ended paid.
    int lookUps = 0;
    int endedPaid = 0;
};

} // namespace supay_reliability_detail

inline ReliabilityCounts runSupayReliability(const ReliabilityOptions &options)
{
    using payment::supay::SupayProvider;
    using supay_reliability_detail::SupayCustomerPlan;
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
    supay_reliability_detail::SupayCustomerTally customer;
    // A step at a time, so that the "Timeout" the cashier closes is seen;
    // the cashier's Cancel on the processing dialog comes once the planned
    // seconds after the scan have passed.
    const auto purchase = [&](const PurchaseRequest &request, bool fresh,
                              const SupayCustomerPlan &plan) {
        auto probe = std::make_unique<TaskProbe<PurchaseResponse>>(
            world.provider->purchaseAsync(request, fresh, {}, {}));
        for (int step = 0; step < 900 && !probe->done(); ++step) {
            if (plan.kind == SupayCustomerPlan::Kind::cancelWhilePaying &&
                step == plan.cancelAfter + 1 &&
                host->texts().contains(SupayProvider::processingText) &&
                host->press(QStringLiteral("Cancel")))
                ++customer.cancelsWhilePaying;
            if (host->texts().contains(SupayProvider::timeoutText))
                ++customer.timeoutsClosed;
            world.drive(clock.clock(), host.host(), *probe, 1, true, true);
        }
        return probe;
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
            const SupayCustomerPlan plan =
                supay_reliability_detail::planSupayCustomer(world.peer, random);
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
            std::unique_ptr<TaskProbe<PurchaseResponse>> probe = purchase(request, fresh, plan);
            if (!probe->done()) {
                successOf.insert(ref, false);
                break;
            }
            PurchaseResponse result = probe->value();
            // The pending tender is sent again while the gateway has not
            // told its outcome; the customer may confirm in the meantime.
            const auto unconfirmed = [&result] {
                return result.responseCode == SupayProvider::unconfirmedCode;
            };
            for (int lookUp = 0; lookUp < 3 && unconfirmed(); ++lookUp) {
                clock->advance(60'000);
                spinUntil([] { return false; }, 2);
                supay_reliability_detail::planSupayFaults(world.peer, random,
                                                          ExchangeKind::purchase);
                ++customer.lookUps;
                probe = purchase(request, false, {});
                if (!probe->done())
                    break;
                result = probe->value();
                customer.endedPaid += result.transSuccess() ? 1 : 0;
            }
            if (!probe->done()) {
                successOf.insert(ref, false);
                break;
            }
            successOf.insert(ref, result.transSuccess());
            if (unconfirmed()) {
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
    std::fprintf(stderr,
                 "supay: %d time-outs closed, %d cancels while paying, %d unconfirmed tenders "
                 "sent again, %d of them ended paid\n",
                 customer.timeoutsClosed, customer.cancelsWhilePaying, customer.lookUps,
                 customer.endedPaid);
    return counts;
}
