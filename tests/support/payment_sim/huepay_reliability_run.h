/*
 * Runs a series of sales through the QR provider against the simulated gateway and compares what
 * each caller was told with the gateway's ledger. Each attempt plans its faults, may swap the
 * provider for a new one half-way, then drives the purchase on the fake clock until it ends or
 * runs out of steps. One random generator feeds the amounts, faults and restarts, so the order of
 * the draws is part of what a seed means. The shared tally turns the recorded answers and charges
 * into counts.
 */
#pragma once

#include "support/payment_sim/huepay_gateway.h"
#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/test_ui_host.h"

#include <QTemporaryDir>

// The QR gateway's sales under a seeded random fault plan, scanned or shown
// as a code, as the terminals' runs count them. Every customer pays the code
// they are shown; a till restart leaves a sale half-way and retries its
// reference with fresh false.
namespace huepay_reliability_detail {

// Used for refunds as well as purchases; planFaults picks from it for whichever kind it is given.
inline const SimFault s_huePayCreateFaults[] = {SimFault::lostReply,    SimFault::lostRequest,
                                                SimFault::delayedReply, SimFault::disconnect,
                                                SimFault::garbage,      SimFault::duplicateReply};
inline const SimFault s_huePayQueryFaults[] = {SimFault::lostReply, SimFault::lostRequest,
                                               SimFault::garbage, SimFault::delayedReply,
                                               SimFault::disconnect};

// Holds references to the caller's clock, peer and generator, which must outlive it. Only the
// provider is owned, so a restart can replace it while the gateway keeps its state.
struct HuePayRun {
    FakeClock &clock;
    HuePayPeer &peer;
    std::mt19937 &random;
    std::unique_ptr<payment::huepay::HuePayProvider> provider;

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // Replaces the previous plan's fault rules. A roll of 0.02 gives two faults, 0.2 gives one and
    // 0.6 none. The second fault is always on the status query, so a pair can hit both the payment
    // and the look-up that follows it.
    void planFaults(ExchangeKind kind)
    {
        peer.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (i == 1 || chance(0.3)) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_huePayQueryFaults[random() % std::size(s_huePayQueryFaults)];
                rule.skip = random() % 2;
            } else {
                rule.kind = kind;
                rule.effect = s_huePayCreateFaults[random() % std::size(s_huePayCreateFaults)];
            }
            rule.delayMs = 40'000;
            peer.faults().add(rule);
        }
        // Each of the three takes 0, 1 or 2, drawn apart from the fault rules, so an attempt
        // without faults can still have to wait for its result.
        peer.setScanPending(int(random() % 3));
        peer.setPayCodePending(int(random() % 3));
        peer.setRefundPending(int(random() % 3));
        peer.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
    }

    // The wait is bounded and can end with no dialog, for instance when the purchase has already
    // failed, so the dialog is checked again before it is used.
    void scanWhenAsked()
    {
        spinUntil([&] { return provider->scanDialog() && provider->scanDialog()->isOpen(); }, 200);
        if (provider->scanDialog() && provider->scanDialog()->isOpen()) {
            provider->scanDialog()->field()->setText(QStringLiteral("281234"));
            provider->scanDialog()->submit();
        }
    }

    // The cashier scans whenever the scan dialog is open.
    template<typename T> void drive(const TaskProbe<T> &probe, int steps)
    {
        // Counts steps, not seconds: a step that scans leaves the clock alone, and one with a
        // status query in flight moves it ten seconds. A reply held back for 40,000 ms thus takes
        // about four steps instead of forty. It may return with the probe unfinished, so callers
        // check done().
        for (int i = 0; i < steps && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 10);
            if (provider->scanDialog() && provider->scanDialog()->isOpen()) {
                provider->scanDialog()->field()->setText(QStringLiteral("281234"));
                provider->scanDialog()->submit();
                continue;
            }
            if (!probe.done())
                clock.advance(peer.statusInFlight() > 0 ? 10'000 : 1'000);
        }
    }
};

} // namespace huepay_reliability_detail

inline ReliabilityCounts runHuePayReliability(const ReliabilityOptions &options,
                                              const QString &method)
{
    using namespace payment::huepay;
    // Locals go in reverse order, so the gateway is taken down while the clock and dialog host it
    // needs still exist, and the folder with its secrets file goes last.
    QTemporaryDir folder;
    ScopedFakeClock clock(QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC));
    ScopedTestUiHost host;
    HuePayGateway gateway(folder.path(), method);
    HuePayPeer &peer = gateway.peer;
    std::mt19937 random(options.seed);
    huepay_reliability_detail::HuePayRun run{clock.clock(), peer, random, nullptr};
    run.provider = HuePayGateway::makeProvider();
    const bool scanPay = method == scanPayMethod;
    const auto customer = [&peer](PayTicketType, const QString &link) { peer.customerScans(link); };

    ReliabilityCounts counts;
    QHash<QString, bool> successOf;
    // Stays empty in this run, so tally counts every charged reference that was told a failure as
    // a lost result.
    QSet<QString> unconfirmedRefs;
    QHash<QString, QStringList> refsOfSale;
    for (int sale = 0; sale < options.purchases; ++sale) {
        ++counts.purchases;
        // Drawn in cents, from 1.00 to 200.99: a remainder of 1234 gives 1334 cents, or 13.34.
        const double amount = double(100 + random() % 20000) / 100;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString ref = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
            refsOfSale[QString::number(sale)].append(ref);
            const PurchaseRequest request = HuePayGateway::sale(ref, amount);
            run.planFaults(ExchangeKind::purchase);
            bool fresh = true;
            if (run.chance(0.05)) {
                // Abandoned half-way, as when the till restarts.
                TaskProbe<PurchaseResponse> abandoned(
                    run.provider->purchaseAsync(request, true, {}, customer));
                // Without a scan the abandoned purchase would stop at the dialog and send nothing;
                // the other method opens no scan to answer.
                if (scanPay)
                    run.scanWhenAsked();
                spinUntil([&] { return gateway.seen("purchase") > 0 && peer.busy(); }, 100);
                // The new provider is built and loaded before the assignment destroys the old one.
                run.provider = HuePayGateway::makeProvider();
                fresh = false;
            }
            TaskProbe<PurchaseResponse> probe(
                run.provider->purchaseAsync(request, fresh, {}, customer));
            run.drive(probe, 2000);
            // A purchase that never ended is recorded as a failure, so a charge found for it later
            // counts as lost. The sale gets no further attempt.
            if (!probe.done()) {
                successOf.insert(ref, false);
                break;
            }
            const PurchaseResponse &result = probe.value();
            successOf.insert(ref, result.transSuccess());
            if (result.transSuccess()) {
                if (sale % 5 == 0) {
                    // Every fifth sale is refunded under a reference such as "S5-0-R". It is not
                    // added to refsOfSale, so the refund's own ledger entry does not make the sale
                    // look charged twice.
                    const RefundRequest refund =
                        HuePayGateway::refundOf(ref + QStringLiteral("-R"), result.refNo, amount);
                    run.planFaults(ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(run.provider->refundAsync(refund, true, {}));
                    run.drive(back, 2000);
                    successOf.insert(refund.txnRef, back.done() && back.value().transSuccess());
                }
                break;
            }
            clock->advance(10'000);
            spinUntil([] { return false; }, 2);
        }
    }
    // Gives delayed work 300 seconds to reach the ledger before it is read; a charge landing later
    // would be missed.
    clock->advance(300'000);
    spinUntil([] { return false; }, 5);

    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : peer.ledger())
        ++chargesOf[charge.posRef];
    reliability_detail::tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);
    run.provider.reset();
    return counts;
}
