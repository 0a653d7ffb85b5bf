#include "app/modules/sale/payment/payment_cash_sale_fixture.h"
#include "app/modules/sale/salesorder/sales_order_fixture.h"

#include "data/business/ar_need_bill_local.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"
#include "modules/sale/salesorder/sales_order_controller.h"

#include <gtest/gtest.h>

namespace {
namespace unpaid_sale_order_payment_test {

// The rest of a listed order paid in cash on the real payment screen, from
// the lay-by list and from the sales-order list.
class OpenOrderPaymentScreenTest : public PaymentCashSaleFixture {
protected:
    void SetUp() override
    {
        PaymentCashSaleFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Total 100, 40 paid and invoiced on one bill.
        SalesOrderRows::storeOrders(Json::array({SalesOrderRows::orderRow(
            "L-B", "LB-000002", "2024-03-05T11:00:00.000",
            {{"totalFAmount", 100.0}, {"totalBillAmount", 100.0}, {"eAccountedAmount", 40.0},
             {"eAccountedCount", 1}, {"ePayAmount", 40.0}, {"initPaidAmount", 40.0},
             {"items", Json::array({SalesOrderRows::lineRow(1, "Bed", 1, 100)})}})}));
        SalesOrderRows::storeBill("INV-1", "LB-000002", {{"billAmount", 40.0}, {"ePayAmount", 40.0}});
        billsBefore = sqliteCount(dbFile(), ArNeedBillLocal::tableName());
    }

    // Pays the 60.00 left with the first cash key that covers it and lets the
    // result page close; false when the payment screen did not take it.
    void payTheRest(TaskProbe<bool> &paying)
    {
        ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
        ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
        const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
        EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 100.0);
        EXPECT_DOUBLE_EQ(payment->paidAmount.value(), 40.0);
        QStringList keys;
        AppButton *key = cashKeyCovering(*screen, 60, keys);
        ASSERT_TRUE(key) << keys.join(u',').toStdString();
        const double tendered = key->text().toDouble();
        tap(key);
        ASSERT_TRUE(screen->confirmButton());
        tap(screen->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return resultPage() != nullptr; })) << shownTexts().join(u'|').toStdString();
        QList<std::pair<QString, double>> lines{{"CASH", tendered}};
        if (tendered > 60)
            lines.append({"CHG", 60 - tendered});
        EXPECT_EQ(savedLines(), lines) << "the rest of 60.00 is what the screen took";
        EXPECT_EQ(sqliteCount(dbFile(), ArNeedBillLocal::tableName()), billsBefore + 1);
        clock->advance(10'000);
        ASSERT_TRUE(waitUntil([&] { return paying.done(); }));
        EXPECT_TRUE(paying.value());
        EXPECT_FALSE(payment->paymentRequestID.has_value());
    }

    static QDateTime day() { return QDateTime(QDate(2024, 3, 5), QTime(8, 0)); }

    qint64 billsBefore = 0;
};

TEST_F(OpenOrderPaymentScreenTest, TheLayByListPaysTheRestAndListsTheOrderAsInvoicedInFull)
{
    auto layBy = std::make_shared<UnPaidSaleOrderController>();
    layBy->setDialogs(dialogs);
    layBy->setNavigator(window->navigator());
    layBy->state.startDate = day();
    layBy->state.endDate = day();
    awaitTask(layBy->fetchData());
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    layBy->selectOrder(0);
    TaskProbe<bool> paying(layBy->showPayment());
    payTheRest(paying);
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    const SalesOrderMainDTO listed = layBy->state.orders.value().first();
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(listed.eAccountedAmount), 100.0);
    EXPECT_TRUE(consideredAsZero(UnPaidSaleOrderController::toInvoice(listed)));
    EXPECT_EQ(layBy->state.selectedIndex.value(), 0);
    EXPECT_TRUE(layBy->orderViewModel->orderItemList.isEmpty());
}

TEST_F(OpenOrderPaymentScreenTest, TheSalesOrderListPaysTheRestAndListsTheOrderAsPaid)
{
    auto orders = std::make_shared<SalesOrderController>();
    orders->setDialogs(dialogs);
    orders->setNavigator(window->navigator());
    orders->state.startDate = day();
    orders->state.endDate = day();
    awaitTask(orders->fetchData());
    ASSERT_EQ(orders->state.orders.value().size(), 1);
    awaitTask(orders->selectOrder(0));
    EXPECT_FALSE(orders->state.orders.value().first().isPaid());
    TaskProbe<bool> paying(orders->showPayment());
    payTheRest(paying);
    ASSERT_EQ(orders->state.orders.value().size(), 1);
    EXPECT_TRUE(orders->state.orders.value().first().isPaid());
    EXPECT_TRUE(orders->orderViewModel->orderItemList.isEmpty());
}

} // namespace unpaid_sale_order_payment_test
} // namespace
