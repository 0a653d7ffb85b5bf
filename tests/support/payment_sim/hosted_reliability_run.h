#pragma once

#include "common/secret_store.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "config/storage.h"
#include "hosted_pages/hosted_pages_peer.h"
#include "plugin_payment.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/reliability_run.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "utils/local_storage.h"
#include "vendors/spi/spi_provider.h"
#include "vendors/worldline/worldline_provider.h"

#include <QTemporaryDir>
#include <QWidget>

// The hosted pages' sales under a seeded random fault plan, counted as the
// socket terminals' run counts them. The page runs in a real browser in
// real time; the clock moves a second at a time once the page has had a
// moment. A cashier closes the dialog of a page that ended without a
// result; the look-up's own dialog is left to run.
namespace hosted_reliability_detail {

inline const SimFault s_hostedChargeFaults[] = {SimFault::lostReply, SimFault::delayedReply,
                                                SimFault::disconnect, SimFault::garbage,
                                                SimFault::duplicateReply};
inline const SimFault s_hostedQueryFaults[] = {SimFault::lostReply, SimFault::garbage,
                                               SimFault::delayedReply, SimFault::staleLast,
                                               SimFault::duplicateReply};

// The browser keeps its one profile under the temporary folder for the
// whole process: a folder of its own, set once, before the first page.
inline void hostedBrowserTempOnce()
{
    static QTemporaryDir temp;
    static const bool set = [] {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        return true;
    }();
    Q_UNUSED(set);
}

struct HostedRun {
    QString vendor;
    FakeClock &clock;
    TestUiHost &host;
    HostedPagesPeer &peer;
    QWidget &window;
    std::mt19937 &random;
    std::unique_ptr<payment::HostedPageProvider> provider;

    bool spi() const { return vendor == payment::spi::SpiProvider::name; }

    void makeProvider()
    {
        provider.reset();
        payment::EFTPOSUtilsService::resetForTests();
        if (spi()) {
            auto made = std::make_unique<payment::spi::SpiProvider>(&window);
            awaitTask(made->loaded());
            provider = std::move(made);
        } else {
            auto made = std::make_unique<payment::worldline::WorldlineProvider>(&window);
            awaitTask(made->loaded());
            provider = std::move(made);
        }
        spinUntil(
            [&] {
                const payment::EFTPOSUtilsView *view = payment::EFTPOSUtilsService::view(vendor);
                return view && view->injected();
            },
            60000);
        spinUntil([] { return false; }, 150);
        clock.advance(payment::EFTPOSUtilsView::readyDelayMs);
        spinUntil([] { return false; }, 150);
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }

    void planFaults(ExchangeKind kind)
    {
        peer.faults().clear();
        const double roll = std::uniform_real_distribution<double>(0, 1)(random);
        const int faults = roll < 0.05 ? 2 : (roll < 0.35 ? 1 : 0);
        for (int i = 0; i < faults; ++i) {
            SimFaultRule rule;
            if (spi() && (i == 1 || chance(0.2))) {
                rule.kind = ExchangeKind::statusQuery;
                rule.effect = s_hostedQueryFaults[random() % std::size(s_hostedQueryFaults)];
                rule.skip = random() % 2;
            } else {
                rule.kind = kind;
                rule.effect = s_hostedChargeFaults[random() % std::size(s_hostedChargeFaults)];
            }
            // Late within the page's window, or past it.
            rule.delayMs = chance(0.7) ? 20'000 : 200'000;
            peer.faults().add(rule);
        }
        peer.pushOutcome(chance(0.2) ? SimOutcome::decline : SimOutcome::approve);
    }

    template<typename T> void drive(const TaskProbe<T> &probe, int seconds)
    {
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            if (spinUntil([&] { return probe.done(); }, 40))
                break;
            if (host.texts().contains(payment::HostedPageProvider::pageLeftText))
                host.press(QStringLiteral("Close"));
            clock.advance(1000);
        }
    }
};

} // namespace hosted_reliability_detail

// vendor: "spi" or "worldline". SPI's till also restarts half-way now and
// then and recovers by its look-up; Worldline has none, so a restart there
// could only be told "UNCONFIRMED" and is left out.
inline ReliabilityCounts runHostedReliability(const QString &vendor,
                                              const ReliabilityOptions &options)
{
    using namespace payment;
    hosted_reliability_detail::hostedBrowserTempOnce();
    QTemporaryDir folder;
    ScopedFakeClock clock;
    ScopedTestUiHost host;
    Storage::resetForTests();
    LocalStorage::resetForTests();
    PluginPayment::resetForTests();
    awaitTask(LocalStorage::instance().init());
    SecretStore::setInstance(std::make_shared<FileSecretStore>(folder.filePath("secrets.json")));
    HostedPagesPeer peer;
    peer.listen();
    peer.setProcessingMs(3000);
    PluginPayment::instance().setDeployment(
        Json{{"spi", {{"host", peer.baseUrl()}}}, {"worldline", {{"host", peer.baseUrl()}}}});
    if (vendor == worldline::WorldlineProvider::name)
        awaitTask(LocalStorage::instance().setJSON(worldline::WorldlineProvider::settingsKey,
                                                   Json{{"host", "10.0.0.7"}, {"port", 8080}}));
    QWidget window;
    window.resize(1280, 800);
    window.show();

    std::mt19937 random(options.seed);
    hosted_reliability_detail::HostedRun run{vendor, clock.clock(), host.host(), peer,
                                             window, random,        nullptr};
    run.makeProvider();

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
            PurchaseRequest request;
            request.txnRef = ref;
            request.amount = amount;
            run.planFaults(ExchangeKind::purchase);
            bool fresh = true;
            if (run.spi() && run.chance(0.05)) {
                // Abandoned half-way, as when the till restarts; the terminal
                // has finished by the time the till is back.
                TaskProbe<PurchaseResponse> abandoned(
                    run.provider->purchaseAsync(request, true, &window, {}));
                spinUntil([&] { return peer.busy(); }, 20000);
                run.provider.reset();
                EFTPOSUtilsService::resetForTests();
                for (int i = 0; i < 10 && peer.busy(); ++i)
                    clock->advance(1000);
                run.makeProvider();
                fresh = false;
            }
            TaskProbe<PurchaseResponse> probe(
                run.provider->purchaseAsync(request, fresh, &window, {}));
            run.drive(probe, 900);
            if (!probe.done()) {
                successOf.insert(ref, false);
                break;
            }
            const PurchaseResponse &result = probe.value();
            successOf.insert(ref, result.transSuccess());
            // Another sale's result handed to this one is as bad as a success never charged.
            counts.phantomSuccesses += result.txnRef != ref ? 1 : 0;
            if (result.responseCode == HostedPageProvider::unconfirmedCode) {
                unconfirmedRefs.insert(ref);
                ++counts.unconfirmed;
                break;
            }
            if (result.transSuccess()) {
                if (sale % 10 == 0) {
                    RefundRequest refund;
                    refund.txnRef = ref + QStringLiteral("-R");
                    refund.amount = amount;
                    refund.originalTxnId = result.refNo;
                    run.planFaults(ExchangeKind::refund);
                    TaskProbe<RefundResponse> back(
                        run.provider->refundAsync(refund, true, &window));
                    run.drive(back, 900);
                    const bool refunded = back.done() && back.value().transSuccess();
                    successOf.insert(refund.txnRef, refunded);
                    counts.phantomSuccesses +=
                        back.done() && back.value().txnRef != refund.txnRef ? 1 : 0;
                    if (back.done() &&
                        back.value().responseCode == HostedPageProvider::unconfirmedCode) {
                        unconfirmedRefs.insert(refund.txnRef);
                        ++counts.unconfirmed;
                    }
                }
                break;
            }
            clock->advance(10'000);
            spinUntil([] { return false; }, 40);
        }
    }
    // Whatever is still on its way lands in the ledger, not with a caller.
    for (int i = 0; i < 250; ++i) {
        clock->advance(1000);
        spinUntil([] { return false; }, 4);
    }

    QHash<QString, int> chargesOf;
    for (const SimCharge &charge : peer.ledger())
        ++chargesOf[charge.posRef];
    reliability_detail::tally(counts, chargesOf, refsOfSale, successOf, unconfirmedRefs);
    run.provider.reset();
    EFTPOSUtilsService::resetForTests();
    PluginPayment::resetForTests();
    SecretStore::setInstance(nullptr);
    LocalStorage::resetForTests();
    Storage::resetForTests();
    return counts;
}
