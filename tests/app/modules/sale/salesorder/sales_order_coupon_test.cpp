#include "app/modules/ar/ar_cloud_fixture.h"
#include "app/modules/sale/salesorder/sales_order_fixture.h"

#include "modules/sale/salesorder/sales_order_controller.h"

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
        if (HasFatalFailure())
            return;
        // The order model numbers its new orders; the loyalty backend stays the simulator's merchant.
        numberOrders();
        options().merchantID = sim().merchant();
        sim().admin("POST", QStringLiteral("rows/loyalty-members"),
                    Json{{"merchantId", sim().merchant().toStdString()}, {"customerId", "77"}, {"memberCode", "VIP1"}});
        sim().admin("POST", QStringLiteral("rows/loyalty-coupons"),
                    Json{{"couponId", "K1"}, {"customerId", "77"}, {"minConsumeAmount", 0}, {"couponName", "Five off"}});
        const auto open = [](const char *id, const char *code, const char *time, const char *cusCode,
                             const char *clientCusID, double total) {
            return SalesOrderRows::orderRow(
                id, code, time,
                {{"cusCode", cusCode}, {"clientCusID", clientCusID}, {"totalFAmount", total},
                 {"totalBillAmount", total}, {"ePayAmount", 0.0}, {"initPaidAmount", 0.0}, {"eAccountedCount", 0},
                 {"eAccountedAmount", 0.0},
                 {"items", Json::array({SalesOrderRows::lineRow(1, "Bed", 1, total)})}});
        };
        SalesOrderRows::storeOrders(Json::array({
            open("C-M", "SO-000001", "2024-03-05T10:00:00.000", "M0001", "CM1", 19.99),
            open("C-C", "SO-000002", "2024-03-05T11:00:00.000", "C0005", "CC5", 30.0),
        }));
    }

    static QDateTime day() { return QDateTime(QDate(2024, 3, 5), QTime(8, 0)); }

    template<typename Controller> std::shared_ptr<Controller> list()
    {
        auto controller = std::make_shared<Controller>();
        controller->setDialogs(dialogs);
        controller->setNavigator(window->navigator());
        controller->state.startDate = day();
        controller->state.endDate = day();
        awaitTask(controller->fetchData());
        return controller;
    }

    template<typename Controller> static QCoro::Task<> pay(std::shared_ptr<Controller> controller)
    {
        const bool opened = co_await controller->showPayment();
        Q_UNUSED(opened);
    }

    static int rowOf(const QList<SalesOrderMainDTO> &orders, const char *code)
    {
        for (int i = 0; i < orders.size(); ++i)
            if (orders.at(i).orderCode == QLatin1String(code))
                return i;
        return -1;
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
    EXPECT_EQ(payAndLeave(pay(orders)), QStringLiteral("/couponpayment"));
    const QList<Json> asked = couponAsks();
    ASSERT_EQ(asked.size(), 1);
    // Whole cents of the currency amounts, not cut below them.
    EXPECT_EQ(asked.first().value("totalAmount", Json()), 1999);
    EXPECT_EQ(asked.first().value("orderNo", Json()), "SO-000001");
    ASSERT_EQ(asked.first().value("orderMenuList", Json::array()).size(), 1u);
    EXPECT_EQ(asked.first().at("orderMenuList").at(0).value("amount", Json()), 1999);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

} // namespace sales_order_coupon_test
} // namespace
