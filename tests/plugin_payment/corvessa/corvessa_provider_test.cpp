/*
 * Runs the Corvessa provider through pairing, sales, refunds and their failures against a
 * simulated cloud, with a test host in the cashier's place. A probe holds a running call while the
 * test reads the open dialogs, presses buttons and advances the fake clock, which is what makes
 * polls fall due. The checks then compare the result with the cloud's own record of requests,
 * polls and charges, so a double charge or a stray poll shows up even when the result looks right.
 * Settings are stored before the provider is made, except in the tests about pairing or its
 * absence.
 */
#include "config/storage.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/corvessa_cloud.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/task_probe.h"
#include "support/temp_folder_fixture.h"
#include "utils/logger_file_output.h"
#include "vendors/corvessa/corvessa_pairing_dialog.h"
#include "vendors/corvessa/corvessa_provider.h"

#include <QDirIterator>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {
namespace corvessa_provider_test {

using namespace payment;
using namespace payment::corvessa;

// The result, or the text of the refusal at the start.
template<typename T> struct Ended {
    // Empty when the call threw; the refusal then holds the text. A call that returned leaves the
    // refusal empty, even if the payment itself failed.
    std::optional<T> result;
    QString refusal;
};
template<typename T> QCoro::Task<Ended<T>> endOf(QCoro::Task<T> task)
{
    Ended<T> ended;
    try {
        // Builds the result in place, so T needs no default constructor.
        ended.result.emplace(co_await std::move(task));
    } catch (const std::exception &error) {
        // Catches whatever derives from std::exception, so a refused call still ends its probe and
        // the test can read the reason.
        ended.refusal = exceptionText(error);
    }
    co_return ended;
}

QCoro::Task<> nothing()
{
    // This statement is what makes the function a coroutine. Without it the body would return no
    // task.
    co_return;
}

class CorvessaProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_env = std::make_unique<CorvessaCloudEnvironment>(path(""));
        ASSERT_TRUE(m_env->listening());
    }
    void TearDown() override
    {
        // The provider is made by the environment and talks to its cloud, so it goes first.
        m_provider.reset();
        m_env.reset();
        TempFolderFixture::TearDown();
    }

    void makePaired()
    {
        // The settings have to be in storage before the provider is made, or its calls would end
        // as not paired.
        m_env->storePaired();
        m_provider = m_env->makeProvider();
    }

    // The cash out is separate from the amount and comes on top of it: 12.34 with 20 cash out is
    // charged as 32.34.
    static PurchaseRequest sale(const QString &ref, double amount, double cashOut = 0)
    {
        PurchaseRequest request;
        request.txnRef = ref;
        request.amount = amount;
        request.cashOut = cashOut;
        request.currency = "AUD";
        return request;
    }

    // Returns while the sale is still running, so the test can press buttons or inject faults. The
    // caller keeps the probe until the call has ended.
    TaskProbe<Ended<PurchaseResponse>> purchase(const PurchaseRequest &request)
    {
        return TaskProbe<Ended<PurchaseResponse>>(
            endOf(m_provider->purchaseAsync(request, true, {}, {})));
    }

    // Moves fake time forward in steps until done is true, by default at most 30 steps of one
    // second. Reaching the limit is not a failure in itself, so callers check the outcome
    // afterwards.
    template<typename Done> void drive(Done done, int steps = 30, qint64 stepMs = 1000)
    {
        m_env->drive(m_clock.clock(), *m_provider, done, steps, stepMs);
    }
    template<typename T> void drive(const TaskProbe<T> &probe, int steps = 30)
    {
        drive([&] { return probe.done(); }, steps);
    }
    void driveUntilText(const QString &text, int steps = 30, qint64 stepMs = 1000)
    {
        // Stops as soon as an open dialog shows the text. Callers that depend on it assert the
        // text or press a button next.
        drive([&] { return m_host->texts().contains(text); }, steps, stepMs);
    }
    // Runs the event loop in real time without moving the fake clock, so requests already due can
    // arrive before something is counted.
    static void settle(int ms = 200) { spinUntil([] { return false; }, ms); }

    ScopedFakeClock m_clock;
    ScopedTestUiHost m_host;
    std::unique_ptr<CorvessaCloudEnvironment> m_env;
    std::unique_ptr<CorvessaProvider> m_provider;
};

TEST_F(CorvessaProviderTest, PairingStoresTheSettingsAndASecondPairingKeepsTheRegisterId)
{
    m_provider = m_env->makeProvider();
    EXPECT_FALSE(awaitTask(m_provider->connect()));
    const Json given{{"posId", "POS9"}, {"businessName", "Corner Deli"}, {"name", "QivPOS R"}};
    bool called = false;
    // The callback only records that it was called. A later check finds that even a successful
    // pairing does not call it.
    awaitTask(m_provider->config({}, [&](Json) {
        called = true;
        return nothing();
    }, given));
    CorvessaPairingDialog *dialog = m_provider->pairingDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_TRUE(m_host->texts().contains("Pairing Code"));
    EXPECT_EQ(dialog->testModeSwitch()->text(), "Test Mode");
    EXPECT_FALSE(dialog->testModeSwitch()->isChecked());
    EXPECT_EQ(m_host->buttons(), QStringList({"Cancel", "Pair"}));

    // An empty code sends nothing.
    dialog->codeField()->setText("   ");
    // Blanks count as empty: the dialog shows its error and the cloud has seen no request at all.
    dialog->pair();
    settle();
    EXPECT_EQ(dialog->codeError(), CorvessaPairingDialog::emptyCodeText);
    EXPECT_TRUE(m_env->cloud.requests().isEmpty());

    const auto pairWith = [&](const QString &code) {
        // The added blanks must not be sent; the path checked further down holds the bare code.
        dialog->codeField()->setText(" " + code + " ");
        dialog->testModeSwitch()->setChecked(true);
        dialog->pair();
        // A fatal check inside a lambda leaves just the lambda, so the test body goes on after a
        // failure here.
        ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Close"); }, 5000));
    };
    pairWith("999999");
    EXPECT_TRUE(m_host->texts().contains(CorvessaProvider::pairFailText));
    ASSERT_TRUE(m_host->press("Close"));
    // Only the status dialog closed: the cashier may try again.
    EXPECT_TRUE(dialog->isOpen());
    // The id exists although the pairing failed, and the next attempt must use it again.
    const QString firstId = m_provider->corvessaSettings().value().id;
    // A version-1 UUID in its usual text form.
    EXPECT_EQ(firstId.size(), 36);
    EXPECT_EQ(QUuid::fromString(firstId).version(), QUuid::Time);

    pairWith(CorvessaCloudPeer::defaultPairingCode);
    EXPECT_TRUE(m_host->texts().contains(CorvessaProvider::pairedText));
    ASSERT_TRUE(m_host->press("Close"));
    // After a success, Close takes the pairing dialog away together with the status dialog.
    EXPECT_EQ(m_host->openCount(), 0);
    EXPECT_FALSE(called);

    const Json stored =
        awaitTask(LocalStorage::instance().getJSON(Settings::storageKey)).value();
    // Exactly four keys are stored. The "name" given to config and the test mode switch leave no
    // trace here.
    EXPECT_EQ(stored, (Json{{"baseUrl", m_env->cloud.origin() + "/pos"},
                            {"id", firstId},
                            {"posId", "POS9"},
                            {"businessName", "Corner Deli"}}));
    EXPECT_EQ(m_env->cloud.requests().last().path,
              "/pos/Pairing/" + CorvessaCloudPeer::defaultPairingCode);
    EXPECT_TRUE(m_env->cloud.paired(firstId));
    EXPECT_TRUE(awaitTask(m_provider->connect()));

    // A restarted till pairs again: the same register, a name from the map or "POS1".
    m_provider = m_env->makeProvider();
    // The map is empty this time, so the register name falls back to "POS1" while the id still
    // comes from storage.
    awaitTask(m_provider->config({}, {}, Json::object()));
    dialog = m_provider->pairingDialog();
    dialog->codeField()->setText(CorvessaCloudPeer::defaultPairingCode);
    dialog->pair();
    ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Close"); }, 5000));
    EXPECT_EQ(m_provider->corvessaSettings().value().id, firstId);
    EXPECT_EQ(m_provider->corvessaSettings().value().posId, "POS1");
    EXPECT_EQ(m_env->cloud.requests().last().value("POSRegisterID"), firstId);
}

TEST_F(CorvessaProviderTest, WhilePairingWaitsItOffersConfirmPairedAndCancel)
{
    m_provider = m_env->makeProvider();
    SimFaultRule late;
    late.effect = SimFault::delayedReply;
    // Five seconds keep the pairing request unanswered while the buttons of the waiting dialog are
    // read.
    late.delayMs = 5000;
    m_env->cloud.faults().add(late);
    awaitTask(m_provider->config({}, {}, Json::object()));
    m_provider->pairingDialog()->codeField()->setText(CorvessaCloudPeer::defaultPairingCode);
    m_provider->pairingDialog()->pair();
    ASSERT_TRUE(spinUntil([&] { return m_host->texts().contains(CorvessaProvider::processingText); },
                          5000));
    EXPECT_EQ(m_host->buttons(), QStringList({"Cancel", CorvessaProvider::confirmPairedText}));
    ASSERT_TRUE(m_host->press(CorvessaProvider::confirmPairedText));
    // Confirming closes the status dialog alone, which leaves the pairing dialog as the one still
    // open.
    EXPECT_EQ(m_host->openCount(), 1);
    EXPECT_TRUE(m_provider->pairingDialog()->isOpen());
}

TEST_F(CorvessaProviderTest, PurchasesAndRefundsPollToCompletedWithOneCharge)
{
    makePaired();
    // The extras are in cents and reach the result in dollars: 250 becomes a tip of 2.5.
    m_env->cloud.setExtras(250, 0);
    // Two polls are answered as in progress and the third brings the result, which is why three
    // polls are counted below.
    m_env->cloud.setPollsInProgress(2);
    auto probe = purchase(sale("P1", 12.34, 20));
    ASSERT_TRUE(spinUntil([&] { return m_env->cloud.seen("Card.PurchasePlusCash") == 1; }, 5000));
    EXPECT_TRUE(m_host->texts().contains(CorvessaProvider::txnText));
    EXPECT_EQ(m_host->buttons(), QStringList{"Cancel"});
    drive(probe);
    ASSERT_TRUE(probe.done() && probe.value().result);
    const PurchaseResponse &paid = *probe.value().result;
    EXPECT_TRUE(paid.transSuccess());
    EXPECT_TRUE(paid.success);
    EXPECT_EQ(paid.txnRef, "P1");
    // The sale amount comes back without the cash out or the tip, which have fields of their own.
    EXPECT_EQ(paid.amount, 12.34);
    EXPECT_EQ(paid.cashback, 20);
    EXPECT_EQ(paid.tip, 2.5);
    EXPECT_EQ(paid.surcharge, 0);
    EXPECT_TRUE(paid.refNo.startsWith("ACQ"));
    EXPECT_EQ(paid.cardType, "VISA");
    EXPECT_EQ(paid.responseCode, "00");
    EXPECT_TRUE(paid.merchantReceipt.endsWith("\n******MERCHANT COPY******"));
    EXPECT_TRUE(paid.customerReceipt.endsWith("\n******CUSTOMER COPY******"));
    EXPECT_EQ(paid.payload.value("transactionStatus", ""), "COMPLETED");
    EXPECT_EQ(m_host->openCount(), 0);
    ASSERT_EQ(m_env->cloud.ledger().size(), 1);
    // 1234 for the sale plus 2000 cash out. The tip is not part of this figure.
    EXPECT_EQ(m_env->cloud.ledger()[0].cents, 3234);
    EXPECT_EQ(m_env->cloud.polls(), 3);

    // Cleared so that the refund is not reported with the tip of the sale before it.
    m_env->cloud.setExtras(0, 0);
    RefundRequest back;
    back.txnRef = "R1";
    back.amount = 5.5;
    TaskProbe<RefundResponse> refund(m_provider->refundAsync(back, true, {}));
    drive(refund);
    ASSERT_TRUE(refund.done());
    EXPECT_TRUE(refund.value().transSuccess());
    EXPECT_EQ(refund.value().txnRef, "R1");
    EXPECT_EQ(refund.value().tip, 0);
    ASSERT_EQ(m_env->cloud.ledger().size(), 2);
    EXPECT_EQ(m_env->cloud.ledger()[1].kind, "refund");
    EXPECT_EQ(m_env->cloud.ledger()[1].cents, 550);
    EXPECT_EQ(m_env->cloud.seen("Card.Refund"), 1);
    // Nothing more is asked once the result is in.
    const int polls = m_env->cloud.polls();
    // A minute is far more than one polling interval, so a timer left running would have sent
    // another poll by the time the loop settles.
    m_clock->advance(60'000);
    settle();
    EXPECT_EQ(m_env->cloud.polls(), polls);
}

TEST_F(CorvessaProviderTest, AnOutcomeOtherThanAcceptedShowsItsTextAndCloseDeliversIt)
{
    makePaired();
    const struct {
        const char *name;
        CorvessaCloudPeer::Outcome outcome;
        QString shown;
    } cases[] = {
        {"declined without a text", {"OK-DECLINED", "51", std::nullopt},
         "The transaction was declined."},
        {"declined with its text", {"OK-DECLINED", "05", QStringLiteral("DO NOT HONOUR")},
         "DO NOT HONOUR"},
        {"an unlisted outcome", {"SOMETHING-ELSE", "99", std::nullopt}, "The transaction failed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_env->cloud.pushOutcome(c.outcome);
        auto probe = purchase(sale("D1", 7));
        driveUntilText(c.shown);
        ASSERT_TRUE(m_host->texts().contains(c.shown));
        EXPECT_EQ(m_host->buttons(), QStringList({"Retry", "Close"}));
        ASSERT_TRUE(m_host->press("Close"));
        // The result is held back until the cashier closes the dialog, so the probe ends only
        // after the press.
        ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 2000));
        const PurchaseResponse &failed = *probe.value().result;
        EXPECT_FALSE(failed.success);
        EXPECT_EQ(failed.status, PayStatus::failed);
        // The cloud's own code is passed on, which tells a decline from an unconfirmed ending.
        EXPECT_EQ(failed.responseCode, c.outcome.result);
        EXPECT_EQ(m_host->openCount(), 0);
    }
    EXPECT_TRUE(m_env->cloud.ledger().isEmpty());

    // After a known decline Retry starts anew.
    m_env->cloud.pushOutcome(SimOutcome::decline);
    auto retried = purchase(sale("D2", 7));
    driveUntilText("DECLINED");
    ASSERT_TRUE(m_host->press("Retry"));
    drive(retried);
    ASSERT_TRUE(retried.done());
    EXPECT_TRUE(retried.value().result->transSuccess());
    // Three sales from the loop, the declined D2 and its retry make five requests, of which just
    // the last one was charged.
    EXPECT_EQ(m_env->cloud.seen("Card.Purchase"), 5);
    EXPECT_EQ(m_env->cloud.ledger().size(), 1);

    const struct {
        QString code;
        QString text;
    } texts[] = {
        {"OK-ACCEPTED", "Accept"},
        {"OK-UNAVAILABLE", "The transaction could not be processed at this time."},
        {"OK-DELAYED", "The transaction is taking longer than expected to be completed"},
        {"CANCELLED", "The transaction was cancelled by the operator or customer, or by the "
                      "Payment Acceptance Device."},
        {"FAILED-INTERFACE",
         "The transaction failed because of a communications or interface error."},
        {"FAILED", "The transaction failed."},
        {"", "The transaction failed."},
    };
    for (const auto &t : texts)
        EXPECT_EQ(CorvessaProvider::getTransactionResultDesc(t.code), t.text) << t.code.toStdString();
}

TEST_F(CorvessaProviderTest, TheNinetiethTickShowsTimeoutAndRetryTakesTheApprovalAtTheOldAddress)
{
    makePaired();
    // The terminal finishes after the 90 ticks.
    m_env->cloud.setProcessingMs(200'000);
    auto probe = purchase(sale("T1", 9.99));
    // 100 steps of one interval leave ten to spare after the 90th tick.
    driveUntilText(CorvessaProvider::timeoutText, 100, CorvessaProvider::pollIntervalMs);
    ASSERT_TRUE(m_host->texts().contains(CorvessaProvider::timeoutText));
    settle();
    // The 90th tick's poll was still made.
    EXPECT_EQ(m_env->cloud.polls(), CorvessaProvider::maxPolls);
    EXPECT_EQ(m_host->buttons(), QStringList({"Retry", "Close"}));
    // The polling has to stay stopped while the dialog waits for the cashier, however long that
    // takes.
    m_clock->advance(30'000);
    settle();
    EXPECT_EQ(m_env->cloud.polls(), CorvessaProvider::maxPolls);
    // The cloud has already recorded the charge although the till shows a time-out. A new sale on
    // Retry would charge the customer twice.
    EXPECT_EQ(m_env->cloud.ledger().size(), 1);

    ASSERT_TRUE(m_host->press("Retry"));
    drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().result->transSuccess());
    // Still one purchase request: Retry asked the old address again, and a single further poll
    // brought the approval.
    EXPECT_EQ(m_env->cloud.seen("Card.Purchase"), 1);
    EXPECT_EQ(m_env->cloud.ledger().size(), 1);
    EXPECT_EQ(m_env->cloud.polls(), CorvessaProvider::maxPolls + 1);
}

TEST_F(CorvessaProviderTest, CloseOnTheTimeoutTellsTheOutcomeIsUnknown)
{
    makePaired();
    // Longer than the whole polling time, so no poll before the time-out can bring a result.
    m_env->cloud.setProcessingMs(400'000);
    auto unknown = purchase(sale("T2", 1));
    driveUntilText(CorvessaProvider::timeoutText, 100, CorvessaProvider::pollIntervalMs);
    ASSERT_TRUE(m_host->press("Close"));
    ASSERT_TRUE(spinUntil([&] { return unknown.done(); }, 2000));
    EXPECT_FALSE(unknown.value().result->transSuccess());
    // The code sets this ending apart from a decline, because the card may have been charged after
    // all.
    EXPECT_EQ(unknown.value().result->responseCode, CorvessaProvider::unconfirmedCode);
}

TEST_F(CorvessaProviderTest, ASecondOperationWhileOneRunsIsRefused)
{
    makePaired();
    auto first = purchase(sale("A1", 3));
    // The other two calls have to start while the first is under way, so the test waits until its
    // request has arrived.
    ASSERT_TRUE(spinUntil([&] { return m_env->cloud.seen("Card.Purchase") == 1; }, 5000));
    auto second = purchase(sale("A2", 4));
    RefundRequest back;
    back.txnRef = "A3";
    back.amount = 1;
    TaskProbe<Ended<RefundResponse>> refund(endOf(m_provider->refundAsync(back, true, {})));
    ASSERT_TRUE(spinUntil([&] { return second.done() && refund.done(); }, 2000));
    // The refusal is thrown and not delivered as a failed payment, so it is found in refusal and
    // there is no result.
    EXPECT_EQ(second.value().refusal, CorvessaProvider::busyText);
    EXPECT_EQ(refund.value().refusal, CorvessaProvider::busyText);
    drive(first);
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(first.value().result->transSuccess());
    EXPECT_EQ(m_env->cloud.seen("Card.Purchase"), 1);
    EXPECT_EQ(m_env->cloud.seen("Card.Refund"), 0);
    // The provider takes new work again once the first sale has ended.
    auto later = purchase(sale("A4", 4));
    drive(later);
    ASSERT_TRUE(later.done());
    EXPECT_TRUE(later.value().result->transSuccess());
}

// Each way a call can end early still ends it once, with nothing left
// running and no dialog left open.
TEST_F(CorvessaProviderTest, EveryEarlyEndDeliversExactlyOneResult)
{
    makePaired();
    const struct {
        const char *name;
        // Runs after the cloud was reset and given its usual timing, so a case can override both
        // values.
        std::function<void(CorvessaCloudPeer &)> arrange;
        QString pressed;   // once the dialog offers it
        bool success;
        QString code;      // of the result
        int extraPolls;    // after the press
    } cases[] = {
        {"Cancel while polling makes one more poll",
         [](CorvessaCloudPeer &cloud) { cloud.setProcessingMs(60'000); }, "Cancel", false,
         CorvessaProvider::unconfirmedCode, 1},
        {"Cancel after the terminal finished takes its approval",
         [](CorvessaCloudPeer &cloud) {
             // The terminal finishes in 3 seconds, but the three polls made before the press still
             // answer as in progress. The one poll that Cancel makes is the fourth and finds the
             // approval.
             cloud.setProcessingMs(3000);
             cloud.setPollsInProgress(3);
         },
         "Cancel", true, "00", 1},
        {"a refused first request fails",
         [](CorvessaCloudPeer &) {}, "", false, "", 0},
        {"an answer without PollingUrl polls nothing; Cancel ends it unconfirmed",
         [](CorvessaCloudPeer &cloud) { cloud.omitNextPollingUrl(); }, "Cancel", false,
         CorvessaProvider::unconfirmedCode, 0},
        {"a PollingUrl on another host is never asked; Cancel ends it unconfirmed",
         [](CorvessaCloudPeer &cloud) {
             cloud.setPollOrigin(QStringLiteral("https://localhost:%1").arg(cloud.port()));
         },
         "Cancel", false, CorvessaProvider::unconfirmedCode, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the counts of the case before, since the wait below expects exactly one purchase.
        m_env->cloud.reset();
        m_env->cloud.setProcessingMs(3000);
        m_env->cloud.setPollsInProgress(1);
        c.arrange(m_env->cloud);
        PurchaseRequest request = sale("E1", 2);
        // An empty button name marks the refused case, which ends before there is anything to
        // cancel.
        const bool refused = c.pressed.isEmpty();
        if (refused) {
            // A register the cloud does not know: 403 with its "error".
            Settings settings = m_env->pairedSettings();
            settings.id = QStringLiteral("unknown-register");
            // Replaces the settings of the running provider. They are put back at the end of the
            // round, or the later cases would be refused too.
            awaitTask(m_provider->init(settings.toJson()));
        }
        auto probe = purchase(request);
        if (refused) {
            ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Close"); }, 5000));
            EXPECT_TRUE(m_host->texts().contains("This register is not paired"));
            // No Retry here, unlike after a decline.
            EXPECT_EQ(m_host->buttons(), QStringList{"Close"});
            ASSERT_TRUE(m_host->press("Close"));
            ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 2000));
        } else {
            ASSERT_TRUE(spinUntil([&] { return m_env->cloud.seen("Card.Purchase") == 1; }, 5000));
            // Three ticks pass, each poll answered.
            for (int i = 0; i < 6; ++i)
                drive([] { return false; }, 1);
            // A poll still on its way would blur the count taken next, so it is given time to be
            // answered first.
            spinUntil([&] { return !m_provider->pollInFlight(); }, 500);
            const int polls = m_env->cloud.polls();
            ASSERT_TRUE(m_host->press(c.pressed));
            ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 5000));
            // Cancel may add one last poll where a usable address exists and none where there is
            // no such address.
            EXPECT_EQ(m_env->cloud.polls(), polls + c.extraPolls);
        }
        ASSERT_TRUE(probe.done() && probe.value().result);
        EXPECT_EQ(probe.value().result->transSuccess(), c.success);
        EXPECT_EQ(probe.value().result->responseCode, c.code);
        EXPECT_EQ(probe.value().result->txnRef, "E1");
        EXPECT_EQ(m_host->openCount(), 0);
        const int polls = m_env->cloud.polls();
        // Five minutes of fake time would bring out a poll timer that outlived the call.
        m_clock->advance(300'000);
        settle();
        EXPECT_EQ(m_env->cloud.polls(), polls);
        EXPECT_FALSE(m_provider->busy());
        if (refused)
            awaitTask(m_provider->init(m_env->pairedSettings().toJson()));
        m_env->cloud.setPollOrigin(QString());
    }
}

TEST_F(CorvessaProviderTest, AgainstACloudThatAnswersTenSecondsLateOnePollIsInFlightAtATime)
{
    makePaired();
    SimFaultRule late;
    late.kind = ExchangeKind::statusQuery;
    late.effect = SimFault::delayedReply;
    late.count = 0;
    // Longer than the time between two ticks, so ticks fall due while a poll is still unanswered.
    // They must not send a second one.
    late.delayMs = 10'000;
    m_env->cloud.faults().add(late);
    m_env->cloud.setPollsInProgress(3);
    auto probe = purchase(sale("L1", 4));
    // Four polls of 10 seconds take over 40 seconds of fake time, more than the default 30 steps
    // allow.
    drive(probe, 120);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().result->transSuccess());
    EXPECT_EQ(m_env->cloud.mostPollsInFlight(), 1);
    // Three answers in progress and the final one. Skipped ticks are not made up for later.
    EXPECT_EQ(m_env->cloud.polls(), 4);
    EXPECT_EQ(m_env->cloud.ledger().size(), 1);
}

TEST_F(CorvessaProviderTest, BeforeAnySettingsEveryCallFails)
{
    m_provider = m_env->makeProvider();
    EXPECT_FALSE(m_provider->corvessaSettings().has_value());
    EXPECT_FALSE(awaitTask(m_provider->connect()));
    auto probe = purchase(sale("N1", 2));
    // Without settings the sale does not throw. It shows the reason in a dialog and ends when that
    // is closed.
    ASSERT_TRUE(spinUntil([&] { return m_host->buttons().contains("Close"); }, 2000));
    EXPECT_TRUE(m_host->texts().contains("Corvessa is not paired"));
    ASSERT_TRUE(m_host->press("Close"));
    ASSERT_TRUE(spinUntil([&] { return probe.done(); }, 2000));
    EXPECT_FALSE(probe.value().result->transSuccess());
    // Nothing was sent, so the outcome is not in doubt and the unconfirmed code must not appear.
    EXPECT_TRUE(probe.value().result->responseCode.isEmpty());
    EXPECT_TRUE(m_env->cloud.requests().isEmpty());
    EXPECT_THROW(awaitTask(m_provider->init(Json{{"baseUrl", "x"}, {"id", "y"}})), PosError);
    EXPECT_THROW(awaitTask(m_provider->getTransactionAsync(GetTxnRequest{})), PosError);
}

TEST_F(CorvessaProviderTest, NoMerchantTokenReachesThePreferencesOrTheDayLog)
{
    makePaired();
    auto probe = purchase(sale("K1", 2));
    drive(probe);
    ASSERT_TRUE(probe.done() && probe.value().result->transSuccess());
    EXPECT_TRUE(awaitTask(m_provider->connect()));
    // Log lines still in the buffer would escape the search below.
    LogHelper::instance().fileOutput().flush();
    // The stored preferences are searched along with the day logs, after both a sale and a connect
    // have run.
    QStringList files{Storage::storeFilePath()};
    QDirIterator logs(LogHelper::createLogDirectory(), {"*.log"}, QDir::Files);
    while (logs.hasNext())
        files.append(logs.next());
    bool sawExchange = false;
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        // Shows that the search had something to find. An empty log would hold no token either and
        // would pass without this.
        sawExchange = sawExchange || text.contains("Corvessa POST /pos/Transaction Response");
        EXPECT_FALSE(text.contains("sim-access-token-")) << file.toStdString();
    }
    EXPECT_TRUE(sawExchange);
}

} // namespace corvessa_provider_test
} // namespace
