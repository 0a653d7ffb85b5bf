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
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/panel_product_widget.h"
#include "utils/text_tables.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace home_page_actions_test {

// The running terminal's sales page: made without actions, so that each
// region reaches the controller's own operations; the routes it opens are
// played by the fixture.
class HomePageActionsTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        home->setNavigator(routes.navigator());
        AppDialog::setSheetAnimationMs(0);
        window = std::make_unique<MainWindow>();
        ScreenUnits::instance()->attach(window.get());
    }

    void TearDown() override
    {
        window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        SalesHomeFixture::TearDown();
    }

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

    QList<SalesOrderMainDTO> autoHeld()
    {
        SalesOrderDataService orders;
        return awaitTask(orders.querySalesOrdersAsync(home->heldOrderQuery(2))).data.value_or(QList<SalesOrderMainDTO>());
    }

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
        for (const QString &code : codes)
            page.append(*awaitTask(home->fetchProductByItemCode(code)));
        products.productPageSize = 6;
        products.productColumns = 3;
        products.productPageList = page;
        products.productCells = 7;
        products.productCells = 6;
        FakeClock::drainEvents();
    }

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
    HomePage *page = nullptr;
};

TEST_F(HomePageActionsTest, OrdersHoldsTheOrderListsTheUnpaidOnesAndTakesWhatTheListHandsBack)
{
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
        makeHome();
        home->setNavigator(routes.navigator());
        routes.opened.clear();
        show(c.size);
        scan(QStringLiteral("9300000000011"));
        settle();
        if (c.listHandsBack) {
            auto refund = std::make_shared<OrderViewModel>();
            auto line = std::make_shared<SalesOrderItemDTO>(*lines().first());
            line->materialCode = QStringLiteral("SP2");
            refund->orderItemList.append(line);
            refund->cusName = QStringLiteral("Bea Hart");
            routes.refunds.push_back(refund);
        }
        if (c.size.width() < 600) {
            QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("homeMore")), Qt::LeftButton);
            FakeClock::drainEvents();
            AppButton *entry = nullptr;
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
        ASSERT_TRUE(QTest::qWaitFor([this] {
            FakeClock::drainEvents();
            return routes.settled() && !routes.opened.isEmpty();
        }));
        settle();
        EXPECT_EQ(routes.opened, QStringList{QStringLiteral("/sales unpaid")});
        EXPECT_EQ(liveCodes(), c.lines);
        EXPECT_EQ(autoHeld().size(), c.autoHeld);
        delete page;
        page = nullptr;
        // The next case starts on an empty till.
        awaitTask(dbDataProvider().executeSql(QStringLiteral("DELETE FROM ") + SalesOrderLocal::tableName()));
    }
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
        clock->advance(ProductItemCard::longPressMs);
        QTest::mouseRelease(pressed, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            FakeClock::drainEvents();
            return dialogs->scriptDone() && routes.opened.size() == c.opened.size() && routes.settled();
        }));
        settle();
        EXPECT_EQ(routes.opened, c.opened);
        // A long press adds nothing.
        EXPECT_TRUE(lines().isEmpty());
    }
}

} // namespace home_page_actions_test
} // namespace
