/*
 * Runs ConsillionProvider against the simulated cash machine: purchases, withdrawals, faults,
 * cancels, slow or late answers, and the settings dialog. A test sets the peer's script or fault
 * rules first, starts the operation in a TaskProbe, and then alternates settle(), which lets
 * replies arrive, with clock->advance(), which makes polls fall due. The outcome is checked from
 * several sides: the response in the probe, the transaction view and the host's buttons and texts,
 * and the peer's ledger, which shows what was really charged. The tile test works on plain records
 * and needs no machine.
 */
#include "support/payment_sim/consillion_fixture.h"
#include "support/temp_folder_fixture.h"
#include "vendors/consillion/consillion_settings_dialog.h"
#include "vendors/consillion/enums/consillion_codes.h"
#include "vendors/consillion/utils/authentication.h"
#include "vendors/consillion/utils/consillion_ui.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace consillion_provider_test {

using namespace payment::consillion;
using Script = CashRecyclerPeer::Script;

class ConsillionProviderTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        m_world = std::make_unique<ConsillionWorld>(root());
        m_world->makeProvider();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // being logged in.
        ASSERT_TRUE(m_world->login());
    }
    void TearDown() override
    {
        m_world.reset();
        TempFolderFixture::TearDown();
    }

    ConsillionWorld &world() { return *m_world; }
    // Reads the pointer anew at each call. makeProvider() replaces the provider, so a reference
    // kept across it would dangle.
    ConsillionProvider &provider() { return *m_world->provider; }
    CashRecyclerPeer &peer() { return m_world->peer; }

    // Until the view is up and both polls have been answered once.
    TransactionView *viewShown()
    {
        spinUntil([&] { return provider().view() != nullptr; }, 3000);
        // Passes no simulated time, so waiting for the view does not bring the next poll closer.
        world().clock->advance(0);
        spinUntil(
            [&] {
                // The view is fetched again in each round and may be null. The machine text comes
                // from one poll and the status lines from the other, so both are needed.
                const TransactionView *view = provider().view();
                return view && !view->machineText().isEmpty() && !view->statusLines().isEmpty();
            },
            3000);
        // Null when no view came up within the time limit, so callers check before they use it.
        return provider().view();
    }

    std::unique_ptr<ConsillionWorld> m_world;
};

TEST_F(ConsillionProviderTest, APaymentShowsTheMachineAndCompletesOnce)
{
    // Running until the refresh below is seen.
    peer().setRunningSteps(1000);
    PurchaseRequest request = world().sale("C1", 12.5);
    // Surcharge and tip would make 14.00 in all, yet the start request, the response and the
    // ledger are all expected to hold 12.50.
    request.surcharge = 0.5;
    request.tip = 1;
    TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(request, true, {}, {}));
    TransactionView *view = viewShown();
    ASSERT_TRUE(view);
    // The amount alone goes to the machine.
    const auto started = std::find_if(peer().requests().cbegin(), peer().requests().cend(),
                                      [](const auto &seen) { return seen.path.endsWith("Payment/start"); });
    // Must hold before the iterator is read below.
    ASSERT_NE(started, peer().requests().cend());
    EXPECT_EQ(started->query, "transactionRef=C1");
    EXPECT_EQ(started->body, Json({{"amount", 12.5}, {"currency", "AUD"}, {"partialChangeAllowed", false}}));
    EXPECT_TRUE(view->running());
    EXPECT_TRUE(view->cancelShown());
    EXPECT_FALSE(view->exitShown());
    // The machine: its state, its modules, its stocks split by kind.
    EXPECT_EQ(view->machineText(), "Ready");
    EXPECT_EQ(view->banknoteModuleText(), "Ready");
    EXPECT_EQ(view->banknoteStocks().size(), 5);
    EXPECT_EQ(view->coinStocks().size(), 3);
    // One product of face value and count per stock. The first, 60, is the 12 x $5 that the tile
    // further down shows; the empty stock adds 0.
    EXPECT_DOUBLE_EQ(view->banknoteTotal(), 60 + 80 + 0 + 150 + 200 + 300);
    EXPECT_DOUBLE_EQ(view->coinTotal(), 20 + 25 + 120);
    EXPECT_TRUE(view->alerts().isEmpty());
    EXPECT_TRUE(view->findChildren<QLabel *>("consillionAlert").isEmpty());

    // The machine changes: the next refresh shows it.
    Json status = CashRecyclerPeer::defaultDeviceStatus();
    status["deviceStatus"]["globalStatus"] = "warning";
    status["deviceStatus"]["coinsModuleStatus"]["status"] = "technicalInterventionRequired";
    peer().setDeviceStatus(status);
    peer().setAlerts(Json::array({{{"machineId", 1},
                                   {"denomination", {{"currency", "AUD"}, {"value", 5}, {"cashType", "banknote"}}},
                                   {"quantity", -2}}}));
    // Moves on by one machine interval per round, at most ten, so a view that never refreshes
    // fails the checks below and does not hang the test.
    for (int i = 0; i < 10 && view->coinModuleText() != "Technical intervention required"; ++i) {
        world().clock->advance(TransactionView::machineIntervalMs);
        world().settle(60);
    }
    EXPECT_EQ(view->machineText(), "One or all modules have something to be checked in the status");
    EXPECT_EQ(view->coinModuleText(), "Technical intervention required");
    ASSERT_EQ(view->alerts().size(), 1);
    const QList<QLabel *> alerts = view->findChildren<QLabel *>("consillionAlert");
    ASSERT_EQ(alerts.size(), 1);
    // The sign of the quantity becomes the arrow: -2 reads as "↓ 2".
    EXPECT_EQ(alerts.first()->text(), QStringLiteral("↓ 2 x $5"));
    // The alert is matched to the $5 stock. Being below 1 it gives "nearEmpty", although 12 notes
    // are left.
    const StockTile five = stockTileOf(view->banknoteStocks().first(), view->stockStates(), view->alerts());
    EXPECT_EQ(five.value, "12 (-2)");
    EXPECT_EQ(five.fillLevel, StockStatusEnum::nearEmpty);

    // Cuts the long run short so that the payment can complete.
    peer().setRunningSteps(1);
    world().drive(probe);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    EXPECT_EQ(probe.value().txnRef, "C1");
    EXPECT_DOUBLE_EQ(probe.value().amount, 12.5);
    // Late ticks change nothing: one charge, nothing left open, no poll running.
    world().clock->advance(20'000);
    world().settle(100);
    ASSERT_EQ(peer().ledger().size(), 1);
    EXPECT_EQ(peer().ledger().first().cents, 1250);
    EXPECT_EQ(world().host->openCount(), 0);
    EXPECT_EQ(provider().view(), nullptr);
    // Counted after the payment has ended. Ten more seconds must add nothing, which shows that the
    // poll has stopped.
    const int polls = peer().requestCount("/api/v1/operation/Payment/status");
    world().clock->advance(10'000);
    world().settle(50);
    EXPECT_EQ(peer().requestCount("/api/v1/operation/Payment/status"), polls);
}

// One tile per stock, by its state record, its count and its alert.
TEST(ConsillionTiles, TheFillLevelFollowsTheCountTheStateAndTheAlert)
{
    // A stock with a single kind of cash. Its index is what ties it to the state record with the
    // same id.
    const auto stockOf = [](qint64 index, double value, qint64 quantity) {
        DeviceContent stock;
        stock.stockIndex = index;
        CashDetail detail;
        detail.denomination.currency = "AUD";
        detail.denomination.value = value;
        detail.denomination.cashType = "banknote";
        detail.quantity = quantity;
        stock.content.append(detail);
        return stock;
    };
    const auto stateOf = [](qint64 id, const char *status, const char *type = "recycler") {
        StockStatus state;
        state.id = id;
        state.status = status;
        state.stockType = type;
        return state;
    };
    // Sets no cash type; the rows with an equal face value still expect the alert to count.
    const auto alertOf = [](double value, qint64 quantity) {
        ContentAlert alert;
        alert.denomination.currency = "AUD";
        alert.denomination.value = value;
        alert.quantity = quantity;
        return alert;
    };
    struct Row {
        const char *name;
        DeviceContent stock;
        QList<StockStatus> states;
        QList<ContentAlert> alerts;
        QString label;
        QString value;
        QString level;
    };
    // The count decides first: at 0 the tile is "empty", even with state "full" and an alert of 3.
    // Next comes the alert, where -2 gives "nearEmpty" and 4 gives "nearFull" over a state of
    // "ok". A stock without a state record is "empty" too, though it holds 3. A cassette shows its
    // worth, 6 x 50 = $300, and neither alert nor level.
    const Row rows[] = {
        {"ok", stockOf(1, 20, 4), {stateOf(1, "ok")}, {}, "$20", "4", "ok"},
        {"count 0 is empty whatever it says", stockOf(1, 20, 0), {stateOf(1, "full")}, {alertOf(20, 3)},
         "$20", "0 (3)", "empty"},
        {"alert below 1 on ok", stockOf(1, 5, 12), {stateOf(1, "ok")}, {alertOf(5, -2)}, "$5", "12 (-2)",
         "nearEmpty"},
        {"alert above 1", stockOf(1, 0.5, 9), {stateOf(1, "ok")}, {alertOf(0.5, 4)}, "$0.5", "9 (4)",
         "nearFull"},
        {"alert of another face value", stockOf(1, 10, 2), {stateOf(1, "ok")}, {alertOf(20, -1)}, "$10",
         "2", "ok"},
        {"no state record", stockOf(7, 50, 3), {stateOf(1, "ok")}, {}, "$50", "3", "empty"},
        {"cassette", stockOf(5, 50, 6), {stateOf(5, "ok", "cassette")}, {alertOf(50, -3)}, "CST", "$300",
         ""},
    };
    for (const Row &row : rows) {
        const StockTile tile = stockTileOf(row.stock, row.states, row.alerts);
        EXPECT_EQ(tile.label, row.label) << row.name;
        EXPECT_EQ(tile.value, row.value) << row.name;
        EXPECT_EQ(tile.fillLevel, row.level) << row.name;
        // Only the cassette row has no level; its box stays white.
        if (!row.level.isEmpty()) {
            EXPECT_EQ(tile.box, StockStatusEnum::getColor(row.level)) << row.name;
            EXPECT_EQ(tile.text, StockStatusEnum::getFontColor(row.level)) << row.name;
        } else {
            EXPECT_EQ(tile.box, QColor(Qt::white)) << row.name;
        }
    }
    const StockTile total = totalTileOf(41.5);
    EXPECT_EQ(total.label, "TOTAL");
    EXPECT_EQ(total.value, "$41.5");
}

TEST_F(ConsillionProviderTest, AFaultAfterTheDepositShowsWhatIsOwedAndItsOkCompletes)
{
    peer().pushScript(Script::faultAfterDeposit);
    TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(world().sale("C2", 25), true, {}, {}));
    // At most 100 rounds of 500 ms, so 50 simulated seconds. Settling comes first in each round,
    // so that answers already on their way arrive before the next poll is due.
    for (int i = 0; i < 100 && !world().host->buttons().contains("OK"); ++i) {
        world().settle(25);
        world().clock->advance(500);
    }
    ASSERT_TRUE(world().host->buttons().contains("OK"));
    // 50 in, 20 out for a sale of 25.
    EXPECT_TRUE(world().host->texts().contains("$5.00"));
    EXPECT_TRUE(world().host->texts().contains(TransactionView::owedText));
    TransactionView *view = provider().view();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->exitShown());
    EXPECT_FALSE(view->cancelShown());
    // The fault ends the polling of the operation, while the machine's state is still refreshed as
    // long as the view is up.
    EXPECT_FALSE(view->operationPolling());
    EXPECT_TRUE(view->machinePolling());
    // value(2) gives an empty string when there are fewer than three lines, so a short list fails
    // the comparison and does not crash.
    EXPECT_EQ(view->statusLines().value(2), "Command has failed");
    ASSERT_TRUE(world().host->press("OK"));
    spinUntil([&] { return probe.done(); }, 2000);
    ASSERT_TRUE(probe.done());
    // The customer has paid the 25 in full, so the sale succeeds even though change is still owed.
    EXPECT_TRUE(probe.value().transSuccess());
    world().settle(50);
    EXPECT_EQ(world().host->openCount(), 0);
    // 50.00 in less 20.00 out leaves 30.00: the sale of 25.00 and the 5.00 owed. Pressing OK pays
    // nothing out.
    EXPECT_EQ(peer().cashInCents() - peer().cashOutCents(), 3000);
}

TEST_F(ConsillionProviderTest, AWithdrawalHasNoCancelAndItsFaultEndsByExitWithTheFaultsText)
{
    TaskProbe<RefundResponse> paid(provider().refundAsync(world().withdrawal("R1", 41.5), true, {}));
    TransactionView *view = viewShown();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->cancelShown());
    world().drive(paid);
    ASSERT_TRUE(paid.done());
    EXPECT_TRUE(paid.value().transSuccess());
    EXPECT_EQ(peer().cashOutCents(), 4150);

    // Queued only now, so that the first withdrawal runs without a jam.
    peer().pushScript(Script::jam);
    TaskProbe<RefundResponse> jammed(provider().refundAsync(world().withdrawal("R2", 20), true, {}));
    // In the first rounds there may be no view yet, so it is tested before exitShown() is asked.
    for (int i = 0; i < 40 && !(provider().view() && provider().view()->exitShown()); ++i) {
        world().settle(25);
        world().clock->advance(500);
    }
    // The earlier pointer belonged to the first withdrawal's view and must not be used again.
    view = provider().view();
    ASSERT_TRUE(view && view->exitShown());
    // No deposit was taken, so nothing is owed and no OK is offered; Exit is the way out.
    EXPECT_FALSE(view->owedAmount().has_value());
    EXPECT_FALSE(world().host->buttons().contains("OK"));
    view->pressExit();
    spinUntil([&] { return jammed.done(); }, 2000);
    ASSERT_TRUE(jammed.done());
    EXPECT_FALSE(jammed.value().transSuccess());
    EXPECT_EQ(jammed.value().responseText, "Partial dispensation");
    // Only the first withdrawal is in the ledger; the jammed one adds no entry.
    EXPECT_EQ(peer().ledger().size(), 1);
}

// The paths that must end with one result, whatever the cashier or machine does.
TEST_F(ConsillionProviderTest, EveryWayOutDeliversOneResult)
{
    struct Row {
        const char *name;
        std::optional<Script> script;
        // What the cashier does once the view runs: "cancel", "exit" or nothing.
        QString cashier;
        bool success;
        QString text;
        int charges;
        // Whether a message with an OK button is left on screen after the result.
        bool messageShown;
    };
    const Row rows[] = {
        {"refused start", Script::refuse, {}, false, "busy", 0, true},
        {"start without transactionId", Script::noTransactionId, {}, false,
         ConsillionProvider::notStartedText, 0, false},
        {"cancel rolls back", Script::complete, "cancel", false, ConsillionProvider::cancelledText, 0, false},
        {"exit after a jam", Script::jam, "exit", false, "Generic error", 0, false},
        // The start's answer empty, then "completed" with nothing deposited: not paid.
        {"completed without the cash", Script::completesEmpty, {}, false,
         ConsillionProvider::unconfirmedText, 0, false},
    };
    int ref = 0;
    for (const Row &row : rows) {
        peer().reset();
        // Enough running steps for the cashier to act before the payment could complete.
        peer().setRunningSteps(50);
        if (row.script)
            peer().pushScript(*row.script);
        // A new reference for each row, W1 to W5. The response must carry it back, so a result
        // left over from an earlier row would show.
        const QString txnRef = QStringLiteral("W%1").arg(++ref);
        TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(world().sale(txnRef, 8), true, {}, {}));
        for (int i = 0; i < 60 && !probe.done(); ++i) {
            world().settle(25);
            // Leaves the message unpressed, so that the checks below can still see it.
            if (row.messageShown && world().host->buttons().contains("OK"))
                break;
            TransactionView *view = provider().view();
            // Three status lines mean that a poll has been answered, so the cancel falls into a
            // running operation and not into its start.
            if (view && row.cashier == "cancel" && view->cancelShown() && view->statusLines().size() == 3)
                view->pressCancel();
            if (view && row.cashier == "exit" && view->exitShown())
                view->pressExit();
            world().clock->advance(500);
        }
        spinUntil([&] { return probe.done(); }, 2000);
        // For the refused start, the result must be there while the message still waits for its
        // OK: the message does not hold it back.
        ASSERT_TRUE(probe.done()) << row.name;
        EXPECT_EQ(probe.value().transSuccess(), row.success) << row.name;
        EXPECT_EQ(probe.value().responseText, row.text) << row.name;
        EXPECT_EQ(probe.value().txnRef, txnRef) << row.name;
        EXPECT_EQ(world().host->buttons().contains("OK"), row.messageShown) << row.name;
        if (row.messageShown) {
            EXPECT_TRUE(world().host->texts().contains(row.text)) << row.name;
            world().host->press("OK");
        }
        // Thirty more seconds give a stray timer or a late answer the chance to charge, or to open
        // something, after the result.
        world().clock->advance(30'000);
        world().settle(50);
        EXPECT_EQ(peer().ledger().size(), row.charges) << row.name;
        EXPECT_EQ(world().host->openCount(), 0) << row.name;
        EXPECT_FALSE(provider().operationRunning()) << row.name;
    }
}

TEST_F(ConsillionProviderTest, ASecondOperationIsRefusedWhileOneRuns)
{
    // Keeps the first payment running while the other two are tried.
    peer().setRunningSteps(50);
    TaskProbe<PurchaseResponse> first(provider().purchaseAsync(world().sale("A1", 5), true, {}, {}));
    ASSERT_TRUE(viewShown());
    TaskProbe<PurchaseResponse> second(provider().purchaseAsync(world().sale("A2", 6), true, {}, {}));
    TaskProbe<RefundResponse> third(provider().refundAsync(world().withdrawal("A3", 6), true, {}));
    spinUntil([&] { return second.done() && third.done(); }, 2000);
    ASSERT_TRUE(second.done() && third.done());
    EXPECT_EQ(second.value().responseText, ConsillionProvider::busyText);
    EXPECT_EQ(third.value().responseText, ConsillionProvider::busyText);
    EXPECT_FALSE(first.done());
    // The machine saw one start and no withdrawal: the provider turned the others away before
    // sending anything.
    EXPECT_EQ(peer().requestCount("/api/v1/operation/Payment/start"), 1);
    EXPECT_EQ(peer().requestCount("/api/v1/operation/Withdrawal/startByCurrencyAmount"), 0);
    // Ends the first payment, so that no operation is left waiting when the fixture is torn down.
    provider().view()->pressCancel();
    world().drive(first);
    ASSERT_TRUE(first.done());
}

// Cancel while a poll that will say "completed" is still on its way: the
// payment is paid once, and the late answer changes nothing.
TEST_F(ConsillionProviderTest, ACancelRacingTheCompletionPaysOnceAndTheLateAnswerIsDropped)
{
    peer().setRunningSteps(2);
    TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(world().sale("L1", 9), true, {}, {}));
    TransactionView *view = viewShown();
    ASSERT_TRUE(view);
    // The poll that completes the payment is answered only after the cancel's read.
    SimFaultRule late;
    late.kind = ExchangeKind::statusQuery;
    late.effect = SimFault::duplicateReply;
    // Longer than the 20 x 500 ms = 10 s the loop below can take, so the held answer cannot arrive
    // inside the loop.
    late.delayMs = 20'000;
    peer().faults().add(late);
    // The ledger gets its entry when the machine completes, before the provider has heard of it.
    // Stopping there puts the cancel exactly into that gap.
    for (int i = 0; i < 20 && peer().ledger().isEmpty(); ++i) {
        world().clock->advance(500);
        world().settle(25);
    }
    ASSERT_EQ(peer().ledger().size(), 1);
    view->pressCancel();
    spinUntil([&] { return probe.done(); }, 3000);
    ASSERT_TRUE(probe.done());
    // The cancel finds the payment completed, so the result is a success and not a cancellation.
    EXPECT_TRUE(probe.value().transSuccess());
    // Goes past the 20 s delay, so that the held answer really arrives and has its chance to do
    // harm.
    world().clock->advance(30'000);
    world().settle(100);
    EXPECT_EQ(peer().ledger().size(), 1);
    EXPECT_EQ(world().host->openCount(), 0);
}

TEST_F(ConsillionProviderTest, AMachineThatAnswersTenSecondsLateNeverHasTwoPollsOfAKind)
{
    peer().setRunningSteps(4);
    SimFaultRule slow;
    slow.kind = ExchangeKind::statusQuery;
    slow.effect = SimFault::delayedReply;
    slow.count = 0;
    slow.delayMs = 10'000;
    peer().faults().add(slow);
    TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(world().sale("S1", 3), true, {}, {}));
    world().drive(probe, 600);
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(probe.value().transSuccess());
    // Exactly 1: polls were sent, and no two were open together. The content poll has only an
    // upper bound, so none at all would pass as well.
    EXPECT_EQ(peer().maxInFlight("/api/v1/operation/Payment/status"), 1);
    EXPECT_LE(peer().maxInFlight("/api/v1/Content"), 1);
    EXPECT_EQ(peer().ledger().size(), 1);
}

TEST_F(ConsillionProviderTest, SaveKeepsTheDeploymentsIdentityStoresTheTrimmedHostAndLogsIn)
{
    awaitTask(provider().config({}, {}, Json()));
    ConsillionSettingsDialog *dialog = provider().settingsDialog();
    ASSERT_TRUE(dialog && dialog->isOpen());
    EXPECT_TRUE(dialog->hostField()->text().isEmpty());
    // Saving without a host keeps the dialog open and shows the message.
    dialog->save();
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->hostError(), ConsillionSettingsDialog::hostMessage);

    // The fixture has logged in once already, so the wait below needs a count above this one.
    const int logins = peer().requestCount("/api/v1/Auth/login");
    // The blank at the end must be gone from the stored host.
    dialog->hostField()->setText(peer().host() + QStringLiteral(" "));
    dialog->save();
    EXPECT_FALSE(dialog->isOpen());
    // The dialog closes before the login has reached the machine, so the test waits for it.
    spinUntil([&] { return peer().requestCount("/api/v1/Auth/login") > logins; }, 3000);
    world().settle(50);
    const std::optional<Json> stored =
        awaitTask(payment::LocalStorage::instance().getJSON(Settings::storageKey));
    ASSERT_TRUE(stored);
    // Compares the whole object. The app id and user name were not typed in here, so saving the
    // host must not lose them.
    EXPECT_EQ(*stored, Json({{"baseUrl", peer().host()}, {"appId", "qivpos"}, {"username", "qivpos"}}));
    EXPECT_EQ(peer().requests().last().body, Json({{"appId", "qivpos"}, {"username", "qivpos"}}));
    // The new login's token has replaced the one from SetUp.
    EXPECT_EQ(world().secrets().read(Authentication::tokenSecretKey()), peer().issuedTokens().last());

    // A restarted till reads it back, and the dialog opens with it.
    world().makeProvider();
    // From here on the old dialog pointer is not used: it came from the provider that
    // makeProvider() replaced.
    EXPECT_EQ(provider().consillionSettings().baseUrl, peer().host());
    awaitTask(provider().config({}, {}, Json()));
    EXPECT_EQ(provider().settingsDialog()->hostField()->text(), peer().host());
    provider().settingsDialog()->cancel();
}

TEST_F(ConsillionProviderTest, NoTokenReachesThePreferencesOrTheDayLog)
{
    TaskProbe<PurchaseResponse> probe(provider().purchaseAsync(world().sale("T1", 4), true, {}, {}));
    world().drive(probe);
    ASSERT_TRUE(probe.done() && probe.value().transSuccess());
    bool sawLog = false;
    for (const QString &text : world().storedTexts()) {
        // Proves that the stored texts include the log of the login itself. Without it, the token
        // check would also pass on an empty list.
        sawLog = sawLog || text.contains("Consillion POST /api/v1/Auth/login");
        // Goes through every token issued, not just the latest.
        for (const QString &token : peer().issuedTokens())
            EXPECT_FALSE(text.contains(token)) << token.toStdString();
    }
    EXPECT_TRUE(sawLog);
}

} // namespace consillion_provider_test
} // namespace
