/*
 * Checks that opening and closing the panels of the orders screen neither resizes the window nor
 * pushes the keypad of the sales screen out of it. One test goes through four window sizes, and
 * for each it rebuilds the routes, opens "/sales" from "/tabs", works through the panels or the
 * phone's order page, and goes back. The helpers have to run in that order: showSalesScreen(),
 * openOrders(), then the taps, since ordersPage() gives a page only while the orders screen is on
 * top.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "core/screen_units.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/home_keypad/home_digit_keyboard.h"
#include "global_widgets/popup/popup_window.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/salesorder/sales_order_page.h"
#include "modules/sale/salesorder/widgets/order_detail_widget.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/refund_widget.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"
#include "routes/app_routes.h"

#include <QListView>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace sales_order_window_test {

// The sales screen at "/tabs" with the app's "/sales" and "/order" over it,
// in a window the size of the screen it stands for.
class SalesOrderWindowTest : public SalesOrderFixture {
protected:
    void SetUp() override
    {
        SalesOrderFixture::SetUp();
        ServiceLocator::put<SalesDialogs>(dialogs);
        // This switch is shared by all popups in the process, so TearDown() turns it on again for
        // the tests that follow.
        PopupWindowRoute::setAnimationsEnabled(false);
        numberOrders();
        storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                                 orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
        storeCustomer("C1", "Bea Brown");
        // Only the first order gets a bill, so the panels are seen with and without an invoice.
        storeBill("INV-1", "SO-000001");
    }

    void TearDown() override
    {
        opened.reset();
        PopupWindowRoute::setAnimationsEnabled(true);
        SalesOrderFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }
    // Null whenever another page is on top, for instance while the phone shows "/order".
    SalesOrderPage *ordersPage() const { return qobject_cast<SalesOrderPage *>(nav()->currentPage()); }
    // Static, so the waiting lambdas can call it without capturing the fixture. It may give null
    // until the orders screen is open.
    static std::shared_ptr<SalesOrderController> orders() { return ServiceLocator::find<SalesOrderController>(); }

    // The sales screen built anew for a window of that size.
    void showSalesScreen(QSize size)
    {
        // The size is set before the pages are made, so they are laid out for it from the start
        // and not adapted afterwards.
        resize(size);
        std::vector<RouteEntry> routes;
        RouteEntry tabs;
        tabs.name = QStringLiteral("/tabs");
        // Each visit to the route creates a new page over the same home object from the fixture,
        // so sales state carries over between sizes while widgets do not.
        tabs.page = [this](const std::any &) { return new HomePage(home); };
        routes.push_back(tabs);
        routes.push_back(appRoute(AppRoutes::sales.name));
        routes.push_back(appRoute(AppRoutes::order.name));
        nav()->setRoutes(std::move(routes));
        // Clears the stack, so no page from the previous size stays underneath.
        nav()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    void openOrders()
    {
        // Replaces the probe of the previous size. The test has waited for that one to finish
        // before it comes here again.
        opened = std::make_unique<TaskProbe<std::optional<std::shared_ptr<OrderViewModel>>>>(nav()->push(AppRoutes::sales));
        FakeClock::drainEvents();
        clock->advance(10);
        ASSERT_TRUE(waitUntil([] { return orders() && orders()->state.orderCount.value() > 0; }));
        ASSERT_TRUE(ordersPage());
    }

    void tapRow(int row)
    {
        QListView *list = ordersPage()->screen()->orders()->list();
        // The rectangle is in viewport coordinates, so the viewport is the widget to tap.
        tap(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
        ASSERT_TRUE(waitUntil([] { return orders()->state.selectedOrder.value().has_value(); }));
        flushDatabase();
        FakeClock::drainEvents();
    }

    // Every side panel of the desktop's orders screen opened and closed:
    // the filter, an order's detail, and its refund panel left by "Cancel".
    void openAndCloseThePanels()
    {
        auto *filter = qobject_cast<PopupWindowButton *>(ordersPage()->screen()->orders()->filterButton());
        ASSERT_TRUE(filter);
        tap(filter);
        ASSERT_TRUE(waitUntil([&] { return filter->current() != nullptr; }));
        // The route may be deleted once it closes. QPointer then turns null, which the wait below
        // accepts as closed.
        QPointer<PopupWindowRoute> popup = filter->current();
        popup->close();
        clock->advance(1000);
        ASSERT_TRUE(waitUntil([&] { return !popup || popup->isClosed(); }));
        clock->advance(1000);
        FakeClock::drainEvents();
        // Both orders go through the same round, first the older one with a bill and then the
        // newer one without.
        for (int row : {1, 0}) {
            tapRow(row);
            // The content appears some time after the selection, so the wait covers both the
            // content and the button in it.
            ASSERT_TRUE(waitUntil([&] {
                QWidget *content = ordersPage()->screen()->detail()->content();
                return content && content->findChild<AppButton *>(QStringLiteral("refundOrExchange"));
            }));
            tap(ordersPage()->screen()->detail()->content()->findChild<AppButton *>(QStringLiteral("refundOrExchange")));
            ASSERT_TRUE(waitUntil([&] {
                return ordersPage()->screen()->refund()->isVisible() && !ordersPage()->screen()->refund()->rows().isEmpty();
            }));
            // Cancelling has to bring the detail back; the next row is tapped only after that.
            tap(ordersPage()->cancelAction());
            ASSERT_TRUE(waitUntil([&] { return ordersPage()->screen()->detail()->isVisible(); }));
            flushDatabase();
            FakeClock::drainEvents();
        }
    }

    std::unique_ptr<TaskProbe<std::optional<std::shared_ptr<OrderViewModel>>>> opened;
};

TEST_F(SalesOrderWindowTest, ThePanelsOfTheOrdersScreenLeaveTheWindowItsSizeAndTheKeypadInIt)
{
    struct Case {
        const char *name;
        QSize size;
    };
    // The screens a terminal stands on, a phone, and a window the user made smaller.
    for (const Case &c : {Case{"1280x800", {1280, 800}}, Case{"1920x1080", {1920, 1080}},
                          Case{"phone", {360, 640}}, Case{"resized", {1100, 700}}}) {
        // Names the size in a failure message, as all sizes share the same checks.
        SCOPED_TRACE(c.name);
        showSalesScreen(c.size);
        openOrders();
        // The branch follows what the app itself takes for a phone, not the name of the case.
        if (ScreenUnits::instance()->isMobile()) {
            tapRow(0);
            ASSERT_TRUE(waitUntil([&] { return nav()->currentRoute() == QLatin1String(AppRoutes::order.name); }));
            EXPECT_EQ(window->size(), c.size);
            nav()->back();
            FakeClock::drainEvents();
        } else {
            openAndCloseThePanels();
            EXPECT_EQ(window->size(), c.size) << "on the orders screen";
            // bottomRight() is the last pixel inside the panel, so in a window 1280 wide its x may
            // be 1279 at most.
            EXPECT_LE(ordersPage()->screen()->detail()->mapTo(window.get(), ordersPage()->screen()->detail()->rect().bottomRight()).x(),
                      c.size.width() - 1)
                << "the detail panel inside the window";
        }
        nav()->back();
        FakeClock::drainEvents();
        // Going back ends the pushed task even though no order was chosen, and the probe must see
        // that before the next size starts.
        ASSERT_TRUE(waitUntil([&] { return opened->done(); }));
        ASSERT_EQ(nav()->currentRoute(), QStringLiteral("/tabs"));
        EXPECT_EQ(window->size(), c.size) << "back on the sales screen";
        // A missing or hidden keypad is accepted on a phone only. Elsewhere its whole rectangle
        // has to lie within the window, so a window that kept its size but squeezed the keypad out
        // still fails.
        if (auto *keypad = window->findChild<HomeDigitKeyBoard *>(); keypad && keypad->isVisible()) {
            const QRect box(keypad->mapTo(window.get(), QPoint()), keypad->size());
            EXPECT_TRUE(window->rect().contains(box)) << "the keypad at " << box.x() << ',' << box.y() << ' '
                                                      << box.width() << 'x' << box.height();
        } else {
            EXPECT_TRUE(ScreenUnits::instance()->isMobile()) << "no keypad on the desktop's sales screen";
        }
    }
}

} // namespace sales_order_window_test
} // namespace
