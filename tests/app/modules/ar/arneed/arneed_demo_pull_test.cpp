/*
 * Follows receivable bills from the cloud into the shop's own database and onto the screen.
 * pullBills() runs the terminal's sync action for that one table, after which the first test reads
 * the bills through a bare list controller and the second clicks its way from the sales page to
 * the list and back. Both depend on SetUp() placing the clock on the day the bills were made,
 * because the list opens on today's bills. Both also expect the data to come from the local
 * database and not from the cloud.
 */
#include "app/modules/ar/arneed/arneed_page_taps.h"
#include "support/sales/demo_shop_fixture.h"
#include "support/cloud_sim/cloud_sim_fixture.h"
#include "support/sales/sales_database.h"
#include "support/sales/scripted_sales_dialogs.h"
#include "support/sales/scripted_scale.h"
#include "support/task_probe.h"

#include "data/application/data_sync/sync_basic_data_service.h"
#include "data/business/ar_need_bill_local.h"
#include "modules/ar/arneed/arneed_list_controller.h"
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "routes/app_routes.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {
namespace arneed_demo_pull_test {

using ar_test::detailTexts;
using ar_test::tapBillRow;

// The demo shop D001 after the terminal's own pull of its receivable bills,
// on the day the simulator made them.
class ArNeedDemoPullTest : public DemoShopFixture {
protected:
    void SetUp() override
    {
        DemoShopFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The bills' own day, not the simulator's clock now: in a long run
        // the shop's midnight may have passed since it made them.
        const Json bills = CloudSimProcess::instance().admin("GET", QStringLiteral("rows/ar-needs"));
        // The first bill is read next, so an empty answer has to end the setup here.
        ASSERT_FALSE(bills.empty());
        // The text carries no zone and is read as local time, matching the local day by which the
        // clock is set.
        const QDateTime made = TimeText::parse(PosJson::toQString(bills.front().value("billDate", Json())),
                                               TimeText::Zoneless::Local);
        // Ten minutes after the bills were made, but never past their day: for bills made at 23:55
        // the clock stands at 23:59:59 and not at 00:05 of the next day, when today's list would
        // miss them.
        clock.clock().setNow(std::min(made.addSecs(600), QDateTime(made.date(), QTime(23, 59, 59))));
    }
    // The order matters: the window goes before the home controller its page uses, and the
    // controller leaves the locator as well as this fixture so that no reference keeps it alive.
    void TearDown() override
    {
        list.reset();
        if (window)
            SalesWindowFixture::closeCashierWindow(window);
        // The slide duration is static and would otherwise stay at 0 for tests that run later.
        DrawerHost::setSlideDuration(DrawerHost::openMsecs);
        ServiceLocator::remove<HomeController>();
        home.reset();
        FakeClock::drainEvents();
        DemoShopFixture::TearDown();
    }

    // Picks the definition by table name and runs its action alone, which spares the test the
    // other tables. A missing definition comes back as a failure with its own text, so the
    // caller's assertion names the cause.
    static ApiResponse<int> pullBills()
    {
        SyncBasicDataService pulls(DbDataProvider::instance());
        for (const SyncDataDefine &define : pulls.listSyncDataDefines())
            if (define.tableName == ArNeedBillLocal::tableName()) {
                DbVersion version;
                version.id = define.tableName;
                version.version = 1.0;
                return awaitTask(define.syncAction(version));
            }
        return ApiResponse<int>::failure(QStringLiteral("no pull of the receivable bills"));
    }

    // The cashier window on the sales page of a signed-in cashier, over the
    // app's "/arneed" without its log-in guard.
    HomePage *showSalesWindow()
    {
        home = std::make_shared<HomeController>();
        home->setDialogs(std::make_shared<ScriptedSalesDialogs>());
        home->setScale(std::make_shared<ScriptedScale>(false));
        ServiceLocator::put<HomeController>(home);
        // Without an animation the drawer stands at its final place at once, and a click on an
        // entry meets it there.
        DrawerHost::setSlideDuration(0);
        window = SalesWindowFixture::showCashierWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        std::vector<RouteEntry> routes = SalesWindowFixture::appRoutesOverSales({QString::fromLatin1(AppRoutes::arneed.name)});
        // The first route is the "/tabs" entry opened below; its page is swapped for a HomePage
        // over this fixture's controller with the scripted dialogs and scale.
        routes.front().page = [this](const std::any &) { return new HomePage(home); };
        window->navigator()->setRoutes(std::move(routes));
        window->navigator()->offAllNamed(RouteSettings{QStringLiteral("/tabs"), {}});
        FakeClock::drainEvents();
        // Null when the current page is not a HomePage; the caller asserts it.
        return qobject_cast<HomePage *>(window->navigator()->currentPage());
    }

    // Used by the test without a window; the other one takes the controller that the page
    // registers in the locator.
    std::shared_ptr<ArNeedListController> list;
    QStringList messages;
    std::shared_ptr<HomeController> home;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ArNeedDemoPullTest, TheSideMenusListShowsTheTradeCustomersPulledBillsWithTheirSerials)
{
    const ApiResponse<int> pulled = pullBills();
    ASSERT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();

    // As the side menu opens it: no arguments, the shop's own bills of today.
    list = std::make_shared<ArNeedListController>();
    list->showMessage = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    // start() has to come before the fetch, as it takes in the arguments; empty ones stand for
    // opening from the side menu.
    awaitTask(list->start(ArNeedListArgs{}));
    awaitTask(list->fetchArNeedListData());
    // The bills came from the shop's own database, so the pull is what is tested and not a cloud
    // query.
    EXPECT_FALSE(list->state.isFromCloud.value());
    QStringList listed;
    int serialBill = -1;
    for (const ArNeedBillDTO &bill : list->state.needList.value()) {
        EXPECT_EQ(bill.cusCode, QStringLiteral("C0005"));
        // The size before the append equals this bill's row. It is noted here because sorting the
        // names below loses the list's order.
        if (bill.needBillCode == u"INV-DEMO-0002")
            serialBill = int(listed.size());
        listed.append(bill.needBillCode.value_or(QString()));
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"CN-DEMO-0001", "INV-DEMO-0001", "INV-DEMO-0002"}));
    ASSERT_GE(serialBill, 0);

    // The serials are read from the selected bill, so the row must be opened before its items are
    // looked at.
    awaitTask(list->selectRow(serialBill));
    const ArNeedBillDTO opened = list->state.currentNeed.value();
    // The first half guards the second: items is optional and must be present before it is
    // counted.
    ASSERT_TRUE(opened.items && opened.items->size() == 1);
    QStringList serials;
    for (const SalesSerialSubDTO &serial : opened.items->first().serialItems.value_or(QList<SalesSerialSubDTO>()))
        serials.append(serial.serialNumber.value_or(QString()));
    EXPECT_EQ(serials, (QStringList{"SN-0001", "SN-0002"}));
    EXPECT_FALSE(opened.isPaid());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ArNeedDemoPullTest, TheCashierOpensThePulledBillsFromTheSalesWindowsSideMenu)
{
    const ApiResponse<int> pulled = pullBills();
    ASSERT_TRUE(pulled.isSuccess()) << pulled.message.toStdString();
    // Needed before the window is shown, since the sales page expects a signed-in cashier.
    const ApiResponse<LoginResp> signedIn = SalesDatabase::signIn();
    ASSERT_TRUE(signedIn.isSuccess()) << signedIn.message.toStdString();
    HomePage *sales = showSalesWindow();
    ASSERT_TRUE(sales);

    // The menu button, then "Invoices" in the drawer.
    auto *menu = sales->findChild<QAbstractButton *>(QStringLiteral("menu"));
    ASSERT_TRUE(menu && menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton);
    ASSERT_TRUE(SalesWindowFixture::waitUntil([sales] { return sales->slider() && sales->slider()->isVisible(); }));
    SliderMenuItem *invoices = sales->slider()->entry(QStringLiteral("invoices"));
    ASSERT_TRUE(invoices && invoices->isVisible());
    QTest::mouseClick(invoices, Qt::LeftButton);
    ArNeedListPage *page = nullptr;
    // Waits for the whole load and not just the page: the controller must be registered, its
    // settlement items there and the three bills listed. find() is used because the controller may
    // not exist yet while the condition is polled.
    ASSERT_TRUE(SalesWindowFixture::waitUntil([this, &page] {
        page = qobject_cast<ArNeedListPage *>(window->navigator()->currentPage());
        const auto controller = ServiceLocator::find<ArNeedListController>();
        return page && controller && !controller->settlementItems.isEmpty() && page->listPane()->model()->rowCount() == 3;
    }));
    EXPECT_EQ(window->navigator()->routeNames(), (QStringList{"/tabs", "/arneed"}));
    const auto controller = ServiceLocator::get<ArNeedListController>();
    // The page makes its controller itself, so the message hook can be set only now; the check at
    // the end covers messages from this point on.
    controller->showMessage = [this](QString text) -> QCoro::Task<> {
        messages.append(text);
        co_return;
    };
    EXPECT_FALSE(controller->state.isFromCloud.value());

    // The list's rows: the two invoices and the credit note, all C0005's.
    QStringList codes;
    int serialRow = -1;
    // Exactly three rows, as the wait above made sure, so the fixed bound stays within the list.
    for (int row = 0; row < 3; ++row) {
        const QString code = page->listPane()->model()->textsAt(row).code;
        // The row shows the code with a leading "#", hence contains() rather than an equal
        // comparison.
        if (code.contains(QStringLiteral("INV-DEMO-0002")))
            serialRow = row;
        codes.append(code);
        // Rows of the pane and entries of needList run in the same order, so one index serves
        // both.
        EXPECT_EQ(controller->state.needList.value().at(row).cusCode, QStringLiteral("C0005"));
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"#CN-DEMO-0001", "#INV-DEMO-0001", "#INV-DEMO-0002"}));
    ASSERT_GE(serialRow, 0);

    tapBillRow(page, serialRow);
    // The detail fills in after the tap, so the two serial lines are waited for; on a timeout the
    // texts found are printed.
    ASSERT_TRUE(SalesWindowFixture::waitUntil([page] { return detailTexts(page, QStringLiteral("serial")).size() == 2; }))
        << detailTexts(page).join(u'|').toStdString();
    EXPECT_EQ(detailTexts(page, QStringLiteral("serial")), (QStringList{"SN-0001 (1)", "SN-0002 (1)"}));
    EXPECT_TRUE(detailTexts(page).contains(QStringLiteral("INV-DEMO-0002"))) << detailTexts(page).join(u'|').toStdString();
    EXPECT_TRUE(page->paymentButton()->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // Back on the sales page, whose side menu had held the (empty) sale.
    auto *back = page->findChild<QAbstractButton *>(QStringLiteral("back"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(SalesWindowFixture::waitUntil([this] {
        return window->navigator()->routeNames() == QStringList{QStringLiteral("/tabs")};
    }));
    // The same object as before, so the sales page lived on under the list and was not built anew.
    EXPECT_EQ(window->navigator()->currentPage(), sales);
}

} // namespace arneed_demo_pull_test
} // namespace
