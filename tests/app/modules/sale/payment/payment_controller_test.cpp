/*
 * Tests the payment controller and the confirm step behind it, from adding a tender to the saved
 * request. A test adds tenders through tender(), which runs the controller's coroutine and
 * refreshes the balance, and confirms with a scripted save that records requests and can fail or
 * wait. Dialogs are answered by tapping their buttons, and a task is checked once its dialog is
 * closed. Drawer and result page are replaced by counters. All waiting is on the fake clock, so
 * events must be drained after each start and each step of time.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/widgets/virtual_currency_convert.h"

#include "common/service_locator.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QLineEdit>

namespace {
namespace payment_controller_test {

// A rate of zero leaves the field empty instead of storing 0, so a method without rates looks like
// one where none was ever set.
SettlementBrief method(const char *code, qint64 kind, qint64 link, double surchargeRate = 0,
                       double specialRate = 0)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.ssName = QString::fromLatin1(code);
    m.kind = kind;
    m.linkToDevice = link;
    if (surchargeRate > 0)
        m.surchargeRate = surchargeRate;
    if (specialRate > 0)
        m.specialChargeRate = specialRate;
    return m;
}

const SettlementBrief kCash = method("CASH", 3, 0);
const SettlementBrief kChange = method("CHG", 1, 0);
const SettlementBrief kRounding = method("RND", 2, 0);
const SettlementBrief kCashOut = method("COUT", 4, 0);
// Link 1 makes this a terminal method whose tenders start as pending. It carries 2 % surcharge and
// 1.5 % special charge, which the charge cases below work out.
const SettlementBrief kCard = method("CARD", 0, 1, 2, 1.5);
// Neither linked nor pending, and not in the default method list; tests that need a plain method
// name it themselves.
const SettlementBrief kBank = method("BANK", 0, 0);

// The code 1000 is the answer that the controller takes as a successful save.
ApiResponse<CommonActionResult> saved()
{
    ApiResponse<CommonActionResult> response;
    response.code = QStringLiteral("1000");
    return response;
}

class PaymentControllerTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        // The config is registered first, since the lines below already reach it through the
        // locator.
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // The machine id must come back on each saved line, which the test of the generated lines
        // checks.
        configXService().machineID = QStringLiteral("M-7");
        configXService().machineSimpleFlag = QStringLiteral("T1");
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        order = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        payment->settlementList = {kCash, kChange, kRounding, kCashOut, kCard};
        controller = std::make_shared<PaymentController>();
        controller->onInit();
        // The outputs are global and these functions hold this, so TearDown has to reset them
        // before the fixture goes. They count calls instead of opening a drawer or a page.
        PaymentConfirm::outputs().openDrawer = [this] { return countUp(&drawers); };
        PaymentConfirm::outputs().autoPrintAllTicket = []() -> QCoro::Task<> { co_return; };
        PaymentConfirm::outputs().showResultPage = [this] { return countUp(&resultPages); };
    }
    void TearDown() override
    {
        // The controller is released first, while the outputs, the window and the view models it
        // works with still exist.
        controller.reset();
        PaymentConfirm::resetOutputs();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }

    // A refused method gives an empty tender and leaves its message open, which the test must
    // close with closeMessage(). An accepted one points to the same record that the payment holds,
    // so a later change such as made->change = 1.6 ends up in the request.
    PaymentTender tender(const SettlementBrief &m, double amount)
    {
        TaskProbe<PaymentTender> made(controller->newPayment(m, amount));
        FakeClock::drainEvents();
        EXPECT_TRUE(made.done());
        payment->refreshBalance();
        return made.done() ? made.value() : PaymentTender();
    }
    QString shownMessage() const
    {
        // Without an overlay or a message label the text is empty, so a missing message fails the
        // comparison instead of crashing the test.
        OverlayEntry *entry = top();
        auto *label = entry ? entry->findChild<QLabel *>(QStringLiteral("message")) : nullptr;
        return label ? label->text() : QString();
    }
    void closeMessage()
    {
        OverlayEntry *entry = top();
        // A failed ASSERT leaves only this helper; it keeps the next line from using a null
        // overlay.
        ASSERT_TRUE(entry);
        tap(entry->findChild<AppButton *>(QStringLiteral("confirm")));
    }
    // A save that records each request and answers from the script.
    OnPaymentConfirm recordingSave()
    {
        // The lambda only forwards and is no coroutine itself. If it were, a suspended save would
        // read this from a closure that may already be destroyed.
        return [this](SalesPaymentBillReq request) -> QCoro::Task<ApiResponse<CommonActionResult>> {
            return answerSave(std::move(request));
        };
    }
    QCoro::Task<ApiResponse<CommonActionResult>> answerSave(SalesPaymentBillReq request)
    {
        // Recorded before any wait or failure, so requests counts attempts and not successes.
        requests << request;
        if (saveDelayMs > 0)
            co_await clockDelay(saveDelayMs);
        // Failures are used up in order and then saves succeed: with one text in the list, the
        // first save fails and the retry goes through.
        if (!failures.isEmpty())
            co_return ApiResponse<CommonActionResult>::failure(failures.takeFirst());
        co_return saved();
    }
    static QCoro::Task<> countUp(int *count)
    {
        // Takes a pointer because a reference to the counter is not visible at the call; the
        // counter must outlive the task.
        ++*count;
        co_return;
    }
    static QList<std::pair<QString, double>> linesOf(const SalesPaymentBillReq &request)
    {
        QList<std::pair<QString, double>> lines;
        // A request without a line list counts as an empty list, and a line without an amount as
        // 0.
        for (const PaymentActivityDTO &line : request.paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
            lines.append({line.ssCode.value_or(QString()), JsonNumbers::orZero(line.payAmount)});
        return lines;
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<OrderViewModel> order;
    std::shared_ptr<PaymentController> controller;
    QList<SalesPaymentBillReq> requests;
    QStringList failures;
    qint64 saveDelayMs = 0;
    int drawers = 0;
    int resultPages = 0;
};

TEST_F(PaymentControllerTest, ChargesFollowTheMethodAndARefundGetsNone)
{
    struct Case {
        const char *name;
        SettlementBrief method;
        bool refund;
        double amount;
        // Empty means that no special charge was set at all, which is not the same as a charge of
        // 0.
        std::optional<double> special;
        double surcharge;
        qint64 eftPosType = 7;
    };
    // The surcharge is taken on the amount plus the special charge: 100 gives 1.50 special, then 2
    // % of 101.50 is 2.03. For 10.01 the special charge 0.15015 is rounded to 0.15 first, and 2 %
    // of 10.16 is 0.2032, which is not rounded.
    const Case cases[] = {
        {"card 1.5 % and 2 %", kCard, false, 100, 1.5, 2.03},
        // The Worldline page is sent the amount alone and reports no surcharge.
        {"card on a Worldline terminal", kCard, false, 100, 1.5, 0, 6},
        {"refund", kCard, true, 100, std::nullopt, 0},
        {"ordinary method with rates", method("BANK", 0, 0, 2, 1.5), false, 100, 1.5, 2.03},
        {"cash ignores rates", method("CASH2", 3, 0, 2, 1.5), false, 100, std::nullopt, 0},
        {"special charge rounded to money", kCard, false, 10.01, 0.15, 0.2032},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without tenders, and the refund flag must be set before the tender is
        // made, since the charges are worked out at that moment.
        payment->clearPaymentActivity();
        payment->isRefund = c.refund;
        configXService().eftPosType = c.eftPosType;
        const PaymentTender made = tender(c.method, c.amount);
        ASSERT_TRUE(made);
        EXPECT_EQ(JsonNumbers::toDouble(made->specialCharge), c.special);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(made->surcharge), c.surcharge);
        EXPECT_EQ(made->paymentFlag, c.method.kind);
        EXPECT_EQ(made->linkDeviceFlag, c.method.linkToDevice);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(made->tips), 0);
    }
}

TEST_F(PaymentControllerTest, PendingByLinkAndKind)
{
    struct Case {
        std::optional<qint64> link;
        std::optional<qint64> kind;
        bool pending;
    };
    // A tender is pending by link 1, 2, 7, 9, 10 or 12, or by kind 6, 8 or 10 without a link. The
    // two columns are not interchangeable: kind 8 waits, link 8 does not. The row with both values
    // empty shows that missing data counts as not pending.
    const Case cases[] = {
        {2, 0, true},  {0, 3, false}, {1, 0, true},  {7, 0, true},   {9, 0, true},
        {10, 0, true}, {12, 0, true}, {3, 0, false}, {4, 0, false},  {0, 6, true},
        {0, 8, true},  {0, 10, true}, {0, 5, false}, {{}, {}, false}, {8, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaymentController::needPending(c.link, c.kind), c.pending)
            << c.link.value_or(-1) << "/" << c.kind.value_or(-1);
}

TEST_F(PaymentControllerTest, ActivityIdsArePaddedAndNeverRepeat)
{
    const qint64 now = Clock::instance().nowMsecsSinceEpoch();
    const QString first = PaymentActivityIds::next(QStringLiteral("T1"));
    // The number is padded with zeros between flag and digits until the id has 16 characters: T1
    // leaves 14 places for a 13-digit time, hence the T10 at the start.
    EXPECT_EQ(first.size(), 16);
    EXPECT_TRUE(first.startsWith(QStringLiteral("T10")));
    // At least now, not equal to it, because the ids come from a shared counter that may have run
    // ahead of the clock.
    EXPECT_GE(first.mid(2).toLongLong(), now);
    // The clock has not moved: the next is one more, not the same.
    const QString second = PaymentActivityIds::next(QStringLiteral("T1"));
    EXPECT_EQ(second.mid(2).toLongLong(), first.mid(2).toLongLong() + 1);
    const QString longFlag = PaymentActivityIds::next(QStringLiteral("SHOP5"));
    // Five characters of flag and 13 digits make 18. A long flag lengthens the id, and the time is
    // not cut to fit 16.
    EXPECT_EQ(longFlag.size(), 18);
    EXPECT_GE(longFlag.mid(5).toLongLong(), now);

    // Two tenders in one millisecond are two transactions.
    const PaymentTender a = tender(kCard, 5);
    const PaymentTender b = tender(kCard, 6);
    EXPECT_NE(a->buzTrxID, b->buzTrxID);
}

TEST_F(PaymentControllerTest, OneTenderMethodsAndCouponsAreRefusedWithAMessage)
{
    const SettlementBrief points = method("PTS", 0, 9);
    const SettlementBrief deposit = method("DEP", 0, 7);
    const SettlementBrief items = method("AR", 6, 0);
    const SettlementBrief credit = method("CN", 8, 0);
    const SettlementBrief virtualCurrency = method("VC", 10, 0);
    const SettlementBrief single = method("ONE", 5, 0);
    payment->settlementList << points << deposit << items << credit << virtualCurrency << single;
    // Tenders of the earlier methods stay in the payment, so each first tender also shows that the
    // limit is per method. Being pending is not what decides it: kind 5 is limited but not
    // pending, while the card above is pending and was accepted twice.
    for (const SettlementBrief &m : {points, deposit, items, credit, virtualCurrency, single}) {
        SCOPED_TRACE(qPrintable(*m.ssCode));
        ASSERT_TRUE(tender(m, 1));
        // Counted after the accepted tender, so the refused one must leave the list as it is.
        const qsizetype before = payment->paymentActivityList.size();
        EXPECT_FALSE(tender(m, 1));
        EXPECT_EQ(payment->paymentActivityList.size(), before);
        EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("repeat_add_payment_method_forbidden")));
        closeMessage();
    }
    EXPECT_TRUE(tender(kCash, 1));
    EXPECT_TRUE(tender(kCash, 2)) << "cash may be tendered twice";

    // A coupon is refused on the first try already, with a message of its own.
    EXPECT_FALSE(tender(method("CPN", 0, 8), 1));
    EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("coupon_cannot_modify")));
    closeMessage();
}

TEST_F(PaymentControllerTest, GeneratedLinesForChangeCashOutAndRoundingWithRefundSigns)
{
    struct Case {
        const char *name;
        bool refund;
        // A function rather than plain data, because change, cash-out and rounding are set on the
        // tender after it has been made.
        std::function<void(PaymentControllerTest &)> tenders;
        QList<std::pair<QString, double>> lines;
    };
    // Change and cash-out are stored as positive numbers on the tender and become lines of
    // opposite sign: 20 with 1.60 change gives 20 and -1.60, together 18.40. Rounding keeps its
    // own sign, so 10.05 and -0.02 make 10.03. A refund turns the sign of each line, which gives
    // -20 and 1.60.
    const Case cases[] = {
        {"cash with change", false,
         [](PaymentControllerTest &t) { t.tender(kCash, 20)->change = 1.6; },
         {{"CASH", 20}, {"CHG", -1.6}}},
        {"refund cash with change", true,
         [](PaymentControllerTest &t) { t.tender(kCash, 20)->change = 1.6; },
         {{"CASH", -20}, {"CHG", 1.6}}},
        {"card with cash-out", false,
         [](PaymentControllerTest &t) { t.tender(method("CARD0", 0, 1), 50)->cashOut = 20; },
         {{"CARD0", 50}, {"COUT", -20}}},
        {"refund card with cash-out", true,
         [](PaymentControllerTest &t) { t.tender(method("CARD0", 0, 1), 50)->cashOut = 20; },
         {{"CARD0", -50}, {"COUT", 20}}},
        {"rounding", false,
         [](PaymentControllerTest &t) { t.tender(kCash, 10.05)->roundingAmount = -0.02; },
         {{"CASH", 10.05}, {"RND", -0.02}}},
        {"refund rounding", true,
         [](PaymentControllerTest &t) { t.tender(kCash, 10.05)->roundingAmount = -0.02; },
         {{"CASH", -10.05}, {"RND", 0.02}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        payment->clearPaymentActivity();
        payment->isRefund = c.refund;
        c.tenders(*this);
        // tender() refreshed the balance before the case set its change or rounding, so it is
        // worked out again.
        payment->refreshBalance();
        QString failure;
        const SalesPaymentBillReq request = PaymentConfirm::buildPaymentRequest(*payment, &failure);
        // An empty text means that the request could be built; otherwise it holds the reason for
        // the refusal.
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(linesOf(request), c.lines);
        for (const PaymentActivityDTO &line : request.paymentReq->paymentItems.value_or(QList<PaymentActivityDTO>{}))
            EXPECT_EQ(line.machineID, QStringLiteral("M-7"));
    }
}

TEST_F(PaymentControllerTest, AMissingGeneratedLineMethodRefusesTheSave)
{
    struct Case {
        const char *name;
        // Each list lacks the method its case needs. The negative cash-out is the exception: its
        // method is there, so the refusal is about the amount.
        QList<SettlementBrief> methods;
        std::function<void(PaymentControllerTest &)> tenders;
        QString failure;
    };
    const Case cases[] = {
        {"change", {kCash}, [](PaymentControllerTest &t) { t.tender(kCash, 20)->change = 1.6; },
         QStringLiteral("Change payment method is not exist")},
        {"cash-out", {kBank}, [](PaymentControllerTest &t) { t.tender(kBank, 20)->cashOut = 5; },
         QStringLiteral("Cash out payment method is not exist")},
        {"negative cash-out", {kBank, kCashOut},
         [](PaymentControllerTest &t) { t.tender(kBank, 20)->cashOut = -5; },
         QStringLiteral("Cash out cannot less than zero.")},
        {"rounding", {kCash},
         [](PaymentControllerTest &t) { t.tender(kCash, 10.05)->roundingAmount = -0.02; },
         QStringLiteral("Rounding payment method is not exist")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        payment->clearPaymentActivity();
        payment->settlementList = c.methods;
        c.tenders(*this);
        payment->refreshBalance();
        requests.clear();
        TaskProbe<bool> paid(controller->payment(&window, recordingSave(), {}));
        FakeClock::drainEvents();
        EXPECT_EQ(shownMessage(), c.failure);
        // The message is closed before the task is checked, so a confirm that waits for the user
        // can finish.
        closeMessage();
        ASSERT_TRUE(paid.done());
        EXPECT_FALSE(paid.value());
        // The request is refused while it is being built, before the save function is called.
        EXPECT_TRUE(requests.isEmpty()) << "nothing saved";
    }
}

TEST_F(PaymentControllerTest, MemberPointsOnlyForACompletePayment)
{
    payment->salesAmount = 55.4;
    payment->rewardPointBaseAmount = 55.4;
    ValidCouponDTO member;
    member.point = 120;
    payment->validCoupon = member;

    // 30 of 55.40 is a partial payment, so neither the reward nor the member's balance is put into
    // the request.
    tender(kCard, 30);
    SalesPaymentBillReq partial = PaymentConfirm::buildPaymentRequest(*payment);
    EXPECT_EQ(JsonNumbers::orZero(partial.paymentReq->pointReward), 0);
    EXPECT_EQ(JsonNumbers::orZero(partial.paymentReq->timePoint), 0);
    EXPECT_EQ(JsonNumbers::orZero(partial.paymentReq->pointUsed), 0);

    // 30 + 25.40 reaches 55.40 and completes the payment. The reward keeps the whole points of the
    // base amount, 55 of 55.4, and timePoint carries the 120 points the member holds.
    tender(kCard, 25.4);
    SalesPaymentBillReq full = PaymentConfirm::buildPaymentRequest(*payment);
    EXPECT_EQ(JsonNumbers::orZero(full.paymentReq->pointReward), 55);
    EXPECT_EQ(JsonNumbers::orZero(full.paymentReq->timePoint), 120);
}

TEST_F(PaymentControllerTest, ASecondConfirmWhileOneRunsSavesNothing)
{
    payment->salesAmount = 18.4;
    tender(kCash, 18.4);
    // The delay keeps the first save open until the clock is moved, which gives the later attempts
    // something to run into.
    saveDelayMs = 1000;
    TaskProbe<bool> first(controller->payment(&window, recordingSave(), {}));
    FakeClock::drainEvents();
    EXPECT_TRUE(controller->paymentRunning.value());
    TaskProbe<bool> second(controller->payment(&window, recordingSave(), {}));
    FakeClock::drainEvents();
    // The second attempt ends at once with false; it is not queued behind the first.
    ASSERT_TRUE(second.done());
    EXPECT_FALSE(second.value());

    // The device-linked auto confirmation passes the same guard.
    configXService().accSettings = AccInformationSetting{};
    // This tender is added after the first request has been recorded, so it does not disturb the
    // running save.
    PaymentTender card = tender(kCard, 0);
    card->linkDeviceFlag = 1;
    TaskProbe<bool> automatic(controller->autoPaymentComplete(&window, card, [] {}));
    FakeClock::drainEvents();

    clock->advance(1000);
    FakeClock::drainEvents();
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(first.value());
    ASSERT_TRUE(automatic.done());
    EXPECT_FALSE(automatic.value());
    // Three attempts were made, yet there is one request, one opened drawer and one result page.
    // The running flag is cleared again so that a later payment can start.
    EXPECT_EQ(requests.size(), 1);
    EXPECT_FALSE(controller->paymentRunning.value());
    EXPECT_EQ(drawers, 1);
    EXPECT_EQ(resultPages, 1);
}

TEST_F(PaymentControllerTest, AFailedSaveKeepsTheTendersAndTheRetryCarriesTheSameId)
{
    payment->salesAmount = 18.4;
    tender(kCash, 20)->change = 1.6;
    // 20 less 1.60 change covers the 18.40, but tender() refreshed the balance before the change
    // was set.
    payment->refreshBalance();
    failures << QStringLiteral("database is locked");
    int afterPayments = 0;
    const OnAfterPayment after = [&afterPayments] { return countUp(&afterPayments); };

    TaskProbe<bool> failed(controller->payment(&window, recordingSave(), after));
    FakeClock::drainEvents();
    EXPECT_EQ(shownMessage(), QStringLiteral("database is locked"));
    closeMessage();
    ASSERT_TRUE(failed.done());
    EXPECT_FALSE(failed.value());
    EXPECT_EQ(payment->paymentActivityList.size(), 1);
    // The id is made by the first confirm and survives its failure, so both requests are known as
    // the same payment.
    ASSERT_TRUE(payment->paymentRequestID);
    // Copied, because a successful save clears the field.
    const QString id = *payment->paymentRequestID;
    // Drawer and after-payment step run only once a save has succeeded, so nothing has happened
    // yet.
    EXPECT_EQ(drawers, 0);
    EXPECT_EQ(afterPayments, 0);

    TaskProbe<bool> retried(controller->payment(&window, recordingSave(), after));
    FakeClock::drainEvents();
    ASSERT_TRUE(retried.done());
    EXPECT_TRUE(retried.value());
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].paymentReq->requestID, id);
    EXPECT_EQ(requests[1].paymentReq->requestID, id);
    // The change line is built anew for each attempt and not added to the tenders, so the retry
    // does not carry it twice.
    EXPECT_EQ(linesOf(requests[1]), (QList<std::pair<QString, double>>{{"CASH", 20}, {"CHG", -1.6}}));
    EXPECT_FALSE(payment->paymentRequestID) << "cleared after success";
    EXPECT_EQ(afterPayments, 1);
    EXPECT_EQ(drawers, 1);
}

TEST_F(PaymentControllerTest, ConfirmChecksBalancePendingTendersAndDownPayments)
{
    payment->salesAmount = 100;
    tender(kCash, 40);
    // 40 of 100 leaves a balance of 60, which an ordinary sale may not confirm.
    TaskProbe<bool> balance(controller->payment(&window, recordingSave(), {}));
    FakeClock::drainEvents();
    EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("balance_shouldbe_zero")));
    closeMessage();
    EXPECT_FALSE(balance.value());

    // A minimum of 50 % confirms with a balance left, as a down payment.
    PayConBrief condition;
    condition.minPayPercent = 50;
    payment->payCon = condition;
    payment->isDownPayment = true;
    TaskProbe<bool> down(controller->payment(&window, recordingSave(), {}));
    FakeClock::drainEvents();
    ASSERT_TRUE(down.done());
    EXPECT_TRUE(down.value());
    // The refused attempt above recorded nothing, so the down payment is the first request, and it
    // is marked as such for the save.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].salesRelateInfo->isDownPayment);

    // Two unfinished terminal tenders.
    payment->payCon.reset();
    payment->clearPaymentActivity();
    // Two times 50 covers the 100, so the refusal is about the unfinished tenders and not about
    // the amount.
    tender(kCard, 50);
    tender(kCard, 50);
    TaskProbe<bool> pending(controller->payment(&window, recordingSave(), {}));
    FakeClock::drainEvents();
    EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("exits_not_processed")));
    closeMessage();
    EXPECT_FALSE(pending.value());
    EXPECT_EQ(requests.size(), 1);
}

TEST_F(PaymentControllerTest, OnlyCashOrADrawerMethodOpensTheDrawer)
{
    payment->salesAmount = 10;
    PaymentViewModel &p = *payment;
    tender(kCard, 10);
    EXPECT_FALSE(PaymentConfirm::needsDrawer(p));
    // The card is last in the method list set up above. The drawer flag is read from the method
    // when the question is asked, so changing it works for a tender already made.
    p.settlementList.last().openDrawer = true;
    EXPECT_TRUE(PaymentConfirm::needsDrawer(p));
    p.settlementList.last().openDrawer = false;
    // One cash tender is enough, even beside a card whose method does not open the drawer.
    tender(kCash, 1);
    EXPECT_TRUE(PaymentConfirm::needsDrawer(p));
}

TEST_F(PaymentControllerTest, LeavingWithTendersAsksAndNoKeepsEverything)
{
    // The voucher discount lives in both view models, and leaving must clear it in both, or the
    // order would keep a discount of a payment that was given up.
    order->voucherDiscountOfSum = 3;
    payment->voucherDiscountOfSum = 3;
    payment->roundingAmount = -0.02;
    tender(kCash, 5);

    TaskProbe<bool> stay(controller->onWillPopBack());
    FakeClock::drainEvents();
    ASSERT_TRUE(top());
    // Cancel answers the question with no: the task returns false, so the page stays, and tenders
    // and discount are untouched.
    tap(top()->findChild<AppButton *>(QStringLiteral("cancel")));
    ASSERT_TRUE(stay.done());
    EXPECT_FALSE(stay.value());
    EXPECT_EQ(payment->paymentActivityList.size(), 1);
    EXPECT_EQ(payment->voucherDiscountOfSum.value(), 3);

    payment->clearPaymentActivity();
    TaskProbe<bool> leave(controller->onWillPopBack());
    FakeClock::drainEvents();
    ASSERT_TRUE(leave.done()) << "no question without tenders";
    EXPECT_TRUE(leave.value());
    // Leaving resets the discount and the rounding even though no question was asked.
    EXPECT_EQ(payment->voucherDiscountOfSum.value(), 0);
    EXPECT_EQ(order->voucherDiscountOfSum.value(), 0);
    EXPECT_EQ(payment->roundingAmount.value(), 0);
}

TEST_F(PaymentControllerTest, PointsPayUpToWhatTheMemberHoldsAndRecordWholePoints)
{
    const SettlementBrief points = method("PTS", 0, 9);
    payment->settlementList << points;
    payment->salesAmount = 12;
    payment->refreshBalance();
    ValidCouponDTO member;
    member.point = 1000;
    member.redeemRule = RedeemRuleDTO{};
    member.redeemRule->basePoint = 100;
    member.redeemRule->redeemAmount = 1;
    member.redeemRule->maxUsePoint = 5000;
    // The redeem calculation reads the member from the controller, not from the payment view
    // model.
    controller->validCoupon = member;
    // 100 points are worth 1.00, so 1000 points pay 10.00. That is below the 12.00 asked for and
    // within the 5000 points allowed, so the member's balance sets the limit.
    EXPECT_DOUBLE_EQ(controller->getAvailableRedeemPoints(12), 10);

    const PaymentTender made = tender(points, 12);
    TaskProbe<bool> sent(controller->sendPaymentActivity(&window, made));
    FakeClock::drainEvents();
    auto *dialog = window.findChild<QWidget *>(QStringLiteral("paymentInputDialog"));
    ASSERT_TRUE(dialog);
    auto *keys = dialog->findChild<DigitKeyboard *>();
    ASSERT_TRUE(keys);
    // The default offered is the most the points may pay.
    EXPECT_EQ(keys->text().toDouble(), 10);
    // The first key replaces the offered 10 instead of adding to it, so the dialog returns 8.
    tap(keys->key(QStringLiteral("8")));
    tap(keys->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(sent.done());
    EXPECT_TRUE(sent.value());
    // The amount from the dialog takes the place of the 12 the tender was made with; 8.00 at 100
    // points each uses 800 points.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(made->payAmount), 8);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(made->usePoints), 800);
    EXPECT_DOUBLE_EQ(payment->pointDeductSum.value(), 800);
    // An unset flag is read as pending here, so the check passes only if the tender was really
    // marked as finished.
    EXPECT_FALSE(made->isPending.value_or(true));

    // A rule below one point converts nothing.
    member.redeemRule->basePoint = 0.5;
    controller->validCoupon = member;
    EXPECT_DOUBLE_EQ(controller->getAvailableRedeemPoints(12), 0);
    EXPECT_DOUBLE_EQ(controller->pointsFor(8), 0);
}

TEST_F(PaymentControllerTest, AVirtualCurrencyTenderTakesTheConvertedAmounts)
{
    SettlementBrief currency = method("VC", 10, 0);
    currency.redeemRule = SettlementRedeemRule{};
    // 100 units of the currency are worth 1.00 of money.
    currency.redeemRule->baseCurrency = 100;
    currency.redeemRule->redeemAmount = 1;
    payment->settlementList << currency;
    payment->salesAmount = 20;
    payment->refreshBalance();
    // Made for 5.00, which the dialog offers as 500.00 units; the user's entry then decides both
    // amounts.
    const PaymentTender made = tender(currency, 5);
    // Here an unset flag counts as not pending, the other way round from the check at the end, so
    // both need a real value.
    ASSERT_TRUE(made->isPending.value_or(false));
    TaskProbe<bool> sent(controller->sendPaymentActivity(&window, made));
    FakeClock::drainEvents();
    auto *dialog = window.findChild<VirtualCurrencyConvert *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->sourceField()->text(), QStringLiteral("500.00"));
    for (const char *k : {"7", "0", "0"})
        tap(dialog->keyboard()->key(QString::fromLatin1(k)));
    tap(dialog->keyboard()->key(Texts::lookup(QStringLiteral("ok"))));
    ASSERT_TRUE(sent.done());
    EXPECT_TRUE(sent.value());
    // 700 units at 100 to 1 pay 7.00, replacing the 5.00. The units are kept as text in
    // handNumber, with one decimal.
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(made->payAmount), 7);
    EXPECT_EQ(made->handNumber, QStringLiteral("700.0"));
    EXPECT_FALSE(made->isPending.value_or(true));
}

TEST_F(PaymentControllerTest, AGiftCardPaysOnceAPayment)
{
    const SettlementBrief giftCard = method("GC", 0, 2);
    payment->settlementList << giftCard;
    payment->salesAmount = 30;
    payment->refreshBalance();
    // The result names a card and an amount but no tender, so the controller has to find the
    // waiting gift-card tender itself.
    const auto payBy = [this](const char *card, double amount) {
        GiftCardPayResult result;
        result.payAmount = amount;
        result.cardCode = QString::fromLatin1(card);
        TaskProbe<bool> paid(controller->giftCardPay(result));
        FakeClock::drainEvents();
        return paid.done() && paid.value();
    };
    const PaymentTender first = tender(giftCard, 10);
    // This finishes the first tender, so the later call for GC-2 has only the second one left to
    // fill.
    ASSERT_TRUE(payBy("GC-1", 10));
    EXPECT_EQ(first->handNumber, QStringLiteral("GC-1"));
    EXPECT_FALSE(first->isPending.value_or(true));

    // The second gift-card tender may not take the same card again.
    const PaymentTender second = tender(giftCard, 20);
    ASSERT_TRUE(second);
    // A second gift-card tender is allowed; what is refused is the card number, which is compared
    // with the cards already used in this payment.
    TaskProbe<bool> same(controller->giftCardCheck(QStringLiteral("GC-1")));
    FakeClock::drainEvents();
    EXPECT_EQ(shownMessage(), Texts::lookup(QStringLiteral("same_giftcard_only_use_once")));
    closeMessage();
    ASSERT_TRUE(same.done());
    EXPECT_FALSE(same.value());
    TaskProbe<bool> other(controller->giftCardCheck(QStringLiteral("GC-2")));
    FakeClock::drainEvents();
    ASSERT_TRUE(other.done());
    EXPECT_TRUE(other.value());
    ASSERT_TRUE(payBy("GC-2", 20));
    EXPECT_EQ(second->handNumber, QStringLiteral("GC-2"));
    // 10 from the first card and 20 from the second cover the sale of 30.
    EXPECT_TRUE(payment->getFullPaymentComplete());
}

} // namespace payment_controller_test
} // namespace
