/*
 * Drives an AdyenProvider through purchases, refunds, restarts, recoveries and its settings
 * dialog, against a simulated payment terminal and backend on local sockets. The fixture builds
 * fresh stores, trusts a test certificate authority, starts both peers and then makes the provider
 * from settings already in local storage. A test starts a task in a probe, lets the sockets
 * settle, moves a fake clock on and presses dialog buttons as a cashier would. The result is then
 * compared with what the peers saw: the terminal's requests and ledger, the backend's records, and
 * the keys left in storage. Time passes for the provider only when the clock is advanced, so
 * delays can be checked to the millisecond.
 */
#include "common/secret_store.h"
#include "common/service_locator.h"
#include "config/storage.h"
#include "payment_backend/payment_backend_peer.h"
#include "plugin_payment.h"
#include "provider/network_access.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "support/test_certificates.h"
#include "terminal_api/terminal_api_peer.h"
#include "utils/local_storage.h"
#include "utils/logger.h"
#include "utils/logger_file_output.h"
#include "vendors/adyen/adyen_provider.h"
#include "vendors/adyen/adyen_settings_dialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {
namespace adyen_provider_test {

using namespace payment;
using namespace payment::adyen;

// The keys and tokens are distinct texts, so the last test can search files for each one and name
// the one it finds.
const QString testApiKey = QStringLiteral("test-api-key-1");
const QString liveApiKey = QStringLiteral("live-api-key-2");
// Both system keys are 32 characters long; the production one leaves out the digit 0 to keep that
// length.
const QString devSystemKey = QStringLiteral("DevSystemKey0123456789abcdefABCD");
const QString prodSystemKey = QStringLiteral("ProdSystemKey123456789abcdefABCD");
const QString backendToken = QStringLiteral("backend-token-3");
// The live endpoints are only compared as text in the settings test; no payment is made while one
// of them is chosen.
const QString liveAu = QStringLiteral("https://live-au.example.test");
const QString liveApse = QStringLiteral("https://live-apse.example.test");

// Shared state lives in process-wide singletons as well as in the members, so SetUp and TearDown
// both reset it. Without that, a stored service id or a trusted certificate from one test could
// change the next.
class AdyenProviderTest : public TempFolderFixture {
protected:
    // The order matters: singletons are cleared before local storage is initialised, secrets and
    // settings are written before the provider loads, and the peers listen before their base URLs
    // go into the deployment. A failed ASSERT here makes googletest skip the test body but still
    // run TearDown, which copes with an empty m_provider.
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        LogHelper::resetForTests();
        Storage::resetForTests();
        LocalStorage::resetForTests();
        PluginPayment::resetForTests();
        awaitTask(LocalStorage::instance().init());
        // The store is shared with SecretStore and also kept here, so tests can read back what the
        // provider wrote to it.
        m_secrets = std::make_shared<FileSecretStore>(path("secrets.json"));
        SecretStore::setInstance(m_secrets);
        m_secrets->write(AdyenSecrets::apiKeyTest(), testApiKey);
        m_secrets->write(AdyenSecrets::apiKeyLive(), liveApiKey);
        m_secrets->write(AdyenSecrets::systemKeyDev(), devSystemKey);
        m_secrets->write(AdyenSecrets::systemKeyProd(), prodSystemKey);
        m_secrets->write(AdyenSecrets::token(), backendToken);
        // A new NetworkAccess is registered so that the test authority is trusted by this instance
        // alone; TearDown replaces it and the trust goes with it.
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        m_certificates = std::make_unique<TestCertificates>(path(""));
        NetworkAccess::shared()->addTrustedCertificates({m_certificates->caCertificate()});
        const TestCertificates::Identity identity =
            m_certificates->issueServer(QStringLiteral("terminal-api"));
        // The server certificate is issued by the authority trusted above, which lets the
        // provider's encrypted connection to the terminal succeed.
        ASSERT_TRUE(m_terminal.listen(identity.certificate, identity.key));
        m_terminal.setApiKey(testApiKey.toUtf8());
        ASSERT_TRUE(m_backend.listen());
        // The dev and prod backend addresses both lead to this one peer, so a test that switches
        // to production must also switch the key the peer expects.
        m_backend.setSystemKey(devSystemKey);
        m_backend.setTerminals("BA-1", {"V400m-1", "P400-2"});
        PluginPayment::instance().setDeployment(
            Json{{"adyen",
                  {{"terminalApi",
                    {{"test", m_terminal.baseUrl()}, {"liveAu", liveAu}, {"liveApse", liveApse}}},
                   {"backend", {{"dev", m_backend.baseUrl()}, {"prod", m_backend.baseUrl()}}}}}});
        // The rest of the tests lean on these values: posStoreId S1 gives references their "S1_"
        // prefix, V400m-1 is one of the terminals assigned above, and asyncMode false selects the
        // synchronous path.
        Json stored{{"saleId", "POS-1"},   {"poiId", "V400m-1"},     {"domain", m_terminal.baseUrl()},
                    {"posStoreId", "S1"},  {"balanceAccountId", "BA-1"}, {"merchantId", "M1"},
                    {"branchId", "B1"},    {"appName", "QivPOS"},    {"version", "1.0.0"},
                    {"asyncMode", false}};
        awaitTask(LocalStorage::instance().setJSON(Settings::storageKey, stored));
        makeProvider();
    }
    // The provider goes first, while the storage, secrets and network it may use still exist; the
    // singletons follow roughly in the reverse of their setup.
    void TearDown() override
    {
        m_provider.reset();
        PluginPayment::resetForTests();
        ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
        SecretStore::setInstance(nullptr);
        LocalStorage::resetForTests();
        Storage::resetForTests();
        LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    // As a restarted till makes it.
    void makeProvider(const QString &env = QStringLiteral("dev"))
    {
        // The new provider is constructed before the assignment destroys the old one, so both
        // exist for a moment. A purchase still pending on the old one is abandoned, and only local
        // storage, the secret store and the peers carry anything over.
        m_provider = std::make_unique<AdyenProvider>();
        awaitTask(m_provider->loaded());
        awaitTask(m_provider->init(Json{{"env", env}}));
    }

    // Amounts are in whole currency units, while the terminal's ledger counts cents: a sale of 4
    // is 400 there.
    static PurchaseRequest sale(const QString &ref, double amount, double tip = 0)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.tip = tip;
        request.currency = "AUD";
        return request;
    }

    // Steps of the clock, each after the sockets settle.
    template<typename T> void drive(const TaskProbe<T> &probe, int steps = 30, qint64 stepMs = 1000)
    {
        // Each step waits up to 40 ms of real time, then moves the fake clock on by stepMs, so the
        // defaults cover 30 s of fake time. Running out of steps is not reported: callers check
        // done() afterwards, and some expect it to be false because a dialog is waiting.
        for (int i = 0; i < steps && !probe.done(); ++i) {
            // A probe that finishes during this wait leaves the clock where it is, so no later
            // timer is set off by an extra step.
            spinUntil([&] { return probe.done(); }, 40);
            if (!probe.done())
                m_clock->advance(stepMs);
        }
    }

    // As drive, closing each failure dialog as a cashier would; the
    // look-up's own dialog is left to run.
    template<typename T> void driveClosing(const TaskProbe<T> &probe, int steps = 400)
    {
        // The default of 400 steps covers 400 s of fake time, enough for a client time-out
        // followed by a look-up, at no more than 20 ms of real waiting a step.
        for (int i = 0; i < steps && !probe.done(); ++i) {
            spinUntil([&] { return probe.done(); }, 20);
            if (probe.done())
                break;
            // The dialog is read afresh at each step, so a failure that follows an earlier one is
            // closed as well. Closing the look-up's dialog would cut short the very recovery the
            // caller wants to see finish.
            if (m_host->buttons().contains("Close") &&
                !m_host->texts().contains(AdyenProvider::checkingText))
                m_host->press("Close");
            m_clock->advance(1000);
        }
    }

    // Sockets settle, the clock standing still.
    static void settle(int ms = 300) { spinUntil([] { return false; }, ms); }

    // A reply written from the nexo message formats, with the request's ids
    // left for the simulator to fill in.
    static QByteArray fixture(const char *name)
    {
        // POS_TEST_SOURCE_DIR has to be a string literal, because it is joined to the next literal
        // by the compiler.
        QFile file(QStringLiteral(POS_TEST_SOURCE_DIR "/plugin_payment/adyen/fixtures/") +
                   QLatin1String(name) + QStringLiteral(".json"));
        // ASSERT_TRUE cannot be used in a function that returns a value, so a missing fixture is
        // recorded as a failure and an empty reply is returned.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }

    // The terminal knows a sale by posStoreId, an underscore and the till's reference, so T1 is
    // looked for as S1_T1. The prefix is fixed to the S1 written by SetUp. A count is returned
    // rather than a flag so that a double charge shows up as 2.
    int chargesOf(const QString &ref) const
    {
        int charges = 0;
        for (const SimCharge &charge : m_terminal.ledger())
            charges += charge.posRef == "S1_" + ref ? 1 : 0;
        return charges;
    }

    // A decline offers Retry and Close; Close delivers the failure once.
    void expectDeclineShownThenClosed(const QString &ref, int steps)
    {
        // The outcome is queued before the purchase starts, so that this purchase is the one to
        // take it.
        m_terminal.pushOutcome(SimOutcome::decline);
        TaskProbe<PurchaseResponse> declined(m_provider->purchaseAsync(sale(ref, 6), true, {}, {}));
        // The steps must outlast the terminal's processing time: 5 are given where it works for 1
        // s, and 30 where it works for 20 s.
        drive(declined, steps);
        // The purchase must still be open here, because the result is held back until the cashier
        // answers the dialog.
        ASSERT_FALSE(declined.done());
        EXPECT_TRUE(m_host->texts().contains("Declined by issuer"));
        ASSERT_TRUE(m_host->press("Close"));
        drive(declined);
        ASSERT_TRUE(declined.done());
        EXPECT_FALSE(declined.value().transSuccess());
        EXPECT_EQ(chargesOf(ref), 0);
        EXPECT_EQ(m_host->openCount(), 0);
    }

    // Requests pile up until the terminal is reset, so callers reset it first, take a difference,
    // or count the earlier payments in.
    int seen(const char *category) const
    {
        int n = 0;
        for (const auto &request : m_terminal.requests())
            n += request.category == QLatin1String(category) ? 1 : 0;
        return n;
    }

    // Tests read an empty text as a key that has been removed or was never written.
    QString stored(const QString &key) const
    {
        return awaitTask(LocalStorage::instance().getString(key));
    }

    // Members are destroyed in reverse order, so the clock and the UI host, declared first,
    // outlast the peers and the provider that use them.
    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    std::shared_ptr<FileSecretStore> m_secrets;
    std::unique_ptr<TestCertificates> m_certificates;
    TerminalApiPeer m_terminal;
    PaymentBackendPeer m_backend;
    // Replaced in the middle of a test by makeProvider to stand for a restart, so references into
    // the old provider must not be kept across that call.
    std::unique_ptr<AdyenProvider> m_provider;
};

// Follows one payment from start to refund. A refund may name its original by the whole stored
// transaction text or by the bare reference, and both must lead to one reversal at the terminal.
TEST_F(AdyenProviderTest, APurchaseIsRecordedPaidUpdatedAndThenRefundedByEitherForm)
{
    ASSERT_TRUE(m_provider->configured());
    TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale("T1", 10.5, 2.5), true, {}, {}));
    // The clock has not moved yet, so the payment is caught while the terminal is still working on
    // it.
    ASSERT_TRUE(spinUntil([&] { return m_terminal.busy(); }));
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::txnText));
    // The service id is stored while the payment is under way; it is what a restarted till needs
    // to ask the terminal about it.
    EXPECT_FALSE(stored(AdyenProvider::serviceIdPrefix + "T1").isEmpty());
    drive(probe);
    ASSERT_TRUE(probe.done());
    const PurchaseResponse &paid = probe.value();
    EXPECT_TRUE(paid.transSuccess());
    EXPECT_EQ(paid.tip, 2.5);
    EXPECT_EQ(paid.surcharge, 0);
    EXPECT_TRUE(paid.refNo.startsWith("PSP"));
    EXPECT_TRUE(paid.merchantReceipt.contains("TOTAL"));
    EXPECT_FALSE(paid.customerReceipt.isEmpty());
    EXPECT_EQ(paid.cardNo, "0010");
    // Escapes stay as received; card data is not kept.
    EXPECT_EQ(paid.payload.value("posOrigin", ""), "https%3a%2f%2fpos");
    EXPECT_FALSE(paid.payload.contains("expiryDate"));
    EXPECT_FALSE(paid.payload.contains("cardHolderName"));
    EXPECT_EQ(m_host->openCount(), 0);
    EXPECT_EQ(seen("Payment"), 1);
    ASSERT_EQ(m_backend.records().size(), 1);
    EXPECT_EQ(m_backend.records()[0].created["reference"], "S1_T1");
    ASSERT_EQ(m_backend.records()[0].updates.size(), 1);
    // Backend amounts travel as text without trailing zeros, so a tip of 2.5 is the string 2.5.
    EXPECT_EQ(m_backend.records()[0].updates[0]["tip"], "2.5");
    // Once the outcome is known the id is dropped; left behind, it would send a later purchase
    // with this reference into a look-up.
    EXPECT_TRUE(stored(AdyenProvider::serviceIdPrefix + "T1").isEmpty());
    // The transaction text is kept under its pspReference, which is how a refund given only the
    // reference finds its original.
    EXPECT_EQ(stored(AdyenProvider::poiTxnPrefix + paid.refNo), paid.responseText);

    const struct {
        const char *name;
        QString original;
        bool refunded;
    } refunds[] = {
        {"the original-transaction text", paid.responseText, true},
        {"an unknown reference", "PSP-unknown", false},
        {"an empty text", "", false},
    };
    for (const auto &r : refunds) {
        SCOPED_TRACE(r.name);
        RefundRequest refund;
        refund.txnRef = QStringLiteral("R-") + r.name;
        refund.amount = 10.5;
        refund.currency = "AUD";
        refund.originalTxnId = r.original;
        // The count is taken before each refund because the terminal is not reset between rows.
        const int before = seen("Reversal");
        TaskProbe<RefundResponse> back(m_provider->refundAsync(refund, true, {}));
        drive(back);
        ASSERT_TRUE(back.done());
        EXPECT_EQ(back.value().transSuccess(), r.refunded);
        // A refund whose original cannot be found fails before a reversal is sent to the terminal.
        EXPECT_EQ(seen("Reversal") - before, r.refunded ? 1 : 0);
        if (!r.refunded) {
            EXPECT_EQ(back.value().responseText, AdyenProvider::originalNotFoundText);
        }
    }

    // A second purchase refunded by its bare pspReference, as the channel passes it.
    TaskProbe<PurchaseResponse> second(m_provider->purchaseAsync(sale("T2", 4), true, {}, {}));
    drive(second);
    ASSERT_TRUE(second.done() && second.value().transSuccess());
    RefundRequest byReference;
    byReference.txnRef = "R2";
    byReference.amount = 4;
    byReference.currency = "AUD";
    byReference.originalTxnId = second.value().refNo;
    TaskProbe<RefundResponse> back(m_provider->refundAsync(byReference, true, {}));
    drive(back);
    ASSERT_TRUE(back.done());
    EXPECT_TRUE(back.value().transSuccess());
    // The four entries are the payment T1, its refund, the payment T2 and its refund; the two
    // refused refunds left none.
    ASSERT_EQ(m_terminal.ledger().size(), 4);
    EXPECT_EQ(m_terminal.ledger()[3].kind, "refund");
    EXPECT_EQ(m_terminal.ledger()[3].cents, 400);
}

// Covers what a stored service id can turn out to mean when its reference is used again: unknown
// to the terminal, already paid, or still in progress. The terminal is asked first in each case,
// and a payment is sent only when the earlier one has not charged and can no longer do so.
TEST_F(AdyenProviderTest, AReferenceSeenBeforeIsAskedAfterAndNeverChargedTwice)
{
    // NotFound: the stored id never reached the terminal; a new payment follows.
    awaitTask(LocalStorage::instance().setString(AdyenProvider::serviceIdPrefix + "N1", "12345"));
    TaskProbe<PurchaseResponse> notFound(m_provider->purchaseAsync(sale("N1", 3), true, {}, {}));
    drive(notFound);
    ASSERT_TRUE(notFound.done());
    EXPECT_TRUE(notFound.value().transSuccess());
    // The one status request is for the stored id, and its NotFound answer is what allows the one
    // payment.
    EXPECT_EQ(seen("TransactionStatus"), 1);
    EXPECT_EQ(seen("Payment"), 1);
    EXPECT_EQ(m_backend.records().size(), 1);

    // A lost answer: the charge went through; the till restarts and asks.
    m_terminal.reset();
    m_backend.reset();
    SimFaultRule lost;
    lost.kind = ExchangeKind::purchase;
    lost.effect = SimFault::lostReply;
    m_terminal.faults().add(lost);
    TaskProbe<PurchaseResponse> abandoned(m_provider->purchaseAsync(sale("L1", 7), true, {}, {}));
    // The answer never comes; the client gives up after its time-out.
    drive(abandoned, 25, 10'000);
    // 25 steps of 10 s give 250 s, past the client's time-out, yet the purchase stays open because
    // its failure dialog waits for the cashier.
    ASSERT_FALSE(abandoned.done());
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::genericText));
    // The charge is on the ledger although the till got no answer; sending the payment again would
    // charge the customer twice.
    ASSERT_EQ(m_terminal.ledger().size(), 1);
    makeProvider();
    TaskProbe<PurchaseResponse> repeated(m_provider->purchaseAsync(sale("L1", 7), true, {}, {}));
    drive(repeated);
    ASSERT_TRUE(repeated.done());
    EXPECT_TRUE(repeated.value().transSuccess());
    EXPECT_FALSE(repeated.value().merchantReceipt.isEmpty());
    // The count is still that of the first attempt, so the approval and its receipt came from the
    // look-up.
    EXPECT_EQ(seen("Payment"), 1);
    EXPECT_EQ(m_backend.records().size(), 1);
    // The record made by the first attempt is reused, and a payment recovered after a restart does
    // not update it.
    EXPECT_TRUE(m_backend.records()[0].updates.isEmpty());
    EXPECT_EQ(m_terminal.ledger().size(), 1);

    // Still running on the terminal: it is aborted, 3 s pass, a new payment follows.
    m_terminal.reset();
    m_backend.reset();
    // A minute of processing keeps the first payment running on the terminal when the till
    // restarts.
    m_terminal.setProcessingMs(60'000);
    TaskProbe<PurchaseResponse> running(m_provider->purchaseAsync(sale("P1", 5), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_terminal.busy(); }));
    makeProvider();
    // The replacement payment needs only 3 s, well within the 30 s that drive allows.
    m_terminal.setProcessingMs(3000);
    TaskProbe<PurchaseResponse> again(m_provider->purchaseAsync(sale("P1", 5), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return seen("Abort") == 1; }));
    // Nothing observable marks the absence of a request, so the sockets are given real time before
    // the count is checked.
    settle();
    EXPECT_EQ(seen("Payment"), 1);
    // 2900 ms after the abort is still inside the 3 s wait, so a payment sent by now would come
    // too early.
    m_clock->advance(2900);
    settle();
    EXPECT_EQ(seen("Payment"), 1);
    drive(again);
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().transSuccess());
    EXPECT_EQ(seen("Payment"), 2);
    EXPECT_EQ(m_backend.records().size(), 2);
    // Two payments were sent and recorded at the backend, but the aborted one charged nothing.
    ASSERT_EQ(m_terminal.ledger().size(), 1);
    EXPECT_EQ(m_terminal.ledger()[0].posRef, "S1_P1");
}

// A purchase can end by cancel, backend failure, look-up or decline, and in each case its task
// must finish and its dialogs must close. The terminal is not reset between the parts, so the
// payment counts add up.
TEST_F(AdyenProviderTest, EveryEndingDeliversExactlyOneResult)
{
    // Cancel: "Cancelling..." at once, the abort 2 s later, then the outcome.
    m_terminal.setProcessingMs(60'000);
    TaskProbe<PurchaseResponse> cancelled(m_provider->purchaseAsync(sale("C1", 5), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_terminal.busy(); }));
    ASSERT_TRUE(m_host->press("Cancel"));
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::cancellingText));
    EXPECT_FALSE(m_host->buttons().contains("Cancel"));
    // 1900 ms is just short of the 2 s delay and must bring no abort; the further 100 ms reach it
    // exactly.
    m_clock->advance(1900);
    settle();
    EXPECT_EQ(seen("Abort"), 0);
    m_clock->advance(100);
    drive(cancelled);
    ASSERT_TRUE(cancelled.done());
    EXPECT_EQ(seen("Abort"), 1);
    EXPECT_FALSE(cancelled.value().transSuccess());
    EXPECT_EQ(m_host->openCount(), 0);
    // The abort came long before the 60 s of processing were over, so nothing was charged.
    EXPECT_TRUE(m_terminal.ledger().isEmpty());

    // A failed backend create ends the purchase before the terminal, its dialog closed.
    m_terminal.setProcessingMs(1000);
    m_backend.failNextCreate(500);
    TaskProbe<PurchaseResponse> unrecorded(m_provider->purchaseAsync(sale("B1", 5), true, {}, {}));
    drive(unrecorded);
    ASSERT_TRUE(unrecorded.done());
    EXPECT_FALSE(unrecorded.value().transSuccess());
    // The one payment counted is the cancelled C1; B1 stopped before reaching the terminal.
    EXPECT_EQ(seen("Payment"), 1);
    EXPECT_EQ(m_host->openCount(), 0);

    // "Something wrong": Close looks the payment up and delivers what the terminal did.
    SimFaultRule lost;
    lost.kind = ExchangeKind::purchase;
    lost.effect = SimFault::lostReply;
    m_terminal.faults().add(lost);
    TaskProbe<PurchaseResponse> wrong(m_provider->purchaseAsync(sale("W1", 6), true, {}, {}));
    drive(wrong, 25, 10'000);
    ASSERT_FALSE(wrong.done());
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::genericText));
    EXPECT_EQ(m_host->buttons(), QStringList({"Retry", "Close"}));
    ASSERT_TRUE(m_host->press("Close"));
    drive(wrong);
    ASSERT_TRUE(wrong.done());
    EXPECT_TRUE(wrong.value().transSuccess());
    // The two payments are C1 and W1, so Close found the outcome by asking and not by paying
    // again.
    EXPECT_EQ(seen("Payment"), 2);
    EXPECT_EQ(m_terminal.ledger().size(), 1);

    expectDeclineShownThenClosed("D1", 5);
}

// For each fault the reported success must agree with the ledger. A lost reply to an approved
// payment is still a success with one charge, while a lost request is a failure with none.
TEST_F(AdyenProviderTest, EachFaultOfTheTerminalEndsWithItsRealOutcomeAndOneCharge)
{
    const struct {
        const char *name;
        SimOutcome outcome;
        std::optional<SimFault> fault;
        // Names the exchange the fault strikes: the payment itself, or the look-up that follows
        // it.
        ExchangeKind kind;
        bool success;
        int charges;
    } rows[] = {
        {"approved", SimOutcome::approve, {}, ExchangeKind::purchase, true, 1},
        {"declined", SimOutcome::decline, {}, ExchangeKind::purchase, false, 0},
        {"lost reply", SimOutcome::approve, SimFault::lostReply, ExchangeKind::purchase, true, 1},
        {"declined, reply lost", SimOutcome::decline, SimFault::lostReply, ExchangeKind::purchase,
         false, 0},
        // Never taken, never sent again: the look-up finds nothing charged.
        {"lost request", SimOutcome::approve, SimFault::lostRequest, ExchangeKind::purchase, false,
         0},
        {"delayed reply", SimOutcome::approve, SimFault::delayedReply, ExchangeKind::purchase, true,
         1},
        // Contact lost while the terminal works: the look-up finds the payment
        // in progress, and it is aborted before anything is charged.
        {"disconnect mid-payment", SimOutcome::approve, SimFault::disconnect,
         ExchangeKind::purchase, false, 0},
        {"garbage", SimOutcome::approve, SimFault::garbage, ExchangeKind::purchase, true, 1},
        {"duplicate after the look-up", SimOutcome::approve, SimFault::duplicateReply,
         ExchangeKind::purchase, true, 1},
        {"look-up of another sale", SimOutcome::approve, SimFault::staleLast,
         ExchangeKind::statusQuery, true, 1},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The reset keeps faults, ledger entries and outcomes of one row out of the next.
        m_terminal.reset();
        // Another sale paid before, for the stale look-up to answer with.
        TaskProbe<PurchaseResponse> before(
            m_provider->purchaseAsync(sale(QStringLiteral("before%1").arg(n), 1), true, {}, {}));
        drive(before);
        ASSERT_TRUE(before.done() && before.value().transSuccess());
        // Queued only after the earlier sale has finished, or that sale would use up the row's
        // outcome.
        m_terminal.pushOutcome(row.outcome);
        SimFaultRule rule;
        rule.kind = row.kind;
        rule.delayMs = 20'000;
        if (row.fault) {
            rule.effect = *row.fault;
            m_terminal.faults().add(rule);
            // A fault on the look-up can show only if a look-up takes place, so this row needs two
            // rules.
            if (row.kind == ExchangeKind::statusQuery) {
                // The payment's answer is lost, so the look-up runs.
                SimFaultRule lost;
                lost.kind = ExchangeKind::purchase;
                lost.effect = SimFault::lostReply;
                m_terminal.faults().add(lost);
            }
        }
        // The counter is raised here, after the earlier sale used it: the first row has before0
        // and F1, the next before1 and F2.
        const QString ref = QStringLiteral("F%1").arg(++n);
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale(ref, 9), true, {}, {}));
        driveClosing(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.value().transSuccess(), row.success);
        // Guards against a look-up answer that belongs to the earlier sale being delivered as this
        // one's result.
        EXPECT_EQ(probe.value().txnRef, ref);
        EXPECT_EQ(chargesOf(ref), row.charges);
        EXPECT_EQ(m_host->openCount(), 0);
    }
}

// Feeds written terminal replies through both ways a result can arrive, the payment's own answer
// and the look-up, and checks that amount, receipt and success come out the same way from either.
TEST_F(AdyenProviderTest, PublishedReplyShapesEndAsTheTerminalSaid)
{
    const struct {
        const char *name;
        const char *payment; // the payment's reply, or the simulator's own
        const char *status;  // the look-up's reply after a lost payment reply
        bool success;
        // The amount actually taken, which can be less than was asked: the partial approval takes
        // 6 of 10.
        double amount;
        // The escape in the partial approval's text takes exactly four hex digits, so it is a
        // no-break space followed by 6.00. The text is UTF-8 and is decoded before the comparison.
        const char *receiptHolds;
        int charges;
    } rows[] = {
        {"the success reply", "payment_success", nullptr, true, 10, "TOTAL", 1},
        {"receipt lines without EndOfLineFlag", "payment_bare_receipt", nullptr, true, 10, "TOTAL",
         1},
        {"the error reply", "payment_error", nullptr, false, 10, "", 0},
        {"a partial approval", "payment_partial", nullptr, true, 6, "AUD\u00a06.00", 1},
        {"the transaction-status reply", nullptr, "status_success", true, 10, "TOTAL", 1},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_terminal.reset();
        if (row.payment)
            m_terminal.scriptAnswer(ExchangeKind::purchase, fixture(row.payment));
        if (row.status) {
            // The payment's answer must be lost first, otherwise the scripted status reply would
            // not be asked for.
            SimFaultRule lost;
            lost.kind = ExchangeKind::purchase;
            lost.effect = SimFault::lostReply;
            m_terminal.faults().add(lost);
            m_terminal.scriptAnswer(ExchangeKind::statusQuery, fixture(row.status));
        }
        const QString ref = QStringLiteral("P%1").arg(++n);
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale(ref, 10), true, {}, {}));
        driveClosing(probe);
        ASSERT_TRUE(probe.done());
        const PurchaseResponse &result = probe.value();
        EXPECT_EQ(result.transSuccess(), row.success);
        EXPECT_EQ(result.amount, row.amount);
        EXPECT_EQ(result.currencyCode, "AUD");
        EXPECT_TRUE(result.merchantReceipt.contains(QString::fromUtf8(row.receiptHolds)))
            << result.merchantReceipt.toStdString();
        EXPECT_EQ(seen("Payment"), 1);
        EXPECT_EQ(chargesOf(ref), row.charges);
        EXPECT_EQ(m_host->openCount(), 0);
        if (row.success) {
            EXPECT_TRUE(result.refNo.startsWith("PSP"));
            // A confirmed success has no further use for the stored id, even when the confirmation
            // came from the look-up.
            EXPECT_TRUE(stored(AdyenProvider::serviceIdPrefix + ref).isEmpty());
        }
    }
    // Lines without the flag continue one row: the heading and the filler share it.
    m_terminal.reset();
    m_terminal.scriptAnswer(ExchangeKind::purchase, fixture("payment_bare_receipt"));
    TaskProbe<PurchaseResponse> bare(m_provider->purchaseAsync(sale("P-bare", 10), true, {}, {}));
    drive(bare);
    ASSERT_TRUE(bare.done());
    EXPECT_EQ(bare.value().merchantReceipt.count('\n'), 1);
    // The partial approval's record is completed with what was taken.
    for (const auto &record : m_backend.records()) {
        // P4 is the fourth row, the partial approval; its record is still there because the
        // backend is not reset in this test.
        if (record.created["reference"] == "S1_P4") {
            ASSERT_EQ(record.updates.size(), 1);
            EXPECT_EQ(record.updates[0]["amount"], "6");
        }
    }
}

// A status of Success that carries no payment says nothing of it: asked
// again and again, the payment is never sent twice, and the cashier gets an
// unconfirmed outcome with the id kept for a later look-up.
TEST_F(AdyenProviderTest, AStatusWithoutItsPaymentAskedTwiceSendsNoSecondPayment)
{
    // The payment takes 3 s, the provider is replaced while it runs, and advancing 3 s then lets
    // the charge land with no till listening.
    m_terminal.setProcessingMs(3000);
    TaskProbe<PurchaseResponse> abandoned(m_provider->purchaseAsync(sale("U1", 7), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return m_terminal.busy(); }));
    makeProvider();
    m_clock->advance(3000);
    settle();
    ASSERT_EQ(chargesOf("U1"), 1);
    // Remembered so the end of the test can tell that the same id was kept, not replaced by that
    // of a new payment.
    const QString storedId = stored(AdyenProvider::serviceIdPrefix + "U1");
    ASSERT_FALSE(storedId.isEmpty());

    m_terminal.scriptAnswer(ExchangeKind::statusQuery, fixture("status_without_payment"), 200);
    TaskProbe<PurchaseResponse> again(m_provider->purchaseAsync(sale("U1", 7), true, {}, {}));
    // The 600 steps allow 600 s of fake time for the repeated status rounds to run out and the
    // purchase to end as unconfirmed.
    driveClosing(again, 600);
    ASSERT_TRUE(again.done());
    EXPECT_EQ(again.value().responseCode, AdyenProvider::unconfirmedCode);
    EXPECT_FALSE(again.value().transSuccess());
    EXPECT_GE(seen("TransactionStatus"), 2);
    EXPECT_EQ(seen("Payment"), 1);
    EXPECT_EQ(chargesOf("U1"), 1);
    // The id must survive an unconfirmed ending, since it is the only way to ask about this charge
    // later.
    EXPECT_EQ(stored(AdyenProvider::serviceIdPrefix + "U1"), storedId);
}

// A till restarted while its recovery waits between two status rounds: the
// old provider asks nothing more.
TEST_F(AdyenProviderTest, ARecoveryWaitingForItsNextRoundEndsWithItsProvider)
{
    awaitTask(LocalStorage::instance().setString(AdyenProvider::serviceIdPrefix + "W1", "12345"));
    m_terminal.scriptAnswer(ExchangeKind::statusQuery, fixture("status_without_payment"), 200);
    // The id stored beforehand sends this purchase straight into recovery, so a status request
    // goes out and no payment does.
    TaskProbe<PurchaseResponse> waiting(m_provider->purchaseAsync(sale("W1", 4), true, {}, {}));
    ASSERT_TRUE(spinUntil([&] { return seen("TransactionStatus") == 1; }));
    // Lets the first status reply be handled, so that the recovery is waiting on its timer when
    // the provider is replaced.
    settle();
    makeProvider();
    // Five whole poll intervals pass; a timer that outlived its provider would send another status
    // request in this time.
    for (int i = 0; i < 5; ++i) {
        m_clock->advance(StatusCheck::pollIntervalMs);
        settle(100);
    }
    EXPECT_EQ(seen("TransactionStatus"), 1);
    EXPECT_EQ(seen("Payment"), 0);
}

// The asynchronous path answers "ok" at once; the result is then asked for
// on the synchronous path until the terminal has it.
TEST_F(AdyenProviderTest, AnAsyncOkIsAcceptedAndTheResultWaitedFor)
{
    Json asyncSettings = awaitTask(LocalStorage::instance().getJSON(Settings::storageKey)).value();
    asyncSettings["asyncMode"] = true;
    awaitTask(LocalStorage::instance().setJSON(Settings::storageKey, asyncSettings));
    // The provider reads its settings when it loads, so a new one is needed for the changed mode
    // to take effect.
    makeProvider();
    m_terminal.setProcessingMs(20'000);
    TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale("Y1", 9), true, {}, {}));
    // 15 s is less than the 20 s the terminal works, so the till must still be waiting, with the
    // normal payment text and a Cancel button rather than an error.
    drive(probe, 15);
    ASSERT_FALSE(probe.done());
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::txnText));
    EXPECT_FALSE(m_host->texts().contains(AdyenProvider::genericText));
    EXPECT_TRUE(m_host->buttons().contains("Cancel"));
    // Getting no result yet is not a failure: the look-up is repeated while the payment runs.
    EXPECT_GE(seen("TransactionStatus"), 2);
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_FALSE(probe.value().merchantReceipt.isEmpty());
    EXPECT_EQ(seen("Payment"), 1);
    EXPECT_EQ(chargesOf("Y1"), 1);
    EXPECT_EQ(m_host->openCount(), 0);
    for (const auto &request : m_terminal.requests()) {
        // Only payments use the asynchronous path here; the look-ups need their answer in the same
        // exchange.
        EXPECT_EQ(request.path, request.category == "Payment" ? "/async" : "/sync")
            << request.category.toStdString();
    }
    ASSERT_EQ(m_backend.records().size(), 1);
    EXPECT_EQ(m_backend.records()[0].updates.size(), 1);
    EXPECT_TRUE(stored(AdyenProvider::serviceIdPrefix + "Y1").isEmpty());

    // A reversal has no look-up: taken without its result, it is the
    // cashier's to check, never told as failed.
    RefundRequest refund;
    refund.txnRef = "Y1-R";
    refund.amount = 9;
    refund.currency = "AUD";
    refund.originalTxnId = probe.value().responseText;
    TaskProbe<RefundResponse> back(m_provider->refundAsync(refund, true, {}));
    driveClosing(back, 20);
    ASSERT_TRUE(back.done());
    EXPECT_EQ(back.value().responseCode, AdyenProvider::unconfirmedCode);
    // The ledger shows that the refund did go through, which is why an unconfirmed reversal must
    // not be reported as failed: a cashier who repeated it could refund twice.
    EXPECT_EQ(m_terminal.ledger().last().kind, "refund");

    // A decline found by the look-up is shown as one in the reply.
    expectDeclineShownThenClosed("Y2", 30);
}

// Once the terminal has approved, trouble with receipts, extra amounts or the backend may cost
// details of the result but not its success.
TEST_F(AdyenProviderTest, AnApprovedPaymentStaysApprovedWhatEverElseFails)
{
    const struct {
        const char *name;
        QString additional;
        // A percent sign without two hex digits after it is not valid percent-encoding, so the
        // line in the first row cannot be decoded.
        QString receiptLine;
        int failedUpdates;
        // A gratuity that cannot be read as a number counts as no tip.
        double tip;
        // A receipt that fails is left empty while the rest of the result stands.
        bool receipts;
    } cases[] = {
        {"a receipt that cannot be formatted", "", "name=100%", 0, 0, false},
        {"a gratuity that is not a number", "gratuityAmount=abc", "", 0, 0, true},
        {"a surcharge of 75 cents", "surchargeAmount=75", "", 0, 0, true},
        {"a failed backend update", "", "", 1, 0, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_terminal.reset();
        m_terminal.setApprovedExtras(c.additional, c.receiptLine);
        if (c.failedUpdates)
            m_backend.failNextUpdate(500);
        const QString ref = QStringLiteral("A%1").arg(++n);
        TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale(ref, 8), true, {}, {}));
        drive(probe);
        ASSERT_TRUE(probe.done());
        EXPECT_TRUE(probe.value().transSuccess());
        EXPECT_EQ(probe.value().tip, c.tip);
        EXPECT_EQ(probe.value().merchantReceipt.isEmpty(), !c.receipts);
        if (c.additional.startsWith("surcharge")) {
            // The terminal reports the surcharge in cents and the result holds whole units, so 75
            // becomes 0.75.
            EXPECT_EQ(probe.value().surcharge, 0.75);
        }
        EXPECT_EQ(m_host->openCount(), 0);
    }
    // The update that failed was tried once more.
    EXPECT_EQ(m_backend.records().last().updates.size(), 1);
}

// The checks run in order: a token, then a balance account, then at least one terminal. The dialog
// opens only when each has passed, and what is saved combines the caller's values, the backend's
// answer and the cashier's choice.
TEST_F(AdyenProviderTest, TheSettingsFlowChecksTheBranchAndSavesTheChoice)
{
    // These values differ from the stored ones so that the saved record shows which source won;
    // posId is saved as saleId.
    const Json given{{"merchantId", "M1"}, {"branchId", "B1"},    {"token", "token-new-4"},
                     {"posId", "POS-9"},   {"posStoreId", "S9"}, {"version", "2.0.0"},
                     {"appName", "Till"}};
    // The lambda returns while the dialog is still open, so the caller can inspect it and press
    // its buttons.
    const auto openConfig = [&](Json settings) {
        auto task = m_provider->config({}, {}, std::move(settings));
        m_clock->advance(1000);
        settle();
    };

    // Without a token nothing is asked.
    Json noToken = given;
    noToken.erase("token");
    openConfig(noToken);
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::genericText));
    // With no token the flow stops before contacting the backend.
    EXPECT_TRUE(m_backend.calls().isEmpty());
    ASSERT_TRUE(m_host->press("Close"));

    m_backend.setTerminals("", {"V400m-1"});
    openConfig(given);
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::noBalanceAccountText));
    ASSERT_TRUE(m_host->press("Close"));
    m_backend.setTerminals("BA-2", {});
    openConfig(given);
    EXPECT_TRUE(m_host->texts().contains(AdyenProvider::noTerminalText));
    ASSERT_TRUE(m_host->press("Close"));

    // "dev" offers only Dev; a stored terminal no longer assigned is "Not Set".
    m_backend.setTerminals("BA-2", {"P400-2", "P400-3"});
    openConfig(given);
    AdyenSettingsDialog *dialog = m_provider->settingsDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_EQ(dialog->terminalLabels(), QStringList({"P400-2", "P400-3", "Not Set"}));
    EXPECT_EQ(dialog->environmentLabels(), QStringList({"Dev"}));
    // The stored V400m-1 is not in the new list, so the choice falls to Not Set, whose terminal id
    // is empty.
    EXPECT_EQ(dialog->chosenTerminalId(), "");
    // Choices count from 0, so 1 is P400-3.
    dialog->chooseTerminal(1);
    ASSERT_TRUE(m_host->press("Save"));
    settle();
    const std::optional<Json> saved =
        awaitTask(LocalStorage::instance().getJSON(Settings::storageKey));
    ASSERT_TRUE(saved.has_value());
    // The whole text is compared, which fixes the order of the keys and shows that the token is
    // not among them.
    EXPECT_EQ(PosJson::dump(*saved),
              R"({"saleId":"POS-9","poiId":"P400-3","domain":")" + m_terminal.baseUrl() +
                  R"(","posStoreId":"S9","balanceAccountId":"BA-2","merchantId":"M1",)"
                  R"("branchId":"B1","appName":"Till","version":"2.0.0","asyncMode":false})");
    EXPECT_EQ(m_secrets->read(AdyenSecrets::token()), "token-new-4");
    // The running provider takes over the saved choice without being made again.
    EXPECT_EQ(m_provider->adyenSettings().poiId, "P400-3");

    // In production the test endpoint opens as "Live AU".
    m_backend.setSystemKey(prodSystemKey);
    makeProvider(QStringLiteral("prod"));
    openConfig(given);
    dialog = m_provider->settingsDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_EQ(dialog->environmentLabels(), QStringList({"Live AU", "Live APSE"}));
    // The saved domain is the test terminal's, which production does not offer, so the first live
    // endpoint is chosen instead.
    EXPECT_EQ(dialog->chosenDomain(), liveAu);
    // The saved terminal is still assigned, so this time the stored choice is kept.
    EXPECT_EQ(dialog->chosenTerminalId(), "P400-3");
    ASSERT_TRUE(m_host->press("Cancel"));
}

// Runs a real payment and then searches the files it leaves behind, so what is checked is the text
// actually written to disk.
TEST_F(AdyenProviderTest, NoKeyTokenOrSystemKeyReachesThePreferencesOrTheDayLog)
{
    // An older record with the token in the clear gives it up at first read.
    Json legacy = awaitTask(LocalStorage::instance().getJSON(Settings::storageKey)).value();
    legacy["token"] = "legacy-token-5";
    awaitTask(LocalStorage::instance().setJSON(Settings::storageKey, legacy));
    // Loading the old record moves its token to the secret store, replacing the one written by
    // SetUp.
    makeProvider();
    EXPECT_EQ(m_secrets->read(AdyenSecrets::token()), "legacy-token-5");
    m_backend.reset();
    TaskProbe<PurchaseResponse> probe(m_provider->purchaseAsync(sale("K1", 2), true, {}, {}));
    drive(probe);
    ASSERT_TRUE(probe.done() && probe.value().transSuccess());
    // Log lines may still be buffered; without the flush the search could miss the latest ones.
    LogHelper::instance().fileOutput().flush();

    QStringList files{Storage::storeFilePath()};
    QDirIterator logs(LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
    while (logs.hasNext())
        files.append(logs.next());
    // Shows that the payment was really logged; otherwise an empty or missing log would let the
    // search pass without proving anything.
    bool sawLog = false;
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        sawLog = sawLog || text.contains("Adyen Payment");
        for (const QString &secret : {testApiKey, liveApiKey, devSystemKey, prodSystemKey,
                                      backendToken, QStringLiteral("legacy-token-5")})
            EXPECT_FALSE(text.contains(secret.toUtf8())) << file.toStdString() << " holds "
                                                         << secret.toStdString();
    }
    EXPECT_TRUE(sawLog);
    for (const auto &call : m_backend.calls()) {
        // The provider runs in dev here, so the dev system key is the one to look for in what was
        // sent; neither a body nor a header may carry it as plain text.
        EXPECT_FALSE(call.body.contains(devSystemKey.toUtf8()));
        for (const auto &[name, value] : call.headers)
            EXPECT_FALSE(value.contains(devSystemKey.toUtf8()));
    }
}

} // namespace adyen_provider_test
} // namespace
