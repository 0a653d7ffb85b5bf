#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/sales/sales_routes.h"

#include "data/model/sales/order_view_model.h"
#include "data/model/sales/payment_view_model.h"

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
        controller->setNavigator(routes->navigator());
        storeCustomer("C1", "Bea Brown");
    }

    void TearDown() override
    {
        routes.reset();
        SalesOrderFixture::TearDown();
    }

    static Json unpaid(const char *id, const char *code, const char *time, Json extra = Json::object())
    {
        Json changes = {{"ePayAmount", 0.0}, {"initPaidAmount", 0.0}, {"eAccountedCount", 0}, {"eAccountedAmount", 0.0}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            changes[it.key()] = it.value();
        return orderRow(id, code, time, changes);
    }

    void selectCode(const QString &code)
    {
        awaitTask(controller->fetchData());
        const QStringList codes = listedCodes();
        ASSERT_TRUE(codes.contains(code));
        awaitTask(controller->selectOrder(int(codes.indexOf(code))));
    }

    bool pay() { return awaitTask(controller->showPayment()); }

    std::unique_ptr<SalesRoutes> routes;
};

TEST_F(SalesOrderPaymentFlowTest, APaidOrderOrOneWhoseBillsDoNotMatchIsNotOpened)
{
    storeOrders(Json::array({orderRow("C-P", "SO-000001", "2024-03-05T10:00:00.000"),
                             unpaid("C-T", "SO-000002", "2024-03-05T11:00:00.000",
                                    {{"eAccountedCount", 2}, {"ePayAmount", 30.0}, {"initPaidAmount", 30.0}})}));
    storeBill("INV-1", "SO-000002", {{"ePayAmount", 20.0}});
    selectCode(QStringLiteral("SO-000001"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("order_has_paid"));
    EXPECT_FALSE(pay());

    selectCode(QStringLiteral("SO-000002"));
    dialogs->expect(QStringLiteral("message"), {}, QStringLiteral("sales_eaccount_not_match_local_ar"));
    EXPECT_FALSE(pay());
    EXPECT_TRUE(routes->opened.isEmpty());
    EXPECT_TRUE(dialogs->scriptDone());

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
    ASSERT_TRUE(waitUntil([this] { return routes->settled(); }));
    ASSERT_EQ(routes->confirmations.size(), 1);
    EXPECT_TRUE(routes->confirmations.first().isSuccess()) << routes->confirmations.first().message.toStdString();
    EXPECT_DOUBLE_EQ(routes->paidAmounts.first(), 70.0);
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
    EXPECT_DOUBLE_EQ(controller->paymentViewModel->salesAmount.value(), 20.0);
}

TEST_F(SalesOrderPaymentFlowTest, AnAbandonedPaymentsIdStaysWithItsOrderOnly)
{
    storeOrders(Json::array({unpaid("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             unpaid("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
    routes->payOnPayment = false;
    selectCode(QStringLiteral("SO-000001"));
    ASSERT_TRUE(pay());
    const QString first = controller->paymentViewModel->paymentRequestID.value_or(QString());
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(controller->orderViewModel->orderItemList.isEmpty()) << "left unpaid, the model is still cleared";
    ASSERT_TRUE(pay());
    EXPECT_EQ(controller->paymentViewModel->paymentRequestID, first);
    selectCode(QStringLiteral("SO-000002"));
    ASSERT_TRUE(pay());
    EXPECT_NE(controller->paymentViewModel->paymentRequestID, first);
}

TEST(PaymentVersionTest, TheVersionKeepsEveryDigitOfTheAmount)
{
    EXPECT_EQ(PaymentViewModel::versionText(12.5), QStringLiteral("1250"));
    EXPECT_EQ(PaymentViewModel::versionText(-1234.56), QStringLiteral("1,23456"));
    EXPECT_EQ(PaymentViewModel::versionText(0), QStringLiteral("000"));
}

} // namespace sales_order_payment_flow_test
} // namespace
