/*
 * Drives the sales page inside a real main window with simulated mouse and key events, then checks
 * the routes opened, the lines on the live order and the orders put on hold. A test first calls
 * show() to build the page at a desktop or phone size, and the page then works on the fixture's
 * controller. Actions run as coroutines, so the tests drain events until the routes have settled
 * before they compare anything. Navigation ends in the routes object, which records each path and
 * can hand an order back, while dialogs are answered by a script or, for the picker, by the real
 * overlay.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sales/sales_routes.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "dataservices/sales_order_data_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/order_widgets/order_action_widget.h"
#include "modules/sale/home/order_widgets/order_item_list_widget.h"
#include "modules/sale/home/sales_dialogs_overlay.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/product_picker_sheet.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "utils/text_tables.h"

#include "support/task_probe.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_page_actions_test {

// The scripted dialogs with the overlay's own product picker.
class PickerDialogs : public ScriptedSalesDialogs {
public:
    // Forwarding this one call puts the real sheet on screen, while the other dialogs keep their
    // scripted answers.
    QCoro::Task<> productPicker(HomeController &controller) override { return overlay.productPicker(controller); }
    SalesDialogsOverlay overlay;
};

// Gives a task without a result a value, so that a TaskProbe<bool> can follow it. The task is
// taken by value and moved into the await, so the coroutine keeps it alive, and true is returned
// once it has run to its end.
QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

// The running terminal's sales page: made without actions, so that each
// region reaches the controller's own operations; the routes it opens are
// played by the fixture.
class HomePageActionsTest : public SalesHomeFixture {
protected:
    // The navigator belongs to the controller made by the base set-up, so a test that makes a new
    // controller must set it again. With a sheet animation of 0 ms the tests can look for an
    // opened or closed sheet right after draining events.
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        home->setNavigator(routes.navigator());
        AppDialog::setSheetAnimationMs(0);
        window = std::make_unique<MainWindow>();
        ScreenUnits::instance()->attach(window.get());
    }

    // The order matters: overlays close while their window still exists, and draining lets the
    // work this triggers finish before the window goes. ScreenUnits is a singleton that outlives
    // the test, so it is detached rather than left pointing at a destroyed window.
    void TearDown() override
    {
        window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        SalesHomeFixture::TearDown();
    }

    // ScreenUnits gets the size before the page is built, so that anything measured during
    // construction uses this test's size. The wait for activation is needed because a widget
    // reports hasFocus() only in an active window, and the focus checks rely on that.
    void show(QSize size)
    {
        window->resize(size);
        ScreenUnits::instance()->update(size);
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        FakeClock::drainEvents();
    }

    // Reads the held orders back from the data service instead of from the controller's memory. An
    // answer without data counts as an empty list.
    QList<SalesOrderMainDTO> autoHeld()
    {
        SalesOrderDataService orders;
        return awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(2))).data.value_or(QList<SalesOrderMainDTO>());
    }

    // A line without a material code appears as an empty string, so the list still has one entry
    // for each shown line.
    QStringList liveCodes()
    {
        QStringList codes;
        for (const OrderLine &line : order().showOrderItemList())
            codes.append(line->materialCode.value_or(QString()));
        return codes;
    }

    // The product grid showing these products, as a page of the catalogue.
    void showProducts(const QStringList &codes)
    {
        ProductViewModel &products = *home->productModel;
        QList<MaterialInfoBrief> page;
        // The fetched product is dereferenced without a check, so each code passed in must exist
        // in the fixture's catalogue.
        for (const QString &code : codes)
            page.append(*awaitTask(home->fetchProductByItemCode(code)));
        products.productPageSize = 6;
        products.productColumns = 3;
        products.productPageList = page;
        // Two different values in a row make sure that at least one assignment is a change, even
        // if the count was already 6, and the final value is the 6 cells that the page size calls
        // for.
        products.productCells = 7;
        products.productCells = 6;
        FakeClock::drainEvents();
    }

    // Finds a card through the HomeScreenWidget body and returns null when the page shows another
    // body or no card carries the code, so callers assert on the result before pressing it.
    ProductItemCard *card(const QString &code) const
    {
        auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
        if (!screen)
            return nullptr;
        for (ProductItemCard *each : screen->products()->productCards())
            if (each->product() && each->product()->materialCode == code)
                return each;
        return nullptr;
    }

    SalesRoutes routes;
    std::unique_ptr<MainWindow> window;
    // The window's page stack becomes the parent in show(), so destroying the window deletes the
    // page too. A test that deletes it earlier sets the pointer back to null.
    HomePage *page = nullptr;
};

TEST_F(HomePageActionsTest, OrdersHoldsTheOrderListsTheUnpaidOnesAndTakesWhatTheListHandsBack)
{
    // The last two fields are the expected outcome: the codes on the live order and the number of
    // orders still held. With SP1 scanned and SP2 handed back, SP2 is live and 1 order stays held;
    // with nothing handed back, SP1 returns and 0 are held.
    struct Case {
        const char *name;
        QSize size;
        bool listHandsBack;
        QStringList lines;
        qsizetype autoHeld;
    };
    // Handed back, the list's order is loaded and the held one stays held;
    // with nothing, the held order comes back.
    for (const Case &c : {Case{"handed back", {1280, 800}, true, {"SP2"}, 1},
                          Case{"nothing", {1280, 800}, false, {"SP1"}, 0},
                          Case{"phone menu", {390, 844}, true, {"SP2"}, 1}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new controller, so the navigator from the set-up is gone and has to be
        // set again, and the routes recorded by the previous case are cleared.
        makeHome();
        home->setNavigator(routes.navigator());
        routes.opened.clear();
        show(c.size);
        scan(QStringLiteral("9300000000011"));
        settle();
        if (c.listHandsBack) {
            auto refund = std::make_shared<OrderViewModel>();
            // The scanned line is copied into a new object before its code changes. Sharing the
            // pointer would turn the open order's own SP1 line into SP2 and spoil the comparison.
            auto line = std::make_shared<SalesOrderItemDTO>(*lines().first());
            line->materialCode = QStringLiteral("SP2");
            refund->orderItemList.append(line);
            refund->cusName = QStringLiteral("Bea Hart");
            routes.refunds.push_back(refund);
        }
        // At 390 wide the entry is reached through the page's menu, at 1280 through a button on
        // the order panel. Both ways must lead to the same route.
        if (c.size.width() < 600) {
            QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("homeMore")), Qt::LeftButton);
            FakeClock::drainEvents();
            AppButton *entry = nullptr;
            // The menu's buttons share the object name "choice", so the entry is told apart by its
            // translated text.
            for (AppButton *button : window->findChildren<AppButton *>(QStringLiteral("choice")))
                if (button->text() == Texts::lookup(QStringLiteral("orders_unpaid")))
                    entry = button;
            ASSERT_TRUE(entry);
            QTest::mouseClick(entry, Qt::LeftButton);
        } else {
            auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
            ASSERT_TRUE(screen);
            QTest::mouseClick(screen->panel()->actions()->button(QStringLiteral("orders")), Qt::LeftButton);
        }
        // Both conditions are needed: before the click has taken effect nothing is open yet, and
        // routes that are merely settled would end the wait too early.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            FakeClock::drainEvents();
            return routes.settled() && !routes.opened.isEmpty();
        }));
        settle();
        EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/sales unpaid")});
        EXPECT_EQ(liveCodes(), c.lines);
        EXPECT_EQ(autoHeld().size(), c.autoHeld);
        // The window is kept for the next case, so the old page is deleted here; otherwise
        // findChild() could return widgets of the previous page.
        delete page;
        page = nullptr;
        // The next case starts on an empty till.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + SalesOrderLocal::tableName()));
    }
}

TEST_F(HomePageActionsTest, SaleOrdersIsOfferedWithTheCheckOutRightAndOpensTheLayByList)
{
    show(QSize(1280, 800));
    infraOptions().authSettings.userFunctions = QStringList{};
    // The right is taken away before this widget is built and granted before the second one is, so
    // each is constructed under the rights it is checked against.
    EXPECT_EQ(MoreFunctionWidget(home.get(), 180, 64).button(QStringLiteral("sale_orders")), nullptr);
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_CheckOut")};
    // The scan gives the order a line, so there is something to hold when the list opens:
    // afterwards the live order is empty and one held order is found.
    scan(QStringLiteral("9300000000011"));
    settle();
    MoreFunctionWidget sheet(home.get(), 180, 64);
    AppButton *entry = sheet.button(QStringLiteral("sale_orders"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), Texts::lookup(QStringLiteral("sale_orders")));
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        FakeClock::drainEvents();
        return routes.settled() && !routes.opened.isEmpty();
    }));
    settle();
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/downpaymentorder")});
    EXPECT_TRUE(liveCodes().isEmpty()) << "the open order was held first";
    EXPECT_EQ(autoHeld().size(), 1);
}

TEST_F(HomePageActionsTest, ALongPressOnAProductOpensItsInformationAfterTheVariantChoice)
{
    show(QSize(1280, 800));
    showProducts({QStringLiteral("SP1"), QStringLiteral("SP4")});
    struct Case {
        const char *code;
        std::optional<MaterialBrief> variant;
        bool asks;
        QStringList opened;
    };
    // The three cases are a product that needs no choice, a chosen variant whose code ends up in
    // the route, and a choice given up, which opens nothing.
    const MaterialBrief blue = MaterialBrief::fromJson(Json{{"matInCode", "SP4-B"}, {"materialCode", "SP4"}});
    for (const Case &c : {Case{"SP1", std::nullopt, false, {"/productinfo SP1-V SP1"}},
                          Case{"SP4", blue, true, {"/productinfo SP4-B SP4"}},
                          Case{"SP4", std::nullopt, true, {}}}) {
        SCOPED_TRACE(c.code);
        routes.opened.clear();
        if (c.asks)
            dialogs->expect("variant", c.variant);
        ProductItemCard *pressed = card(QString::fromLatin1(c.code));
        ASSERT_TRUE(pressed);
        QTest::mousePress(pressed, Qt::LeftButton);
        // Moving the fake clock by the long-press time while the button is down triggers the long
        // press without a real wait.
        clock->advance(ProductItemCard::longPressMs);
        QTest::mouseRelease(pressed, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            FakeClock::drainEvents();
            // For the abandoned choice the expected count is 0, which holds from the start. The
            // finished script is what proves that the dialog was really asked before the wait
            // ends.
            return dialogs->scriptDone() && routes.opened.size() == c.opened.size() && routes.settled();
        }));
        settle();
        EXPECT_EQ(routes.opened, c.opened);
        // A long press adds nothing.
        EXPECT_TRUE(lines().isEmpty());
    }
}

TEST_F(HomePageActionsTest, ThePhonesAddButtonOpensThePickerWhoseSearchAndTapsReachTheOrder)
{
    auto picker = std::make_shared<PickerDialogs>();
    // The fixture and the controller must share one dialogs object, or the fixture's checks would
    // look at a script the controller no longer uses.
    dialogs = picker;
    home->setDialogs(picker);
    show(QSize(390, 844));
    awaitTask(home->refreshProducts());
    settle();
    auto *scanInput = page->findChild<QLineEdit *>(QStringLiteral("scanInput"));
    ASSERT_TRUE(scanInput);
    QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("orderItemAdd")), Qt::LeftButton);
    FakeClock::drainEvents();
    auto *sheet = window->findChild<ProductPickerSheet *>();
    ASSERT_TRUE(sheet);
    settle();
    // The grid takes the rows its height holds: the paging cells are in view.
    for (QWidget *cell : sheet->panel()->productCells()) {
        const QRect box(cell->mapTo(sheet->panel(), QPoint()), cell->size());
        EXPECT_TRUE(sheet->panel()->rect().contains(box)) << box.y() << " " << sheet->panel()->height();
    }
    EXPECT_EQ(sheet->window()->width(), window->width());
    // The panel takes 80% of the window's height: for 844 that is 675.2, rounded to 675.
    EXPECT_EQ(sheet->panel()->height(), qRound(window->height() * 0.8));
    EXPECT_EQ(sheet->search()->edit()->placeholderText(), Texts::lookup(QStringLiteral("search_product")));

    // The field is the title's search text; Enter loads the matches of every
    // category and hands the focus back to the scanner.
    QLineEdit *search = sheet->search()->edit();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("Tea"));
    EXPECT_EQ(home->state.searchText.value(), QStringLiteral("Tea"));
    // Counted just before Enter, so that focus requests from opening the sheet or from typing do
    // not satisfy the later comparison.
    const qsizetype focusBefore = focusRequests->size();
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        FakeClock::drainEvents();
        const QList<MaterialInfoBrief> shown = home->productModel->productPageList;
        return shown.size() == 1 && shown.first().materialCode == QStringLiteral("SP2");
    }));
    EXPECT_FALSE(home->productModel->currentCategory.has_value());
    EXPECT_GT(focusRequests->size(), focusBefore);
    EXPECT_TRUE(scanInput->hasFocus());

    // A tap adds the product as the grid does, and takes the focus from the
    // field the cashier typed in; the sheet stays for the next product.
    search->setFocus();
    ASSERT_TRUE(search->hasFocus());
    ProductItemCard *tea = nullptr;
    for (ProductItemCard *each : sheet->panel()->productCards())
        if (each->isVisible() && each->product() && each->product()->materialCode == QStringLiteral("SP2"))
            tea = each;
    ASSERT_TRUE(tea);
    QTest::mouseClick(tea, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        FakeClock::drainEvents();
        return liveCodes() == QStringList{QStringLiteral("SP2")};
    }));
    settle();
    EXPECT_TRUE(scanInput->hasFocus());
    // Comparing the pointer shows that the same sheet stayed open, not that it was closed and
    // opened anew.
    ASSERT_EQ(window->findChild<ProductPickerSheet *>(), sheet);
    // A tap beside the field on the sheet's header, which takes no focus,
    // hands it back as well.
    search->setFocus();
    ASSERT_TRUE(search->hasFocus());
    auto *header = sheet->parentWidget()->findChild<QWidget *>(QStringLiteral("sheetHeader"));
    ASSERT_TRUE(header);
    // The point 2 pixels from the left edge, at half height, lands on the header itself rather
    // than on the search field.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(2, header->height() / 2));
    FakeClock::drainEvents();
    EXPECT_TRUE(scanInput->hasFocus());
    EXPECT_EQ(liveCodes(), QStringList{QStringLiteral("SP2")});

    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("sheetClose")), Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_FALSE(window->findChild<ProductPickerSheet *>());
    EXPECT_TRUE(scanInput->hasFocus());
    EXPECT_EQ(liveCodes(), QStringList{QStringLiteral("SP2")});
}

TEST_F(HomePageActionsTest, ALongPressInThePickerClosesItAndOpensTheProductInformation)
{
    auto picker = std::make_shared<PickerDialogs>();
    dialogs = picker;
    home->setDialogs(picker);
    show(QSize(390, 844));
    awaitTask(home->refreshProducts());
    settle();
    // The action runs until the picker is closed, so it is started in a probe and not awaited;
    // waiting here would leave nobody to press the card.
    TaskProbe<bool> opened(finished(home->orderItemAddAction()));
    FakeClock::drainEvents();
    auto *sheet = window->findChild<ProductPickerSheet *>();
    ASSERT_TRUE(sheet);
    settle();
    // A QPointer turns null when the card is destroyed along with the sheet, so the release below
    // is sent only to a card that still exists.
    QPointer<ProductItemCard> milk;
    for (ProductItemCard *each : sheet->panel()->productCards())
        if (each->isVisible() && each->product() && each->product()->materialCode == QStringLiteral("SP1"))
            milk = each;
    ASSERT_TRUE(milk);
    QTest::mousePress(milk, Qt::LeftButton);
    clock->advance(ProductItemCard::longPressMs);
    FakeClock::drainEvents();
    // The press itself closes the sheet, card and all, before the finger lifts.
    EXPECT_FALSE(window->findChild<ProductPickerSheet *>());
    if (milk)
        QTest::mouseRelease(milk, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        FakeClock::drainEvents();
        return opened.done() && !routes.opened.isEmpty() && routes.settled();
    }));
    settle();
    EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/productinfo SP1-V SP1")});
    EXPECT_FALSE(window->findChild<ProductPickerSheet *>());
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace home_page_actions_test
} // namespace
