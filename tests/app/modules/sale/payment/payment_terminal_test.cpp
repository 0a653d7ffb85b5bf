/*
 * Drives the payment screen's controller through card and QR payments and checks that a sale is
 * charged once and its bill saved once, whatever happens to the replies. The base fixture opens
 * the screen for an order of 10.00 and offers helpers to add a tender, send it, restore after a
 * reopening and confirm. Two derived fixtures swap the scripted terminal for the cloud simulator's
 * payment page or for the Linkly provider talking to a peer on loopback. Time is a fake clock, so
 * polls and delays move when a test advances it, while spinUntil gives sockets and the database
 * real time to answer.
 */
#include "app/startup/app_infrastructure_fixture.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "modules/sale/payment/app_payment_ui_host.h"
#include "data/basic/acc_information_setting.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "data/services/application/payment/channel_payment_service.h"
#include "event_bus/event_bus_util.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/payment_binding.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/payment_widget.h"
#include "modules/sale/payment/widgets/close_page_event.h"
#include "modules/sale/payment/widgets/payment_pending_widget.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "core/guarded_zone.h"
#include "startup/infra_global.h"
#include "linkly_peer.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/payment_sim/test_ui_host.h"
#include "support/scripted_payment_provider.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"
#include "vendors/linkly/linkly_provider.h"

#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include <gmock/gmock.h>

namespace {
namespace payment_terminal_test {

using Step = ScriptedPaymentProvider::Step;

// A fixed start in UTC keeps times taken from the fake clock the same on each run and in each time
// zone.
const QDateTime kStart(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);

// The code doubles as the display name. The link decides the way to the device: 1 goes by the
// configured terminal type, 12 by the backup terminal type, 10 to the QR gateway, and 0 is used
// here for cash and change, which need no device.
SettlementBrief methodOf(const char *code, qint64 kind, qint64 link)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.ssName = QString::fromLatin1(code);
    m.kind = kind;
    m.linkToDevice = link;
    m.showOnSelectPanel = true;
    return m;
}

const SettlementBrief kCash = methodOf("CASH", 3, 0);
const SettlementBrief kChange = methodOf("CHG", 1, 0);
const SettlementBrief kCard = methodOf("CARD", 0, 1);
const SettlementBrief kBackupCard = methodOf("CARD2", 0, 12);
const SettlementBrief kQr = methodOf("QR", 0, 10);

// The payment flow takes this response code as a saved bill, which is what lets confirm() return
// true.
ApiResponse<CommonActionResult> savedBill()
{
    ApiResponse<CommonActionResult> response;
    response.code = QStringLiteral("1000");
    return response;
}

// A terminal whose plug-in has no transaction look-up.
class NoLookUpProvider final : public ScriptedPaymentProvider {
public:
    // Goes past the scripted look-up to the base contract's own answer, so the look-up leaves no
    // entry in the call list and the test sees two purchases there and nothing else.
    QCoro::Task<GetTxnResponse> getTransactionAsync(GetTxnRequest request) override
    {
        return BaseProvider::getTransactionAsync(std::move(request));
    }
};

// The payment screen's controller over the real data layer (SQLite in the
// test's folder, the cloud simulator) with a scripted terminal and QR gateway
// behind the plug-in's contract, on the fake clock.
class PaymentTerminalTest : public AppInfrastructureFixture {
protected:
    // The base fixture comes first because it supplies the data layer and m_options. The screen is
    // opened last, when window, configuration and outlets are all in place for the new controller.
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        AppDialog::setSheetAnimationMs(0);
        AppTheme::apply(QStringLiteral("blue"));
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1280, 800);
        ScreenUnits::instance()->attach(m_window.get());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

        m_card = std::make_shared<ScriptedPaymentProvider>(Vendor::linkly);
        m_qr = std::make_shared<ScriptedPaymentProvider>(Vendor::huePay);
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        ConfigXService &config = configXService();
        config.machineID = QStringLiteral("M1");
        config.machineSimpleFlag = QStringLiteral("M1");
        config.deptCode = QStringLiteral("D001");
        // Type 4 with link 1 is a route that is not a cloud one, so card tenders go to the
        // provider object set on the next line instead of to a web page.
        config.eftPosType = 4;
        config.eftPosProvider = m_card;
        config.qrPayProvider = m_qr;
        config.qrPayType = 2;
        // The space and the ampersand are there on purpose: both must be escaped when the user
        // code becomes a query value, which the cloud tests check.
        m_options->authSettings.userCode = QStringLiteral("cashier 1&2");

        // The outlets are shared static state and some of these lambdas capture the fixture, so
        // TearDown has to reset them before the fixture is gone.
        ChannelPaymentService::Outlets &outlets = ChannelPaymentService::outlets();
        outlets.addPrintJob = [](ChannelReceiptJob) -> QCoro::Task<bool> { co_return true; };
        outlets.openPendingPage = [this](QString link) { m_pendingPages << link; };
        outlets.sendPaymentUrl = [](QString, double) {};
        outlets.showMessage = [this](QString message) { m_messages << message; };
        outlets.context = [this] { return QPointer<QWidget>(m_window.get()); };
        m_closeEvents = EventBusUtil::listen<ClosePageEvent>(
            [this](const ClosePageEvent &event) { m_closedPages << event.pageName; });
        openScreen();
    }

    void TearDown() override
    {
        // The controller goes first, while the window and the models it works with still exist.
        // Overlays are closed and events drained before the window is destroyed, so deferred
        // deletions run while their parent is alive.
        m_controller.reset();
        m_window->overlays()->closeAll();
        FakeClock::drainEvents();
        ChannelPaymentService::resetOutlets();
        PaymentConfirm::resetOutputs();
        // The screen units object outlives the test, so it has to let go of the window before the
        // window is deleted.
        ScreenUnits::instance()->attach(nullptr);
        m_window.reset();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
        AppInfrastructureFixture::TearDown();
    }

    // The screen opened for order SO-1, 10.00 due; the view models outlive
    // it, as the opening screen's do.
    void openScreen(bool keepModels = false)
    {
        // The old controller is dropped before its models are replaced, so two controllers never
        // work on the same order at once. With keepModels the order and its amount stay and just
        // the tenders are cleared, which leaves an empty list for restore() to fill.
        m_controller.reset();
        if (!keepModels) {
            m_payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
            m_order = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
            m_payment->settlementList = {kCash, kChange, kCard, kBackupCard, kQr};
            m_payment->clientEntityMainID = QStringLiteral("SO-1");
            m_payment->salesAmount = 10;
            m_payment->refreshBalance();
        } else {
            m_payment->clearPaymentActivity();
            m_payment->refreshBalance();
        }
        // A new controller starts with none of the hooks a test set on the one before, so a test
        // that replaces such a hook has to set it again after calling this.
        m_controller = std::make_shared<PaymentController>();
        m_controller->onInit();
        m_controller->onPaymentConfirm = [this](SalesPaymentBillReq request) {
            return answerSave(std::move(request));
        };
        // These outputs are static too. They are replaced by coroutines that end at once, so a
        // confirmation does not wait for a drawer, a printer or a result page. One test resets
        // them to run with the real result page.
        PaymentConfirm::outputs().openDrawer = []() -> QCoro::Task<> { co_return; };
        PaymentConfirm::outputs().autoPrintAllTicket = []() -> QCoro::Task<> { co_return; };
        PaymentConfirm::outputs().showResultPage = []() -> QCoro::Task<> { co_return; };
    }

    QCoro::Task<ApiResponse<CommonActionResult>> answerSave(SalesPaymentBillReq request)
    {
        // The request is recorded before the delay, so a save counts from the moment it is asked
        // for. A second save started while the first is still waiting would show up in the size of
        // this list.
        m_saves << request;
        if (m_saveDelayMs > 0)
            co_await clockDelay(m_saveDelayMs);
        co_return savedBill();
    }

    // Quick pay follows the accounting settings: a default constructed object turns it on, and no
    // settings at all turn it off. It may be switched between two steps of one test, as the
    // restore test does.
    void quickPay(bool on)
    {
        if (on)
            configXService().accSettings = AccInformationSetting{};
        else
            configXService().accSettings.reset();
    }

    // Adds a tender the way the screen does and expects the coroutine to end after one round of
    // events, with no clock movement. The balance is refreshed afterwards, so what is due takes
    // the new tender into account. On failure an empty tender is returned beside the failed
    // expectation.
    PaymentTender newTender(const SettlementBrief &method, double amount)
    {
        TaskProbe<PaymentTender> made(m_controller->newPayment(method, amount));
        FakeClock::drainEvents();
        EXPECT_TRUE(made.done());
        m_payment->refreshBalance();
        return made.done() ? made.value() : PaymentTender();
    }

    // A Send of the tender, run until its query, payment and result query end.
    void send(const PaymentTender &tender)
    {
        // The coroutine's end is not enough, since the channel can stay busy after it, so both are
        // awaited. The fake clock is not moved: a payment that falls back to polling returns from
        // here with its waiting dialog still open, and the test advances the clock itself.
        TaskProbe<bool> sent(m_controller->sendPaymentActivity(m_window.get(), tender));
        ASSERT_TRUE(spinUntil([&] { return sent.done() && !m_controller->channelBusy(); }));
        FakeClock::drainEvents();
    }

    // A card tender of 10.00 the terminal charged, its reply lost: still pending.
    PaymentTender lostReplyTender()
    {
        // Quick pay is off so that no automatic confirmation can run. An empty tender is returned
        // when the card is not pending, so callers have to assert the result before they use it.
        quickPay(false);
        m_card->script({Step::chargeThenLoseReply});
        PaymentTender card = newTender(kCard, 10);
        send(card);
        return card && card->isPending == true ? card : PaymentTender();
    }

    // The restore may start a query of its own, so the wait covers the coroutine and the
    // channelPaying flag. The local flag is written through a pointer, hence the function must not
    // return before the coroutine has ended.
    void restore()
    {
        bool restored = false;
        GuardedZone::start(restoring(&restored));
        ASSERT_TRUE(spinUntil([&] { return restored && !m_controller->channelPaying.value(); }));
        FakeClock::drainEvents();
    }

    // Sets the flag after the restore returned, so an exception on the way leaves it false and
    // restore() fails by running out of time.
    QCoro::Task<> restoring(bool *done)
    {
        co_await m_controller->restoreChannelPaymentResult(m_window.get());
        *done = true;
    }

    // Confirms as the confirm button does; true when the bill was saved.
    bool confirm()
    {
        // The result is false both when the payment was refused and when the coroutine did not end
        // in time. It does not wait for a terminal: confirming a pending tender starts the send
        // and returns false while that send may still be running.
        TaskProbe<bool> paid(m_controller->payment(m_window.get(), m_controller->onPaymentConfirm, {}));
        spinUntil([&] { return paid.done(); });
        return paid.done() && paid.value();
    }

    // The one line of the one bill saved; none when more or fewer were.
    std::optional<PaymentActivityDTO> onlySavedLine() const
    {
        // The size is checked first, so a bill saved twice gives no line and fails the caller's
        // assertion, just like a bill that was never saved.
        if (m_saves.size() != 1)
            return std::nullopt;
        const QList<PaymentActivityDTO> lines =
            m_saves[0].paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{});
        return lines.size() == 1 ? std::optional(lines[0]) : std::nullopt;
    }

    // Ordering by rowid gives the attempts in the order they were recorded, so a test can compare
    // a whole history. The status values the tests meet are 1 for in progress, 2 for succeeded and
    // 3 for failed.
    Json activities() const
    {
        return rows(QStringLiteral("SELECT buzTrxID, status FROM eft_channel_payment_activity "
                                   "ORDER BY rowid"));
    }

    // Looks at the topmost overlay alone and gives an empty string when there is none or it has no
    // label named message. Tests can therefore poll it until it is not empty.
    QString shownMessage() const
    {
        OverlayEntry *entry = m_window->overlays()->topmost();
        auto *label = entry ? entry->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
        return label ? label->text() : QString();
    }

    // Works directly on the test's database, past the services. Tests use it to rename or drop a
    // table, so that the next read or write of it fails, or to clear what an earlier case
    // recorded.
    void sql(const QString &statement) { awaitTask(dbDataProvider().executeSql(statement)); }

    static double amountOf(const PaymentTender &tender) { return JsonNumbers::orZero(tender->payAmount); }

    // The clock is declared first and so destroyed last among these members, after the window, the
    // providers and the controller that may still hold timers on it.
    ScopedFakeClock m_clock{kStart};
    std::unique_ptr<MainWindow> m_window;
    std::shared_ptr<ScriptedPaymentProvider> m_card;
    std::shared_ptr<ScriptedPaymentProvider> m_qr;
    std::shared_ptr<PaymentViewModel> m_payment;
    std::shared_ptr<OrderViewModel> m_order;
    std::shared_ptr<PaymentController> m_controller;
    QList<SalesPaymentBillReq> m_saves;
    // Milliseconds on the fake clock, not in real time; with 0 the save is answered at once. A
    // larger value keeps a save open until the test advances the clock.
    qint64 m_saveDelayMs = 0;
    QStringList m_messages;
    QStringList m_pendingPages;
    QStringList m_closedPages;
    EventSubscription m_closeEvents;
};

// Goes through pairs of link and terminal type and checks which channel name the controller picks
// and whether it runs through the cloud. An unknown type such as 42 is still routed, under the
// name none and by the cloud.
TEST_F(PaymentTerminalTest, ChannelNamesAndPathsFollowTheTerminalTypeAndTheLink)
{
    struct Case {
        qint64 link;
        qint64 eftPosType;
        qint64 backupType;
        const char *channel;
        bool cloud;
        qint64 commandType;
    };
    const Case cases[] = {
        {1, 6, 0, "Worldline", false, 6},   {1, 1, 0, "Tyro", true, 1},
        {1, 0, 0, "eftpos", true, 0},       {1, 4, 0, "Linkly On Perm", false, 4},
        {1, 9, 0, "Spi", false, 9},         {1, 8, 0, "Stripe", true, 8},
        {1, 42, 0, "none", true, 42},       {12, 4, 0, "none", true, 0},
        {12, 0, 7, "Fiserv", false, 7},     {10, 4, 0, "supay", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        configXService().eftPosType = c.eftPosType;
        configXService().eftPosBackupType = c.backupType;
        // Link 12 reads the backup type instead of the main one. With main type 0 and backup type
        // 7 the route is Fiserv, while main type 4 and backup type 0 give none, so the 4 is not
        // picked up by mistake.
        m_controller->useBackupEftPos = c.link == 12;
        const PaymentController::ChannelRoute route = m_controller->channelRouteOf(c.link);
        EXPECT_EQ(route.channel, QString::fromLatin1(c.channel));
        EXPECT_EQ(route.cloud, c.cloud);
        const ChannelPayCommand command =
            m_controller->channelPayCommand(route, c.link, 10, QStringLiteral("B1"), 0, 0, 0, 0);
        // The QR link sends type 0 even though the configured terminal type is 4, since that type
        // describes the card terminal and not the gateway.
        EXPECT_EQ(command.eftPosType, c.link == 10 ? 0 : route.eftPosType);
        EXPECT_EQ(command.channel, route.channel);
    }
}

// The signs are decided where the command is built, so the screen can go on working with positive
// amounts.
TEST_F(PaymentTerminalTest, ARefundCommandIsNegatedExceptItsCashOut)
{
    m_payment->isRefund = true;
    m_payment->paymentRequestID = QStringLiteral("REQ-1");
    m_payment->originalEntityCode = QStringLiteral("SO-0");
    const PaymentController::ChannelRoute route = m_controller->channelRouteOf(1);
    const ChannelPayCommand refund =
        m_controller->channelPayCommand(route, 1, 25, QStringLiteral("B1"), 5, 0.3, 0, 1.2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.payAmount), -25);
    // The total is the payment plus the tips, 25 + 1.2, negated to -26.2. Neither the special
    // charge of 0.3 nor the cash out of 5 is part of it, and the cash out alone keeps its sign.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.amount), -26.2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.tips), -1.2);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.specialCharge), -0.3);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund.cashOut), 5);
    EXPECT_EQ(refund.posRefId, "B1");
    EXPECT_EQ(refund.buzTrxID, "B1");
    EXPECT_EQ(refund.sessionID, "REQ-1");
    EXPECT_EQ(refund.originalOrderNo, "SO-0");
    EXPECT_EQ(refund.orderNo, "SO-1");
    EXPECT_EQ(refund.machineID, "M1");
    EXPECT_EQ(refund.opName, "cashier 1&2");
    EXPECT_FALSE(refund.isNewRequest);
}

// The redirect comes from a server's answer and the user code is added to it, so it is resolved
// against the configured server and refused when it leads elsewhere.
TEST_F(PaymentTerminalTest, ThePaymentPageLiesOnTheConfiguredCloudOnly)
{
    struct Case {
        const char *server;
        const char *redirect;
        const char *page; // empty: refused
    };
    // A redirect with a leading slash replaces the server's path, so /api disappears, while one
    // without is placed below it. An absolute address is accepted when scheme, host and port are
    // the server's own and it carries no user name. An existing query such as token=7 is kept and
    // the user code is appended to it.
    const Case cases[] = {
        {"https://cloud.example/api", "/pay/channel/B%201", "https://cloud.example/pay/channel/B%201?userCode=u%201%26x"},
        {"https://cloud.example/api", "pay/x?token=7", "https://cloud.example/api/pay/x?token=7&userCode=u%201%26x"},
        {"https://cloud.example", "https://cloud.example/pay", "https://cloud.example/pay?userCode=u%201%26x"},
        {"https://cloud.example", "https://evil.example/pay", ""},
        {"https://cloud.example", "//evil.example/pay", ""},
        {"https://cloud.example", "http://cloud.example/pay", ""},
        {"https://cloud.example", "https://cloud.example:8443/pay", ""},
        {"https://cloud.example", "https://me@cloud.example/pay", ""},
        {"https://cloud.example", "javascript:alert(1)", ""},
        {"https://cloud.example", "", ""},
        {"", "/pay", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.redirect);
        QString refusal;
        const QUrl page = PaymentController::channelPageUrl(
            QString::fromLatin1(c.server), QString::fromLatin1(c.redirect), QStringLiteral("u 1&x"),
            &refusal);
        EXPECT_EQ(page.toString(QUrl::FullyEncoded).toStdString(), c.page);
        // The refusal text and the page exclude each other: a refused redirect gives an empty page
        // with a reason, an accepted one gives a page and no reason.
        EXPECT_EQ(refusal.isEmpty(), page.isValid() && !page.isEmpty());
    }
}

// Runs the same sale with quick pay off and on. The result must be the same single bill, saved by
// the button in the first case and by the controller in the second.
TEST_F(PaymentTerminalTest, AnApprovalCompletesTheTenderAndQuickPayConfirmsItOnce)
{
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick pay" : "confirm button");
        openScreen();
        m_saves.clear();
        quickPay(quick);
        const PaymentTender card = newTender(kCard, 10);
        // Copied before the send, because the tender may be given another reference while it runs.
        // The charge is then looked for under the reference that was current when the cashier
        // pressed Send.
        const QString reference = *card->buzTrxID;
        send(card);
        EXPECT_EQ(card->isPending, false);
        EXPECT_EQ(m_card->chargesOf(reference), 1);
        EXPECT_EQ(card->handNumber, ScriptedPaymentProvider::refNoOf(reference));
        EXPECT_DOUBLE_EQ(amountOf(card), 10);
        EXPECT_TRUE(m_payment->getFullPaymentComplete());
        // With quick pay the confirmation begins by itself after the approval, so the number of
        // saves is read once it has ended. With quick pay off nothing is running and the wait
        // returns at once.
        spinUntil([&] { return !m_controller->paymentRunning.value(); });
        EXPECT_EQ(m_saves.size(), quick ? 1 : 0);
        if (!quick) {
            EXPECT_TRUE(confirm());
        }
        // The button pressed after the automatic confirmation saves nothing more.
        const std::optional<PaymentActivityDTO> line = onlySavedLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->ssCode, "CARD");
        EXPECT_EQ(line->buzTrxID, reference);
    }
}

// A refund at the terminal: the tender is shown and counted positive, as a
// cash refund's and a cloud terminal's are, so nothing is left due.
TEST_F(PaymentTerminalTest, ATerminalRefundIsCountedPositiveAndLeavesNothingDue)
{
    quickPay(false);
    m_payment->isRefund = true;
    m_payment->salesAmount = 20;
    // The balance has to be computed again after the amount and the refund flag were changed by
    // hand, since newTender() and the checks below work with what is due.
    m_payment->refreshBalance();
    const PaymentTender card = newTender(kCard, 20);
    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_DOUBLE_EQ(amountOf(card), 20);
    // The command to the terminal is negated, but the tender is counted as 20, so 20 due less 20
    // refunded is 0. A tender kept at -20 would leave 40 open.
    EXPECT_DOUBLE_EQ(m_payment->changeOrBalanceValue.value(), 0);
    EXPECT_TRUE(m_payment->getFullPaymentComplete());
}

// A terminal may approve part of what it was asked: the tender holds what it
// took, the rest stays due, and nothing is confirmed by itself.
TEST_F(PaymentTerminalTest, APartialApprovalRecordsWhatTheTerminalTookAndLeavesTheRestDue)
{
    quickPay(true);
    // The terminal is asked for 10 and takes 6, so the tender is corrected to 6 and 10 - 6 = 4
    // stays due. The tender itself is finished, while the order is not fully paid, and that is why
    // quick pay saves nothing.
    m_card->partialAmount = 6;
    const PaymentTender card = newTender(kCard, 10);
    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(m_card->chargesOf(*card->buzTrxID), 1);
    EXPECT_DOUBLE_EQ(amountOf(card), 6);
    EXPECT_FALSE(m_payment->getFullPaymentComplete());
    EXPECT_DOUBLE_EQ(m_payment->changeOrBalanceValue.value(), 4);
    spinUntil([&] { return !m_controller->paymentRunning.value(); });
    EXPECT_TRUE(m_saves.isEmpty());
}

// A declined reference is finished and must not be used again, so the tender gets a new one at
// once and stays pending. The second send then reaches the terminal as a new purchase instead of a
// question about the old one.
TEST_F(PaymentTerminalTest, ADeclineLeavesThePendingTenderWithANewReferenceForTheNextSend)
{
    quickPay(false);
    // One step is used up by each payment the provider is asked for, in this order. Once the
    // script is empty the provider approves, which other tests here rely on when they set no
    // script.
    m_card->script({Step::decline, Step::approve});
    const PaymentTender card = newTender(kCard, 10);
    const QString first = *card->buzTrxID;
    send(card);
    EXPECT_EQ(card->isPending, true);
    ASSERT_TRUE(card->buzTrxID);
    const QString second = *card->buzTrxID;
    EXPECT_NE(second, first);
    EXPECT_EQ(m_card->totalCharges(), 0);

    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(card->buzTrxID, second);
    QStringList purchases;
    for (const ScriptedPaymentProvider::Call &call : m_card->calls())
        if (call.operation == QStringLiteral("purchase"))
            purchases << call.txnRef + (call.fresh ? QStringLiteral(" fresh") : QStringLiteral(" again"));
    EXPECT_EQ(purchases, (QStringList{first + " fresh", second + " fresh"}));
    EXPECT_EQ(m_card->chargesOf(second), 1);
    // Both attempts stay in the database, the first as failed and the second as succeeded. The
    // history of a tender is thus several rows, and a restore has to pick the right one among
    // them.
    EXPECT_EQ(activities(), (Json{{{"buzTrxID", first}, {"status", 3}}, {{"buzTrxID", second}, {"status", 2}}}));
}

// Covers two confirmations that overlap: the automatic one is held open by the save delay while
// the button is pressed.
TEST_F(PaymentTerminalTest, AConfirmPressWhileATerminalSuccessAutoConfirmsSavesOnce)
{
    quickPay(true);
    m_saveDelayMs = 1000;
    const PaymentTender card = newTender(kCard, 10);
    send(card);
    ASSERT_EQ(card->isPending, false);
    // The press must come while the automatic confirmation is running, so the test first waits for
    // the flag that says so. Without this wait the press could be the first confirmation and the
    // test would prove nothing.
    ASSERT_TRUE(spinUntil([&] { return m_controller->paymentRunning.value(); }));
    // The cashier presses confirm while the automatic confirmation saves.
    TaskProbe<bool> pressed(m_controller->payment(m_window.get(), m_controller->onPaymentConfirm, {}));
    FakeClock::drainEvents();
    ASSERT_TRUE(pressed.done());
    // The second confirmation gives up at once instead of queueing behind the first; a queued one
    // would save again when the first had ended. The clock is moved after this check, and the
    // first save then completes.
    EXPECT_FALSE(pressed.value());
    m_clock->advance(1000);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->paymentRunning.value(); }));
    EXPECT_EQ(m_saves.size(), 1);
    EXPECT_EQ(m_card->totalCharges(), 1);
}

// Pressing confirm with a pending card tender acts as a send. The bill is saved afterwards, either
// automatically or by a second press, and never while the terminal's result is open.
TEST_F(PaymentTerminalTest, ConfirmSendsTheOnePendingTenderAndSavesOnlyOnceItSucceeded)
{
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick pay" : "confirm again");
        openScreen();
        m_saves.clear();
        quickPay(quick);
        const PaymentTender card = newTender(kCard, 10);
        // The terminal runs on after confirm returned: the tender was pending.
        EXPECT_FALSE(confirm());
        // Waits for the terminal's run and for a confirmation that may follow it, because quick
        // pay starts the second when the first has ended.
        ASSERT_TRUE(spinUntil([&] { return !m_controller->channelBusy() && !m_controller->paymentRunning.value(); }));
        FakeClock::drainEvents();
        EXPECT_EQ(card->isPending, false);
        EXPECT_EQ(m_saves.size(), quick ? 1 : 0);
        if (!quick) {
            EXPECT_TRUE(confirm());
        }
        EXPECT_EQ(m_saves.size(), 1);
    }
    // The provider is not replaced between the two turns of the loop, so its charges add up: one
    // for each turn.
    EXPECT_EQ(m_card->totalCharges(), 2) << "one charge for each of the two sales";
}

// Follows one reference through three sends. The first charges without an answer, the second asks
// the terminal about that charge, and the third finds the success in the database and does not ask
// anyone.
TEST_F(PaymentTerminalTest, ALostReplyIsFoundAtTheTerminalAndNeverChargedAgain)
{
    quickPay(false);
    m_card->script({Step::chargeThenLoseReply});
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    EXPECT_EQ(card->isPending, true) << "the screen did not see the result";
    // Unlike after a decline, the reference is kept: the money may have been taken under it, and a
    // new reference would make the next send a second charge.
    EXPECT_EQ(card->buzTrxID, reference);
    EXPECT_EQ(m_card->chargesOf(reference), 1);

    // Send again: the activity is still in progress, so the terminal is asked first.
    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(card->handNumber, ScriptedPaymentProvider::refNoOf(reference));
    EXPECT_EQ(m_card->totalCharges(), 1);
    QStringList operations;
    for (const ScriptedPaymentProvider::Call &call : m_card->calls())
        operations << call.operation;
    // Exactly one purchase is made, and the second send is a look-up. The single activity row
    // moves on to succeeded instead of getting a second row beside it.
    EXPECT_EQ(operations, (QStringList{"purchase", "getTransaction"}));
    EXPECT_EQ(activities(), (Json{{{"buzTrxID", reference}, {"status", 2}}}));
    EXPECT_FALSE(m_controller->channelPaying.value());

    // A third Send finds the recorded success and sends nothing.
    m_payment->refreshBalance();
    send(card);
    EXPECT_EQ(m_card->calls().size(), 2);
    EXPECT_TRUE(confirm());
    EXPECT_EQ(m_saves.size(), 1);
}

// When the provider has no look-up, the controller sends the purchase again under the same
// reference and marks it as not fresh, which leaves it to the terminal to recognise a payment it
// already knows.
TEST_F(PaymentTerminalTest, WithoutALookUpTheResendIsThePurchaseAgainNotFresh)
{
    quickPay(false);
    auto terminal = std::make_shared<NoLookUpProvider>();
    configXService().eftPosProvider = terminal;
    // The first step fails before anything reaches the terminal, so it has no charge. The
    // controller cannot tell this from a lost reply and must treat both alike, keeping the
    // reference.
    terminal->script({Step::throwBeforeSending, Step::approve});
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    ASSERT_EQ(card->isPending, true);
    send(card);
    EXPECT_EQ(card->isPending, false);
    QStringList purchases;
    for (const ScriptedPaymentProvider::Call &call : terminal->calls())
        purchases << call.operation + (call.fresh ? QStringLiteral(" fresh") : QStringLiteral(" again"));
    // The terminal itself finds what became of the reused reference.
    EXPECT_EQ(purchases.join('|').toStdString(), "purchase fresh|purchase again");
    EXPECT_EQ(terminal->chargesOf(reference), 1);
}

TEST_F(PaymentTerminalTest, ALookUpTheTerminalCannotAnswerChargesNothing)
{
    const PaymentTender card = lostReplyTender();
    ASSERT_TRUE(card);
    // The terminal is gone: whether it charged stays unknown.
    configXService().eftPosProvider.reset();
    // The send is started by hand here, because send() waits for the coroutine to end, while this
    // test has to look at the message the coroutine puts up.
    TaskProbe<bool> sent(m_controller->sendPaymentActivity(m_window.get(), card));
    ASSERT_TRUE(spinUntil([&] { return !shownMessage().isEmpty(); }));
    EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("terminal_lookup_failed")));
    EXPECT_EQ(card->isPending, true);
    // The single call is the purchase made in lostReplyTender(). An unanswered question is not
    // taken for a no, so the tender stays pending and no second purchase is tried.
    EXPECT_EQ(m_card->calls().size(), 1);
    EXPECT_FALSE(m_controller->channelPaying.value());
}

TEST_F(PaymentTerminalTest, ActivitiesThatCannotBeReadAreWaitedForNotChargedAgain)
{
    const PaymentTender card = lostReplyTender();
    ASSERT_TRUE(card);
    // With the table out of the way the controller cannot tell whether an attempt is in progress.
    // Taking that for no attempt would charge again, so it opens the waiting dialog and tries to
    // read once more on a timer.
    sql(QStringLiteral("ALTER TABLE eft_channel_payment_activity RENAME TO eft_channel_payment_activity_away"));
    send(card);
    EXPECT_EQ(m_card->calls().size(), 1) << "nothing reached the terminal";
    EXPECT_TRUE(m_controller->waitDialogOpen());
    EXPECT_EQ(card->isPending, true);
    // Readable again: the next tick finds the activity in progress, and the Send after asks the terminal.
    sql(QStringLiteral("ALTER TABLE eft_channel_payment_activity_away RENAME TO eft_channel_payment_activity"));
    // The poll runs every three seconds on the fake clock, so this step makes one tick due. It
    // needs real time as well to read the database, which spinUntil gives it.
    m_clock->advance(3000);
    ASSERT_TRUE(spinUntil([&] { return !m_controller->waitDialogOpen(); }));
    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(m_card->totalCharges(), 1);
}

// Keeping a record and finishing the payment are separate: when the transaction row cannot be
// written the cashier sees a message, but the approval still counts. A tender left pending would
// invite another send for money already taken.
TEST_F(PaymentTerminalTest, ARecordingFailureStillCompletesTheTender)
{
    quickPay(false);
    // The transaction rows cannot be written: the terminal's answer is not recorded.
    sql(QStringLiteral("DROP TABLE eft_channel_payment_transaction"));
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    EXPECT_FALSE(m_messages.isEmpty()) << "the recording failure is shown";
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(m_card->chargesOf(reference), 1);
    EXPECT_EQ(card->handNumber, ScriptedPaymentProvider::refNoOf(reference));
}

// The page with the QR code is opened by the gateway's display request and closed by an event. The
// close event has to come exactly once after an approval, a decline and an error alike, or the
// page would stay in front of the cashier.
TEST_F(PaymentTerminalTest, TheQrPendingPageClosesOnEveryOutcome)
{
    struct Case {
        const char *name;
        Step step;
        bool completed;
    };
    const Case cases[] = {
        {"approved", Step::approve, true},
        {"declined", Step::decline, false},
        {"failed before sending", Step::throwBeforeSending, false},
    };
    quickPay(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openScreen();
        m_pendingPages.clear();
        m_closedPages.clear();
        m_qr->script({c.step});
        // Handed to the screen before the scripted result arrives, so the pending page is already
        // open when the payment ends.
        m_qr->displayBeforeResult({{PayTicketType::qrUrl, QStringLiteral("https://qr.example/pay/1")}});
        const PaymentTender qr = newTender(kQr, 10);
        send(qr);
        // A failure before sending shows no code, so no page was opened. The close event is
        // expected all the same, which makes it harmless to send it without knowing whether there
        // is a page.
        if (c.step != Step::throwBeforeSending) {
            EXPECT_EQ(m_pendingPages, QStringList{"https://qr.example/pay/1"});
        }
        EXPECT_EQ(m_closedPages, QStringList{PaymentPendingWidget::pageName});
        EXPECT_EQ(qr->isPending, !c.completed);
    }
}

// Builds a history of three attempts, one declined, one charged without a reply and one approved,
// and checks that a reopened screen shows the last two as done.
TEST_F(PaymentTerminalTest, ReopeningTheScreenRestoresTheOrdersTerminalPayments)
{
    quickPay(false);
    // A declined attempt, then one whose reply was lost before the program stopped.
    m_card->script({Step::decline, Step::chargeThenLoseReply});
    const PaymentTender card = newTender(kCard, 4);
    const QString declined = *card->buzTrxID;
    send(card);
    // The decline gave the tender a new reference, so it is read again here. The lost reply
    // belongs to this second one, and it is what the restore has to ask the terminal about.
    const QString lost = *card->buzTrxID;
    ASSERT_NE(lost, declined);
    send(card);
    ASSERT_EQ(card->isPending, true);
    // And an approved one of another tender.
    const PaymentTender other = newTender(kCard, 6);
    const QString approved = *other->buzTrxID;
    send(other);
    ASSERT_EQ(other->isPending, false);

    // With quick pay on, a restored payment still waits for the button.
    quickPay(true);
    // The order and its amount stay but the tender list is emptied, so whatever the restore adds
    // comes from the recorded activities and from the terminal.
    openScreen(true);
    ASSERT_TRUE(m_payment->paymentActivityList.isEmpty());
    restore();
    EXPECT_TRUE(m_saves.isEmpty());
    QStringList restored;
    for (const PaymentTender &tender : m_payment->paymentActivityList)
        restored << QStringLiteral("%1 %2 %3")
                        .arg(*tender->buzTrxID, QString::number(amountOf(tender)),
                             tender->isPending.value_or(false) ? "pending" : "done");
    // Both lists are sorted because the order in which tenders are restored is not part of what is
    // checked.
    restored.sort();
    QStringList expected{lost + " 4 done", approved + " 6 done"};
    expected.sort();
    EXPECT_EQ(restored.join('|').toStdString(), expected.join('|').toStdString())
        << "the declined attempt adds nothing";
    EXPECT_EQ(m_card->totalCharges(), 2);
    EXPECT_EQ(m_card->chargesOf(lost), 1);
    // The restored tenders of 4 and 6 cover the 10.00 due. The order is complete with two charges
    // in all, so the restore itself charged nothing.
    EXPECT_TRUE(m_payment->getFullPaymentComplete());
    EXPECT_TRUE(confirm());
    EXPECT_EQ(m_saves.size(), 1);
}

// Hands a status straight to the controller, as a query would deliver it, for a reference that no
// tender on the screen has.
TEST_F(PaymentTerminalTest, ASucceededStatusOfAnUnknownPaymentReplacesACashTender)
{
    quickPay(false);
    const PaymentTender cash = newTender(kCash, 10);
    PaymentStatusDTO status;
    status.status = 2;
    status.linkToDevice = 1;
    status.buzTrxID = QStringLiteral("ELSEWHERE-1");
    status.channelTrxId = QStringLiteral("RN-9");
    status.amount = 10;
    PaymentController::ChannelResultQuery query;
    m_controller->setPaymentActivity(m_window.get(), status, query);
    // The cash tender already covered the whole 10.00, so adding the card beside it would pay the
    // order twice. The card takes its place, and the method is found by the link in the status:
    // link 1 gives CARD.
    ASSERT_EQ(m_payment->paymentActivityList.size(), 1);
    const PaymentTender added = m_payment->paymentActivityList.first();
    EXPECT_EQ(added->ssCode, "CARD");
    EXPECT_EQ(added->handNumber, "RN-9");
    EXPECT_EQ(added->isPending, false);

    // The same answer again is delivered once.
    m_controller->setPaymentActivity(m_window.get(), status, query);
    // The reference added a moment ago is now known, so the repeated answer is matched to its
    // tender and no second one is made.
    EXPECT_EQ(m_payment->paymentActivityList.size(), 1);
    // A failure of an unknown payment adds nothing.
    status.status = 3;
    status.buzTrxID = QStringLiteral("ELSEWHERE-2");
    m_controller->setPaymentActivity(m_window.get(), status, query);
    EXPECT_EQ(m_payment->paymentActivityList.size(), 1);
}

// A decline replaced the reference, and answers for the old one may still arrive. They must not
// finish or fail the tender, which now stands for the newer attempt.
TEST_F(PaymentTerminalTest, ALateAnswerOfAGivenUpAttemptNeverTouchesTheNewerOne)
{
    quickPay(false);
    m_card->script({Step::decline});
    const PaymentTender card = newTender(kCard, 10);
    const QString first = *card->buzTrxID;
    send(card);
    const QString second = *card->buzTrxID;
    ASSERT_NE(second, first);
    // The first attempt's answer arrives again, as from a late poll.
    for (const qint64 value : {3, 2}) {
        PaymentStatusDTO late;
        late.status = value;
        late.linkToDevice = 1;
        late.buzTrxID = first;
        late.amount = 10;
        PaymentController::ChannelResultQuery query;
        // The query names the old reference too, so the status and its query agree and the answer
        // looks valid in itself. It can be told as outdated just by comparing it with the tender's
        // present reference.
        query.currentPayBuzTrxId = first;
        query.isNewRequest = false;
        m_controller->setPaymentActivity(m_window.get(), late, query);
        query.isNewRequest = true;
        m_controller->setPaymentActivity(m_window.get(), late, query);
    }
    // Four late answers were given, failed and succeeded, each for an old and for a new request.
    // None added a tender, changed the reference or ended the pending state, not even the success.
    ASSERT_EQ(m_payment->paymentActivityList.size(), 1);
    EXPECT_EQ(card->buzTrxID, second);
    EXPECT_EQ(card->isPending, true);
}

TEST_F(PaymentTerminalTest, ASecondSendWhileOneRunsStartsNothing)
{
    quickPay(false);
    const PaymentTender card = newTender(kCard, 10);
    TaskProbe<bool> first(m_controller->sendPaymentActivity(m_window.get(), card));
    // Started without turning the event loop in between, while the first send is under way, as a
    // double press would do. Both coroutines end, but just one purchase reaches the terminal.
    TaskProbe<bool> second(m_controller->sendPaymentActivity(m_window.get(), card));
    ASSERT_TRUE(spinUntil([&] { return first.done() && second.done() && !m_controller->channelBusy(); }));
    FakeClock::drainEvents();
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(m_card->totalCharges(), 1);
    EXPECT_EQ(m_card->calls().size(), 1);
}

// The cloud path, EFTPOS type 1: the cloud runs the payment on its page.
class PaymentCloudTerminalTest : public PaymentTerminalTest {
protected:
    void SetUp() override
    {
        // The base has already opened the screen, so the page hook is set on a controller that
        // exists. The terminal type is read when a payment is sent, so changing it after the
        // opening is early enough.
        PaymentTerminalTest::SetUp();
        configXService().eftPosType = 1;
        useCloudPage();
    }

    // The page "closes" after the cloud recorded the given status for the attempt.
    void useCloudPage(std::optional<qint64> status = 2)
    {
        // A status of 2 presses Approve on the page, another value presses Decline, and no value
        // closes the page without an answer. The hook sits on the current controller, so it has to
        // be set again after the screen was reopened if another payment follows.
        m_pageStatus = status;
        m_controller->openWebLink = [this](QPointer<QWidget>, double toPay, QString title,
                                           QUrl url) { return onPage(toPay, std::move(title), std::move(url)); };
    }

    // Takes the place of the web view. It fetches the page from the simulator, presses one of its
    // forms by a plain request and returns, which the controller takes as the page having been
    // closed.
    QCoro::Task<> onPage(double toPay, QString title, QUrl url)
    {
        m_pages.append({toPay, title, url});
        // The person at the page presses Approve or Decline: plain forms, no script.
        const CloudSimProcess::Reply page = sim().request("GET", url.path(QUrl::FullyEncoded));
        m_pageBodies << QString::fromUtf8(page.body);
        if (m_pageStatus) {
            // The forms post to the page's own path with /approve or /decline added, so the
            // encoded path is used again as it is.
            const QString form = *m_pageStatus == 2 ? QStringLiteral("/approve") : QStringLiteral("/decline");
            const CloudSimProcess::Reply pressed = sim().request("POST", url.path(QUrl::FullyEncoded) + form);
            EXPECT_EQ(pressed.status, 200);
        }
        co_return;
    }

    // Makes the simulator answer status queries with 503. A count of 1 hits the first query alone,
    // while the cancel test passes 0 and relies on the failures going on for as long as it polls.
    void failStatusQueries(qint64 count)
    {
        sim().admin("POST", QStringLiteral("faults"),
                    Json{{"method", "POST"},
                         {"path", "payment/channel-pay-status-query"},
                         {"effect", "status"},
                         {"status", 503},
                         {"count", count}});
    }

    // Adds up the matches of all fault rules now set, so a query that meets two rules counts
    // twice. The number is meaningful as a difference between two moments, or with the rules in
    // mind.
    int statusQueriesStruck() const
    {
        const Json rules = CloudSimProcess::instance().admin("GET", QStringLiteral("faults"));
        int matched = 0;
        for (const Json &rule : rules)
            matched += rule.value("matched", 0);
        return matched;
    }

    struct Page {
        double toPay;
        QString title;
        QUrl url;
    };
    QList<Page> m_pages;
    QStringList m_pageBodies;
    std::optional<qint64> m_pageStatus;
};

// Follows one cloud payment from end to end: the command stored by the simulator, the address of
// the page, its content, and the status query that completes the tender after the page has closed.
TEST_F(PaymentCloudTerminalTest, TheCloudRunsTheCommandOnItsPageAndTheStatusCompletesTheTender)
{
    quickPay(false);
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    ASSERT_EQ(m_pages.size(), 1);
    EXPECT_DOUBLE_EQ(m_pages[0].toPay, 10);
    EXPECT_EQ(m_pages[0].title, Texts::lookup(QStringLiteral("eftpos_purchase")));
    const QUrl &page = m_pages[0].url;
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(page.port(), QUrl(sim().baseUrl()).port());
    EXPECT_EQ(page.path(), QStringLiteral("/pay/channel/") + reference);
    EXPECT_EQ(QUrlQuery(page).queryItemValue(QStringLiteral("userCode"), QUrl::FullyDecoded),
              QStringLiteral("cashier 1&2"));
    // The space becomes %20 and the ampersand %26. A bare ampersand would end the value after
    // cashier 1 and turn the 2 into a parameter of its own.
    EXPECT_TRUE(page.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("?userCode=cashier%201%262")));

    Json attempt;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/eft-channel-pays")))
        if (row.value("buzTrxID", "") == reference.toStdString())
            attempt = row;
    // The simulator lists its rows without a filter, so the attempt is searched for by reference.
    // If none matches, the value is still null and the test stops before it reads fields from it.
    ASSERT_TRUE(attempt.is_object());
    EXPECT_EQ(attempt.value("channel", ""), "Tyro");
    EXPECT_EQ(attempt.value("eftPosType", 0), 1);
    EXPECT_EQ(attempt.value("payAmount", 0.0), 10.0);
    EXPECT_EQ(attempt.value("amount", 0.0), 10.0);
    EXPECT_EQ(attempt.value("orderNo", ""), "SO-1");
    EXPECT_EQ(attempt.value("machineID", ""), "M1");
    EXPECT_EQ(attempt.value("sessionID", ""), m_payment->paymentRequestID.value_or(QString()).toStdString());

    ASSERT_EQ(m_pageBodies.size(), 1);
    EXPECT_TRUE(m_pageBodies[0].contains(QStringLiteral("<form method=\"post\" action=\"/pay/channel/") + reference + "/approve"));
    EXPECT_TRUE(m_pageBodies[0].contains(QStringLiteral("Decline")));
    EXPECT_FALSE(m_pageBodies[0].contains(QStringLiteral("<script")));
    EXPECT_EQ(card->isPending, false);
    // The cloud's own transaction number ends up as the tender's hand number, and the simulator
    // builds it from the reference.
    EXPECT_EQ(card->handNumber, "SIM-" + reference);
    EXPECT_FALSE(m_controller->waitDialogOpen());
}

// One failed query must not be read as a failed payment. The controller goes on asking on a timer
// behind the waiting dialog and confirms once when the answer comes.
TEST_F(PaymentCloudTerminalTest, AFailedFirstStatusQueryIsPolledBehindTheWaitingDialogOnce)
{
    quickPay(true);
    failStatusQueries(1);
    const PaymentTender card = newTender(kCard, 10);
    send(card);
    EXPECT_EQ(card->isPending, true);
    ASSERT_TRUE(m_controller->waitDialogOpen());
    EXPECT_TRUE(m_controller->waitDialogShown.value());

    // The first poll tick is due after three seconds. The rule has spent its one failure by then,
    // so this query gets the approval that the page recorded earlier.
    m_clock->advance(3000);
    ASSERT_TRUE(spinUntil([&] { return card->isPending == false && !m_controller->paymentRunning.value(); }));
    FakeClock::drainEvents();
    EXPECT_FALSE(m_controller->waitDialogOpen());
    EXPECT_EQ(m_saves.size(), 1) << "quick pay confirmed once";
    // The poll has stopped: later ticks ask nothing.
    const int asked = statusQueriesStruck();
    m_clock->advance(9000);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(statusQueriesStruck(), asked);
    EXPECT_EQ(m_saves.size(), 1);
}

// Keeps one poll query unanswered while the clock runs on for three more ticks, to show that ticks
// do not pile up queries behind a slow one.
TEST_F(PaymentCloudTerminalTest, APollTickWhileTheLastQueryRunsAsksNothing)
{
    quickPay(false);
    // The first poll query is held at the cloud; the query before it fails.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "payment/channel-pay-status-query"},
                     {"effect", "hold"},
                     {"skip", 1}});
    // Both rules look at the same path. The hold rule skips its first match, so the query after
    // the page fails by this rule, and the poll's first query is the one that is held.
    failStatusQueries(1);
    const PaymentTender card = newTender(kCard, 10);
    send(card);
    ASSERT_TRUE(m_controller->waitDialogOpen());
    m_clock->advance(3000);
    // The clock moves on after the query has really arrived at the simulator. Otherwise the later
    // ticks could come before it and the test would not show an overlap.
    ASSERT_TRUE(spinUntil([this] { return sim().admin("GET", QStringLiteral("held")).size() == 1; }));
    for (int tick = 0; tick < 3; ++tick) {
        m_clock->advance(3000);
        // A condition that never holds turns this into a plain wait of 50 ms in real time, long
        // enough for an unwanted query to show up in the count.
        spinUntil([] { return false; }, 50);
    }
    // The failed query met both rules, the held one only the first.
    EXPECT_EQ(statusQueriesStruck(), 3) << "the ticks while it was held asked nothing";
    // The page had recorded the approval before the query was held, so once it is released it
    // brings the success that completes the tender.
    sim().admin("POST", QStringLiteral("held/release"), Json::object());
    ASSERT_TRUE(spinUntil([&] { return card->isPending == false; }));
    FakeClock::drainEvents();
    EXPECT_FALSE(m_controller->waitDialogOpen());
}

// Cancel ends the waiting and not the payment: it raises a stop flag, the poll ends, the dialog
// closes, and the tender remains pending since its result is unknown.
TEST_F(PaymentCloudTerminalTest, CancelInTheWaitingDialogStopsThePollAtTheNextTick)
{
    quickPay(false);
    failStatusQueries(0);
    const PaymentTender card = newTender(kCard, 10);
    send(card);
    ASSERT_TRUE(m_controller->waitDialogOpen());
    // Five ticks of five seconds bring the buttons.
    for (int i = 0; i < 25; ++i) {
        // The 25 seconds pass in steps of one, with a little real time after each, so that the
        // polls due along the way can run and be answered instead of all falling due at once.
        m_clock->advance(1000);
        spinUntil([] { return false; }, 5);
    }
    OverlayEntry *dialog = m_window->overlays()->topmost();
    ASSERT_TRUE(dialog);
    AppButton *cancel = nullptr;
    for (AppButton *button : dialog->findChildren<AppButton *>())
        if (button->text() == Texts::lookup(QStringLiteral("cancel")))
            cancel = button;
    // The button is found by its translated text, and the test stops here if the ticks did not
    // bring it, since the click needs it.
    ASSERT_TRUE(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(m_controller->stopQuery.value());
    const int asked = statusQueriesStruck();
    // The flag is looked at when the next tick comes, three seconds on. The further six seconds
    // would show two more queries if the timer were still running.
    m_clock->advance(3000);
    spinUntil([] { return false; }, 50);
    m_clock->advance(6000);
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(statusQueriesStruck(), asked);
    EXPECT_FALSE(m_controller->waitDialogOpen());
    EXPECT_EQ(card->isPending, true);
}

// The cloud refuses the command itself, so there is no page to open. Its own message is shown to
// the cashier and the tender can be sent again.
TEST_F(PaymentCloudTerminalTest, ARefusedCloudPaymentShowsItsMessageAndStaysPending)
{
    quickPay(false);
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "payment/channel-pay"},
                     {"effect", "refusal"},
                     {"message", "Terminal offline"}});
    const PaymentTender card = newTender(kCard, 10);
    // Started by hand because the message is checked while it is on the screen, and send() would
    // first wait for the coroutine to end.
    TaskProbe<bool> sent(m_controller->sendPaymentActivity(m_window.get(), card));
    ASSERT_TRUE(spinUntil([&] { return !shownMessage().isEmpty(); }));
    EXPECT_EQ(shownMessage(), QStringLiteral("Terminal offline"));
    EXPECT_TRUE(m_pages.isEmpty());
    EXPECT_EQ(card->isPending, true);
}

TEST_F(PaymentCloudTerminalTest, ADeclineOnTheCloudPageLeavesTheTenderPendingForANewAttempt)
{
    quickPay(false);
    useCloudPage(3);
    const PaymentTender card = newTender(kCard, 10);
    const QString first = *card->buzTrxID;
    send(card);
    EXPECT_EQ(card->isPending, true);
    // As with a terminal on the desk, a decline uses up the reference, and the next send opens a
    // page of its own under the new one.
    EXPECT_NE(card->buzTrxID, first);
    // The next Send is a new attempt at the cloud, paid this time.
    useCloudPage(2);
    send(card);
    ASSERT_EQ(m_pages.size(), 2);
    EXPECT_EQ(m_pages[1].url.path(), QStringLiteral("/pay/channel/") + *card->buzTrxID);
    EXPECT_EQ(card->isPending, false);
}

// The cloud's attempts are restored by the same call as a terminal's. Of the order's two payments
// the approved one comes back with its reference and number, and the declined one is left out.
TEST_F(PaymentCloudTerminalTest, ReopeningTheScreenRestoresASucceededCloudPayment)
{
    quickPay(false);
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    ASSERT_EQ(card->isPending, false);
    // A declined attempt of the same order adds nothing.
    useCloudPage(3);
    const PaymentTender other = newTender(kCard, 5);
    send(other);
    ASSERT_EQ(other->isPending, true);

    // The new controller has no page hook from this fixture. The restore needs none, as it asks
    // for results and does not send a payment.
    openScreen(true);
    restore();
    ASSERT_EQ(m_payment->paymentActivityList.size(), 1);
    const PaymentTender restored = m_payment->paymentActivityList.first();
    EXPECT_EQ(restored->buzTrxID, reference);
    EXPECT_EQ(restored->isPending, false);
    EXPECT_DOUBLE_EQ(amountOf(restored), 10);
    EXPECT_EQ(restored->handNumber, "SIM-" + reference);
}

TEST_F(PaymentCloudTerminalTest, ACloudRefundLooksUpTheOriginalAndSendsNegatedAmounts)
{
    quickPay(false);
    m_payment->isRefund = true;
    m_payment->originalEntityCode = QStringLiteral("SO-0");
    m_payment->salesAmount = 25;
    m_payment->refreshBalance();
    const PaymentTender card = newTender(kCard, 25);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(card->surcharge), 0) << "a refund has no surcharge";
    const QString reference = *card->buzTrxID;
    send(card);
    ASSERT_EQ(m_pages.size(), 1);
    // The page title and the amount are meant for people, so the amount is shown as 25, while the
    // command kept by the cloud holds -25 and the original order's number.
    EXPECT_DOUBLE_EQ(m_pages[0].toPay, 25);
    EXPECT_EQ(m_pages[0].title, Texts::lookup(QStringLiteral("eftpos_refund")));
    Json attempt;
    for (const Json &row : sim().admin("GET", QStringLiteral("rows/eft-channel-pays")))
        if (row.value("buzTrxID", "") == reference.toStdString())
            attempt = row;
    ASSERT_TRUE(attempt.is_object());
    EXPECT_EQ(attempt.value("payAmount", 0.0), -25.0);
    EXPECT_EQ(attempt.value("amount", 0.0), -25.0);
    EXPECT_EQ(attempt.value("originalOrderNo", ""), "SO-0");
    EXPECT_EQ(card->isPending, false);
    EXPECT_DOUBLE_EQ(amountOf(card), 25) << "shown positive on the screen";
}

TEST_F(PaymentCloudTerminalTest, ASecondSendAsksTheCloudFirst)
{
    quickPay(false);
    // The page closes before the customer paid; the cloud then records the success.
    useCloudPage(std::nullopt);
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    send(card);
    ASSERT_EQ(card->isPending, true);
    ASSERT_EQ(m_pages.size(), 1);
    // Writes the success straight into the simulator's row after the page has closed, so the
    // screen has not heard of it. The next send must find it by asking first.
    sim().admin("PATCH", QStringLiteral("rows/eft-channel-pays/") + reference,
                Json{{"status", 2}, {"channelTrxId", "CL-late"}});
    send(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(card->handNumber, "CL-late");
    // The count is still the page of the first send, so the second one ended with the status query
    // and did not start another payment.
    EXPECT_EQ(m_pages.size(), 1) << "nothing was sent again";
}

// The same screen over the Linkly provider and its simulated terminal on
// loopback, in place of the scripted provider: the contract is the same.
class PaymentLinklyTerminalTest : public PaymentTerminalTest {
protected:
    void SetUp() override
    {
        // The base prepares the screen with the scripted provider, which is then replaced. The
        // peer has to listen before the provider is set up, because the port passed to init() is
        // known from then on.
        PaymentTerminalTest::SetUp();
        ASSERT_TRUE(m_peer.listen());
        m_linkly = std::make_shared<payment::linkly::LinklyProvider>();
        auto init = m_linkly->init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
        FakeClock::drainEvents();
        configXService().eftPosType = 4;
        configXService().eftPosProvider = m_linkly;
    }
    // The terminal takes its time on the clock: the sockets settle, then
    // the clock moves a second, until the Send has ended.
    void sendToTerminal(const PaymentTender &tender)
    {
        // Real sockets and fake time have to advance in turn. Each round gives the loop up to 30
        // ms and then moves the clock one second, for at most 400 rounds, so a stuck exchange
        // fails the test instead of hanging it.
        TaskProbe<bool> sent(m_controller->sendPaymentActivity(m_window.get(), tender));
        const auto done = [&] { return sent.done() && !m_controller->channelBusy(); };
        for (int i = 0; i < 400 && !done(); ++i) {
            spinUntil(done, 30);
            // Checked again so that the clock stands still once the send has ended; one more
            // second could fire a timer that belongs to the next step.
            if (!done())
                m_clock->advance(1000);
        }
        ASSERT_TRUE(done());
        FakeClock::drainEvents();
    }

    // The terminal charges, but its replies of these kinds never come back.
    void loseReplies(const QList<ExchangeKind> &kinds)
    {
        // The high count makes the loss last through the provider's own retries and look-ups,
        // until the test clears the faults. The terminal still does its work and enters the charge
        // in its ledger.
        for (const ExchangeKind kind : kinds) {
            SimFaultRule rule;
            rule.kind = kind;
            rule.effect = SimFault::lostReply;
            rule.count = 1000;
            m_peer.faults().add(rule);
        }
    }

    // Counts in the terminal's ledger, which is independent of what the screen believes, so a
    // second charge is seen even if no reply ever told of it.
    int chargesOf(const QString &reference) const
    {
        int charges = 0;
        for (const SimCharge &charge : m_peer.ledger())
            charges += charge.posRef == reference ? 1 : 0;
        return charges;
    }

    ScopedTestUiHost m_host;
    LinklyPeer m_peer;
    // Declared after the peer and therefore destroyed before it, so this reference to the provider
    // is released while the peer's end of the connection still exists.
    std::shared_ptr<payment::linkly::LinklyProvider> m_linkly;
};

// The lost reply needs a single send here, because the provider settles it by its own look-up
// before it answers. The decline needs two, and the second charges under a new reference.
TEST_F(PaymentLinklyTerminalTest, AnApprovalADeclineAndALostReplyEachChargeTheSaleOnce)
{
    struct Case {
        const char *name;
        QList<SimOutcome> outcomes;
        std::optional<SimFault> fault;
        // Sends until the tender is done.
        int sends;
        bool firstDeclined;
    };
    const Case cases[] = {
        {"approved", {SimOutcome::approve}, std::nullopt, 1, false},
        {"declined, then approved", {SimOutcome::decline, SimOutcome::approve}, std::nullopt, 2, true},
        {"reply lost", {SimOutcome::approve}, SimFault::lostReply, 1, false},
    };
    quickPay(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openScreen();
        m_saves.clear();
        m_peer.reset();
        for (const SimOutcome outcome : c.outcomes)
            m_peer.pushOutcome(outcome);
        if (c.fault) {
            SimFaultRule rule;
            rule.kind = ExchangeKind::purchase;
            rule.effect = *c.fault;
            m_peer.faults().add(rule);
        }
        // More than the 10.00 due, so an approval pays the order in full and quick pay goes on to
        // save the bill.
        const PaymentTender card = newTender(kCard, 12.34);
        const QString first = *card->buzTrxID;
        // Stops as soon as the tender is done, so a case that succeeds early is not sent again and
        // the single charge in the ledger is not owed to the guard against a repeated send.
        for (int i = 0; i < c.sends && card->isPending == true; ++i)
            sendToTerminal(card);
        EXPECT_EQ(card->isPending, false);
        spinUntil([&] { return !m_controller->paymentRunning.value(); });
        EXPECT_EQ(m_peer.ledger().size(), 1) << "one charge for the sale";
        EXPECT_EQ(chargesOf(*card->buzTrxID), 1);
        EXPECT_EQ(card->buzTrxID != first, c.firstDeclined);
        EXPECT_EQ(m_saves.size(), 1) << "the bill is booked once";
    }
}

// The terminal approved the card and the program was killed before the
// order's payment was saved. Started again on the same database, the order's
// payment screen restores the approved card tender from what was recorded,
// asking the terminal where the approval never arrived: the confirm saves it
// once and the card is charged once.
TEST_F(PaymentLinklyTerminalTest, AnApprovalKilledBeforeItsSaveIsRestoredAfterTheRestart)
{
    struct Case {
        const char *name;
        // What the terminal's replies lose before the kill.
        QList<ExchangeKind> lost;
        bool pendingAtKill;
    };
    const Case cases[] = {
        {"approval recorded", {}, false},
        {"approval never arrived", {ExchangeKind::purchase, ExchangeKind::statusQuery}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        quickPay(false);
        // Both cases use order SO-1 on one database. Rows left by the first would be restored in
        // the second as well and break its count of one tender.
        sql(QStringLiteral("DELETE FROM eft_channel_payment_activity"));
        sql(QStringLiteral("DELETE FROM eft_channel_payment_transaction"));
        openScreen();
        m_saves.clear();
        m_peer.reset();
        m_peer.pushOutcome(SimOutcome::approve);
        loseReplies(c.lost);
        const PaymentTender card = newTender(kCard, 10);
        sendToTerminal(card);
        ASSERT_EQ(m_peer.ledger().size(), 1);
        // The reference is taken from the terminal's ledger, so the comparison shows that the
        // screen still holds the one that was charged, even when no reply reached it.
        const QString reference = m_peer.ledger().first().posRef;
        EXPECT_EQ(card->buzTrxID, reference) << "an unconfirmed charge keeps its reference";
        ASSERT_EQ(card->isPending.value_or(false), c.pendingAtKill);
        ASSERT_TRUE(m_saves.isEmpty());

        // The kill: the screen, its models and the plug-in are gone; the
        // database file and the terminal's own record stay.
        m_controller.reset();
        m_linkly.reset();
        FakeClock::drainEvents();
        // Drops the open data provider and opens the database again, as a new process would. The
        // recorded activities have to be read back from what was stored.
        DbDataProvider::resetForTests();
        awaitTask(UseInfrastructure::initDatabase(false));
        // The terminal answers again after the restart. In the second case the look-up made during
        // the restore can now bring the approval that was lost before.
        m_peer.faults().clear();
        m_linkly = std::make_shared<payment::linkly::LinklyProvider>();
        auto init = m_linkly->init(Json{{"host", "127.0.0.1"}, {"port", m_peer.port()}});
        FakeClock::drainEvents();
        configXService().eftPosProvider = m_linkly;

        // Called without keeping the models, so view models and controller are all new and the
        // list starts empty. The tender that appears later can come from nothing but the database
        // and the terminal.
        openScreen();
        ASSERT_TRUE(m_payment->paymentActivityList.isEmpty());
        restore();
        ASSERT_EQ(m_payment->paymentActivityList.size(), 1);
        const PaymentTender restored = m_payment->paymentActivityList.first();
        EXPECT_EQ(restored->ssCode, "CARD");
        EXPECT_EQ(restored->buzTrxID, reference);
        EXPECT_EQ(restored->isPending, false);
        EXPECT_DOUBLE_EQ(amountOf(restored), 10);
        // Quick pay is off here, so the bill is saved when confirm() is called below, and the
        // single saved line then carries the reference of the first charge.
        EXPECT_TRUE(m_saves.isEmpty()) << "a restored payment waits for the button";
        EXPECT_TRUE(m_payment->getFullPaymentComplete());
        EXPECT_TRUE(confirm());
        const std::optional<PaymentActivityDTO> line = onlySavedLine();
        ASSERT_TRUE(line) << "the bill is saved once, with the card";
        EXPECT_EQ(line->ssCode, "CARD");
        EXPECT_EQ(line->buzTrxID, reference);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line->payAmount), 10);
        EXPECT_EQ(m_peer.ledger().size(), 1) << "nothing charged twice";
        EXPECT_EQ(chargesOf(reference), 1);
    }
}

// The terminal charged but neither the reply nor a look-up came back: the
// tender stays pending under the charged reference, and the next Send finds
// the approval at the terminal instead of charging again.
TEST_F(PaymentLinklyTerminalTest, AnUnconfirmedChargeSentAgainIsLookedUpNotChargedAgain)
{
    quickPay(false);
    m_peer.pushOutcome(SimOutcome::approve);
    loseReplies({ExchangeKind::purchase, ExchangeKind::statusQuery});
    const PaymentTender card = newTender(kCard, 10);
    const QString reference = *card->buzTrxID;
    sendToTerminal(card);
    ASSERT_EQ(card->isPending, true);
    EXPECT_EQ(card->buzTrxID, reference);
    // Status 1 means still in progress. A row marked as failed would let the next send begin a new
    // purchase, whereas this one makes it ask the terminal first.
    EXPECT_EQ(activities(), Json::parse(R"([{"buzTrxID":")" + reference.toStdString() +
                                        R"(","status":1}])"))
        << "not recorded as failed";

    m_peer.faults().clear();
    sendToTerminal(card);
    EXPECT_EQ(card->isPending, false);
    EXPECT_EQ(m_peer.ledger().size(), 1);
    EXPECT_EQ(chargesOf(reference), 1);
}

// Runs the whole way through the real route, page, mouse click, plug-in dialogs and result page,
// with no call to the controller from the test.
TEST_F(PaymentLinklyTerminalTest, TheScreenPaysACardTenderAtTheTerminalAndBooksTheBillOnce)
{
    quickPay(true);
    m_peer.pushOutcome(SimOutcome::approve);
    // The plug-in's dialogs open on the cashier window, as at start-up.
    payment::setPaymentUiHost(&AppPaymentUiHost::instance());
    // The page of this test gets its controller from the service locator, where the route's
    // binding puts it, so the one made by the fixture has to go first.
    m_controller.reset();
    // The real result page, counting down on the clock.
    PaymentConfirm::resetOutputs();
    // The result page is the real one in this test, and the amount is set on the models that the
    // fixture has already registered.
    m_payment->salesAmount = 12.34;
    m_payment->refreshBalance();
    Navigator *navigator = m_window->navigator();
    ASSERT_TRUE(navigator);
    navigator->setTransitionDuration(0);
    RouteEntry sales;
    sales.name = QStringLiteral("/tabs");
    sales.page = [](const std::any &) { return new QLabel(QStringLiteral("sales")); };
    std::vector<RouteEntry> routes;
    routes.push_back(sales);
    routes.push_back(makeRouteEntry(
        AppRoutes::payment,
        [](const PaymentArgs &args) -> QWidget * {
            return new PaymentWidget(ServiceLocator::find<PaymentController>(), args);
        },
        {&PaymentBinding::dependencies}));
    navigator->setRoutes(std::move(routes));
    // Puts a plain page at the bottom of the stack, so the payment page has somewhere to return to
    // when it closes itself, and the route name can be checked at the end.
    navigator->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
    FakeClock::drainEvents();

    int afterPayments = 0;
    PaymentArgs args;
    args.onPaymentConfirm = [this](SalesPaymentBillReq request) { return answerSave(std::move(request)); };
    args.onAfterPayment = [&afterPayments]() -> QCoro::Task<> {
        ++afterPayments;
        co_return;
    };
    // The task ends when the payment page is popped, so its state tells the loop below whether the
    // page has closed.
    TaskProbe<std::optional<std::monostate>> opened(navigator->push(AppRoutes::payment, args));
    QWidget *cell = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget *candidate : m_window->findChildren<QWidget *>(QStringLiteral("paymentMethodCell")))
            if (candidate->property("ssCode") == QStringLiteral("CARD") && candidate->isVisible())
                cell = candidate;
        return cell != nullptr;
    }));
    QTest::mouseClick(cell, Qt::LeftButton);

    // The terminal works on the clock while the plug-in's waiting dialog is up.
    bool waitingShown = false;
    // Both dialogs come and go between rounds, so each round adds what it sees to these flags
    // instead of a single look at the end.
    bool resultShown = false;
    const auto textsOnTop = [this] {
        QStringList texts;
        if (OverlayEntry *entry = m_window->overlays()->topmost())
            for (QLabel *label : entry->findChildren<QLabel *>())
                texts << label->text();
        return texts.join(QLatin1Char('|'));
    };
    // Each round gives the sockets up to 30 ms and then moves the clock one second, which drives
    // the terminal, the plug-in and the countdown of the result page. The limit is 120 seconds of
    // fake time.
    for (int i = 0; i < 120 && !opened.done(); ++i) {
        spinUntil([&] { return opened.done(); }, 30);
        const QString top = textsOnTop();
        waitingShown = waitingShown || top.contains(payment::linkly::LinklyProvider::waitingText);
        resultShown = resultShown || m_window->findChild<QWidget *>(QStringLiteral("PrintInvoiceAfterPaymentWidget")) != nullptr;
        if (!opened.done())
            m_clock->advance(1000);
    }
    // The host pointer is shared state, so it is cleared before the first assertion that could
    // leave the test early.
    payment::setPaymentUiHost(nullptr);
    ASSERT_TRUE(opened.done()) << "the payment page closed itself";
    EXPECT_EQ(navigator->currentRoute(), QStringLiteral("/tabs"));
    EXPECT_TRUE(waitingShown);
    EXPECT_EQ(m_peer.ledger().size(), 1);
    const std::optional<PaymentActivityDTO> line = onlySavedLine();
    ASSERT_TRUE(line) << "the bill is booked once";
    EXPECT_EQ(line->ssCode, "CARD");
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(line->payAmount), 12.34);
    EXPECT_EQ(line->handNumber.has_value(), true);
    // The callback has to run once for the whole sale, even though the automatic confirmation and
    // the closing of the page both follow the same approval.
    EXPECT_EQ(afterPayments, 1);
    EXPECT_TRUE(resultShown);
}

} // namespace payment_terminal_test
} // namespace
