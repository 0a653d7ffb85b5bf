#include "support/sales/sales_home_fixture.h"

#include "core/binding_scope.h"
#include "data/services/page_service.h"
#include "event_bus/infrastructure_events.h"
#include "modules/sale/home/home_binding.h"
#include "support/event_loop_wait.h"

#include "plugin_payment.h"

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

// The idle lock reaches the sales screen through the hold its route
// registers: the route's controller holds the open sale, and the hold goes
// with the route.
TEST_F(HomeLifecycleTest, TheRoutesSaleHoldHoldsItsOpenSaleUntilTheRouteCloses)
{
    numberOrders();
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ServiceLocator::put<HomeController>(home);
    BindingScope scope;
    HomeBinding::putSaleHold(scope);
    const std::shared_ptr<SaleHold> hold = ServiceLocator::find<SaleHold>();
    ASSERT_TRUE(hold);
    EXPECT_TRUE(awaitTask(hold->holdSales(2)));
    EXPECT_EQ(home->orderModel->countVisibleLines(), 0);
    scope.close();
    EXPECT_FALSE(ServiceLocator::find<SaleHold>());
}

// A backup payment terminal whose set-up throws ends the start last: every
// earlier step has run, and the failure reaches the caller.
TEST_F(HomeLifecycleTest, AThrowingBackupTerminalEndsTheStartAfterEveryOtherStep)
{
    PluginPayment::resetForTests();
    // Type 10's vendor as the stand-in whose connection is not built: it throws.
    PluginPayment::instance().setProviderFactory(Vendor::corvessa, {});
    configXService().eftPosBackupType = 10;
    home->fromLock = true;
    awaitTask(home->init());
    EXPECT_ANY_THROW(awaitTask(home->ready()));
    EXPECT_EQ(scale->calls, QStringList{QStringLiteral("connect")});
    ASSERT_TRUE(home->state.scanSubscription);
    EXPECT_TRUE(home->state.scanSubscription->isActive());
    QSignalSpy rebuilt(home.get(), &HomeController::rebuildRequested);
    EventBusUtil::fire(InfraOptionRelateChangedEvent());
    EXPECT_TRUE(spinUntil([&] { return rebuilt.count() > 0; }));
    configXService().eftPosBackupType = 0;
    PluginPayment::resetForTests();
}

// Each step of the start as the fakes and the display see it, with whether
// the scanner listens yet.
class LoggedHome : public HomeController {
public:
    std::function<void(const QString &)> log;
    void sendOrderToSecond() override
    {
        log(QStringLiteral("display %1 line(s)").arg(orderModel->countVisibleLines()));
        HomeController::sendOrderToSecond();
    }
};

TEST_F(HomeLifecycleTest, TheStartRunsItsStepsInOrder)
{
    numberOrders();
    // The screen closed last time with an order held automatically.
    ASSERT_TRUE(scan(QStringLiteral("9300000000011")));
    ASSERT_TRUE(awaitTask(home->holdSales(2)));
    makeHome<LoggedHome>();
    auto *logged = static_cast<LoggedHome *>(home.get());
    QStringList log;
    const auto record = [&](const QString &step) {
        log.append(step + (home->state.scanSubscription ? QStringLiteral(", scanner on") : QString()));
    };
    logged->log = record;
    scale->onCall = [&](const QString &call) { record(QStringLiteral("scale ") + call); };
    scale->connected = true;
    configXService().pluginRecognition->settings.enabled = true;
    home->fromLock = true;

    awaitTask(home->init());
    awaitTask(home->ready());
    // The recall shows the order on the display and the start sends it
    // again; then the scale connects and recognition takes its first
    // weight, all before the scanner listens.
    EXPECT_EQ(log, (QStringList{QStringLiteral("display 1 line(s)"), QStringLiteral("display 1 line(s)"),
                                QStringLiteral("scale connect"), QStringLiteral("scale weight")}));
    EXPECT_EQ(home->orderModel->countVisibleLines(), 1);
    ASSERT_TRUE(home->state.scanSubscription);
    EXPECT_TRUE(home->recognitionPollTimer.isActive());
    settle();
    log.clear();

    // Scans now reach the order.
    EventBusUtil::fire(QivScanTextEvent(QStringLiteral("9300000000011")));
    settle();
    EXPECT_EQ(log, (QStringList{QStringLiteral("display 2 line(s), scanner on")}));
    awaitTask(home->close());
    EXPECT_FALSE(home->recognitionPollTimer.isActive());
}

} // namespace home_controller_lifecycle_test
} // namespace
