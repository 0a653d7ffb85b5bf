/*
 * The product panel is shown in a real main window, on a controller whose product model is filled
 * by hand. A test writes the page data into the model and then changes the cell count, which makes
 * the panel lay its cells out again; the event queue has to be drained before the cells are read.
 * Taps and pulls come back through the handlers into the fixture's own fields. A fake clock
 * decides when a reload ends.
 */
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include "common/clock.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/pull_to_refresh/pull_to_refresh.h"
#include "modules/framework/configuration/picker_color_widget.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/product_widgets/product_item_card.h"
#include "modules/sale/home/widgets/panel_product_widget.h"

#include "common/service_locator.h"
#include "config/storage.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace product_panel_test {

MaterialInfoBrief product(const char *code, const char *name, const char *model = "")
{
    return MaterialInfoBrief::fromJson(Json{{"materialCode", code}, {"materialName", name}, {"model", model}});
}

MaterialSortBrief category(const char *code, const char *name)
{
    return MaterialSortBrief::fromJson(Json{{"materialSortCode", code}, {"materialSortName", name}});
}

// The panel on a bare controller whose product model the test fills.
class ProductPanelTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        Storage::resetForTests();
        home = std::make_shared<HomeController>();
        home->state.productFontWeight = 0;
        window = std::make_unique<MainWindow>();
        window->resize(1194, 834);
        ScreenUnits::instance()->attach(window.get());
        PanelProductWidget::Handlers handlers;
        // The handlers hold a pointer to the fixture, so the panel must be gone before the fixture
        // is; TearDown() sees to that.
        handlers.onTap = [this](const MaterialInfoBrief &p) { tapped.append(p.materialCode.value_or(QString())); };
        handlers.refreshProducts = [this]() { return reload(); };
        panel = new PanelProductWidget(home.get(), handlers);
        window->pages()->addWidget(panel);
        window->show();
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        // The window goes first because it owns the panel, and the panel was given a bare pointer
        // to the controller released next.
        window.reset();
        home.reset();
        // The units, the service locator and the storage are shared by the whole process, so they
        // are cleared here for the next test.
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::reset();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    // Lays the model out as the controller would and announces a new page.
    void page(int productCells, int productPageSize, int columns, QList<MaterialInfoBrief> products)
    {
        ProductViewModel &model = *home->productModel;
        // Sizes and products are set before the cell count, since the change of the count is what
        // the panel answers to.
        model.productPageSize = productPageSize;
        model.productPageList = std::move(products);
        model.productColumns = columns;
        // Setting a value that is already there announces no change. Going by way of one more, as
        // 6, 7, 6, makes two pages of the same size count as a new page.
        model.productCells = productCells + 1;
        model.productCells = productCells;
        FakeClock::drainEvents();
    }

    QCoro::Task<> reload()
    {
        // Counted at the start, so a test sees that a reload has begun while it still waits out
        // its 1000 ms.
        ++reloads;
        co_await clockDelay(1000);
    }

    ScopedFakeClock clock;
    std::shared_ptr<HomeController> home;
    std::unique_ptr<MainWindow> window;
    // Owned by the window's page stack and not valid once the window is reset.
    PanelProductWidget *panel = nullptr;
    QStringList tapped;
    int reloads = 0;
};

// Turns cells into text that can be compared: the title for a filled card, "-" for a filler and
// the object name in brackets for a control.
QStringList labels(const QList<QWidget *> &cells)
{
    QStringList names;
    for (QWidget *cell : cells) {
        if (auto *card = qobject_cast<ProductItemCard *>(cell))
            names.append(card->product() ? card->title() : QStringLiteral("-"));
        else if (auto *categoryCard = qobject_cast<CategoryItemCard *>(cell))
            names.append(categoryCard->category() ? categoryCard->text() : QStringLiteral("-"));
        else
            names.append(QLatin1Char('[') + cell->objectName() + QLatin1Char(']'));
    }
    return names;
}

TEST_F(ProductPanelTest, FillersPadThePageAndThePagingCellsComeLast)
{
    // The page size and the controls make up the cells: 4 + 2 paging cells = 6, or 3 + 1 for
    // recognition + 2 = 6. Two products then leave two fillers or one.
    struct Case {
        bool recognition;
        int cells;
        int pageSize;
        QStringList shown;
    };
    for (const Case &c : {Case{false, 6, 4, {"Milk", "Shirt - M-12", "-", "-", "[prior]", "[next]"}},
                          Case{true, 6, 3, {"Milk", "Shirt - M-12", "-", "[recognize]", "[prior]", "[next]"}}}) {
        SCOPED_TRACE(c.recognition);
        // The flag is copied into the function, which stays in the model and is still used after
        // the loop, by the page of tea below.
        home->productModel->recognitionEnabled = [on = c.recognition] { return on; };
        page(c.cells, c.pageSize, 3, {product("SP1", "Milk"), product("SP4", "Shirt", "M-12")});
        EXPECT_EQ(labels(panel->productCells()), c.shown);
        const QList<ProductItemCard *> cards = panel->productCards();
        EXPECT_TRUE(cards.at(0)->isEnabled());
        // The third cell is a filler in both cases, and a filler must not take taps.
        EXPECT_FALSE(cards.at(2)->isEnabled());
    }
    // The cards are bound again, not made again, on a page change.
    const QList<ProductItemCard *> before = panel->productCards();
    page(6, 3, 3, {product("SP2", "Tea")});
    EXPECT_EQ(panel->productCards(), before);
    EXPECT_EQ(before.at(0)->title(), QStringLiteral("Tea"));
    QTest::mouseClick(before.at(0), Qt::LeftButton);
    // The first card showed milk before. The tap must report what the card holds now, not what it
    // was made with.
    EXPECT_EQ(tapped, QStringList{"SP2"});
}

TEST_F(ProductPanelTest, CellsFillTheGridWithoutOverflow)
{
    // 22 products and 2 paging cells give 24 cells, which is 4 rows of 6.
    page(24, 22, 6, {product("SP1", "Milk")});
    const QRect area = panel->productScroller()->viewport()->rect();
    for (QWidget *cell : panel->productCells()) {
        const QRect box(cell->mapTo(panel->productScroller()->viewport(), QPoint()), cell->size());
        // Rows may run on below the viewport, as the panel scrolls, so the allowed area is made
        // four cells taller. Nothing is added to the width.
        EXPECT_TRUE(QRect(area.left(), area.top(), area.width(), area.height() + 4 * box.height()).contains(box));
        EXPECT_LE(box.right(), area.right());
        // The tolerance leaves room for rounding to whole pixels.
        EXPECT_NEAR(double(box.width()) / box.height(), 1.3, 0.05);
    }
}

TEST_F(ProductPanelTest, SelectedCategoryIsDrawnInTheSpecialAccent)
{
    ProductViewModel &model = *home->productModel;
    // Three category cells and the three controls make the 6 cells set below.
    model.categoryColumns = 3;
    model.categoryPageSize = 3;
    model.categoryPageList = {category("C1", "Dairy"), category("C2", "Drinks")};
    model.currentCategory = category("C2", "Drinks");
    // As in page(), a detour over another value, so that setting 6 is a change.
    model.categoryCells = 7;
    model.categoryCells = 6;
    FakeClock::drainEvents();
    EXPECT_EQ(labels(panel->categoryCells()), (QStringList{"Dairy", "Drinks", "-", "[upper]", "[prior]", "[next]"}));
    const QList<CategoryItemCard *> cards = panel->categoryCards();
    // A card that is not selected has no colour of its own, which reads as an invalid one.
    EXPECT_FALSE(cards.at(0)->colour().isValid());
    EXPECT_EQ(cards.at(1)->colour().rgba(), 0xFF9290FEu);
    // "upper" at the top level changes nothing.
    model.currentCategory.reset();
    QTest::mouseClick(panel->categoryControls().at(0), Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_FALSE(model.currentCategory);
}

TEST_F(ProductPanelTest, FontSettingsGiveEveryButtonItsStyle)
{
    page(4, 2, 2, {product("SP1", "Milk")});
    home->state.productFontSize = 16;
    home->state.productFontWeight = 1;
    // Neither page() nor drainEvents() is called after the settings change: the new style has to
    // reach the existing cards at once.
    const ProductItemCard *card = panel->productCards().at(0);
    EXPECT_DOUBLE_EQ(card->style().size, AppFontSizeExtension::asp(16));
    EXPECT_EQ(card->style().weight, 600);
    EXPECT_TRUE(card->style().family.isEmpty());
    const AppButton *prior = panel->productControls().at(0);
    EXPECT_EQ(prior->labelStyle().family, QStringLiteral("Roboto"));
    EXPECT_EQ(prior->labelStyle().weight, 600);
    // Zero for size and weight stands for "not set" and brings the cards back to the default
    // style.
    home->state.productFontSize = 0;
    home->state.productFontWeight = 0;
    EXPECT_EQ(panel->productCards().at(0)->style(), AppTextStyle::smallRegular());
    EXPECT_EQ(PickerColorWidget::fromWeightInt(1), 600);
    EXPECT_EQ(PickerColorWidget::fromWeightInt(2), 900);
}

TEST_F(ProductPanelTest, PullToRefreshKeepsItsIndicatorUntilTheReloadEnds)
{
    // Started but not awaited, so that the indicator can be looked at while the reload is waiting
    // for the clock.
    QCoro::Task<> pulling = panel->pull()->refresh();
    FakeClock::drainEvents();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(panel->pull()->isRefreshing());
    // One millisecond short of the reload's 1000 ms; the next step completes it.
    clock->advance(999);
    EXPECT_TRUE(panel->pull()->isRefreshing());
    clock->advance(1);
    FakeClock::drainEvents();
    EXPECT_FALSE(panel->pull()->isRefreshing());
}

} // namespace product_panel_test
} // namespace
