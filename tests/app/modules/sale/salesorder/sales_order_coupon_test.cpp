/*
 * Pays stored sales orders from the list and checks whether payment goes by way of the coupon
 * step. SetUp puts a member and a coupon into the simulator and two unpaid orders into the local
 * database. The tests then list the orders, select one by its code and start the payment on the
 * controller. They judge the outcome by the route that opens, by the bodies sent to the loyalty
 * address and by what the order model still holds. Tests that need the real coupon page swap the
 * route table with useCouponStep first.
 */
#include "app/modules/ar/ar_cloud_fixture.h"
#include "app/modules/sale/salesorder/sales_order_fixture.h"

#include "global_widgets/buttons/app_button.h"
#include "modules/sale/salesorder/sales_order_controller.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace sales_order_coupon_test {

// Open orders of a member and of a customer who is none, paid from the
// lists with the loyalty backend in the simulator.
class SalesOrderCouponTest : public ar_test::ArCloudFixture {
protected:
    void SetUp() override
    {
        ArCloudFixture::SetUp();
        // A fatal assertion ends just the function it stands in, so a failed base SetUp has to be
        // noticed here before the simulator is used.
        if (HasFatalFailure())
            return;
        // The order model numbers its new orders; the loyalty backend stays the simulator's merchant.
        numberOrders();
        // The same merchant appears in the seeded rows and in the path couponAsks filters by, so
        // all three have to agree.
        options().merchantID = sim().merchant();
        // Customer 77 ties the member row to the coupon row and is the last segment of the path in
        // couponAsks.
        sim().admin("POST", QStringLiteral("rows/loyalty-members"),
                    Json{{"merchantId", sim().merchant().toStdString()}, {"customerId", "77"}, {"memberCode", "VIP1"}});
        sim().admin("POST", QStringLiteral("rows/loyalty-coupons"),
                    Json{{"couponId", "K1"}, {"customerId", "77"}, {"minConsumeAmount", 0}, {"couponName", "Five off"}});
        // Builds an order with nothing paid. The payment keys must be zeroed because orderRow
        // describes a fully paid order by default, and the items are replaced so that the single
        // line adds up to the given total.
        const auto open = [](const char *id, const char *code, const char *time, const char *cusCode,
                             const char *clientCusID, double total) {
            return SalesOrderRows::orderRow(
                id, code, time,
                {{"cusCode", cusCode}, {"clientCusID", clientCusID}, {"totalFAmount", total},
                 {"totalBillAmount", total}, {"ePayAmount", 0.0}, {"initPaidAmount", 0.0}, {"eAccountedCount", 0},
                 {"eAccountedAmount", 0.0},
                 {"items", Json::array({SalesOrderRows::lineRow(1, "Bed", 1, total)})}});
        };
        // 19.99 is chosen with care: as a double, 19.99 * 100 falls just under 1999, so cutting it
        // off would give 1998 where rounding gives 1999.
        SalesOrderRows::storeOrders(Json::array({
            open("C-M", "SO-000001", "2024-03-05T10:00:00.000", "M0001", "CM1", 19.99),
            open("C-C", "SO-000002", "2024-03-05T11:00:00.000", "C0005", "CC5", 30.0),
        }));
    }

    // The controller type is left to the test. The list is read during this call, so orders have
    // to be stored before it.
    template<typename Controller> std::shared_ptr<Controller> list()
    {
        return SalesOrderRows::listed<Controller>(dialogs, window->navigator());
    }

    // The pointer is taken by value so that the coroutine's own frame keeps the controller alive
    // while showPayment is suspended. The result is dropped because the tests look at the opened
    // route instead.
    template<typename Controller> static QCoro::Task<> pay(std::shared_ptr<Controller> controller)
    {
        const bool opened = co_await controller->showPayment();
        Q_UNUSED(opened);
    }

    // The payment of the selection, started inside payAndLeave: when every
    // read it awaits has answered already, it reaches the payment screen
    // within the call that starts it.
    template<typename Controller>
    static std::function<QCoro::Task<>()> paying(std::shared_ptr<Controller> controller)
    {
        // The lambda is no coroutine itself: it hands a copy of the pointer to pay, so the running
        // task does not depend on the lambda's lifetime.
        return [controller] { return pay(controller); };
    }

    // Finds the row by order code, so the tests need not know how the list is sorted. Without a
    // match it returns -1.
    static int rowOf(const QList<SalesOrderMainDTO> &orders, const char *code)
    {
        for (int i = 0; i < orders.size(); ++i)
            if (orders.at(i).orderCode == QLatin1String(code))
                return i;
        return -1;
    }

    // The app's own coupon step over the stand-in payment screen.
    void useCouponStep()
    {
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("sales"));
        }));
        // Stands in for the payment screen: it records the route and its arguments and pays
        // nothing, which leaves the flow waiting until the test goes back.
        routes.push_back(makeRouteEntry(AppRoutes::payment, [this](const PaymentArgs &args) -> QWidget * {
            opened.append(QStringLiteral("/payment"));
            paymentArgs = args;
            return new QLabel(QStringLiteral("/payment"));
        }));
        routes.push_back(SalesOrderRows::appRoute(AppRoutes::couponpayment.name));
        window->navigator()->setRoutes(std::move(routes));
        // Navigation starts again from /tabs after the new table is in place, giving the payment a
        // page to return to.
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    // Presses a button of the page on top.
    void press(const char *name)
    {
        auto *button = window->navigator()->currentPage()->findChild<AppButton *>(QLatin1String(name));
        // Stops before a null button is clicked, and names the button that was not found.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QList<Json> couponAsks() const
    {
        return sentBodies(QStringLiteral("/api/vs/coupon-right/%1/valid-preferential/77").arg(sim().merchant()));
    }
};

TEST_F(SalesOrderCouponTest, AMembersOrderAsksForItsCouponsInWholeCentsAndOpensTheCouponStep)
{
    auto orders = list<SalesOrderController>();
    awaitTask(orders->selectOrder(rowOf(orders->state.orders.value(), "SO-000001")));
    EXPECT_EQ(payAndLeave(paying(orders)), QStringLiteral("/couponpayment"));
    const QList<Json> asked = couponAsks();
    // Proves that one request was sent and guards the calls of first() below against an empty
    // list.
    ASSERT_EQ(asked.size(), 1);
    // Whole cents of the currency amounts, not cut below them.
    EXPECT_EQ(asked.first().value("totalAmount", Json()), 1999);
    EXPECT_EQ(asked.first().value("orderNo", Json()), "SO-000001");
    ASSERT_EQ(asked.first().value("orderMenuList", Json::array()).size(), 1u);
    // The line amount is converted like the total: 1 × 19.99 becomes 1999.
    EXPECT_EQ(asked.first().at("orderMenuList").at(0).value("amount", Json()), 1999);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(SalesOrderCouponTest, TheOrderStaysWithThePaymentTheCouponStepHandsOverToUntilThatCloses)
{
    useCouponStep();
    auto orders = list<SalesOrderController>();
    awaitTask(orders->selectOrder(rowOf(orders->state.orders.value(), "SO-000001")));
    // The flow is started and watched rather than awaited, since it ends after the payment closes
    // and the test still has to press buttons meanwhile.
    TaskProbe<bool> flow(ar_test::finished(pay(orders)));
    ASSERT_TRUE(waitUntil([this] { return window->navigator()->currentRoute() == QLatin1String("/couponpayment"); }));
    press("couponSkip");
    ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    // Pending events run first, so a flow that ended too early would show as done in the next
    // check.
    FakeClock::drainEvents();
    // The payment screen pays and prints this order's lines.
    EXPECT_FALSE(flow.done());
    ASSERT_EQ(orders->orderViewModel->orderItemList.size(), 1);
    EXPECT_EQ(orders->orderViewModel->orderItemList.first()->materialName, QStringLiteral("Bed"));
    EXPECT_EQ(orders->orderViewModel->orderCode, QStringLiteral("SO-000001"));

    goBack();
    ASSERT_TRUE(waitUntil([&flow] { return flow.done(); }));
    // The model is cleared once the payment has closed, not when the coupon step hands over.
    EXPECT_TRUE(orders->orderViewModel->orderItemList.isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(SalesOrderCouponTest, AfterACouponStepAnOrderOfNoMemberAsksNothingAndOpensThePayment)
{
    auto orders = list<SalesOrderController>();
    awaitTask(orders->selectOrder(rowOf(orders->state.orders.value(), "SO-000001")));
    ASSERT_EQ(payAndLeave(paying(orders)), QStringLiteral("/couponpayment"));
    // The same controller is used again, so anything kept from the member's coupon step would show
    // in this second payment.
    awaitTask(orders->selectOrder(rowOf(orders->state.orders.value(), "SO-000002")));
    EXPECT_EQ(payAndLeave(paying(orders)), QStringLiteral("/payment"));
    // The one request comes from the first order; a count of 2 would mean the second had asked as
    // well.
    EXPECT_EQ(couponAsks().size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace sales_order_coupon_test
} // namespace
