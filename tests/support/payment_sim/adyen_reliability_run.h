/*
 * Plays a seeded series of card sales through AdyenProvider against a simulated terminal, and
 * counts where the answers given to the till disagree with what the terminal charged.
 * runAdyenReliability prepares the process-wide stores, secrets and network access, then has
 * AdyenRun plan the faults of each attempt and move the fake clock until the provider answers. The
 * answers are kept by reference and compared with the terminal's ledger only after the last sale.
 * One generator feeds all the draws, so their order is part of what a seed means.
 */
#pragma once

#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "payment_backend/payment_backend_peer.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/test_certificates.h"
#include "terminal_api/terminal_api_peer.h"
#include "utils/local_storage.h"
#include "vendors/adyen/adyen_provider.h"

#include <QTemporaryDir>

// The cloud terminal's sales under a seeded random fault plan, as the
// socket terminals' run counts them. A cashier closes every failure
// dialog; a lost answer is looked up until the terminal tells.
namespace adyen_reliability_detail {

// Picked by index with a draw, so reordering or extending the list changes what an existing seed
// plays.
inline const SimFault s_adyenChargeFaults[] = {
    SimFault::lostReply,    SimFault::lostRequest, SimFault::delayedReply,
    SimFault::disconnect,   SimFault::garbage,     SimFault::duplicateReply};
inline const SimFault s_adyenQueryFaults[] = {SimFault::lostReply, SimFault::lostRequest,
                                              SimFault::garbage, SimFault::delayedReply,
                                              SimFault::staleLast};

// Refers to the caller's clock, host, terminal and generator, which must outlive it, but owns the
// provider. It is filled as an aggregate, so the fields must keep the order of the initialisers in
// runAdyenReliability.
struct AdyenRun {
    FakeClock &clock;
    TestUiHost &host;
    TerminalApiPeer &terminal;
    std::mt19937 &random;
    // Every receipt's lines without their end-of-line flags, as some
    // terminals send them.
    bool bareReceipts = false;
    std::unique_ptr<payment::adyen::AdyenProvider> provider;

    void makeProvider()
    {
        // Serves the first start and a restart alike: the assignment destroys the earlier provider
        // once the new one is constructed. The settings have to be in LocalStorage before this.
        provider = std::make_unique<payment::adyen::AdyenProvider>();
        awaitTask(provider->loaded());
        awaitTask(provider->init(Json{{"env", "dev"}}));
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    // Replaces the plan of the attempt before. A roll below 0.05 gives two rules, one below 0.35
    // gives one, and about 65 in 100 attempts run without a fault. The second rule is always for
    // the status query, so the charge has at most one rule of its own: a roll of 0.03 can lose the
    // charge's reply and then garble a look-up.
    void planFaults(ExchangeKind kind)
    {
        terminal.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (i == 1 || chance(0.2)) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_adyenQueryFaults[random() % std::size(s_adyenQueryFaults)];
                rule.skip = random() % 2;
            } else {
                rule.kind = kind;
                rule.effect = s_adyenChargeFaults[random() % std::size(s_adyenChargeFaults)];
            }
            rule.delayMs = 20'000;
            terminal.faults().add(rule);
        }
        terminal.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
        // Added on every plan because the clear above drops it. It takes no random draw, so the
        // switch itself does not shift the seeded sequence.
        if (bareReceipts) {
            SimFaultRule bare;
            bare.kind = ExchangeKind::purchase;
            bare.effect = SimFault::bareReceipt;
            bare.count = 0;
            terminal.faults().add(bare);
        }
    }

    // The clock moves a second at a time; a failure dialog is closed as a
    // cashier would, the look-up's own dialog is left to run.
    template<typename T> void drive(const TaskProbe<T> &probe, int seconds)
    {
        // The event loop runs before each move of the clock, so that answers on real sockets can
        // arrive before a simulated timeout is reached. The steps may run out, so callers ask
        // probe.done() before they read a value.
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 4);
            if (probe.done())
                break;
            const QStringList texts = host.texts();
            if (host.buttons().contains(QStringLiteral("Close")) &&
                !texts.contains(payment::adyen::AdyenProvider::checkingText))
                host.press(QStringLiteral("Close"));
            clock.advance(1000);
        }
    }
};

} // namespace adyen_reliability_detail

inline ReliabilityCounts runAdyenReliability(const ReliabilityOptions &options, bool bareReceipts)
{
    using namespace payment::adyen;
    QTemporaryDir folder;
    ScopedFakeClock clock;
    ScopedTestUiHost host;
    Storage::resetForTests();
    payment::LocalStorage::resetForTests();
    PluginPayment::resetForTests();
    awaitTask(payment::LocalStorage::instance().init());
    SecretStore::setInstance(std::make_shared<FileSecretStore>(folder.filePath("secrets.json")));
    SecretStore::instance().write(AdyenSecrets::apiKeyTest(), QStringLiteral("reliability-key"));
    SecretStore::instance().write(AdyenSecrets::systemKeyDev(),
                                  QStringLiteral("ReliabilitySystemKey0123456789ab"));
    SecretStore::instance().write(AdyenSecrets::token(), QStringLiteral("reliability-token"));
    ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
    TestCertificates certificates(folder.path());
    NetworkAccess::shared()->addTrustedCertificates({certificates.caCertificate()});
    const TestCertificates::Identity identity = certificates.issueServer(QStringLiteral("api"));
    TerminalApiPeer terminal;
    terminal.listen(identity.certificate, identity.key);
    terminal.setApiKey("reliability-key");
    terminal.setProcessingMs(2000);
    PaymentBackendPeer backend;
    backend.listen();
    backend.setSystemKey(QStringLiteral("ReliabilitySystemKey0123456789ab"));
    PluginPayment::instance().setDeployment(
        Json{{"adyen",
              {{"terminalApi", {{"test", terminal.baseUrl()}}},
               {"backend", {{"dev", backend.baseUrl()}}}}}});
    // The posStoreId is tied to the mid(3) in the ledger loop below: "S1" and "_" are three
    // characters, so "S1_S12-0" gives "S12-0". With an id of another length the keys would match
    // no reference.
    const Json stored{{"saleId", "POS-1"},        {"poiId", "V400m-1"},
                      {"domain", terminal.baseUrl()}, {"posStoreId", "S1"},
                      {"balanceAccountId", "BA-1"}, {"merchantId", "M1"},
                      {"branchId", "B1"},          {"asyncMode", false}};
    awaitTask(payment::LocalStorage::instance().setJSON(Settings::storageKey, stored));

    std::mt19937 random(options.seed);
    adyen_reliability_detail::AdyenRun run{clock.clock(), host.host(), terminal, random,
                                           bareReceipts, nullptr};
    run.makeProvider();

    ReliabilityCounts counts;
    QHash<QString, bool> successOf;
    QSet<QString> unconfirmedRefs;
    QHash<QString, QStringList> refsOfSale;
    for (int sale = 0; sale < options.purchases; ++sale) {
        ++counts.purchases;
        // Whole cents from 1.00 to 200.99: a draw of 20050 leaves 50, which makes 150 cents, or
        // 1.50. All attempts of a sale ask for the same amount.
        const double amount = double(100 + random() % 20000) / 100;
        // Only a plain failure comes round again, under a new reference. An unanswered or
        // unconfirmed attempt ends the sale, since its charge may have been made and another try
        // could add a second.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QString ref = QStringLiteral("S%1-%2").arg(sale).arg(attempt);
            refsOfSale[QString::number(sale)].append(ref);
            PurchaseRequest request;
            request.txnRef = ref;
            request.amount = amount;
            request.currency = QStringLiteral("AUD");
            run.planFaults(ExchangeKind::purchase);
            if (run.chance(0.05)) {
                // Abandoned half-way, as when the till restarts.
                TaskProbe<PurchaseResponse> abandoned(
                    run.provider->purchaseAsync(request, true, {}, {}));
                // Gives the request time to reach the terminal before the provider is replaced;
                // the wait can also run out, as when the request is lost. The new provider is then
                // asked for the same reference, so charges from both runs are counted under one
                // key.
                spinUntil([&] { return terminal.busy(); }, 50);
                run.makeProvider();
            }
            TaskProbe<PurchaseResponse> probe(run.provider->purchaseAsync(request, true, {}, {}));
            run.drive(probe, 900);
            if (!probe.done()) {
                // No answer after 900 simulated seconds is recorded as a failure and not as
                // unconfirmed.
                successOf.insert(ref, false);
                break;
            }
            const PurchaseResponse &result = probe.value();
            successOf.insert(ref, result.transSuccess());
            if (result.responseCode == AdyenProvider::unconfirmedCode) {
                unconfirmedRefs.insert(ref);
                ++counts.unconfirmed;
                break;
            }
            if (result.transSuccess()) {
                // Sales 0, 10, 20 and so on are refunded if paid. The refund's reference, such as
                // "S10-0-R", stays out of refsOfSale, so it is not taken for another attempt at
                // the sale.
                if (sale % 10 == 0) {
                    RefundRequest refund;
                    refund.txnRef = ref + QStringLiteral("-R");
                    refund.amount = amount;
                    refund.currency = QStringLiteral("AUD");
                    refund.originalTxnId = result.refNo;
                    run.planFaults(ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(run.provider->refundAsync(refund, true, {}));
                    run.drive(back, 900);
                    const bool refunded = back.done() && back.value().transSuccess();
                    successOf.insert(refund.txnRef, refunded);
                    if (back.done() && back.value().responseCode == AdyenProvider::unconfirmedCode)
                        unconfirmedRefs.insert(refund.txnRef);
                }
                break;
            }
            clock->advance(10'000);
            spinUntil([] { return false; }, 2);
        }
    }
    clock->advance(300'000);
    spinUntil([] { return false; }, 5);

    // The terminal knows the sale transaction id: the POS store id, "_", the reference.
    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : terminal.ledger())
        ++chargesOf[charge.posRef.mid(3)];
    reliability_detail::tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);
    // The provider goes first, while the stores and the network access it worked with are still in
    // place; left to the end of the scope, it would outlive these resets.
    run.provider.reset();
    PluginPayment::resetForTests();
    ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
    SecretStore::setInstance(nullptr);
    payment::LocalStorage::resetForTests();
    Storage::resetForTests();
    return counts;
}

inline ReliabilityCounts runAdyenReliability(const ReliabilityOptions &options)
{
    return runAdyenReliability(options, false);
}
