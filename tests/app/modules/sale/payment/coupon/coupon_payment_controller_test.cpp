/*
 * Tests the coupon step's controller: the discount it works out, the choice of a coupon, and the
 * ways out by OK, skip and back. The fixture puts real view models into the service locator and
 * drives a real navigator over placeholder pages. A test offers coupons, which also runs onInit,
 * selects one by its index and then runs one of the coroutine actions. The discount is kept in
 * both the payment and the order view model, so setting and clearing are checked on both.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/payment/coupon/coupon_payment_controller.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "support/task_probe.h"
#include "utils/number_extensions.h"
#include "utils/text_tables.h"

#include <QLabel>

namespace {
namespace coupon_payment_controller_test {

// Type 0 reads the value as a rate and type 1 as an amount of money; without a type it also counts
// as an amount. With no targets the list stays unset instead of being set to an empty one.
CouponItem coupon(const char *id, std::optional<qint64> type, double value, QList<CouponTargetLimitDTO> targets = {})
{
    CouponItem item;
    item.couponId = QString::fromLatin1(id);
    item.couponType = type;
    item.couponValue = value;
    item.couponAvailableDesc = QStringLiteral("Coupon ") + QString::fromLatin1(id);
    if (!targets.isEmpty())
        item.targetList = targets;
    return item;
}

// Sets just the amount and the two flags that decide whether a category coupon counts the line.
OrderLine orderLine(double billAmount, bool discounted = false, bool voided = false)
{
    auto line = std::make_shared<SalesOrderItemDTO>();
    line->billAmount = billAmount;
    line->isDiscounted = discounted;
    line->voidFlag = voided;
    return line;
}

QCoro::Task<> noAfterPayment()
{
    co_return;
}

class CouponStepTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        // This setting is shared beyond the fixture, so TearDown puts 250 back for the tests that
        // follow.
        AppDialog::setSheetAnimationMs(0);
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        payment = ServiceLocator::put<PaymentViewModel>(std::make_shared<PaymentViewModel>());
        order = ServiceLocator::put<OrderViewModel>(std::make_shared<OrderViewModel>());
        SettlementBrief couponMethod;
        couponMethod.ssCode = QStringLiteral("CPN");
        couponMethod.ssName = QStringLiteral("Coupon");
        couponMethod.kind = 0;
        couponMethod.linkToDevice = 8;
        SettlementBrief cash;
        cash.ssCode = QStringLiteral("CASH");
        cash.kind = 3;
        cash.linkToDevice = 0;
        // The coupon method comes last because one test removes it with removeLast and must be
        // left with cash alone.
        payment->settlementList = {cash, couponMethod};
        payment->salesAmount = 50;
        payment->refreshBalance();

        // Without a transition time, a route change is finished once the events are drained.
        window.navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/home"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("home"));
        }));
        routes.push_back(makeRouteEntry(AppRoutes::couponpayment, [](const PaymentArgs &) -> QWidget * {
            return new QLabel(QStringLiteral("coupon"));
        }));
        routes.push_back(makeRouteEntry(AppRoutes::payment, [this](const PaymentArgs &args) -> QWidget * {
            opened << args;
            return new QLabel(QStringLiteral("payment"));
        }));
        window.navigator()->setRoutes(std::move(routes));
        window.navigator()->pushNamed({QStringLiteral("/home"), {}});
        // The step lies on top of the home page, so replacing it must leave home and payment,
        // while an ordinary push would leave three routes.
        window.navigator()->pushNamed({QStringLiteral("/couponpayment"), PaymentArgs{}});
        FakeClock::drainEvents();

        controller = std::make_shared<CouponPaymentController>(window.navigator());
        // The tests here check only that this callback is handed on to the payment route, so an
        // empty answer is enough.
        confirm = [](SalesPaymentBillReq) -> QCoro::Task<ApiResponse<CommonActionResult>> {
            co_return ApiResponse<CommonActionResult>{};
        };
        controller->setArguments(PaymentArgs{confirm, &noAfterPayment});
    }
    void TearDown() override
    {
        // The controller is dropped while the view models it works on are still registered.
        controller.reset();
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<PaymentViewModel>();
        ServiceLocator::remove<OrderViewModel>();
        ServiceLocator::remove<ConfigXService>();
        AppDialog::setSheetAnimationMs(250);
    }
    // Stores the coupons before onInit, which reads them into the controller's state. A test may
    // call it again to start over with another list.
    void offer(QList<CouponItem> coupons)
    {
        ValidCouponDTO answer;
        answer.couponList = coupons;
        payment->validCoupon = answer;
        controller->onInit();
    }
    // The inner lambda takes the task as a parameter, which the coroutine keeps in its own frame;
    // a capture would die with the temporary lambda. Events are drained once and completion is not
    // checked, so a task that waits for a dialog needs a probe held by the test itself.
    void run(QCoro::Task<> task)
    {
        TaskProbe<bool> probe([](QCoro::Task<> t) -> QCoro::Task<bool> {
            co_await std::move(t);
            co_return true;
        }(std::move(task)));
        FakeClock::drainEvents();
    }

    std::shared_ptr<PaymentViewModel> payment;
    std::shared_ptr<OrderViewModel> order;
    std::shared_ptr<CouponPaymentController> controller;
    OnPaymentConfirm confirm;
    // Gets one entry each time the payment page is built, so its size counts the openings.
    QList<PaymentArgs> opened;
};

TEST_F(CouponStepTest, TheChosenCouponsDiscount)
{
    CouponTargetLimitDTO category;
    category.targetType = QStringLiteral("MenuCategory");
    CouponTargetLimitDTO coded = category;
    coded.targetCode = QStringLiteral("DRINKS");
    struct Case {
        const char *name;
        CouponItem coupon;
        double amountOfSum;
        QList<OrderLine> lines;
        double discount;
    };
    // A rate is applied to the order's sum, as 0.1 of 50 gives 5, while an amount is not capped by
    // it: 20 off an order of 10 stays 20. With a category target the discounted and the voided
    // line drop out, so of 10, 30 and 5 only 10 remains and the discount is 1.
    const Case cases[] = {
        {"rate 0.1 on 50", coupon("R", 0, 0.1), 50, {}, 5},
        {"value 20 above the order", coupon("V", 1, 20), 10, {}, 20},
        {"value without a type", coupon("N", std::nullopt, 7.5), 10, {}, 7.5},
        {"category target", coupon("T", 0, 0.1, {category}), 45,
         {orderLine(10), orderLine(30, true), orderLine(5, false, true)}, 1},
        {"a target with a code covers nothing", coupon("C", 0, 0.1, {coded}), 45, {orderLine(10)}, 0},
        {"a value coupon with targets", coupon("VT", 1, 20, {category}), 45, {orderLine(10)}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        order->orderItemList = c.lines;
        // In the category case the sum is 45, so a discount of 4.5 would show that the whole order
        // was used instead of the lines that qualify.
        order->amountOfSum = c.amountOfSum;
        EXPECT_DOUBLE_EQ(controller->discountOf(c.coupon), c.discount);
    }
}

TEST_F(CouponStepTest, OkPutsTheCouponFirstAndReplacesTheStepByThePayment)
{
    // With a cash tender already there, finding the coupon at the front proves an insert and not
    // an append.
    auto cash = std::make_shared<PaymentActivityDTO>();
    cash->ssCode = QStringLiteral("CASH");
    cash->payAmount = 10.0;
    payment->addPaymentActivity(cash, -1);
    order->amountOfSum = 50;
    offer({coupon("A", 1, 3), coupon("B", 0, 0.1)});
    ASSERT_EQ(controller->state.couponList.value().size(), 2);

    controller->onCouponSelected(0, controller->state.couponList.value()[0]);
    // The sum is set to 50 again, so that coupon B's rate gives 5 whatever the first choice did to
    // the sum.
    order->amountOfSum = 50;
    controller->onCouponSelected(1, controller->state.couponList.value()[1]);
    EXPECT_EQ(controller->state.selectedIndex.value(), 1);
    EXPECT_DOUBLE_EQ(payment->voucherDiscountOfSum.value(), 5);
    EXPECT_DOUBLE_EQ(order->voucherDiscountOfSum.value(), 5);
    EXPECT_EQ(payment->couponId.value(), QStringLiteral("B"));

    run(controller->onCouponDone());
    ASSERT_EQ(payment->paymentActivityList.size(), 2);
    const PaymentTender first = payment->paymentActivityList.first();
    EXPECT_EQ(first->ssCode, QStringLiteral("CPN"));
    // The tender carries the coupon's id as its hand number, which ties the payment line to the
    // coupon chosen.
    EXPECT_EQ(first->handNumber, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(first->payAmount), 5);
    // A missing flag counts as pending here and fails the check, so the controller has to set it
    // to false.
    EXPECT_FALSE(first->isPending.value_or(true));
    // The coupon has taken index 0, so index 1 is the cash tender that was there before.
    EXPECT_EQ(payment->paymentActivitySelectedIndex.value(), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(bool(opened[0].onPaymentConfirm));
    EXPECT_TRUE(bool(opened[0].onAfterPayment));
    EXPECT_EQ(window.navigator()->routeNames(), (QStringList{"/home", "/payment"}));
}

TEST_F(CouponStepTest, SkipClearsTheDiscountAndOkWithoutACouponAddsNothing)
{
    order->amountOfSum = 50;
    offer({coupon("A", 0, 0.1)});
    controller->onCouponSelected(0, controller->state.couponList.value()[0]);
    run(controller->onCouponSkip());
    EXPECT_DOUBLE_EQ(payment->voucherDiscountOfSum.value(), 0);
    EXPECT_DOUBLE_EQ(order->voucherDiscountOfSum.value(), 0);
    EXPECT_EQ(opened.size(), 1);

    // Nothing is offered and the earlier choice has been cleared. OK then adds no tender but still
    // moves on, which brings the openings from 1 to 2.
    offer({});
    run(controller->onCouponDone());
    EXPECT_TRUE(payment->paymentActivityList.isEmpty());
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(CouponStepTest, WithoutACouponMethodOkStaysAndBackClearsTheDiscounts)
{
    payment->settlementList.removeLast();
    offer({coupon("A", 1, 3)});
    controller->onCouponSelected(0, controller->state.couponList.value()[0]);
    // This probe lives in the test because onCouponDone waits in a message dialog until its
    // confirm button is tapped. The task then ends without opening the payment.
    TaskProbe<bool> done([](CouponPaymentController *c) -> QCoro::Task<bool> {
        co_await c->onCouponDone();
        co_return true;
    }(controller.get()));
    FakeClock::drainEvents();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->findChild<QLabel *>(QStringLiteral("message"))->text(),
              Texts::lookup(QStringLiteral("coupon_payment_method_need")));
    tap(top()->findChild<AppButton *>(QStringLiteral("confirm")));
    EXPECT_TRUE(done.done());
    EXPECT_TRUE(opened.isEmpty());

    // Points are set by hand, so that finding them at zero shows that going back clears them along
    // with the coupon.
    order->pointOfSum = 40;
    TaskProbe<bool> back(controller->onWillPopBack());
    FakeClock::drainEvents();
    ASSERT_TRUE(back.done());
    EXPECT_TRUE(back.value());
    EXPECT_DOUBLE_EQ(order->voucherDiscountOfSum.value(), 0);
    EXPECT_DOUBLE_EQ(order->pointOfSum.value(), 0);
    EXPECT_DOUBLE_EQ(payment->voucherDiscountOfSum.value(), 0);
}

TEST_F(CouponStepTest, CellsAreNumberedFromOneWithTwoDigits)
{
    const CouponItem item = coupon("A", 0, 0.1);
    EXPECT_EQ(CouponPaymentController::cellLabel(0, item), QStringLiteral("[01] Coupon A"));
    EXPECT_EQ(CouponPaymentController::cellLabel(8, item), QStringLiteral("[09] Coupon A"));
    EXPECT_EQ(CouponPaymentController::cellLabel(9, item), QStringLiteral("[10] Coupon A"));
    // Two digits are a minimum width: index 122 becomes 123 and is not cut.
    EXPECT_EQ(CouponPaymentController::cellLabel(122, item), QStringLiteral("[123] Coupon A"));
}

} // namespace coupon_payment_controller_test
} // namespace
