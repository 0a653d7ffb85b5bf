/*
 * Presses buttons of the custom desktop on a real sales page and checks which route opens and
 * which lines reach the order. SetUp builds the window and page, showDesktop puts three buttons on
 * it, and the test then plays its cases one after another on the same page. Time passes only on
 * the fake clock, the variant dialog is answered from a script, and opened routes are recorded in
 * routes, so these three must agree before a case is judged.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/sales/sales_routes.h"

#include "core/main_window.h"
#include "core/overlay_layer.h"
#include "core/screen_units.h"
#include "data/model/custom_table/desktop_model.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/widgets/desktop_product_widget.h"
#include "modules/sale/home/widgets/home_screen_widget.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace desktop_long_press_test {

// The running sales page made without actions, so the desktop reaches the
// page's own long-press default and the controller; the routes it opens are
// played by the fixture on a real navigator.
class DesktopLongPressTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        home->setNavigator(routes.navigator());
        // Sheets open and close without animation time, which the fake clock would otherwise have
        // to be moved through.
        AppDialog::setSheetAnimationMs(0);
        window = std::make_unique<MainWindow>();
        ScreenUnits::instance()->attach(window.get());
        window->resize(1280, 800);
        ScreenUnits::instance()->update(QSize(1280, 800));
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        FakeClock::drainEvents();
    }

    void TearDown() override
    {
        // Open overlays are closed and their events run while the window still exists; only then
        // is the window destroyed and the screen scale detached.
        window->overlays()->closeAll();
        FakeClock::drainEvents();
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        SalesHomeFixture::TearDown();
    }

    // One page of three buttons: the tea of one variant and one unit, the shirt in two
    // colours and a button without product. The stored product is the
    // catalogue's own row, as the layout editor keeps it.
    void showDesktop()
    {
        // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that
        // returns one. An unknown code fails the test and yields a button without product.
        const auto stored = [this](const char *code) -> std::optional<Json> {
            const std::optional<MaterialInfoBrief> product = awaitTask(home->fetchProductByItemCode(QString::fromLatin1(code)));
            EXPECT_TRUE(product) << code;
            return product ? std::optional<Json>(product->toJson()) : std::nullopt;
        };
        MenuPageModel menu;
        menu.pageNum = 1;
        menu.pageName = QStringLiteral("Front");
        for (const std::optional<Json> &product : {stored("SP2"), stored("SP4"), std::optional<Json>()}) {
            MenuPositionModel button;
            // The number of buttons so far serves as the column, so the three lie side by side at
            // 0, 1 and 2 in a grid of three columns.
            button.left = menu.menuItems.size();
            button.top = 0;
            button.width = 1;
            button.height = 1;
            button.materialInfo = product;
            menu.menuItems.append(button);
        }
        DesktopModel desktop;
        desktop.clientGroupID = QStringLiteral("G1");
        desktop.column = 3;
        desktop.row = 2;
        desktop.pageItems = {menu};
        home->state.customMenuEnabled = true;
        home->state.showCustomMenu = true;
        home->state.desktopModel = std::make_shared<const DesktopModel>(desktop);
        // The buttons are ready only after the pending events have run, so callers may use
        // buttons() right after this.
        FakeClock::drainEvents();
    }

    QList<DesktopMenuButton *> buttons() const
    {
        // Gives an empty list when the page shows another body, so the size is checked before a
        // button is taken by index.
        auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
        return screen ? screen->desktop()->buttons() : QList<DesktopMenuButton *>();
    }

    QStringList liveCodes()
    {
        QStringList codes;
        for (const OrderLine &line : order().showOrderItemList())
            codes.append(line->materialCode.value_or(QString()));
        return codes;
    }

    SalesRoutes routes;
    std::unique_ptr<MainWindow> window;
    HomePage *page = nullptr;
};

TEST_F(DesktopLongPressTest, ALongPressOpensProductInfoAfterTheVariantChoiceAndATapAdds)
{
    showDesktop();
    auto *screen = qobject_cast<HomeScreenWidget *>(page->body());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->desktop()->isVisible());
    ASSERT_EQ(buttons().size(), 3);

    const MaterialBrief blue = MaterialBrief::fromJson(Json{{"matInCode", "SP4-B"}, {"materialCode", "SP4"}});
    struct Case {
        const char *name;
        int button;
        // How long the finger stays down, on the fake clock.
        qint64 heldMs;
        bool asks;
        std::optional<MaterialBrief> variant;
        QStringList opened;
        QStringList lines;
    };
    const qint64 longPress = DesktopMenuButton::longPressMs;
    // The last two columns exclude each other: a long press may open a route but adds no line, a
    // tap may add a line but opens none. Holding for longPress - 1 still counts as a tap and adds
    // SP2. An expected route reads as path, variant code, product code.
    const Case cases[] = {
        {"a long press on a product of one variant", 0, longPress, false, std::nullopt, {"/productinfo SP2-V SP2"}, {}},
        {"a long press on a product of two variants", 1, longPress, true, blue, {"/productinfo SP4-B SP4"}, {}},
        {"the variant choice dismissed", 1, longPress, true, std::nullopt, {}, {}},
        {"a long press on a button without product", 2, longPress, false, std::nullopt, {}, {}},
        {"a press let go just before the long press", 0, longPress - 1, false, std::nullopt, {}, {"SP2"}},
        {"a tap on a button without product", 2, 0, false, std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        routes.opened.clear();
        // The dialog is scripted only where it should appear; an empty answer stands for
        // dismissing it.
        if (c.asks)
            dialogs->expect("variant", c.variant);
        DesktopMenuButton *pressed = buttons().at(c.button);
        QTest::mousePress(pressed, Qt::LeftButton);
        clock->advance(c.heldMs);
        QTest::mouseRelease(pressed, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            FakeClock::drainEvents();
            return dialogs->scriptDone() && routes.opened.size() == c.opened.size() && routes.settled();
        }));
        // For a case that opens nothing the wait can end at once, so remaining work is finished
        // before the exact comparison.
        settle();
        EXPECT_EQ(routes.opened, c.opened);
        EXPECT_EQ(liveCodes(), c.lines);
        // The product info page closed again: the sales page is on top.
        EXPECT_EQ(routes.navigator()->currentRoute(), QStringLiteral("/tabs"));
        // Starts an empty order, so that a line added by one case is not counted in the next.
        awaitTask(home->newOrder());
    }

    // After all that the desktop still adds what is tapped, once per tap.
    dialogs->expect("variant", blue);
    QTest::mouseClick(buttons().at(1), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        FakeClock::drainEvents();
        return dialogs->scriptDone();
    }));
    settle();
    EXPECT_EQ(liveCodes(), QStringList{QStringLiteral("SP4")});
    EXPECT_TRUE(routes.opened.isEmpty());
}

} // namespace desktop_long_press_test
} // namespace
