/*
 * Drives the remaining payment of a partly paid or open order through the real payment widgets,
 * then checks the stored payment, the bill count and the order list. The shared fixture seeds one
 * order with 40 of 100 paid and counts the bills. Each screen test then selects an order, starts
 * showPayment as a pending task and lets payTheRest tap through the screen until that task ends.
 * The last test needs no screen: it feeds a hand-built payment to OpenOrderPayment::withPayment
 * and compares the sums exactly.
 */
#include "app/modules/sale/payment/payment_cash_sale_fixture.h"
#include "app/modules/sale/salesorder/sales_order_fixture.h"

#include "data/business/ar_need_bill_local.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/payment/coupon/coupon_cell.h"
#include "modules/sale/salesorder/open_order_payment.h"
#include "modules/sale/salesorder/sales_order_controller.h"

#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/sales/paid_order_builder.h"

#include <gtest/gtest.h>

namespace {
namespace unpaid_sale_order_payment_test {

// The rest of a listed order paid in cash on the real payment screen, from
// the lay-by list and from the sales-order list.
class OpenOrderPaymentScreenTest : public PaymentCashSaleFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before any rows are stored.
        PaymentCashSaleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Total 100, 40 paid and invoiced on one bill.
        SalesOrderRows::storeOrders(Json::array({SalesOrderRows::orderRow(
            "L-B", "LB-000002", "2024-03-05T11:00:00.000",
            {{"totalFAmount", 100.0}, {"totalBillAmount", 100.0}, {"eAccountedAmount", 40.0},
             {"eAccountedCount", 1}, {"ePayAmount", 40.0}, {"initPaidAmount", 40.0},
             {"items", Json::array({SalesOrderRows::lineRow(1, "Bed", 1, 100)})}})}));
        // The bill matches the 40 that the order row above reports as accounted, so 100 - 40
        // leaves the 60 the first two tests pay.
        SalesOrderRows::storeBill("INV-1", "LB-000002", {{"billAmount", 40.0}, {"ePayAmount", 40.0}});
        // Counted after INV-1 is stored, so the seeded bill belongs to the baseline and the later
        // check for one more sees only the bill the payment adds.
        billsBefore = sqliteCount(dbFile(), ArNeedBillLocal::tableName());
    }

    // Pays the `rest` left of `sales` (with `paid` paid before) with the first
    // cash key that covers it and lets the result page close; the stored
    // payment holds `before`, then the cash and its change.
    void payTheRest(TaskProbe<bool> &paying, double sales, double paid, double rest,
                    QList<std::pair<QString, double>> before = {})
    {
        // The screen appears while the caller's showPayment task is still running, so it has to be
        // waited for before its fields and keys are read.
        ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
        ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
        const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
        EXPECT_DOUBLE_EQ(payment->salesAmount.value(), sales);
        EXPECT_DOUBLE_EQ(payment->paidAmount.value(), paid);
        QStringList keys;
        // The key's amount depends on which keys the screen offers, so the tendered sum is read
        // from the key's text, not fixed in the test; the offered keys are printed if none covers
        // the rest.
        AppButton *key = cashKeyCovering(*screen, rest, keys);
        ASSERT_TRUE(key) << keys.join(u',').toStdString();
        const double tendered = key->text().toDouble();
        tap(key);
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; })) << shownTexts().join(u'|').toStdString();
        // Order matters in this comparison: earlier payments, then cash, then change. Change is
        // negative: a key of 100 against a rest of 60 gives CASH 100 and CHG -40, and a key of
        // exactly 60 gives no CHG line.
        QList<std::pair<QString, double>> lines = before;
        lines.append({"CASH", tendered});
        if (tendered > rest)
            lines.append({"CHG", NumberRounding::toMoney(rest - tendered)});
        EXPECT_EQ(savedLines(), lines) << "the rest is what the screen took";
        EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), billsBefore + 1);
        // The result page closes on the test's own clock, so time must be moved on by hand before
        // the pending showPayment task can finish.
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying.done(); }));
        EXPECT_TRUE(paying.value());
        EXPECT_FALSE(payment->paymentRequestID.has_value());
    }

    std::shared_ptr<SalesOrderController> salesOrders()
    {
        return SalesOrderRows::listed<SalesOrderController>(dialogs, window->navigator());
    }

    qint64 billsBefore = 0;
};

// The lay-by row stays listed and selected after payment, with 40 + 60 = 100 accounted and nothing
// left to invoice, while the order's items are cleared from the view model.
TEST_F(OpenOrderPaymentScreenTest, TheLayByListPaysTheRestAndListsTheOrderAsInvoicedInFull)
{
    auto layBy = SalesOrderRows::listed<UnPaidSaleOrderController>(dialogs, window->navigator());
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    layBy->selectOrder(0);
    // The task is held in a probe, not awaited: it ends only after the payment screen closes, and
    // the taps that bring that about come afterwards in payTheRest.
    TaskProbe<bool> paying(layBy->showPayment());
    payTheRest(paying, 100, 40, 60);
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    const SalesOrderMainDTO listed = layBy->state.orders.value().first();
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(listed.eAccountedAmount), 100.0);
    EXPECT_TRUE(consideredAsZero(UnPaidSaleOrderController::toInvoice(listed)));
    EXPECT_EQ(layBy->state.selectedIndex.value(), 0);
    EXPECT_TRUE(layBy->orderViewModel->orderItemList.isEmpty());
}

// The same 60 paid from the other list; here the row must turn from unpaid to paid, so isPaid is
// checked on both sides of the payment.
TEST_F(OpenOrderPaymentScreenTest, TheSalesOrderListPaysTheRestAndListsTheOrderAsPaid)
{
    auto orders = salesOrders();
    ASSERT_EQ(orders->state.orders.value().size(), 1);
    awaitTask(orders->selectOrder(0));
    EXPECT_FALSE(orders->state.orders.value().first().isPaid());
    TaskProbe<bool> paying(orders->showPayment());
    payTheRest(paying, 100, 40, 60);
    ASSERT_EQ(orders->state.orders.value().size(), 1);
    EXPECT_TRUE(orders->state.orders.value().first().isPaid());
    EXPECT_TRUE(orders->orderViewModel->orderItemList.isEmpty());
}

// A member's open order: the coupons come from the loyalty backend in the
// simulator, the coupon step adds the chosen one as a payment and hands over
// to the real payment screen, which takes the rest in cash.
TEST_F(OpenOrderPaymentScreenTest, AMembersCouponIsPaidFirstAndThePaymentScreenTakesTheRest)
{
    CloudSimProcess &sim = CloudSimProcess::instance();
    // The simulator is a shared instance, so it is emptied first to keep rows of other tests from
    // mixing with this member's coupons.
    sim.resetEmpty();
    options().gantroServerAddress = sim.baseUrl();
    options().cloudServerAddress = sim.baseUrl();
    options().merchantID = sim.merchant();
    // Customer 77 and code VIP1 must agree in the member, the coupon and the local customer row
    // below, while M0001 and CM1 tie that customer to the order.
    sim.admin("POST", QStringLiteral("rows/loyalty-members"),
              Json{{"merchantId", sim.merchant().toStdString()}, {"customerId", "77"}, {"memberCode", "VIP1"}});
    // With a minimum of 0 the order of 30 qualifies, and the value of 5 is what leaves 25 for
    // cash.
    sim.admin("POST", QStringLiteral("rows/loyalty-coupons"),
              Json{{"couponId", "K1"}, {"customerId", "77"}, {"minConsumeAmount", 0}, {"couponName", "Five off"},
                   {"couponType", 1}, {"couponValue", 5}, {"couponAvailableDesc", "$5.00 off"}});
    storeRows<SettlementBrief>(Json::array({PaidOrderBuilder::couponMethod()}));
    storeRows<CustomerBrief>(Json::array({{{"cusCode", "M0001"}, {"clientCusID", "CM1"}, {"cusName", "Vera Member"},
                                           {"memberCode", "VIP1"}, {"customerId", "77"}}}));
    SalesOrderRows::storeOrders(Json::array({SalesOrderRows::orderRow(
        "C-M", "SO-000003", "2024-03-05T12:00:00.000",
        {{"cusCode", "M0001"}, {"clientCusID", "CM1"}, {"cusName", "Vera Member"}, {"totalFAmount", 30.0},
         {"totalBillAmount", 30.0}, {"eAccountedAmount", 0.0}, {"eAccountedCount", 0}, {"ePayAmount", 0.0},
         {"initPaidAmount", 0.0}, {"items", Json::array({SalesOrderRows::lineRow(1, "Lamp", 1, 30)})}})}));
    // Payment and coupon pages are the real ones, since the hand-over between them is under test;
    // the tabs page is only a label to return to.
    std::vector<RouteEntry> routes;
    routes.push_back(makeRouteEntry(Route<>{"/tabs"}, [](const NoArguments &) -> QWidget * {
        return new QLabel(QStringLiteral("sales"));
    }));
    routes.push_back(makeRouteEntry(
        AppRoutes::payment,
        [](const PaymentArgs &args) -> QWidget * { return new PaymentWidget(ServiceLocator::find<PaymentController>(), args); },
        {&PaymentBinding::dependencies}));
    routes.push_back(SalesOrderRows::appRoute(AppRoutes::couponpayment.name));
    window->navigator()->setRoutes(std::move(routes));
    // The stack is rebuilt on the new routes, and pending events are drained so that the page
    // change has taken effect before the list is loaded.
    window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
    FakeClock::drainEvents();

    auto orders = salesOrders();
    // One copy of the list is kept so that both iterators come from the same container and their
    // distance is the row index to select.
    const QList<SalesOrderMainDTO> listed = orders->state.orders.value();
    const auto member = std::find_if(listed.begin(), listed.end(), [](const SalesOrderMainDTO &order) {
        return order.orderCode == QStringLiteral("SO-000003");
    });
    ASSERT_NE(member, listed.end());
    awaitTask(orders->selectOrder(int(member - listed.begin())));
    TaskProbe<bool> paying(orders->showPayment());
    // The coupon step comes before the payment screen here, so its cell must be chosen and
    // confirmed before payTheRest starts waiting for that screen.
    ASSERT_TRUE(waitUntil([this] { return window->findChild<CouponCell *>() != nullptr; }));
    tap(window->findChild<CouponCell *>());
    auto *ok = window->navigator()->currentPage()->findChild<AppButton *>(QStringLiteral("couponOk"));
    ASSERT_TRUE(ok);
    tap(ok);
    // The paid amount is still 0 although the coupon is taken: it counts as a line of this
    // payment, not as money paid earlier. The rest is 30 - 5 = 25, and COUPON 5 comes ahead of the
    // cash in the stored lines.
    payTheRest(paying, 30, 0, 25, {{"COUPON", 5.0}});
    EXPECT_TRUE(dialogs->scriptDone());
    // Read anew, because the earlier copy still holds the row as it was before the payment.
    const QList<SalesOrderMainDTO> after = orders->state.orders.value();
    const auto paid = std::find_if(after.begin(), after.end(), [](const SalesOrderMainDTO &order) {
        return order.orderCode == QStringLiteral("SO-000003");
    });
    ASSERT_NE(paid, after.end());
    EXPECT_TRUE(paid->isPaid()) << "listed again once the payment screen closed";
    EXPECT_TRUE(orders->orderViewModel->orderItemList.isEmpty());
}

// The row shown until the list is read again carries the money sum of what
// was invoiced and this payment: 0.1 and 0.2 are 0.3, where the doubles make
// 0.30000000000000004; a down payment adds to its own sum too.
TEST(OpenOrderPaymentRowTest, TheListedRowAddsThePaymentAsMoney)
{
    // Note type 1 leaves the down payment alone, while 2 and 3 add the tenders to it as well. In
    // the last case 71.12 + 110 + 0.04 gives 181.16 for both sums.
    const struct {
        const char *name;
        int noteType;
        double invoiced;
        double down;
        QList<double> tenders;
        double accounted;
        std::optional<double> downAfter;
    } cases[] = {
        {"invoice", 1, 0.1, 0.0, {0.2}, 0.3, 0.0},
        {"down payment", 2, 0.1, 0.1, {0.2}, 0.3, 0.3},
        {"two tenders", 3, 71.12, 71.12, {110.0, 0.04}, 181.16, 181.16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SalesOrderMainDTO order;
        order.clientOrderMainID = QStringLiteral("O-1");
        order.eAccountedCount = 1;
        order.eAccountedAmount = c.invoiced;
        order.eDownPaymentAmount = c.down;
        PaymentViewModel payment;
        payment.paymentNoteType = c.noteType;
        for (const double amount : c.tenders) {
            auto tender = std::make_shared<PaymentActivityDTO>();
            tender->ssCode = QStringLiteral("CASH");
            tender->payAmount = amount;
            payment.paymentActivityList.append(tender);
        }
        // The row is matched by its client order ID, so the ID passed here must equal the one set
        // on the order above.
        const QList<SalesOrderMainDTO> listed =
            OpenOrderPayment::withPayment({order}, QStringLiteral("O-1"), payment);
        ASSERT_EQ(listed.size(), 1);
        // Compared with EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ allows a few units in the last
        // place and would accept 0.30000000000000004 as 0.3.
        EXPECT_EQ(JsonNumbers::orZero(listed.first().eAccountedAmount), c.accounted);
        EXPECT_EQ(JsonNumbers::toDouble(listed.first().eDownPaymentAmount), c.downAfter);
    }
}

} // namespace unpaid_sale_order_payment_test
} // namespace
