#include "support/sales/sales_home_fixture.h"

#include "event_bus/infrastructure_events.h"
#include "support/event_loop_wait.h"

#include <gtest/gtest.h>

namespace {
namespace home_controller_lifecycle_test {

class HomeLifecycleTest : public SalesHomeFixture {};

TEST_F(HomeLifecycleTest, ASecondControllerReplacesTheOrderModel)
{
    const std::shared_ptr<OrderViewModel> first = home->orderModel;
    EXPECT_EQ(ServiceLocator::get<OrderViewModel>(), first);
    makeHome();
    EXPECT_NE(home->orderModel, first);
    EXPECT_EQ(ServiceLocator::get<OrderViewModel>(), home->orderModel);
}

TEST_F(HomeLifecycleTest, StartCopiesTheSwitchesAndCloseLetsGo)
{
    ConfigXService &config = configXService();
    config.allowConsolidate = true;
    config.orderUnitConversionEnabled = true;
    config.warehouseCode = QStringLiteral("WH-D1");
    config.warehouseName = QStringLiteral("Main");
    home->fromLock = true;
    awaitTask(home->init());
    awaitTask(home->ready());
    EXPECT_EQ(home->state.warehouseCode.value(), QStringLiteral("WH-D1"));
    EXPECT_EQ(home->state.warehouseName.value(), QStringLiteral("Main"));
    EXPECT_TRUE(home->state.allowConsolidate.value());
    EXPECT_TRUE(home->state.orderUnitConversionEnabled.value());
    EXPECT_FALSE(home->state.orderMarginEnabled.value());
    ASSERT_TRUE(home->state.scanSubscription);
    EXPECT_TRUE(home->state.scanSubscription->isActive());
    FakeClock::drainEvents();
    EXPECT_EQ(scale->calls, QStringList{QStringLiteral("connect")});

    QSignalSpy rebuilt(home.get(), &HomeController::rebuildRequested);
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    // The views are told once the grid has been loaded again.
    EXPECT_TRUE(spinUntil([&] { return rebuilt.count() > 0; }));
    EXPECT_EQ(rebuilt.count(), 1);

    awaitTask(home->close());
    EXPECT_EQ(scale->calls, (QStringList{QStringLiteral("connect"), QStringLiteral("disconnect")}));
    EXPECT_FALSE(home->state.scanSubscription);
    EXPECT_FALSE(home->fromLock);
    // Scans no longer reach the closed screen.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("9300000000011")));
    settle();
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace home_controller_lifecycle_test
} // namespace
