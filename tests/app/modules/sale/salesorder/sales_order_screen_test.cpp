/*
 * Opens the orders screen in the fixture's window and checks what it shows and offers once an
 * order is picked. The fixture installs a small route table, and open() pushes "/sales" and keeps
 * the pushed task in a probe, so a test can read the order that the page hands back on closing.
 * State is read through the controller found in ServiceLocator. Orders must be stored before
 * open(), which waits for a non-zero order count. The last test uses no route: it sets a detail
 * widget directly on the fixture's controller and selects one row after another.
 */
#include "app/modules/sale/salesorder/sales_order_fixture.h"
#include "support/task_probe.h"

#include "core/main_window.h"
#include "core/navigator.h"
#include "data/model/sales/order_view_model.h"
#include "global_widgets/buttons/app_button.h"
#include "modules/sale/salesorder/sales_order_page.h"
#include "modules/sale/salesorder/widgets/order_detail_widget.h"
#include "modules/sale/salesorder/widgets/orders_widget.h"
#include "modules/sale/salesorder/widgets/refund_widget.h"
#include "modules/sale/salesorder/widgets/screen_widget.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "global_widgets/digit_keyboard/digit_keyboard.h"
#include "utils/text_tables.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace sales_order_screen_test {

// "/sales" and "/order" as the app's table has them, over a stand-in sales
// screen and receivables list; the log-in guard is left out.
class SalesOrderScreenTest : public SalesOrderFixture {
protected:
    void SetUp() override
    {
        SalesOrderFixture::SetUp();
        ServiceLocator::put<SalesDialogs>(dialogs);
        std::vector<RouteEntry> routes;
        for (const char *name : {"/tabs", "/arneed"}) {
            RouteEntry plain;
            plain.name = QString::fromLatin1(name);
            // The pointer form of any_cast gives null for arguments of another type, so only a
            // route opened with ArNeedListArgs fills invoiceArgs. The name is captured by value
            // and points at a literal, so it stays valid after the loop.
            plain.page = [this, name](const std::any &arguments) {
                if (const auto *args = std::any_cast<ArNeedListArgs>(&arguments))
                    invoiceArgs = *args;
                return new QLabel(QString::fromLatin1(name));
            };
            routes.push_back(plain);
        }
        for (const RouteEntry &entry : AppPages::routes())
            if (entry.name == QLatin1String(AppRoutes::sales.name) || entry.name == QLatin1String(AppRoutes::order.name)) {
                // The entry is copied first and the middlewares are cleared on that copy, so the
                // app's own table keeps its guards.
                routes.push_back(entry);
                routes.back().middlewares.clear();
            }
        nav()->setRoutes(std::move(routes));
        // "/tabs" becomes the bottom of the stack, the page that a closing "/sales" has to come
        // back to.
        nav()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
    }

    void TearDown() override
    {
        // The probe holds a task started by the window's navigator, so it is dropped before the
        // base class takes down what it set up.
        opened.reset();
        SalesOrderFixture::TearDown();
    }

    Navigator *nav() const { return window->navigator(); }

    // Returns the page on top after the push, or null if that is not a SalesOrderPage, which is
    // why callers assert the result. The wait uses EXPECT because a fatal ASSERT can only stand in
    // a function that returns void.
    SalesOrderPage *open(SalesOrderListArgs args = {})
    {
        opened = std::make_unique<TaskProbe<std::optional<std::shared_ptr<OrderViewModel>>>>(
            nav()->push(AppRoutes::sales, args));
        FakeClock::drainEvents();
        clock->advance(10);
        // The controller is checked for null first, as the wait may begin before one can be found.
        EXPECT_TRUE(waitUntil([this] { return screenController() && screenController()->state.orderCount.value() > 0; }));
        return qobject_cast<SalesOrderPage *>(nav()->currentPage());
    }

    std::shared_ptr<SalesOrderController> screenController() const
    {
        return ServiceLocator::find<SalesOrderController>();
    }

    // Returns once no loading indicator is up and an order is selected, so a test may read the
    // detail right after it. Rows run from the newest order down: with two orders stored, row 1 is
    // the older one.
    void tapRow(SalesOrderPage *page, int row)
    {
        QListView *list = page->screen()->orders()->list();
        // visualRect() answers in viewport coordinates, so the click must go to the viewport and
        // not to the list itself.
        const QRect box = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        FakeClock::drainEvents();
        ASSERT_TRUE(waitUntil([this] { return dialogs->loadingDepth() == 0 && screenController()->state.selectedOrder.value(); }));
        flushDatabase();
        FakeClock::drainEvents();
    }

    // Empty until the "/arneed" page is built with its arguments, so a value also proves that the
    // invoice button led there.
    std::optional<ArNeedListArgs> invoiceArgs;
    std::unique_ptr<TaskProbe<std::optional<std::shared_ptr<OrderViewModel>>>> opened;
};

// Follows one order from the list to its invoice and back, then through the refund panel until the
// page closes with a refund order as its result.
TEST_F(SalesOrderScreenTest, ATappedRowShowsItsDetailAndTheRefundLeavesWithTheRefundOrder)
{
    // The zero deduction must keep the discount row away, while the remark must bring its own row.
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000",
                                      {{"totalDeductAmount", 0.0}, {"remark", "Gift wrap"}}),
                             orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000")}));
    storeCustomer("C1", "Bea Brown");
    storeBill("INV-1", "SO-000001");
    SalesOrderPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->screen()->orders()->list()->model()->rowCount(), 2);
    EXPECT_FALSE(page->screen()->detail()->isVisible());
    tapRow(page, 1);
    EXPECT_EQ(screenController()->state.selectedIndex.value(), 1);
    ASSERT_TRUE(page->screen()->detail()->isVisible());
    QWidget *content = page->screen()->detail()->content();
    ASSERT_TRUE(content);
    const auto *code = content->findChild<QLabel *>(QStringLiteral("orderCode"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->text(), QStringLiteral("#SO-000001"));
    EXPECT_FALSE(content->findChild<QWidget *>(QStringLiteral("discount"))) << "no discount on the order";
    EXPECT_TRUE(content->findChild<QWidget *>(QStringLiteral("remark")));
    EXPECT_TRUE(content->findChild<QWidget *>(QStringLiteral("invoice")));

    auto *invoice = content->findChild<AppButton *>(QStringLiteral("viewInvoice"));
    ASSERT_TRUE(invoice);
    tap(invoice);
    ASSERT_TRUE(invoiceArgs);
    EXPECT_EQ(invoiceArgs->showType, AppEnums::ArNeedListShowType::FromSales);
    EXPECT_EQ(invoiceArgs->referMainCode, QStringLiteral("SO-000001"));
    // The receivables page lies over the orders page and has to go before the detail can be tapped
    // again.
    nav()->back();
    FakeClock::drainEvents();

    // The content is asked for again, so the test does not rely on the detail keeping the same
    // widget while another page was on top.
    auto *refund = page->screen()->detail()->content()->findChild<AppButton *>(QStringLiteral("refundOrExchange"));
    ASSERT_TRUE(refund);
    tap(refund);
    // Both conditions are needed: a panel that is visible but still empty would give no row to
    // tap.
    ASSERT_TRUE(waitUntil([&] { return page->screen()->refund()->isVisible() && !page->screen()->refund()->rows().isEmpty(); }));
    EXPECT_FALSE(page->screen()->detail()->isVisible());
    EXPECT_TRUE(page->cancelAction()->isVisible());
    const QList<QWidget *> rows = page->screen()->refund()->rows();
    ASSERT_EQ(rows.size(), 2);
    tap(rows.at(0));
    EXPECT_EQ(screenController()->state.refundItemIndex.value(), 0);
    tap(page->screen()->refund()->keyboard()->key(QStringLiteral("2")));
    // The confirm key is found by its text in the current language, so the lookup uses the same
    // table as the app.
    tap(page->screen()->refund()->keyboard()->key(Texts::lookup(QStringLiteral("ok"))));
    FakeClock::drainEvents();
    EXPECT_EQ(screenController()->state.selectedOrder.value()->items->at(0).refundQuantity, 2.0);
    tap(page->screen()->refund()->refundButton());
    ASSERT_TRUE(waitUntil([this] { return opened->done(); }));
    const std::optional<std::shared_ptr<OrderViewModel>> result = opened->value();
    // Two checks in one: the page returned something, and the pointer inside it is not null.
    ASSERT_TRUE(result && *result);
    // Only the line given a quantity goes into the refund order. The first was set to 2 and comes
    // back as -2; the second was left alone and is absent.
    ASSERT_EQ((*result)->orderItemList.size(), 1);
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero((*result)->orderItemList.first()->quantity), -2.0);
    EXPECT_EQ(nav()->currentRoute(), QStringLiteral("/tabs"));
}

TEST_F(SalesOrderScreenTest, OnlyUnpaidArgumentsTickTheFilterFromTheFirstListing)
{
    // The first order keeps the fixture's default amounts. The second sets both amounts to 10 and
    // is the one the filter must keep.
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000"),
                             orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000",
                                      {{"ePayAmount", 10.0}, {"initPaidAmount", 10.0}})}));
    SalesOrderPage *page = open(SalesOrderListArgs{.onlyUnpid = true});
    ASSERT_TRUE(page);
    EXPECT_EQ(screenController()->state.orders.value().size(), 1);
    EXPECT_EQ(screenController()->state.orders.value().first().orderCode, QStringLiteral("SO-000002"));
    // Built without a parent, so the unique_ptr is the popup's only owner.
    std::unique_ptr<QWidget> popup(page->screen()->orders()->buildFilterPopup());
    auto *box = popup->findChild<QCheckBox *>(QStringLiteral("onlyUnpaid"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(SalesOrderScreenTest, APhoneOpensTheOrderPageWithoutSidePanels)
{
    // The size is set before the page is opened, because the page is expected to come up without a
    // detail panel at this width.
    resize(QSize(360, 640));
    storeOrders(Json::array({orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000")}));
    storeCustomer("C1", "Bea Brown");
    SalesOrderPage *page = open();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->screen()->detail());
    tapRow(page, 0);
    // On a phone the tap opens a page of its own, so the detail is read from that page and no
    // longer from the list's screen.
    ASSERT_TRUE(waitUntil([this] { return nav()->currentRoute() == QStringLiteral("/order"); }));
    auto *detail = qobject_cast<SalesOrderDetailPage *>(nav()->currentPage());
    ASSERT_TRUE(detail);
    FakeClock::drainEvents();
    ASSERT_TRUE(detail->detail()->content());
    EXPECT_TRUE(detail->detail()->content()->findChild<QLabel *>(QStringLiteral("orderCode")));
    EXPECT_FALSE(detail->detail()->content()->findChild<QWidget *>(QStringLiteral("refundOrExchange")))
        << "the phone offers no refund";
}

TEST_F(SalesOrderScreenTest, TheDetailOffersOnlyWhatTheOrderAllows)
{
    // One order for each mix: the first has a discount and a bill with a special charge, the
    // second has neither bill nor accounted count, and the third has a bill but line quantities of
    // 0 and -1, which leave nothing to refund.
    storeOrders(Json::array({
        orderRow("C-A", "SO-000001", "2024-03-05T10:00:00.000", {{"totalDeductAmount", 2.0}}),
        orderRow("C-B", "SO-000002", "2024-03-05T11:00:00.000", {{"eAccountedCount", 0}}),
        orderRow("C-C", "SO-000003", "2024-03-05T12:00:00.000",
                 {{"items", Json::array({lineRow(1, "Milk", 0, 20), lineRow(2, "Tea", -1, 10)})}}),
    }));
    storeCustomer("C1", "Bea Brown");
    storeBill("INV-1", "SO-000001", {{"eSpecialCharge", 0.5}});
    storeBill("INV-3", "SO-000003");
    // Created before the fetch and never told about a selection directly: it has to follow the
    // controller's state by itself.
    OrderDetailWidget detail(controller);
    detail.resize(480, 800);
    awaitTask(controller->fetchData());
    // The cases below go by row number, so the order of the list is settled first: row 2 is
    // SO-000001 and row 0 is SO-000003.
    ASSERT_EQ(listedCodes(), (QStringList{"SO-000003", "SO-000002", "SO-000001"}));
    struct Case {
        int row;
        bool invoice;
        bool refund;
        bool discount;
        bool specialCharge;
    };
    for (const Case &c : std::vector<Case>{{2, true, true, true, true}, {1, false, false, false, false},
                                           {0, true, false, false, false}}) {
        SCOPED_TRACE(c.row);
        awaitTask(controller->selectOrder(c.row));
        FakeClock::drainEvents();
        // Read anew for each case, since the content belongs to the order just selected.
        QWidget *content = detail.content();
        ASSERT_TRUE(content);
        EXPECT_EQ(bool(content->findChild<QWidget *>(QStringLiteral("viewInvoice"))), c.invoice);
        EXPECT_EQ(bool(content->findChild<QWidget *>(QStringLiteral("invoice"))), c.invoice);
        EXPECT_EQ(bool(content->findChild<QWidget *>(QStringLiteral("refundOrExchange"))), c.refund);
        EXPECT_EQ(bool(content->findChild<QWidget *>(QStringLiteral("discount"))), c.discount);
        const auto *special = content->findChild<QWidget *>(QStringLiteral("specialCharge"));
        EXPECT_EQ(bool(special), c.specialCharge);
        if (special) {
            EXPECT_TRUE(special->findChild<QLabel *>()->text() == QStringLiteral("Special Charge"));
        }
    }
}

} // namespace sales_order_screen_test
} // namespace
