/*
 * Checks the custom desktop from its cell geometry up to a tap that adds a product on the sales
 * page. The first fixture places the desktop widget on a bare controller: show() sets the state,
 * the widget rebuilds itself when events are drained, and callbacks collect taps and long presses.
 * The page strip is also tested alone, built directly with a list of page names. The last fixture
 * runs the whole sales page to cover the switch between panel and desktop. Changes to state or the
 * event bus are followed by drainEvents before anything is checked.
 */
#include "support/fake_clock.h"
#include "support/sales/sales_home_fixture.h"
#include "support/temp_folder_fixture.h"

#include "common/service_locator.h"
#include "config/storage.h"
#include "core/main_window.h"
#include "core/screen_units.h"
#include "data/model/custom_table/pagination_view_update_event.h"
#include "global_widgets/input/app_input_field.h"
#include "modules/framework/custom_table/pagination_view.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/home/widgets/desktop_product_widget.h"
#include "modules/sale/home/widgets/home_screen_widget.h"
#include "modules/sale/home/widgets/home_title.h"
#include "modules/sale/home/widgets/menu_type_switch.h"
#include "modules/sale/home/widgets/panel_product_widget.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace desktop_product_test {

Json productJson(const char *code, const char *name, const char *image = "", const char *help = "")
{
    return Json{{"materialCode", code}, {"materialName", name}, {"imagePathUrl", image}, {"helpName", help}};
}

// Left and top are cells counted from 0, width and height are numbers of cells. The colours are
// empty texts, which the widget replaces with its defaults.
MenuPositionModel button(qint64 left, qint64 top, qint64 width, qint64 height,
                         std::optional<Json> product = std::nullopt)
{
    MenuPositionModel b;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.materialInfo = std::move(product);
    b.textColor = QString();
    b.backgroundColor = QString();
    b.borderColor = QString();
    return b;
}

std::shared_ptr<const DesktopModel> desktop(qint64 column, qint64 row, QList<QList<MenuPositionModel>> pages,
                                            const char *id = "G1")
{
    DesktopModel d;
    d.clientGroupID = QString::fromLatin1(id);
    d.column = column;
    d.row = row;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        MenuPageModel page;
        // Page numbers start at 1 while the controller's page index starts at 0, so the first page
        // is number 1 at index 0.
        page.pageNum = i + 1;
        page.pageName = QStringLiteral("Page %1").arg(i + 1);
        page.menuItems = pages.at(i);
        d.pageItems.append(page);
    }
    return std::make_shared<const DesktopModel>(d);
}

QList<MenuPageModel> namedPages(int count)
{
    QList<MenuPageModel> pages;
    for (int i = 1; i <= count; ++i) {
        MenuPageModel page;
        page.pageName = QStringLiteral("P%1").arg(i);
        pages.append(page);
    }
    return pages;
}

QStringList tileNames(const PaginationView &strip)
{
    QStringList names;
    for (PaginationTile *tile : strip.tiles())
        names.append(tile->text());
    return names;
}

// The desktop on a bare controller whose state the test sets.
class DesktopProductTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        // Storage is shared by the whole process, so it is reset before the controller is made and
        // again in TearDown, to keep one test's values out of the next.
        Storage::resetForTests();
        home = std::make_shared<HomeController>();
        window = std::make_unique<MainWindow>();
        window->resize(1194, 834);
        ScreenUnits::instance()->attach(window.get());
        // The callbacks write into members of the fixture, in the order of the calls. The first
        // receives taps, the second long presses, and both get an empty value for a button without
        // product.
        widget = new DesktopProductWidget(
            home.get(), [this](std::optional<MaterialInfoBrief> p) { tapped.append(p); },
            [this](std::optional<MaterialInfoBrief> p) { pressed.append(p); });
        window->pages()->addWidget(widget);
        window->show();
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        // The window goes first because it owns the desktop widget, which was given a plain
        // pointer to the controller; the controller may only go after it.
        window.reset();
        home.reset();
        ScreenUnits::instance()->attach(nullptr);
        ServiceLocator::reset();
        Storage::resetForTests();
        TempFolderFixture::TearDown();
    }

    void show(std::shared_ptr<const DesktopModel> d, int index = 0)
    {
        // The index is set before the model, so that the new desktop is not shown with the index
        // of the one before it.
        home->state.desktopPageIndex = index;
        home->state.desktopModel = std::move(d);
        FakeClock::drainEvents();
    }

    ScopedFakeClock clock;
    std::shared_ptr<HomeController> home;
    std::unique_ptr<MainWindow> window;
    DesktopProductWidget *widget = nullptr;
    QList<std::optional<MaterialInfoBrief>> tapped;
    QList<std::optional<MaterialInfoBrief>> pressed;
};

TEST_F(DesktopProductTest, AnAreaWithoutAPageToShowIsEmpty)
{
    struct Case {
        const char *name;
        std::shared_ptr<const DesktopModel> desktop;
        int index;
        bool strip;
    };
    // A desktop without pages has no strip. An index of 2 with two pages is one past the end: no
    // buttons are shown, but the strip stays, so that another page can still be picked.
    const Case cases[] = {
        {"no desktop", nullptr, 0, false},
        {"no pages", desktop(4, 4, {}), 0, false},
        {"index past the last page", desktop(4, 4, {{button(0, 0, 1, 1)}, {button(1, 1, 1, 1)}}), 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.desktop, c.index);
        EXPECT_TRUE(widget->buttons().isEmpty());
        EXPECT_EQ(widget->strip() != nullptr, c.strip);
        if (widget->strip()) {
            EXPECT_TRUE(widget->strip()->isVisible());
            EXPECT_EQ(tileNames(*widget->strip()), QStringList({"Page 1", "Page 2"}));
        }
    }
}

TEST_F(DesktopProductTest, ButtonsLieOnTheirCellsAndTheEdgeCutsThem)
{
    struct Case {
        const char *name;
        qint64 column, row;
        MenuPositionModel button;
        QSizeF area;
        QRectF expected;
    };
    // A cell is the area divided by columns and rows: 400 by 200 in 4 by 2 gives 100 by 100, so
    // cell (1, 1) starts at (100, 100). A count below 1 is taken as 1, which gives column 0 the
    // full width of 300. A rectangle past the edge is not shortened: it starts at 300 and ends at
    // 500 in an area of 400.
    const Case cases[] = {
        {"one cell", 4, 2, button(1, 1, 1, 1), {400, 200}, {100, 100, 100, 100}},
        {"a block", 5, 4, button(2, 0, 3, 2), {500, 400}, {200, 0, 300, 200}},
        {"column 0 counts as one", 0, 2, button(0, 1, 1, 1), {300, 200}, {0, 100, 300, 100}},
        {"row below 0 counts as one", 3, -2, button(1, 0, 1, 1), {300, 200}, {100, 0, 100, 200}},
        {"past the edge", 4, 4, button(3, 3, 2, 2), {400, 400}, {300, 300, 200, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktopCellRect(c.button, c.area, c.column, c.row), c.expected);
    }

    // On screen: a later button lies over an earlier one, and the area's edge
    // cuts one that runs past it.
    show(desktop(4, 4,
                 {{button(0, 0, 2, 2, productJson("A", "Apple")), button(1, 1, 2, 2, productJson("B", "Bread")),
                   button(3, 3, 2, 2, productJson("C", "Cheese"))}}));
    ASSERT_EQ(widget->buttons().size(), 3);
    QWidget *area = widget->buttonArea();
    const QSize size = area->size();
    // The button's geometry is in whole pixels, so the computed rectangle is rounded outwards with
    // toAlignedRect before it is compared.
    EXPECT_EQ(widget->buttons().at(1)->geometry(),
              desktopCellRect(widget->buttons().at(1)->model(), size, 4, 4).toAlignedRect());
    // In a grid of four, the first button covers 0 to 1/2 of each side and the second 1/4 to 3/4,
    // so the point at 3/8 lies in both and childAt tells which one is on top.
    const QPoint overlap(size.width() * 3 / 8, size.height() * 3 / 8);
    EXPECT_EQ(area->childAt(overlap), widget->buttons().at(1));
    DesktopMenuButton *cut = widget->buttons().at(2);
    // The geometry keeps its full size beyond the area, and only the visible part is narrower: the
    // cut is made by the parent's edge and not by a smaller button.
    EXPECT_GT(cut->geometry().right(), size.width());
    EXPECT_LT(cut->visibleRegion().boundingRect().width(), cut->width());
}

TEST_F(DesktopProductTest, ColourTextsAreReadOrTakeTheDefaults)
{
    struct Case {
        const char *text;
        const char *fallback;
        QRgb expected;
    };
    // Six digits are an opaque colour and get FF for alpha; with eight the first two are the
    // alpha, so 801E88E5 is 1E88E5 at alpha 80. The leading # is optional, and an unreadable text
    // gives the same result as an empty one.
    const Case cases[] = {
        {"", DesktopColours::background, 0xFFF3F5F9},
        {"", DesktopColours::border, 0xFFEEEEEE},
        {"", DesktopColours::text, 0xFF000000},
        {"1E88E5", DesktopColours::background, 0xFF1E88E5},
        {"#1E88E5", DesktopColours::background, 0xFF1E88E5},
        {"801E88E5", DesktopColours::background, 0x801E88E5},
        {"#801E88E5", DesktopColours::background, 0x801E88E5},
        {"not a colour", DesktopColours::border, 0xFFEEEEEE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DesktopColours::read(QString::fromLatin1(c.text), c.fallback).rgba(), c.expected);
    }

    // A button with empty colour texts and no image is drawn in the defaults.
    show(desktop(2, 2, {{button(0, 0, 1, 1, productJson("A", "Apple"))}}));
    ASSERT_EQ(widget->buttons().size(), 1);
    DesktopMenuButton *face = widget->buttons().first();
    EXPECT_FALSE(face->hasImageFace());
    EXPECT_EQ(face->description(), QStringLiteral("Apple"));
    // The background is read from a drawn pixel, in the middle and 12 pixels below the top, while
    // border and text colour are asked of the button.
    const QImage shot = face->grab().toImage();
    EXPECT_EQ(shot.pixelColor(face->width() / 2, 12).rgba(), 0xFFF3F5F9);
    EXPECT_EQ(face->borderColour().rgba(), 0xFFEEEEEE);
    EXPECT_EQ(face->textColour().rgba(), 0xFF000000);
}

TEST_F(DesktopProductTest, TapsAndLongPressesHandOverTheButtonsProduct)
{
    show(desktop(2, 1, {{button(0, 0, 1, 1, productJson("A", "Apple")), button(1, 0, 1, 1)}}));
    ASSERT_EQ(widget->buttons().size(), 2);
    DesktopMenuButton *apple = widget->buttons().at(0);
    DesktopMenuButton *empty = widget->buttons().at(1);

    QTest::mouseClick(apple, Qt::LeftButton);
    ASSERT_EQ(tapped.size(), 1);
    ASSERT_TRUE(tapped.first().has_value());
    EXPECT_EQ(tapped.first()->materialCode, QStringLiteral("A"));

    // A press held past the long-press time is a long press, not a tap.
    QTest::mousePress(apple, Qt::LeftButton);
    // Only the fake clock moves, so the press reaches the limit exactly and the test does not
    // wait.
    clock->advance(DesktopMenuButton::longPressMs);
    QTest::mouseRelease(apple, Qt::LeftButton);
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.first()->materialCode, QStringLiteral("A"));
    // Still the one tap from before: the release that follows a long press must not count as
    // another.
    EXPECT_EQ(tapped.size(), 1);

    // A button without product passes none.
    QTest::mouseClick(empty, Qt::LeftButton);
    ASSERT_EQ(tapped.size(), 2);
    EXPECT_FALSE(tapped.last().has_value());
}

TEST_F(DesktopProductTest, TheStripPicksThePageAndFollowsOnlyItsOwnTag)
{
    QList<QList<MenuPositionModel>> pages;
    // Each page holds one button whose code names the page, M1 to M8, so the product shown tells
    // which page is open.
    for (int i = 0; i < 8; ++i)
        pages.append({button(0, 0, 1, 1, productJson(QStringLiteral("M%1").arg(i + 1).toLatin1().constData(), "x"))});
    show(desktop(2, 2, pages));
    PaginationView *strip = widget->strip();
    ASSERT_TRUE(strip);
    // Eight pages are more than the strip shows at a time; the first group holds six.
    EXPECT_EQ(tileNames(*strip), QStringList({"Page 1", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6"}));

    // The tile at position 2 is page 3, which is index 2 in the controller and shows M3.
    strip->tiles().at(2)->click();
    EXPECT_EQ(home->state.desktopPageIndex.value(), 2);
    ASSERT_EQ(widget->buttons().size(), 1);
    EXPECT_EQ(widget->buttons().first()->product()->materialCode, QStringLiteral("M3"));

    // The controller's event of a loaded desktop resets the strip; the
    // editor's does not reach it.
    EventBusUtil::fire(PaginationViewUpdateEvent(7, 8, 6, QStringLiteral("editor")));
    FakeClock::drainEvents();
    EXPECT_EQ(strip->curPage(), 3);
    EventBusUtil::fire(PaginationViewUpdateEvent(7, 8, 6, QStringLiteral("home")));
    FakeClock::drainEvents();
    EXPECT_EQ(strip->curPage(), 7);
    // With six to a group, page 7 opens the second group, which holds only the two pages left.
    EXPECT_EQ(tileNames(*strip), QStringList({"Page 7", "Page 8"}));
}

// The strip on its own, as the desktop and the layout editor place it.
class PaginationViewTest : public DesktopProductTest {};

// Builds strips directly, first at fixed positions and then one that is clicked through, with a
// list that records every page reported.
TEST_F(PaginationViewTest, GroupsArrowsAndPicks)
{
    struct Case {
        const char *name;
        int pages, current, group;
        QStringList tiles;
        bool arrows, previous, next;
    };
    // The group shown is the one that contains the current page: with six to a group, 6 still
    // belongs to P1 to P6 and 7 starts the next. An arrow is disabled at its end of all pages, not
    // of the group, so next stays enabled on 6 of 8. A single page hides both arrows.
    const Case cases[] = {
        {"eight pages on 7", 8, 7, 6, {"P7", "P8"}, true, true, true},
        {"eight pages on 6", 8, 6, 6, {"P1", "P2", "P3", "P4", "P5", "P6"}, true, true, true},
        {"first page", 4, 1, 4, {"P1", "P2", "P3", "P4"}, true, false, true},
        {"last page", 4, 4, 4, {"P1", "P2", "P3", "P4"}, true, true, false},
        {"one page", 1, 1, 1, {"P1"}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> picked;
        PaginationView strip(namedPages(c.pages), c.current, c.pages, c.group,
                             [&picked](int page) { picked.append(page); }, QStringLiteral("editor"));
        EXPECT_EQ(tileNames(strip), c.tiles);
        EXPECT_EQ(strip.previousButton()->isVisibleTo(&strip), c.arrows);
        EXPECT_EQ(strip.nextButton()->isVisibleTo(&strip), c.arrows);
        EXPECT_EQ(strip.previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(strip.nextButton()->isEnabled(), c.next);
        // Exactly the current page's tile is marked, whichever group is on show.
        for (PaginationTile *tile : strip.tiles())
            EXPECT_EQ(tile->isCurrent(), tile->page() == c.current);
        // Building a strip at a page does not report that page; only a pick does.
        EXPECT_TRUE(picked.isEmpty());
    }

    QList<int> picked;
    PaginationView strip(namedPages(8), 6, 8, 6, [&picked](int page) { picked.append(page); },
                         QStringLiteral("home"));
    // Stepping from 6 to 7 crosses into the next group and swaps the tiles; stepping back brings
    // the six tiles again.
    strip.nextButton()->click();
    EXPECT_EQ(picked, QList<int>({7}));
    EXPECT_EQ(tileNames(strip), QStringList({"P7", "P8"}));
    strip.previousButton()->click();
    EXPECT_EQ(picked, QList<int>({7, 6}));
    EXPECT_EQ(tileNames(strip).size(), 6);
    // A disabled arrow on the last page reports nothing.
    strip.tiles().last()->click();
    EventBusUtil::fire(PaginationViewUpdateEvent(8, 8, 6, QStringLiteral("home")));
    FakeClock::drainEvents();
    // Cleared after the tile click and the event, so that what is left in the list can only come
    // from the arrow.
    picked.clear();
    strip.nextButton()->click();
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(PaginationViewTest, APageNameShowsWholeOnItsTile)
{
    QList<MenuPageModel> pages = namedPages(3);
    pages[0].pageName = QStringLiteral("Favourites");
    pages[1].pageName = QStringLiteral("More");
    pages[2].pageName = QStringLiteral("Hot drinks and cold drinks");
    PaginationView strip(pages, 1, 3, 3, [](int) {}, QStringLiteral("home"));
    // Measured in the font the tiles use; another font would give other widths and make the
    // comparison meaningless.
    const QFontMetrics metrics(PaginationTile::nameFont());
    // The smallest tile width scales with the window, so the expected value goes through
    // ScreenUnits, which the fixture has attached to its window.
    const int narrowest = qRound(ScreenUnits::w(80));
    for (PaginationTile *tile : strip.tiles()) {
        SCOPED_TRACE(tile->text().toStdString());
        EXPECT_GE(tile->width(), narrowest);
        // Words are never cut; a long name breaks between them.
        for (const QString &word : tile->text().split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), tile->width() - 2 * PaginationTile::namePadding);
    }
    // "More" needs less room than the smallest tile, so its tile is exactly that wide and does not
    // shrink to the text.
    EXPECT_EQ(strip.tiles().at(1)->width(), narrowest);
}

// The desktop on the sales page of the shop's controller.
class DesktopOnSalesPageTest : public SalesHomeFixture {
protected:
    void SetUp() override
    {
        SalesHomeFixture::SetUp();
        numberOrders();
        window = std::make_unique<MainWindow>();
        ScreenUnits::instance()->attach(window.get());
        window->resize(1194, 834);
        // The scale is brought to the window's size before the page is built, so the page is laid
        // out with it from the start.
        ScreenUnits::instance()->update(QSize(1194, 834));
        page = new HomePage(home);
        window->pages()->addWidget(page);
        window->show();
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        // The page goes with its window before the base fixture takes down the controller that the
        // page was given.
        window.reset();
        ScreenUnits::instance()->attach(nullptr);
        SalesHomeFixture::TearDown();
    }

    std::unique_ptr<MainWindow> window;
    HomePage *page = nullptr;
};

TEST_F(DesktopOnSalesPageTest, TheSwitchSwapsPanelAndDesktopAndATapAddsTheProduct)
{
    auto *screen = page->findChild<HomeScreenWidget *>();
    auto *title = page->findChild<HomeTitle *>();
    ASSERT_TRUE(screen && title);
    auto *menuSwitch = qobject_cast<MenuTypeSwitch *>(title->menuSwitch());
    ASSERT_TRUE(menuSwitch);

    // Not enabled: no switch, no desktop, whatever showCustomMenu holds.
    home->state.showCustomMenu = true;
    // The flag alone is set here; customMenuEnabled has to be on as well before the desktop or the
    // switch appears.
    FakeClock::drainEvents();
    EXPECT_FALSE(menuSwitch->isVisible());
    EXPECT_FALSE(screen->desktop()->isVisible());
    EXPECT_TRUE(screen->products()->isVisible());
    EXPECT_TRUE(title->search()->isVisible());

    // Back to the panel first, so that enabling the menu shows the switch alone and the click
    // below is what brings the desktop.
    home->state.showCustomMenu = false;
    home->state.customMenuEnabled = true;
    home->state.desktopModel = desktop(
        3, 2, {{button(0, 0, 1, 1, productJson("SP2", "Tea")), button(1, 0, 1, 1, productJson("NOPE", "Gone")),
                button(2, 0, 1, 1)}});
    FakeClock::drainEvents();
    EXPECT_TRUE(menuSwitch->isVisible());
    // The picture names the view a click leads to: 1 while the panel shows, 0 while the desktop
    // does.
    EXPECT_EQ(menuSwitch->imageName(), QStringLiteral("switch_menu_type_1"));
    EXPECT_TRUE(screen->products()->isVisible());

    QTest::mouseClick(menuSwitch, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(home->state.showCustomMenu.value());
    EXPECT_EQ(menuSwitch->imageName(), QStringLiteral("switch_menu_type_0"));
    EXPECT_TRUE(screen->desktop()->isVisible());
    EXPECT_FALSE(screen->products()->isVisible());
    // The search field belongs to the panel and goes away together with it.
    EXPECT_FALSE(title->search()->isVisible());

    // The stored product only names it: the controller looks it up again.
    const QList<DesktopMenuButton *> buttons = screen->desktop()->buttons();
    ASSERT_EQ(buttons.size(), 3);
    // This button has no product, so the tap is handled without adding a line; the one line
    // counted later comes from the tea alone.
    QTest::mouseClick(buttons.at(2), Qt::LeftButton);
    settle();
    EXPECT_TRUE(lines().isEmpty());
    // The button carries just a code and a name, so the line with quantity 1 has to come from the
    // shop's own SP2.
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    settle();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().first()->materialCode, QStringLiteral("SP2"));
    EXPECT_DOUBLE_EQ(JsonNumbers::orZero(lines().first()->quantity), 1.0);
}

} // namespace desktop_product_test
} // namespace
