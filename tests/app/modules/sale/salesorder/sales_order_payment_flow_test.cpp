/*
 * Takes stored orders through the payment routes and checks what is opened, paid, booked and
 * listed afterwards. The usual path is to store orders and bills, call selectCode, which reads the
 * list again and selects, and then call pay, which waits for showPayment to end. The routes object
 * plays the screens and records openings, amounts and confirmations; its payOnPayment switch
 * decides whether the payment screen pays or is left unpaid. The node client tests run the same
 * steps with the data access turned to a loopback server.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/sales/sales_routes.h"

#include "api_server/data_service_api_handler.h"
#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"

#include "services/print_job/print_api_handler.h"
#include "services/sequence/service/sequence_api_handler.h"
#include "support/loopback_node.h"
#include "support/sqlite_cli.h"

#include <gtest/gtest.h>

namespace {
namespace sales_order_payment_flow_test {

// An open order paid through the payment routes as the sales screen opens them.
class SalesOrderPaymentFlowTest : public SalesOrderFixture {
protected:
    void SetUp() override
    {
        SalesOrderFixture::SetUp();
        numberOrders();
        routes = std::make_unique<SalesRoutes>();
        // The controller navigates on the test routes, not on the window's own navigator, so the
        // openings are recorded there.
        controller->setNavigator(routes->navigator());
        // C1 is the customer that orderRow puts on its orders by default.
        storeCustomer("C1", "Bea Brown");
    }

    void TearDown() override
    {
        routes.reset();
        SalesOrderFixture::TearDown();
    }

    static Json unpaid(const char *id, const char *code, const char *time, Json extra = Json::object())
    {
        // Just the payment keys are zeroed, so the total of 70 stays due. `extra` is applied over
        // the zeros, which lets a test make an order partly paid.
        Json changes = {{"ePayAmount", 0.0}, {"initPaidAmount", 0.0}, {"eAccountedCount", 0}, {"eAccountedAmount", 0.0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            changes[it.key()] = it.value();
        return orderRow(id, code, time, changes);
    }

    void selectCode(const QString &code)
    {
        // Reading again brings in orders and payments stored since the last listing, and the index
        // is taken from this fresh list.
        awaitTask(controller->fetchData());
        const QStringList codes = listedCodes();
        // Without this check an unlisted code would pass -1 on to selectOrder.
        ASSERT_TRUE(codes.contains(code));
        awaitTask(controller->selectOrder(int(codes.indexOf(code))));
    }

    bool pay() { return awaitTask(controller->showPayment()); }

    std::unique_ptr<SalesRoutes> routes;
};

TEST_F(SalesOrderPaymentFlowTest, APaidOrderOrOneWhoseBillsDoNotMatchIsNotOpened)
{
    // The first order keeps the paid defaults. The second claims two bills and 30 paid.
    storeOrders(Json::array({orderRow("C-P", "SO-000001", "2024-03-05T10:00:00.000"),
                             unpaid("C-T", "SO-000002", "2024-03-05T11:00:00.000",
                                    {{"eAccountedCount", 2}, {"ePayAmount", 30.0}, {"initPaidAmount", 30.0}})}));
    // One bill of 20 stands against the claimed two bills and 30, so neither the count nor the sum
    // fits.
    storeBill("INV-1", "SO-000002", {{"ePayAmount", 20.0}});
    selectCode(QStringLiteral("SO-000001"));
    // The expected message is scripted before pay, because the dialog is answered while the
    // payment runs.
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("order_has_paid"));
    EXPECT_FALSE(pay());

    selectCode(QStringLiteral("SO-000002"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("sales_eaccount_not_match_local_ar"));
    EXPECT_FALSE(pay());
    EXPECT_TRUE(routes->opened.isEmpty());
    EXPECT_TRUE(dialogs->scriptDone());

    // With this bill the count is 2 and the sum is 20 + 10 = 30, as the order claims, so the same
    // selection can now be paid.
    storeBill("INV-2", "SO-000002", {{"ePayAmount", 10.0}, {"clientNeedBillID", "B-INV-2"}});
    routes->payOnPayment = false;
    EXPECT_TRUE(pay());
    EXPECT_EQ(routes->opened, (QStringList{"/payment"}));
}

TEST_F(SalesOrderPaymentFlowTest, AnOpenOrderIsPaidOnceAndListedAgainAsPaid)
{
    storeOrders(Json::array({unpaid("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             unpaid("C-B", "SO-000002", "2024-03-05T11:00:00.000", {{"totalFAmount", -20.0},
                                                                                    {"totalBillAmount", -20.0}})}));
    selectCode(QStringLiteral("SO-000001"));
    ASSERT_TRUE(pay());
    // The confirmation may arrive after pay has returned, so the recorded results are read once
    // the routes have settled.
    ASSERT_TRUE(waitUntil([this] { return routes->settled(); }));
    ASSERT_EQ(routes->confirmations.size(), 1);
    EXPECT_TRUE(routes->confirmations.first().isSuccess()) << routes->confirmations.first().message.toStdString();
    EXPECT_DOUBLE_EQ(routes->paidAmounts.first(), 70.0);
    // The test does not fetch here: the paid state has to come from the listing that the payment
    // flow itself brought up to date.
    const QList<SalesOrderMainDTO> listed = controller->state.orders.value();
    const auto paid = std::find_if(listed.begin(), listed.end(), [](const SalesOrderMainDTO &order) {
        return order.orderCode == QStringLiteral("SO-000001");
    });
    ASSERT_NE(paid, listed.end());
    EXPECT_TRUE(paid->isPaid()) << "the stored payment shows after the listing";
    EXPECT_TRUE(controller->orderViewModel->orderItemList.isEmpty()) << "the order model was cleared";

    // A negative total is a refund of its absolute amount.
    routes->payOnPayment = false;
    selectCode(QStringLiteral("SO-000002"));
    EXPECT_TRUE(pay());
    EXPECT_TRUE(controller->paymentViewModel->isRefund);
    // The 20 comes from the order's total of -20; its default lines still add up to 70.
    EXPECT_DOUBLE_EQ(controller->paymentViewModel->salesAmount.value(), 20.0);
}

TEST_F(SalesOrderPaymentFlowTest, AnAbandonedPaymentsIdStaysWithItsOrderOnly)
{
    storeOrders(Json::array({unpaid("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             unpaid("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
    routes->payOnPayment = false;
    selectCode(QStringLiteral("SO-000001"));
    ASSERT_TRUE(pay());
    // Kept from the first attempt to compare with the later ones. The check that it is not empty
    // matters, as two missing IDs would also be equal.
    const QString first = controller->paymentViewModel->paymentRequestID.value_or(QString());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(controller->orderViewModel->orderItemList.isEmpty()) << "left unpaid, the model is still cleared";
    // Paid again without a new selection, so the cleared order model has to be filled again from
    // the order still selected.
    ASSERT_TRUE(pay());
    EXPECT_EQ(controller->paymentViewModel->paymentRequestID, first);
    selectCode(QStringLiteral("SO-000002"));
    ASSERT_TRUE(pay());
    EXPECT_NE(controller->paymentViewModel->paymentRequestID, first);
}

// A client terminal: every read and write of the list, the payment and the
// refund goes to the shop's server node, here on loopback serving this
// process's database.
class SalesOrderNodeClientTest : public SalesOrderPaymentFlowTest {
protected:
    void SetUp() override
    {
        SalesOrderPaymentFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The node starts after the base SetUp because it serves the database made there. The
        // customer row was therefore still written directly.
        node.emplace();
        node->start({std::make_shared<PrintApiHandler>(), std::make_shared<SequenceApiHandler>(),
                     std::make_shared<DataServiceApiHandler>()});
        // From here on, data calls go to the node, including those of the store helpers.
        node->useAsRemote(infraOptions());
    }
    void TearDown() override
    {
        // The order matters: the controller goes first, pending events then run while the node can
        // still answer, and the node stops before the base takes down the database.
        controller.reset();
        FakeClock::drainEvents();
        node.reset();
        SalesOrderPaymentFlowTest::TearDown();
    }

    // Optional, so that the node can be created and destroyed at set points within SetUp and
    // TearDown.
    std::optional<LoopbackNode> node;
};

TEST_F(SalesOrderNodeClientTest, AClientListsPaysThePartlyPaidRestAndRefundsThroughTheNode)
{
    // 70 with 30 paid on one bill, which only the node holds for the client.
    storeOrders(Json::array({unpaid("C-T", "SO-000001", "2024-03-05T10:00:00.000",
                                    {{"eAccountedCount", 1}, {"eAccountedAmount", 30.0}, {"ePayAmount", 30.0},
                                     {"initPaidAmount", 30.0}})}));
    storeBill("INV-1", "SO-000001", {{"billAmount", 30.0}, {"ePayAmount", 30.0}});
    storeReasons();
    // Makes sure the remote provider is in use; with local access the steps below would not
    // exercise the node.
    ASSERT_EQ(infraOptions().providerType, ProviderTypes::remote);
    selectCode(QStringLiteral("SO-000001"));
    ASSERT_TRUE(pay()) << "the bill count is read through the node";
    ASSERT_TRUE(waitUntil([this] { return routes->settled(); }));
    ASSERT_EQ(routes->confirmations.size(), 1);
    EXPECT_TRUE(routes->confirmations.first().isSuccess()) << routes->confirmations.first().message.toStdString();
    // The rest is paid, not the total: 70 - 30 = 40.
    EXPECT_DOUBLE_EQ(routes->paidAmounts.first(), 40.0);
    // Counted in the database file itself, past the client's data access: the stored bill of 30
    // plus one new bill makes 2.
    EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), 2) << "the node booked the rest once";

    selectCode(QStringLiteral("SO-000001"));
    ASSERT_TRUE(controller->state.selectedOrder.value());
    // Paid in full now, as 30 + 40 = 70.
    EXPECT_TRUE(controller->state.orders.value().first().isPaid());
    EXPECT_EQ(controller->state.needBills.value().size(), 2);
    awaitTask(controller->toRefundPage(true));
    // Lines count from 0, so 1 is the Tea at 10. One unit gives the -10 expected below, where a
    // Milk would give -20.
    controller->selectRefundLine(1);
    awaitTask(controller->confirmRefundQuantity(1.0));
    const std::shared_ptr<OrderViewModel> refund = awaitTask(controller->buildRefundModel());
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->referMainCode, QStringLiteral("SO-000001"));
    EXPECT_FALSE(refund->originalEntityCode.value_or(QString()).isEmpty()) << "its bill found through the node";
    ASSERT_EQ(refund->orderItemList.size(), 1);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(refund->orderItemList.first()->billAmount), -10.0);
    EXPECT_TRUE(dialogs->scriptDone());
}

TEST(PaymentVersionTest, TheVersionKeepsEveryDigitOfTheAmount)
{
    // The results read as the absolute amount with two decimals and the decimal point taken out:
    // 12.50 gives 1250 and 0.00 gives 000. The thousands comma stays, so -1234.56 gives 1,23456.
    EXPECT_EQ(PaymentViewModel::versionText(12.5), QStringLiteral("1250"));
    EXPECT_EQ(PaymentViewModel::versionText(-1234.56), QStringLiteral("1,23456"));
    EXPECT_EQ(PaymentViewModel::versionText(0), QStringLiteral("000"));
}

} // namespace sales_order_payment_flow_test
} // namespace
