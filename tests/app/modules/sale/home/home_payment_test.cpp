/*
 * Takes the sales screen's controller from scanned lines through the save, the payment route and
 * the reset to a new order, against the shop's database and a simulated loyalty backend. A test
 * scans, awaits showPayment, then calls paid() so that the route's callbacks have run before it
 * reads the stored order, the opened routes and the payment model. The granted functions, the
 * dialog script and the route settings are shared with the controller, so they have to be set
 * before the call that uses them.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sales/sales_routes.h"

#include "dataservices/sales_order_data_service.h"
#include "services/sequence/service/sequence_service.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/event_loop_wait.h"

#include <gtest/gtest.h>

namespace {
namespace home_payment_test {

// Replaces the whole list instead of adding to it, so a call has to name every function the next
// step needs; the refund test therefore repeats Pos_CheckOut.
void grant(QStringList functions)
{
    infraOptions().authSettings.userFunctions = functions;
}

// The hand-over to payment on the shop's database: cash and a stopped card
// method, one pay condition, the payment screen played by the route fixture
// and the simulator as the loyalty backend (member C1 holds coupons).
class HomePaymentTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        CloudSimProcess &sim = CloudSimProcess::instance();
        sim.resetProducts(1);
        // Address and merchant come from the running simulator, so the controller's loyalty
        // requests land in the log that a test later reads through admin().
        options().gantroServerAddress = sim.baseUrl();
        options().merchantID = sim.merchant();
        // CARD is stored as stopped so that a settlement list of size 1 proves the filter and not
        // just a short table.
        storeRows<SettlementBrief>(Json::array({
            {{"ssCode", "CASH"}, {"ssName", "Cash"}, {"kind", 1}, {"defaultMethod", true}},
            {{"ssCode", "CARD"}, {"ssName", "Card"}, {"stopFlag", true}},
        }));
        storeRows<PayConBrief>(Json::array({
            {{"payConCode", "PC0"}, {"payConName", "Cash sale"}, {"isDefault", true}, {"paymentNoteType", 1}},
        }));
        // Pos_Refund is left out on purpose: a negative total has to be refused until a test
        // grants it.
        grant({QStringLiteral("Pos_CheckOut")});
        home->setNavigator(routes.navigator());
    }

    // Reads the row back through its own data service, so the checks see what was saved and not
    // the order in memory. An unknown id fails the test but still returns an empty order, which
    // lets the caller's remaining checks run.
    SalesOrderLocal storedOrder(const QString &id)
    {
        SalesOrderDataService orders;
        const ApiResponse<SalesOrderLocal> row = awaitTask(orders.getByIdAsync(id));
        EXPECT_TRUE(row.data) << id.toStdString();
        return row.data.value_or(SalesOrderLocal());
    }

    int storedOrderCount()
    {
        SalesOrderDataService orders;
        return int(awaitTask(orders.queryListAsync()).data.value_or(QList<SalesOrderLocal>()).size());
    }

    // An order held automatically before this sale.
    void holdOneAutomatically()
    {
        // This barcode is the tea, SP2, which the recall checks look for. In holdSales 2 is the
        // automatic hold and 1 the manual one. A failed ASSERT leaves only this helper, not the
        // calling test.
        scan(QStringLiteral("930000000035"));
        ASSERT_TRUE(awaitTask(home->holdSales(2)));
    }

    // Until the payment route's callbacks have run and it has closed.
    void paid()
    {
        ASSERT_TRUE(spinUntil([this] { return routes.settled(); }));
        settle();
    }

    SalesRoutes routes;
};

// Covers an order with nothing scanned and one whose only line was removed again. No dialog, no
// route and no stored row means the check for live lines comes ahead of the save.
TEST_F(HomePaymentTest, PayOnAnOrderWithoutLiveLinesDoesNothing)
{
    EXPECT_FALSE(awaitTask(home->showPayment()));
    scan(QStringLiteral("9300000000011"));
    order().removeOrderItem(lines().first());
    EXPECT_FALSE(awaitTask(home->showPayment()));
    EXPECT_TRUE(dialogs->asks().isEmpty());
    EXPECT_TRUE(routes.opened.isEmpty());
    EXPECT_EQ(storedOrderCount(), 0);
}

TEST_F(HomePaymentTest, ASaleIsSavedUnpaidThenPaidThroughThePaymentRoute)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("9300000000028"));
    // Saved before payment: numbered, not yet for upload; a second press
    // keeps the number.
    ASSERT_TRUE(awaitTask(home->balanceOrder()));
    // Id and number are copied now because the order on screen is replaced after payment, while
    // the checks on the stored row still need them.
    const QString id = order().clientOrderMainID.value();
    const QString number = order().orderCode.value();
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(storedOrder(id).syncStatus.value_or(0), 0);
    EXPECT_EQ(storedOrder(id).billCode, QStringLiteral("1220"));
    EXPECT_TRUE(awaitTask(home->hasUnPaidOrder()));
    ASSERT_TRUE(awaitTask(home->balanceOrder()));
    EXPECT_EQ(order().orderCode, number);

    // Read before the hand-over for the same reason; it has to match both the amount the route
    // paid and the eAccountedAmount in the stored row.
    const double total = order().totalOfSum.value();
    EXPECT_TRUE(awaitTask(home->showPayment()));
    paid();
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/payment")});
    ASSERT_EQ(routes.confirmations.size(), 1);
    EXPECT_TRUE(routes.confirmations.first().isSuccess()) << routes.confirmations.first().message.toStdString();
    EXPECT_DOUBLE_EQ(routes.paidAmounts.first(), total);
    const SalesOrderLocal paid = storedOrder(id);
    EXPECT_EQ(paid.orderCode, number);
    // Payment moves syncStatus from 0 to 1, and the order stops counting as unpaid. Order type 1
    // is a sale; a refund is stored as 5.
    EXPECT_EQ(paid.syncStatus.value_or(0), 1);
    EXPECT_EQ(paid.orderType.value_or(0), 1);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(paid.eAccountedAmount), total);
    EXPECT_FALSE(awaitTask(home->hasUnPaidOrder()));

    // The payment screen saw only the open methods and the order's identity.
    PaymentViewModel &payment = *home->paymentModel;
    EXPECT_EQ(payment.settlementList.size(), 1);
    EXPECT_EQ(payment.clientEntityMainID, id);
    EXPECT_EQ(payment.entityCode, number);
    EXPECT_EQ(payment.paymentStep, PaymentStepEnum::confirm);
    EXPECT_FALSE(payment.paymentRequestID);
    // A new walk-in order.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(order().clientOrderMainID);
    // Index 0 would mean the first line is selected, so an empty order needs a value of its own.
    EXPECT_EQ(order().orderItemSelectedIndex.value(), OrderViewModel::kNoSelection);
    EXPECT_EQ(dialogs->loadingDepth(), 0);
    EXPECT_GE(focusRequests->count(), 1);
}

// One order is handed over twice under the same id, since backing out of payment leaves it on
// screen. Its stored type goes from 5 to 1 as the total turns from negative to positive, so the
// type must be worked out at each save and not only at the first.
TEST_F(HomePaymentTest, TheOrderTypeFollowsTheTotalsSignAtEveryHandOver)
{
    scan(QStringLiteral("9300000000011"));
    // Quantity -2 on the only line makes the total negative, and that sign alone turns the order
    // into a refund.
    order().changeOrderItem(lines().first(), ChangeOrderTypeEnum::quantity,
                            OrderViewModel::LineChange{}.withQty(-2));
    ASSERT_LT(order().totalOfSum.value(), 0);
    // The refusal has to come before the save: the stored count is still 0 after it.
    dialogs->expect("message", {}, QStringLiteral("no_permission"));
    EXPECT_FALSE(awaitTask(home->showPayment()));
    EXPECT_EQ(storedOrderCount(), 0);

    grant({QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_Refund")});
    // The cashier backs out of the payment screen.
    routes.payOnPayment = false;
    order().customerId = QStringLiteral("C1");
    EXPECT_TRUE(awaitTask(home->showPayment()));
    paid();
    const QString id = order().clientOrderMainID.value();
    EXPECT_EQ(storedOrder(id).orderType.value_or(0), 5);
    EXPECT_TRUE(home->paymentModel->isRefund);
    // A refund never looks for coupons, even for a member.
    EXPECT_FALSE(home->paymentModel->validCoupon);
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/payment")});

    // Back to a sale: saved as a sale again.
    order().changeOrderItem(lines().first(), ChangeOrderTypeEnum::quantity,
                            OrderViewModel::LineChange{}.withQty(2));
    order().customerId = QStringLiteral("0");
    EXPECT_TRUE(awaitTask(home->showPayment()));
    paid();
    EXPECT_EQ(storedOrder(id).orderType.value_or(0), 1);
    EXPECT_TRUE(dialogs->scriptDone());
}

// The first sale belongs to member C1 and passes through the coupon route, after which the screen
// stays empty. The second is a walk-in sale that goes straight to payment, and only then does the
// held tea return.
TEST_F(HomePaymentTest, OnlyASaleWithoutTheCouponStepBringsTheHeldOrderBack)
{
    holdOneAutomatically();
    scan(QStringLiteral("9300000000011"));
    order().customerId = QStringLiteral("C1");
    order().cusCode = QStringLiteral("C1");
    const double paidTotal = order().totalOfSum.value();
    EXPECT_TRUE(awaitTask(home->showPayment()));
    paid();
    EXPECT_EQ(routes.opened, (QStringList{QStringLiteral("/couponpayment"), QStringLiteral("/payment")}));
    ASSERT_TRUE(home->paymentModel->validCoupon);
    // The coupon question carried whole cents of the live line and the total.
    std::optional<Json> asked;
    // There is no break, so the last matching request in the log is the one kept. The body is
    // logged as text and has to be parsed before its fields can be compared.
    for (const Json &entry : CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
        if (PosJson::toQString(entry.at("path")).contains(QStringLiteral("/valid-preferential/C1")))
            asked = PosJson::parse(PosJson::toQString(entry.at("body")).toUtf8());
    ASSERT_TRUE(asked);
    // Rounded rather than cut off, because a product of doubles can fall just short of the whole
    // cent: 0.29 * 100 gives 28.999999999999996, which a plain cast would turn into 28.
    const qint64 cents = qRound64(paidTotal * 100);
    EXPECT_EQ(asked->at("totalAmount").get<qint64>(), cents);
    ASSERT_EQ(asked->at("orderMenuList").size(), 1u);
    EXPECT_EQ(asked->at("orderMenuList")[0].at("amount").get<qint64>(), cents);
    EXPECT_EQ(asked->at("customerId"), Json("C1"));
    EXPECT_EQ(routes.confirmations.size(), 1);
    EXPECT_TRUE(lines().isEmpty());

    scan(QStringLiteral("9300000000011"));
    EXPECT_TRUE(awaitTask(home->showPayment()));
    paid();
    EXPECT_EQ(routes.opened.last(), QStringLiteral("/payment"));
    EXPECT_EQ(routes.confirmations.size(), 2);
    // The tea held before the first sale is back.
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first()->materialCode, QStringLiteral("SP2"));
}

TEST_F(HomePaymentTest, ASecondHandOverWhileOneRunsAnswersFalse)
{
    scan(QStringLiteral("9300000000011"));
    routes.payOnPayment = false;
    // A QCoro task starts running when it is called and returns at its first suspension, so the
    // running flag is already up although nothing has awaited the task yet.
    QCoro::Task<bool> first = home->showPayment();
    EXPECT_TRUE(home->paymentRunning());
    EXPECT_FALSE(awaitTask(home->showPayment()));
    // The task can only be moved into the wait, not copied. It answers true although the cashier
    // backed out: the result tells that the hand-over took place, not that money was paid.
    EXPECT_TRUE(awaitTask(std::move(first)));
    EXPECT_FALSE(home->paymentRunning());
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/payment")});
}

TEST_F(HomePaymentTest, ARefundFromTheSalesListReplacesTheOrderAndNoneRecallsTheHeldOne)
{
    holdOneAutomatically();
    // A null refund means none was chosen, and the order held before comes back.
    awaitTask(home->refundViewModel(nullptr));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first()->materialCode, QStringLiteral("SP2"));

    // The held order goes first; the refund takes the screen.
    ASSERT_TRUE(awaitTask(home->holdSales(2)));
    auto refund = std::make_shared<OrderViewModel>();
    SalesOrderItemDTO line;
    line.materialCode = QStringLiteral("SP1");
    line.quantity = -1.0;
    line.billPrice = 3.0;
    line.voidFlag = false;
    // Called once quantity and price are set, since the amounts derive from them: -1 times 3.0
    // gives -3.0, hence the negative total checked at the end.
    OrderViewModel::calcPriceAndAmount(line, ChangeOrderTypeEnum::quantity);
    refund->orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
    refund->cusCode = QStringLiteral("C1");
    refund->customerId = QStringLiteral("C1");
    refund->referBillCode = QStringLiteral("1220");
    refund->referMainCode = QStringLiteral("S0001");
    refund->originalEntityCode = QStringLiteral("INV-1");
    awaitTask(home->refundViewModel(refund));
    ASSERT_EQ(lines().size(), 1);
    // Compares pointers: the screen must hold its own copy of the line, or edits there would
    // change the refund model it came from.
    EXPECT_NE(lines().first(), refund->orderItemList.first());
    EXPECT_EQ(order().cusCode.value(), QStringLiteral("C1"));
    EXPECT_EQ(order().referMainCode, QStringLiteral("S0001"));
    EXPECT_EQ(order().originalEntityCode, QStringLiteral("INV-1"));
    EXPECT_EQ(order().orderItemSelectedIndex.value(), 0);
    EXPECT_LT(order().totalOfSum.value(), 0);
}

} // namespace home_payment_test
} // namespace
