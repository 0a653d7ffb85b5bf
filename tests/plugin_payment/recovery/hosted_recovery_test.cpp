/*
 * Drives two page-based card providers through the same table of faults and checks what the caller
 * is told, what the terminal charged and how many charge requests were sent. SPI can look a
 * transaction up and so settle an unknown outcome; Worldline cannot, so one row may expect
 * different results from the two. The fixture gets the provider's page ready, loads outcome and
 * faults into the peer, starts the request and moves the fake clock a second at a time. Two
 * further tests cover results that outlive their own sale or provider.
 */
#include "plugin_payment/hosted/hosted_page_fixture.h"

#include "vendors/spi/spi_provider.h"
#include "vendors/worldline/worldline_provider.h"

#include <gtest/gtest.h>

namespace {
namespace hosted_recovery_test {

using namespace payment;
using payment::spi::SpiProvider;
using payment::worldline::WorldlineProvider;

// What the caller must end with, and the charges the terminal made.
struct HostedOutcome {
    bool success;
    // Ledger entries made during the run. A transaction planted with setLastTransaction is not
    // among them, so "not fresh, already approved" wants 0 from SPI.
    int charges;
    bool unconfirmed;
};

// One exchange under one page fault. SPI looks an unknown outcome up;
// Worldline has no look-up, so what its page never reports ends
// "UNCONFIRMED", never charged twice.
struct HostedRow {
    const char *name;
    bool refund;
    SimOutcome outcome;
    std::optional<SimFault> fault;
    std::optional<ExchangeKind> faultOn; // the exchange the fault strikes; the charge when none
    qint64 delayMs;
    // When false, SPI looks the reference up before it charges, while Worldline charges all the
    // same.
    bool fresh;
    bool alreadyApproved; // the terminal ran this reference before
    HostedOutcome spi;
    // Requests sent, which can exceed the charges made: "declined" sends 1 and charges 0.
    int spiChargesSent;
    HostedOutcome worldline;
    bool lookUpsLost = false; // the page never answers a look-up
};

// Late, yet inside the time a provider waits for its page, so both still take the answer.
constexpr qint64 s_late = 20'000;
// Past that wait: SPI then needs its look-up, and Worldline ends unconfirmed.
constexpr qint64 s_pastWindow = 200'000;

// A row's two outcomes are best read against each other. For "lost reply" the terminal charged
// once in both; SPI finds that out and reports success, while Worldline ends with success false
// and unconfirmed true.
const HostedRow s_hostedRows[] = {
    {"approved", false, SimOutcome::approve, {}, {}, 0, true, false, {true, 1, false}, 1,
     {true, 1, false}},
    {"declined", false, SimOutcome::decline, {}, {}, 0, true, false, {false, 0, false}, 1,
     {false, 0, false}},
    {"lost reply", false, SimOutcome::approve, SimFault::lostReply, {}, 0, true, false,
     {true, 1, false}, 1, {false, 1, true}},
    {"declined, reply lost", false, SimOutcome::decline, SimFault::lostReply, {}, 0, true, false,
     {false, 0, false}, 1, {false, 0, true}},
    {"late reply", false, SimOutcome::approve, SimFault::delayedReply, {}, s_late, true, false,
     {true, 1, false}, 1, {true, 1, false}},
    {"reply past the window", false, SimOutcome::approve, SimFault::delayedReply, {}, s_pastWindow,
     true, false, {true, 1, false}, 1, {false, 1, true}},
    {"disconnect and reload", false, SimOutcome::approve, SimFault::disconnect, {}, 0, true, false,
     {true, 1, false}, 1, {false, 1, true}},
    {"garbage first", false, SimOutcome::approve, SimFault::garbage, {}, 0, true, false,
     {true, 1, false}, 1, {true, 1, false}},
    {"reported twice", false, SimOutcome::approve, SimFault::duplicateReply, {}, 0, true, false,
     {true, 1, false}, 1, {true, 1, false}},
    {"lost reply, first look-up stale", false, SimOutcome::approve, SimFault::lostReply, {}, 0,
     true, false, {true, 1, false}, 1, {false, 1, true}},
    {"not fresh, already approved", false, SimOutcome::approve, {}, {}, 0, false, true,
     {true, 0, false}, 0, {true, 1, false}},
    {"not fresh, look-up stale", false, SimOutcome::approve, SimFault::staleLast,
     ExchangeKind::statusQuery, 0, false, false, {true, 1, false}, 1, {true, 1, false}},
    // No answer to the look-up: the earlier attempt may have been paid, so
    // nothing is sent until a look-up answers.
    {"not fresh, look-up lost", false, SimOutcome::approve, SimFault::lostReply,
     ExchangeKind::statusQuery, 0, false, false, {false, 0, true}, 0, {true, 1, false}},
    {"not fresh, already approved, look-up lost", false, SimOutcome::approve,
     SimFault::lostReply, ExchangeKind::statusQuery, 0, false, true, {false, 0, true}, 0,
     {true, 1, false}},
    {"not fresh, already approved, look-up past its window", false, SimOutcome::approve,
     SimFault::delayedReply, ExchangeKind::statusQuery, s_pastWindow, false, true,
     {false, 0, true}, 0, {true, 1, false}},
    {"refund approved", true, SimOutcome::approve, {}, {}, 0, true, false, {true, 1, false}, 1,
     {true, 1, false}},
    {"refund, lost reply", true, SimOutcome::approve, SimFault::lostReply, {}, 0, true, false,
     {true, 1, false}, 1, {false, 1, true}},
    {"refund, disconnect", true, SimOutcome::approve, SimFault::disconnect, {}, 0, true, false,
     {true, 1, false}, 1, {false, 1, true}},
    {"refund, reported twice", true, SimOutcome::approve, SimFault::duplicateReply, {}, 0, true,
     false, {true, 1, false}, 1, {true, 1, false}},
    {"refund not fresh, already approved", true, SimOutcome::approve, {}, {}, 0, false, true,
     {true, 0, false}, 0, {true, 1, false}},
    {"refund not fresh, already approved, look-up lost", true, SimOutcome::approve,
     SimFault::lostReply, ExchangeKind::statusQuery, 0, false, true, {false, 0, true}, 0,
     {true, 1, false}},
    {"lost reply, every look-up lost", false, SimOutcome::approve, SimFault::lostReply, {}, 0,
     true, false, {false, 1, true}, 1, {false, 1, true}, true},
    {"refund, lost reply, every look-up lost", true, SimOutcome::approve, SimFault::lostReply, {},
     0, true, false, {false, 1, true}, 1, {false, 1, true}, true},
};

class HostedRecoveryTest : public HostedPageFixture,
                           public ::testing::WithParamInterface<HostedRow> {
protected:
    // Returns a provider whose page can take a request at once. The order matters: settings,
    // provider, injected page, then the ready delay on the fake clock, with the event loop settled
    // before and after the jump.
    template<typename Provider> std::unique_ptr<Provider> makeReady(const QString &name)
    {
        if (name == WorldlineProvider::name)
            awaitTask(LocalStorage::instance().setJSON(
                WorldlineProvider::settingsKey, Json{{"host", "10.0.0.7"}, {"port", 8080}}));
        auto provider = std::make_unique<Provider>(window());
        awaitTask(provider->loaded());
        // This is an EXPECT because an ASSERT returns without a value and cannot stand in a
        // function that returns the provider. The view may still be null on early tries. The 60000
        // ms are real time, not the fake clock's.
        EXPECT_TRUE(spinUntil([&] {
            const EFTPOSUtilsView *view = EFTPOSUtilsService::view(name);
            return view && view->injected();
        }, 60000));
        settle();
        clock().advance(EFTPOSUtilsView::readyDelayMs);
        settle();
        return provider;
    }

    // A cashier closes the dialog of a page that ended without a result;
    // the look-up's own dialog is left to run.
    template<typename Probe> bool drive(const Probe &probe, int seconds = 600,
                                        bool closeEvery = false)
    {
        // One step moves the fake clock by 1000 ms and waits up to 40 ms of real time, so the
        // default 600 steps cover ten minutes of till time in about 24 seconds of waiting.
        for (int i = 0; i < seconds && !probe.done(); ++i) {
            // Leaving here keeps the clock still once the task is done, so the caller reads the
            // result before any later timer comes due.
            if (spinUntil([&] { return probe.done(); }, 40))
                break;
            if (closeEvery || host().texts().contains(HostedPageProvider::pageLeftText))
                host().press(QStringLiteral("Close"));
            clock().advance(1000);
        }
        return probe.done();
    }

    // Runs the current row for one provider. It reads GetParam(), so it works only from a TEST_P.
    // An ASSERT in here returns from runRow alone, which is enough while the tests call it as
    // their last step.
    template<typename Provider> void runRow(const QString &name, const HostedOutcome &want,
                                            int chargesSent)
    {
        const HostedRow &row = GetParam();
        auto provider = makeReady<Provider>(name);
        const QString ref = QStringLiteral("SALE-0042");
        if (row.alreadyApproved)
            m_peer.setLastTransaction(name, ref, row.refund, 1250, true);
        m_peer.pushOutcome(row.outcome);
        if (row.fault) {
            SimFaultRule rule;
            // Without faultOn the fault strikes the charge itself. "not fresh, look-up lost" names
            // statusQuery instead and leaves the charge untouched, which is why Worldline, having
            // no look-up, succeeds in that row.
            rule.kind = row.faultOn.value_or(row.refund ? ExchangeKind::refund
                                                        : ExchangeKind::purchase);
            rule.effect = *row.fault;
            rule.delayMs = row.delayMs;
            m_peer.faults().add(rule);
        }
        // The words in the row's name switch on this second fault, on top of the lost reply.
        // Renaming the row without them would turn it into a plain copy of "lost reply".
        if (QLatin1String(row.name).contains(QLatin1String("first look-up stale"))) {
            SimFaultRule stale;
            stale.kind = ExchangeKind::statusQuery;
            stale.effect = SimFault::staleLast;
            m_peer.faults().add(stale);
        }
        if (row.lookUpsLost) {
            SimFaultRule lost;
            lost.kind = ExchangeKind::statusQuery;
            lost.effect = SimFault::lostReply;
            // The high count keeps the loss going over repeated look-ups, so SPI gets no answer
            // either and ends unconfirmed.
            lost.count = 1'000;
            m_peer.faults().add(lost);
        }
        bool success = false;
        QString code;
        QString resultRef;
        if (row.refund) {
            RefundRequest request;
            request.txnRef = ref;
            request.amount = 12.5;
            TaskProbe<RefundResponse> probe(provider->refundAsync(request, row.fresh, window()));
            ASSERT_TRUE(drive(probe)) << row.name;
            success = probe.value().transSuccess();
            code = probe.value().responseCode;
            resultRef = probe.value().txnRef;
        } else {
            PurchaseRequest request;
            request.txnRef = ref;
            request.amount = 12.5;
            TaskProbe<PurchaseResponse> probe(
                provider->purchaseAsync(request, row.fresh, window(), {}));
            ASSERT_TRUE(drive(probe)) << row.name;
            success = probe.value().transSuccess();
            code = probe.value().responseCode;
            resultRef = probe.value().txnRef;
        }
        // Whatever arrives late changes nothing.
        clock().advance(250'000);
        // The jump of 250'000 ms is longer than s_pastWindow, so even a reply held back for
        // 200'000 ms has come due before the checks.
        settle(300);

        EXPECT_EQ(success, want.success) << row.name;
        EXPECT_EQ(resultRef, ref) << row.name;
        EXPECT_EQ(code == HostedPageProvider::unconfirmedCode, want.unconfirmed) << row.name;
        EXPECT_EQ(m_peer.ledger().size(), want.charges) << row.name;
        for (const SimCharge &charge : m_peer.ledger())
            EXPECT_EQ(charge.posRef, ref) << row.name;
        // Counted from the requests and not from the ledger, because a charge sent twice to a
        // terminal that declines would leave the ledger empty. For SPI's "not fresh, already
        // approved" the sum must be 0.
        int sent = 0;
        for (const auto &request : m_peer.requests())
            sent += request.kind == QLatin1String(row.refund ? "refund" : "purchase") ? 1 : 0;
        EXPECT_EQ(sent, chargesSent) << row.name;
        EXPECT_EQ(host().openCount(), 0) << row.name;
    }
};

TEST_P(HostedRecoveryTest, SpiEndsOnceWithTheTerminalsOwnOutcome)
{
    runRow<SpiProvider>(SpiProvider::name, GetParam().spi, GetParam().spiChargesSent);
}

TEST_P(HostedRecoveryTest, WorldlineEndsOnceAndUnconfirmedWithoutAReport)
{
    // The 1 holds for the whole table: with no look-up to hold it back, Worldline sends its charge
    // once even when the request is not fresh.
    runRow<WorldlineProvider>(WorldlineProvider::name, GetParam().worldline, 1);
}

INSTANTIATE_TEST_SUITE_P(HostedPages, HostedRecoveryTest, ::testing::ValuesIn(s_hostedRows),
                         [](const ::testing::TestParamInfo<HostedRow> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The first sale's result comes long after its page was given up; the
// second sale is waiting then and must not take it.
class HostedLateResultTest : public HostedRecoveryTest {};

// A TEST_F on a parameterised fixture: makeReady and drive can be used here, but runRow cannot,
// since GetParam() has no value outside a TEST_P.
TEST_F(HostedLateResultTest, ALateResultOfAnEarlierSaleNeverEndsTheNextOne)
{
    for (const bool spi : {true, false}) {
        SCOPED_TRACE(spi ? "spi" : "worldline");
        const QString name = spi ? SpiProvider::name : WorldlineProvider::name;
        std::unique_ptr<HostedPageProvider> provider;
        if (spi)
            provider = makeReady<SpiProvider>(name);
        else
            provider = makeReady<WorldlineProvider>(name);
        m_peer.reset();
        SimFaultRule late;
        late.kind = ExchangeKind::purchase;
        late.effect = SimFault::delayedReply;
        late.delayMs = 200'000;
        m_peer.faults().add(late);

        PurchaseRequest first;
        first.txnRef = QStringLiteral("A-%1").arg(name);
        first.amount = 5;
        TaskProbe<PurchaseResponse> a(provider->purchaseAsync(first, true, window(), {}));
        // The cashier gives the first sale up at once.
        ASSERT_TRUE(drive(a, 500, true));
        // SPI found it by its look-up; Worldline could only give it up.
        EXPECT_EQ(a.value().transSuccess(), spi);
        // Cleared so that the second sale does not meet the first one's delay rule.
        m_peer.faults().clear();

        // The second sale runs long; the first's report lands in the middle.
        m_peer.setProcessingMs(60'000);
        PurchaseRequest second;
        second.txnRef = QStringLiteral("B-%1").arg(name);
        // Differs from the first sale's 5, so the amount check below also catches a result taken
        // from the wrong sale.
        second.amount = 7;
        TaskProbe<PurchaseResponse> b(provider->purchaseAsync(second, true, window(), {}));
        ASSERT_TRUE(drive(b, 500));
        EXPECT_TRUE(b.value().transSuccess());
        EXPECT_EQ(b.value().txnRef, second.txnRef);
        EXPECT_EQ(b.value().amount, 7);
        const QString dropped = QStringLiteral("a result of %1 was dropped while %2 waits")
                                    .arg(first.txnRef, second.txnRef);
        // A correct second sale is not proof enough: this log line shows that the first one's
        // report did arrive and was turned away. On failure the last 3000 characters of the log
        // are printed.
        EXPECT_TRUE(spinUntil([&] { return dayLog().contains(dropped); }, 5000))
            << dayLog().right(3000).toStdString();
        m_peer.setProcessingMs(3000);
        provider.reset();
        EFTPOSUtilsService::resetForTests();
    }
}

// The till restarts with a sale on the page: the old provider goes while
// its caller's task still holds the sale, and its window passes later.
TEST_F(HostedLateResultTest, AProviderGoneWithASaleWaitingLeavesNothingBehindToRun)
{
    for (const bool spi : {true, false}) {
        SCOPED_TRACE(spi ? "spi" : "worldline");
        const QString name = spi ? SpiProvider::name : WorldlineProvider::name;
        std::unique_ptr<HostedPageProvider> provider;
        if (spi)
            provider = makeReady<SpiProvider>(name);
        else
            provider = makeReady<WorldlineProvider>(name);
        m_peer.reset();
        SimFaultRule lost;
        lost.kind = ExchangeKind::purchase;
        // With its reply lost the sale stays open, so the provider is destroyed while it still
        // waits.
        lost.effect = SimFault::lostReply;
        m_peer.faults().add(lost);
        PurchaseRequest request;
        request.txnRef = QStringLiteral("GONE-%1").arg(name);
        request.amount = 3;
        TaskProbe<PurchaseResponse> abandoned(
            provider->purchaseAsync(request, true, window(), {}));
        // Waits until the terminal has the sale. Destroying the provider earlier could test a
        // request that was never sent.
        ASSERT_TRUE(spinUntil([&] { return m_peer.busy(); }, 20000));
        provider.reset();
        EFTPOSUtilsService::resetForTests();
        // Ten seconds past the result window, so a timer left behind by the old provider would run
        // now and show itself as a finished task or an open dialog.
        clock().advance(HostedPageProvider::resultWindowMs + 10'000);
        settle();
        // The caller's task stays unfinished: its provider is gone, and nothing else may make up a
        // result for it.
        EXPECT_FALSE(abandoned.done());
        EXPECT_EQ(host().openCount(), 0);
    }
}

} // namespace hosted_recovery_test
} // namespace
