/*
 * Checks the cash, tap and balance rules of the payment controller, and how the payment body
 * follows them. Tests set the sale through due(), act through cash() or the controller's
 * coroutines, drain the events, and then read the shared PaymentViewModel. Several tests also
 * build the save request, whose lines must add up to the sale exactly. Drawer, printing and result
 * page are replaced by empty coroutines, so a completed payment ends without them.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/payment_controller.h"
#include "modules/sale/payment/screen_new_widget.h"
#include "modules/sale/payment/widgets/cash_keyboard_widget.h"

#include "common/service_locator.h"
#include "support/task_probe.h"
#include "utils/decimal.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>
#include <QRandomGenerator>

namespace {
namespace payment_screen_test {

// The code doubles as the name, so expected lists can be written as plain codes. With onPanel
// false the method must stay off the grid, which the HIDDEN entry relies on.
SettlementBrief methodOf(const char *code, qint64 kind, qint64 link, bool onPanel = true)
{
    SettlementBrief m;
    m.ssCode = QString::fromLatin1(code);
    m.ssName = QString::fromLatin1(code);
    m.kind = kind;
    m.linkToDevice = link;
    m.showOnSelectPanel = onPanel;
    return m;
}

class PaymentScreenTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // This is a process-wide setting, so TearDown puts 250 back for the tests that follow.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // Step 1 shows only without quick pay.
        AccInformationSetting settings;
        settings.quickPayAndAutoConfirmEnabled = false;
        configXService().accSettings = settings;
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        order = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        // The order matters: the grid keeps it, and the random test takes BANK by its index 4.
        payment->settlementList = {methodOf("CASH", 3, 0), methodOf("CHG", 1, 0), methodOf("RND", 2, 0),
                                   methodOf("COUT", 4, 0), methodOf("BANK", 0, 0),
                                   methodOf("CARD", 0, 1)};
        controller = std::make_shared<PaymentController>();
        controller->onInit();
        PaymentConfirm::outputs().openDrawer = []() -> QCoro::Task<> { co_return; };
        PaymentConfirm::outputs().autoPrintAllTicket = []() -> QCoro::Task<> { co_return; };
        PaymentConfirm::outputs().showResultPage = []() -> QCoro::Task<> { co_return; };
    }
    void TearDown() override
    {
        controller.reset();
        PaymentConfirm::resetOutputs();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    // Starts a fresh payment. The balance is refreshed last, because it has to reflect both the
    // emptied tender list and the new amount.
    void due(double amount)
    {
        payment->clearPaymentActivity();
        payment->salesAmount = amount;
        payment->refreshBalance();
    }
    bool cash(double amount)
    {
        TaskProbe<bool> run(controller->onCashConfirm(&window, amount, [] {}));
        FakeClock::drainEvents();
        // A task still open after the drain is waiting on a dialog. Its text is kept for the test,
        // and confirm is tapped so that the task can end.
        if (!run.done()) {
            OverlayEntry *entry = top();
            message = entry && entry->findChild<QLabel *>(QStringLiteral("message"))
                          ? entry->findChild<QLabel *>(QStringLiteral("message"))->text()
                          : QString();
            if (entry)
                tap(entry->findChild<AppButton *>(QStringLiteral("confirm")));
        }
        EXPECT_TRUE(run.done());
        // False means either a refused amount or a task that never ended; the check above tells
        // the two apart.
        return run.done() && run.value();
    }
    // Keeps the order of the offer, so comparisons against it test the sequence as well as the
    // selection.
    QStringList offeredCodes() const
    {
        QStringList codes;
        for (const PaymentController::OfferedMethod &item : controller->offeredPaymentMethods())
            codes << item.method.ssCode.value_or(QString());
        return codes;
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<OrderViewModel> order;
    std::shared_ptr<PaymentController> controller;
    QString message;
};

TEST_F(PaymentScreenTest, CashRoundsToFiveCentsAndGivesChange)
{
    struct Case {
        double due;
        double tendered;
        bool accepted;
        double rounding;
        double change;
    };
    // A due of 10.02 rounds down to 10.00: paying 20 gives 10 change and 0.02 rounding. A due of
    // 10.03 rounds up to 10.05, hence -0.02. Paying the exact 10.02 is taken without rounding.
    // 10.04 for 10.03 is refused, being neither the exact due nor enough for 10.05.
    const Case cases[] = {
        {10.02, 20, true, 0.02, 10},     {10.02, 10.02, true, 0, 0}, {10.02, 10.00, true, 0.02, 0},
        {10.02, 9.99, false, 0, 0},      {10.03, 10.04, false, 0, 0}, {10.03, 10.05, true, -0.02, 0},
        {18.40, 20, true, 0, 1.6},       {23.47, 23.45, true, 0.02, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.due << " paid by " << c.tendered);
        due(c.due);
        message.clear();
        EXPECT_EQ(cash(c.tendered), c.accepted);
        // The flag must be released after a refusal too, or the next attempt would be blocked.
        EXPECT_FALSE(controller->state.busy.value());
        // A refused amount must tell the cashier why and leave no tender behind.
        if (!c.accepted) {
            EXPECT_EQ(message, Texts::lookup(QStringLiteral("not_enough_pay_message")));
            EXPECT_TRUE(payment->paymentActivityList.isEmpty());
            continue;
        }
        ASSERT_EQ(payment->paymentActivityList.size(), 1);
        const PaymentTender tender = payment->paymentActivityList.first();
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(tender->roundingAmount), c.rounding);
        EXPECT_DOUBLE_EQ(JsonNumbers::orZero(tender->change), c.change);
        EXPECT_DOUBLE_EQ(controller->lastChange.value(), c.change);
        EXPECT_TRUE(payment->getFullPaymentComplete());
        EXPECT_EQ(payment->paymentStepIndex.value(), 1);
        // The saved lines add up to what was sold.
        const SalesPaymentBillReq request = PaymentConfirm::buildPaymentRequest(*payment);
        // Decimal keeps binary fractions from blurring a cent. For 10.02 paid by 20 the lines must
        // net out the change and the rounding: 20 - 10 + 0.02 = 10.02.
        Decimal sum;
        for (const PaymentActivityDTO &line : *request.paymentReq->paymentItems)
            sum += BrannixNum::toDigitDecimal(JsonNumbers::orZero(line.payAmount));
        EXPECT_EQ(sum, BrannixNum::toDigitDecimal(c.due));
    }
}

TEST_F(PaymentScreenTest, TwoTapsWithinTheLockAddOneTender)
{
    due(30);
    const QList<PaymentController::OfferedMethod> offered = controller->offeredPaymentMethods();
    ASSERT_FALSE(offered.isEmpty());
    // CASH, CHG, RND and COUT stand before BANK in the settlement list, so BANK being first shows
    // that the grid leaves them out.
    const PaymentController::OfferedMethod bank = offered.first();
    ASSERT_EQ(bank.method.ssCode, QStringLiteral("BANK"));
    // The lambda is a temporary that is gone after this statement, while its coroutine may still
    // be suspended. Everything it needs therefore comes in as parameters, which live in the
    // coroutine frame; captures would dangle. The returned true only gives the probe a value to
    // hold.
    TaskProbe<bool> first([](PaymentController *c, PaymentController::OfferedMethod m, QWidget *w) -> QCoro::Task<bool> {
        co_await c->onPaymentMethodTap(w, m, [] {});
        co_return true;
    }(controller.get(), bank, &window));
    // The first tap may have used up the whole due. Setting 10 by hand makes sure the second tap
    // is turned away by the lock and not because nothing is left to pay.
    controller->paymentViewModel->remainingDue = 10;
    TaskProbe<bool> second([](PaymentController *c, PaymentController::OfferedMethod m, QWidget *w) -> QCoro::Task<bool> {
        co_await c->onPaymentMethodTap(w, m, [] {});
        co_return true;
    }(controller.get(), bank, &window));
    FakeClock::drainEvents();
    EXPECT_EQ(payment->paymentActivityList.size(), 1);
    // The clock is fake, so the lock ends exactly here without any real waiting.
    clock->advance(PaymentController::tapLockMs);
    EXPECT_FALSE(controller->state.busy.value());
    // Built by hand with an amount of 5, since the earlier offer was worked out for the full 30.
    const PaymentController::OfferedMethod again{bank.method, 5, {}};
    TaskProbe<bool> third([](PaymentController *c, PaymentController::OfferedMethod m, QWidget *w) -> QCoro::Task<bool> {
        co_await c->onPaymentMethodTap(w, m, [] {});
        co_return true;
    }(controller.get(), again, &window));
    FakeClock::drainEvents();
    EXPECT_EQ(payment->paymentActivityList.size(), 2);
}

TEST_F(PaymentScreenTest, TheGridOffersWhatThePaymentAllows)
{
    const SettlementBrief points = methodOf("PTS", 0, 9);
    const SettlementBrief deposit = methodOf("DEP", 0, 7);
    const SettlementBrief gift = methodOf("GIFT", 0, 2);
    const SettlementBrief credit = methodOf("CN", 8, 0);
    const SettlementBrief qr = methodOf("QR", 0, 10);
    const SettlementBrief coupon = methodOf("CPN", 0, 8);
    const SettlementBrief hidden = methodOf("HIDDEN", 0, 0, false);
    // A rule that redeems for 0 gives the currency no value, so VC0 is expected in none of the
    // lists below.
    SettlementBrief brokenCurrency = methodOf("VC0", 10, 0);
    brokenCurrency.redeemRule = SettlementRedeemRule{};
    brokenCurrency.redeemRule->baseCurrency = 100;
    brokenCurrency.redeemRule->redeemAmount = 0;
    ValidCouponDTO member;
    // 500 points at 100 for 1.00 are worth 5.00, well within the limit of 1000 points. The deposit
    // is held in cents.
    member.point = 500;
    member.deposit = 2500;
    member.redeemRule = RedeemRuleDTO{};
    member.redeemRule->basePoint = 100;
    member.redeemRule->redeemAmount = 1;
    member.redeemRule->maxUsePoint = 1000;

    struct Case {
        const char *name;
        int type;
        bool refund;
        bool referred;
        std::optional<double> basePoint;
        QStringList offered;
    };
    // CASH, CPN, HIDDEN and VC0 are in the settlement list of every case and offered in none. A
    // refund without a reference leaves only BANK, a recharge drops PTS, DEP and CN, and a
    // gift-card sale drops GIFT. A base of 0.5 points withholds PTS alone.
    const Case cases[] = {
        {"sale", 0, false, false, 100, {"BANK", "CARD", "PTS", "DEP", "GIFT", "CN", "QR"}},
        {"refund without reference", 0, true, false, 100, {"BANK"}},
        {"refund of a 1220 sale", 0, true, true, 100, {"BANK", "CARD", "QR"}},
        {"recharge", 2, false, false, 100, {"BANK", "CARD", "GIFT", "QR"}},
        {"gift-card sale", 7, false, false, 100, {"BANK", "CARD", "PTS", "DEP", "CN", "QR"}},
        {"points rule below one point", 0, false, false, 0.5, {"BANK", "CARD", "DEP", "GIFT", "CN", "QR"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole state is set again for each case, so no case depends on the one before it.
        payment->settlementList = {methodOf("CASH", 3, 0), methodOf("BANK", 0, 0), methodOf("CARD", 0, 1),
                                   points, deposit, gift, credit, qr, coupon, hidden, brokenCurrency};
        payment->paymentType = c.type;
        payment->isRefund = c.refund;
        payment->memberCode = QStringLiteral("M1");
        // Both references are cleared again when a case has none; a leftover code would turn a
        // plain refund into a referred one.
        order->referBillCode = c.referred ? std::optional<QString>(QStringLiteral("1220")) : std::nullopt;
        order->referMainCode = c.referred ? std::optional<QString>(QStringLiteral("S-9")) : std::nullopt;
        member.redeemRule->basePoint = c.basePoint;
        controller->validCoupon = member;
        due(40);
        EXPECT_EQ(offeredCodes(), c.offered);
    }

    // Deposit 2500 cents with 40.00 due: the hint and the tender are 25.00.
    payment->paymentType = 0;
    payment->isRefund = false;
    // The last case left the base at 0.5, which withholds PTS, so the rule goes back to 100 before
    // the amounts are checked.
    member.redeemRule->basePoint = 100;
    controller->validCoupon = member;
    due(40);
    for (const PaymentController::OfferedMethod &item : controller->offeredPaymentMethods()) {
        if (item.method.ssCode == QStringLiteral("DEP")) {
            EXPECT_DOUBLE_EQ(item.inputValue, 25);
            EXPECT_EQ(item.balanceHint, NumberDisplay::toMoneyString(25));
        }
        if (item.method.ssCode == QStringLiteral("PTS")) {
            EXPECT_DOUBLE_EQ(item.inputValue, 5) << "500 points at 100 for 1.00";
        }
    }
    // Nothing left to pay: an empty grid.
    payment->remainingDue = 0;
    EXPECT_TRUE(offeredCodes().isEmpty());
}

TEST_F(PaymentScreenTest, SavedLinesSumToTheSaleForAnySequenceOfTenders)
{
    // Seeded: the same sequences on every run.
    QRandomGenerator random(20240301);
    for (int round = 0; round < 200; ++round) {
        // Gives 1 to 50000 cents, since bounded() excludes its upper end: sales from 0.01 to
        // 500.00. Multiplying by a decimal 0.01 keeps the amount at whole cents.
        const qint64 cents = 1 + random.bounded(50000);
        const double sales = (Decimal(cents) * Decimal(qint64(1), 2)).toDouble();
        due(sales);
        SCOPED_TRACE(testing::Message() << "round " << round << " due " << sales);
        // A few card or bank tenders of part of the due, then cash for the rest.
        const int parts = random.bounded(3);
        // Stopping at a rest of 1.00 or less also keeps the range for the next random part
        // positive.
        for (int i = 0; i < parts && payment->remainingDue.value() > 1; ++i) {
            const qint64 restCents = PaymentCents::rounded(payment->remainingDue.value());
            // The part runs from 1 cent to one cent less than the rest, so something is left for
            // the cash below. With a rest of 200 cents it is 1 to 199.
            const double part = (Decimal(qint64(1 + random.bounded(int(restCents - 1)))) * Decimal(qint64(1), 2)).toDouble();
            const SettlementBrief &bank = payment->settlementList[4];
            TaskProbe<PaymentTender> made(controller->newPayment(bank, part));
            FakeClock::drainEvents();
            // The next part is drawn from the remaining due, which must already take this tender
            // into account.
            payment->refreshBalance();
        }
        const double rest = payment->remainingDue.value();
        const Decimal twenty(qint64(20));
        // Rounds to five cents by counting twentieths: 23.47 * 20 = 469.4, rounded to 469, times
        // 0.05 is 23.45.
        const Decimal fiveCents = (BrannixNum::toDigitDecimal(rest) * twenty).rounded(0) * Decimal(qint64(5), 2);
        // About half of the rounds pay the exact rest. The others pay the rounded rest plus 0 to
        // 99 steps of five cents, at most 4.95 over.
        const double tendered = random.bounded(2) == 0
                                    ? rest
                                    : (fiveCents + Decimal(qint64(random.bounded(100))) * Decimal(qint64(5), 2)).toDouble();
        // This loop never advances the clock, so the flag is cleared by hand instead of waiting
        // for a lock to run out.
        controller->state.busy = false;
        ASSERT_TRUE(cash(tendered));
        const SalesPaymentBillReq request = PaymentConfirm::buildPaymentRequest(*payment);
        Decimal sum;
        for (const PaymentActivityDTO &line : *request.paymentReq->paymentItems) {
            const double amount = JsonNumbers::orZero(line.payAmount);
            sum += BrannixNum::toDigitDecimal(amount);
            // A right total could hide two lines whose fractions of a cent cancel out, so each
            // line is checked by itself.
            EXPECT_EQ(BrannixNum::toDigitDecimal(amount), BrannixNum::toDigitDecimal(amount).rounded(2))
                << "more than two decimals: " << numberText(amount).toStdString();
        }
        EXPECT_EQ(sum, BrannixNum::toDigitDecimal(sales));
    }
}

TEST_F(PaymentScreenTest, TheConfirmButtonFollowsTheBalanceAndTheCondition)
{
    // The window becomes the parent and deletes the body, so the test does not.
    auto *body = new ScreenNewWidget(controller, {}, {});
    body->setParent(&window);
    body->setGeometry(window.rect());
    due(30);
    // No condition chosen: the partial confirm shows, and the controller decides.
    body->show();
    FakeClock::drainEvents();
    ASSERT_TRUE(body->confirmButton());
    EXPECT_EQ(body->confirmButton()->text(), Texts::lookup(QStringLiteral("confirm_partially_payment")));
    // With 30 due and the full 100 percent required, the body must drop the button altogether, not
    // just disable it. The drain gives it the chance to react to the change.
    payment->minPayPercent = 100;
    FakeClock::drainEvents();
    EXPECT_EQ(body->confirmButton(), nullptr) << "something due and the whole must be paid";

    payment->minPayPercent = 50;
    FakeClock::drainEvents();
    ASSERT_TRUE(body->confirmButton());
    EXPECT_EQ(body->confirmButton()->text(), Texts::lookup(QStringLiteral("confirm_partially_payment")));
    // The button's kind changes with its text: secondary while only a part is paid, primary once
    // the balance is settled.
    EXPECT_EQ(body->confirmButton()->kind(), Buttons::secondary);

    // The cash keys follow the amount due without a new keyboard.
    CashKeyBoardWidget *keys = body->cashKeys();
    ASSERT_TRUE(keys);
    EXPECT_DOUBLE_EQ(keys->amount(), 30);
    cash(30);
    FakeClock::drainEvents();
    // The same pointer shows that the keyboard survived the payment. A rebuilt one would lose
    // whatever had been typed.
    EXPECT_EQ(body->cashKeys(), keys);
    EXPECT_EQ(payment->paymentStepIndex.value(), 1);
    ASSERT_TRUE(body->confirmButton());
    EXPECT_EQ(body->confirmButton()->text(), Texts::lookup(QStringLiteral("confirm_payment")));
    EXPECT_EQ(body->confirmButton()->kind(), Buttons::primary);
    EXPECT_TRUE(body->shownMethodCodes().isEmpty()) << "nothing left to pay";
}

} // namespace payment_screen_test
} // namespace
