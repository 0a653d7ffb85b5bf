/*
 * Runs sales against a simulated terminal and checks the answers given to callers against the
 * charges in the terminal's ledger. Run holds the provider under test and plans the faults;
 * runReliability loops over sales and attempts, recording each reference and its outcome; tally
 * compares those records with the ledger at the end. The other payment runs share the counts,
 * options and tally, so a change to these reaches them too. All random choices come from one
 * seeded generator, and adding or moving a draw changes what follows for the same seed.
 */
#pragma once

#include "fiserv_peer.h"
#include "linkly_peer.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "vendors/fiserv/fiserv_provider.h"
#include "vendors/linkly/linkly_provider.h"
#include <QHash>
#include <QSet>
#include <memory>
#include <random>

#include <QString>

#include <cstdint>

// Sales run against a simulated terminal under a seeded random fault plan,
// on the fake clock, counting what must never happen.
struct ReliabilityCounts {
    // Sales, not attempts: a sale that took three tries adds one.
    int purchases = 0;
    int doubleCharges = 0;    // two approved charges for one sale
    int lostResults = 0;      // a charge the caller got as a plain failure, or never
    int phantomSuccesses = 0; // a success without a charge
    int unconfirmed = 0;
};

// The seed fixes the sequence of draws, so a failing run can be tried again with the same amounts
// and plans as long as the order of the draws is unchanged.
struct ReliabilityOptions {
    int purchases = 200;
    std::uint32_t seed = 20261228;
};

// Needs a QApplication; installs its own fake clock and dialog host.
namespace reliability_detail {

inline const SimFault s_chargeFaults[] = {
    SimFault::lostReply,  SimFault::lostRequest, SimFault::delayedReply,
    SimFault::disconnect, SimFault::garbage,     SimFault::duplicateReply,
    SimFault::splitReply, SimFault::joinedReply, SimFault::staleLast};
inline const SimFault s_queryFaults[] = {SimFault::lostReply,  SimFault::lostRequest,
                                         SimFault::garbage,    SimFault::duplicateReply,
                                         SimFault::splitReply, SimFault::delayedReply};

// Peer and Provider are matched by the members used here, with no common base needed. The
// references must outlive the object, and the provider is the only part replaced on a restart.
template<typename Peer, typename Provider> struct Run {
    FakeClock &clock;
    Peer &peer;
    std::mt19937 &random;
    std::unique_ptr<Provider> provider;

    // Reads the peer's port, so the peer must already be listening. Called again, it stands for a
    // restarted till: a new provider meets the same terminal, with its ledger kept.
    void connectProvider()
    {
        provider = std::make_unique<Provider>();
        auto init = provider->init(Json{{"host", "127.0.0.1"}, {"port", peer.port()}});
    }

    // Sockets settle a moment, then the clock moves on.
    template<typename T> void drive(const TaskProbe<T> &probe, int seconds)
    {
        // Each round gives the event loop a moment before the clock moves, so a reply already on
        // the socket can arrive before a timer is made to expire. It can return with the probe
        // unfinished.
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 1);
            if (!probe.done())
                clock.advance(1000);
        }
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // About 5% of plans hold two faults, 30% one and the rest none. With two, the second always
    // hits the status query, which tests recovery while the first may have spoilt the payment
    // itself.
    void planFaults(ExchangeKind kind)
    {
        peer.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (i == 1 || chance(0.2)) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_queryFaults[random() % std::size(s_queryFaults)];
                rule.skip = random() % 2;
            } else {
                rule.kind = kind;
                rule.effect = s_chargeFaults[random() % std::size(s_chargeFaults)];
            }
            peer.faults().add(rule);
        }
        // One outcome is queued for each plan, with about one in five a decline, so failures also
        // occur where no fault was planned.
        peer.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
    }
};

// What the callers were told against what the terminal charged, by
// reference: two charges for one sale, a charge told as a failure (unless
// unconfirmed), a success without a charge.
inline void tally(ReliabilityCounts &counts, const QHash<QString, int> &chargesOf,
                  const QHash<QString, QStringList> &refsOfSale,
                  const QHash<QString, bool> &successOf, const QSet<QString> &unconfirmedRefs)
{
    // Adds up the charges of all attempts of a sale, since each attempt has its own reference: one
    // charge on S4-0 and one on S4-1 make two. A sale adds at most one to doubleCharges, however
    // many charges it has.
    for (auto it = refsOfSale.cbegin(); it != refsOfSale.cend(); ++it) {
        int charges = 0;
        for (const QString &ref : it.value())
            charges += chargesOf.value(ref);
        if (charges > 1) {
            ++counts.doubleCharges;
            qWarning("reliability: sale %s charged %d times", qPrintable(it.key()), charges);
        }
    }
    // Named, so that a seed's fault can be followed.
    for (auto it = successOf.cbegin(); it != successOf.cend(); ++it) {
        // Judged by single reference, refunds included; one missing from the ledger reads as zero
        // charges. Being unconfirmed excuses a charge told as a failure, but not a success without
        // a charge. The counts are added to, so a caller may have put some in beforehand.
        const int charges = chargesOf.value(it.key());
        if (it.value() && charges == 0) {
            ++counts.phantomSuccesses;
            qWarning("reliability: %s told success, never charged", qPrintable(it.key()));
        }
        if (!it.value() && charges > 0 && !unconfirmedRefs.contains(it.key())) {
            ++counts.lostResults;
            qWarning("reliability: %s charged, told a failure", qPrintable(it.key()));
        }
    }
}

// Makes up to three attempts for a sale, each under a new reference, and stops early on a success,
// an unconfirmed result or a purchase that never ended. Only a plain failure leads to another
// attempt.
template<typename Peer, typename Provider>
ReliabilityCounts runReliability(const ReliabilityOptions &options)
{
    // The run is declared after the clock, host, peer and generator, so its provider is destroyed
    // before any of them.
    ScopedFakeClock clock;
    ScopedTestUiHost host;
    Peer peer;
    peer.listen();
    std::mt19937 random(options.seed);
    Run<Peer, Provider> run{clock.clock(), peer, random, nullptr};
    run.connectProvider();

    ReliabilityCounts counts;
    // What each reference's caller was told.
    QHash<QString, bool> successOf;
    QSet<QString> unconfirmedRefs;
    QHash<QString, QStringList> refsOfSale;

    for (int sale = 0; sale < options.purchases; ++sale) {
        ++counts.purchases;
        // Whole cents from 100 to 20099, divided last, so the amount has at most two decimals.
        const double amount = double(100 + random() % 20000) / 100;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString ref = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
            // Noted before the purchase starts, so an attempt that never ends is still included
            // when the sale's charges are added up.
            refsOfSale[QString::number(sale)].append(ref);
            PurchaseRequest request;
            request.txnRef = ref;
            request.amount = amount;
            run.planFaults(ExchangeKind::purchase);
            bool fresh = true;
            if (run.chance(0.05)) {
                // Abandoned half-way, as when the till restarts.
                TaskProbe<PurchaseResponse> abandoned(
                    run.provider->purchaseAsync(request, true, {}, {}));
                // Waits for the terminal to be at work so that the restart falls in the middle of
                // the payment. The wait is bounded, because a lost request would leave the
                // terminal idle.
                spinUntil([&] { return peer.busy(); }, 50);
                run.connectProvider();
                fresh = false;
            }
            // After a restart the same reference is sent with fresh false; otherwise this is the
            // first time it is sent.
            TaskProbe<PurchaseResponse> probe(run.provider->purchaseAsync(request, fresh, {}, {}));
            run.drive(probe, 600);
            if (!probe.done()) {
                successOf.insert(ref, false);
                break;
            }
            const PurchaseResponse &result = probe.value();
            successOf.insert(ref, result.transSuccess());
            // The sale ends here because the charge may have gone through, and another attempt
            // under a new reference could charge the customer twice.
            if (result.responseCode == Provider::unconfirmedCode) {
                unconfirmedRefs.insert(ref);
                ++counts.unconfirmed;
                break;
            }
            if (result.transSuccess()) {
                // Sales 0, 10, 20 and so on are refunded. The refund's reference goes only into
                // successOf: it is checked for a lost or false result but left out of the sale's
                // charge total.
                if (sale % 10 == 0) {
                    RefundRequest refund;
                    refund.txnRef = ref + QStringLiteral("-R");
                    refund.amount = amount;
                    run.planFaults(ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(run.provider->refundAsync(refund, true, {}));
                    run.drive(back, 600);
                    successOf.insert(refund.txnRef, back.done() && back.value().transSuccess());
                }
                break;
            }
            // Let the terminal finish whatever it still runs before the next try.
            clock->advance(10'000);
            spinUntil([] { return false; }, 2);
        }
    }
    // Lets late work reach the ledger before the charges are counted; otherwise a delayed charge
    // could go unnoticed.
    clock->advance(300'000);
    spinUntil([] { return false; }, 5);

    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : peer.ledger())
        ++chargesOf[charge.posRef];
    tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);
    return counts;
}

} // namespace reliability_detail

// The peer and provider must speak the same protocol, so they are paired here and callers pass
// only the options.
inline ReliabilityCounts runLinklyReliability(const ReliabilityOptions &options)
{
    return reliability_detail::runReliability<LinklyPeer, payment::linkly::LinklyProvider>(
        options);
}

inline ReliabilityCounts runFiservReliability(const ReliabilityOptions &options)
{
    return reliability_detail::runReliability<FiservPeer, payment::fiserv::FiservProvider>(
        options);
}
