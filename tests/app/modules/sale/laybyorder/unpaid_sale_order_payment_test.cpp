#include "app/modules/sale/payment/payment_cash_sale_fixture.h"
#include "app/modules/sale/salesorder/sales_order_fixture.h"

#include "data/business/ar_need_bill_local.h"
#include "modules/sale/laybyorder/unpaid_sale_order_controller.h"

#include <gtest/gtest.h>

namespace {
namespace unpaid_sale_order_payment_test {

// A lay-by order's rest paid in cash on the real payment screen.
class UnPaidSaleOrderPaymentTest : public PaymentCashSaleFixture {};

TEST_F(UnPaidSaleOrderPaymentTest, TheRestIsPaidOnThePaymentScreenAndTheOrderIsThenInvoicedInFull)
{
    SalesOrderRows::storeOrders(Json::array({SalesOrderRows::orderRow(
        "L-B", "LB-000002", "2024-03-05T11:00:00.000",
        {{"totalFAmount", 100.0}, {"totalBillAmount", 100.0}, {"eAccountedAmount", 40.0}, {"eAccountedCount", 1},
         {"ePayAmount", 40.0}, {"initPaidAmount", 40.0},
         {"items", Json::array({SalesOrderRows::lineRow(1, "Bed", 1, 100)})}})}));
    const qint64 billsBefore = sqliteCount(dbFile(), ArNeedBillLocal::tableName());
    auto layBy = std::make_shared<UnPaidSaleOrderController>();
    layBy->setDialogs(dialogs);
    layBy->setNavigator(window->navigator());
    layBy->state.startDate = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
    layBy->state.endDate = layBy->state.startDate.value();
    awaitTask(layBy->fetchData());
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    layBy->selectOrder(0);

    TaskProbe<bool> paying(layBy->showPayment());
    ASSERT_TRUE(waitUntil([this] { return window->findChild<ScreenNewWidget *>() != nullptr; }));
    ScreenNewWidget *screen = window->findChild<ScreenNewWidget *>();
    const std::shared_ptr<PaymentViewModel> payment = ServiceLocator::get<PaymentViewModel>();
    EXPECT_DOUBLE_EQ(payment->salesAmount.value(), 100.0);
    EXPECT_DOUBLE_EQ(payment->paidAmount.value(), 40.0);
    // The first cash key that covers the 60.00 left.
    AppButton *key = nullptr;
    QStringList keys;
    for (AppButton *each : screen->findChildren<AppButton *>(QStringLiteral("cashKey"))) {
        keys << each->text();
        bool number = false;
        const double value = each->text().toDouble(&number);
        if (!key && number && value >= 60)
            key = each;
    }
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
    // Listed again from the stored order: nothing left to invoice.
    ASSERT_EQ(layBy->state.orders.value().size(), 1);
    const SalesOrderMainDTO listed = layBy->state.orders.value().first();
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(listed.eAccountedAmount), 100.0);
    EXPECT_TRUE(consideredAsZero(UnPaidSaleOrderController::toInvoice(listed)));
    EXPECT_EQ(layBy->state.selectedIndex.value(), 0);
    EXPECT_TRUE(layBy->orderViewModel->orderItemList.isEmpty());
    EXPECT_FALSE(payment->paymentRequestID.has_value());
}

} // namespace unpaid_sale_order_payment_test
} // namespace
