/*
 * Renders the sales page at several window sizes, themes and languages, saves each picture and
 * checks its pixel size and that visible labels lie inside the window. Each parameter names a shot
 * and says whether the order is filled. The window is prepared for the shot before the page is
 * built, then categories and products are written straight into the view model. Filled shots add
 * scanned lines whose fields are edited by hand. The clock and the event loop then run before the
 * capture, so that the picture shows the finished layout.
 */
#include "support/sales/sales_home_fixture.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/main_window.h"
#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "modules/sale/home/home_page.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace home_page_screenshot {

// Leaving out the second value gives an empty order. The same flag also turns on the order margin.
struct HomeShot {
    ScreenshotShot shot;
    bool fullOrder = false;
};

// GoogleTest finds this overload by the argument's type and prints the shot's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const HomeShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

class HomePageScreenshot : public SalesHomeFixture, public ::testing::WithParamInterface<HomeShot> {
protected:
    // Scanned lines dressed as a busy sale shows them: a carton, a hand
    // price, serial numbers, a promotion tag and a reward.
    void fillOrder()
    {
        scan(QStringLiteral("9300000000011"));
        scan(QStringLiteral("9300000000028"));
        scan(QStringLiteral("0930000000035"));
        settle();
        // The list holds pointers to the order's own lines, so the edits below change the order
        // itself. The three scans must have given three lines, since indexes 0 to 2 are used
        // unchecked.
        QList<OrderLine> shown = order().showOrderItemList();
        shown[0]->promotionPriceID = 3;
        shown[0]->colorName = QStringLiteral("Full cream");
        shown[1]->sellKind = 3;
        shown[1]->billPrice = 32.5;
        shown[2]->exTrackingType = 1;
        shown[2]->serialItems = QList<SalesSerialSubDTO>{
            SalesSerialSubDTO::fromJson(Json{{"serialNumber", "TB-0001"}, {"serialNumberQuantity", 1}})};
        // The reward starts as a copy of the third line, so the serial numbers and tracking just
        // set there are cleared again on the copy. Its reference "91" equals the rewardBuzId in
        // the reward result below.
        auto reward = std::make_shared<SalesOrderItemDTO>(*shown[2]);
        reward->sellKind = 2;
        reward->exTrackingType = 0;
        reward->serialItems.reset();
        reward->referBusinessID = QStringLiteral("91");
        reward->billPrice = 0.0;
        reward->fAmount = 0.0;
        reward->deductRate = 100.0;
        order().orderItemList.append(reward);
        order().rewardResult = SellPromotionRewardResult::fromJson(Json{
            {"rewards", Json::array({Json{{"rewardBuzId", 91}, {"descriptionOnOrder", "Tea time: one free"}}})}});
        // The reward was appended directly to the list, past the usual way of adding, so the
        // follow-up step is called by hand.
        order().afterAddOrderItem();
        order().orderItemSelectedIndex = 1;
    }
};

TEST_P(HomePageScreenshot, TheSalesScreenFitsItsWindow)
{
    const HomeShot &param = GetParam();
    infraOptions().authSettings.personName = QStringLiteral("Ann Lee");
    infraOptions().authSettings.userFunctions =
        QStringList{QStringLiteral("Pos_CheckOut"), QStringLiteral("Pos_ShowMargin")};
    home->state.warehouseName = QStringLiteral("Front store");
    home->state.orderMarginEnabled = param.fullOrder;
    order().cusName = QStringLiteral("Walk-in customer");
    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    auto *page = new HomePage(home);
    window.pages()->addWidget(page);
    home->state.productFontWeight = 0;
    // The state took its colour before the shot's theme was applied.
    home->state.productBackground = AppColorStyle::backgroundNormal();
    // The shorter side decides, so turning the device does not change the layout: 360 x 640 counts
    // as mobile, while 720 x 1280 and 1280 x 800 do not.
    const bool mobile = qMin(param.shot.size.width(), param.shot.size.height()) < 600;
    const HomeController::GridLayout grid = HomeController::calcGridLayout(param.shot.size, mobile);
    ProductViewModel &products = *home->productModel;
    products.refreshLayout(grid.categoryColumns, 2, 6, grid.productRows);
    products.categoryPageList = {
        MaterialSortBrief::fromJson(Json{{"materialSortCode", "S1"}, {"materialSortName", "Dairy"}}),
        MaterialSortBrief::fromJson(Json{{"materialSortCode", "S2"}, {"materialSortName", "Tea and coffee"}}),
        MaterialSortBrief::fromJson(Json{{"materialSortCode", "S3"}, {"materialSortName", "Fruit and vegetables"}})};
    products.currentCategory = products.categoryPageList.at(0);
    for (const char *name : {"Milk", "Tea", "Apples", "Shirt", "Bag", "Sourdough loaf with seeds", "Butter"})
        products.productPageList.append(MaterialInfoBrief::fromJson(Json{{"materialCode", name}, {"materialName", name}}));
    products.productPageList[3].model = QStringLiteral("M-12");
    // Going one up and one back changes the value twice yet leaves the cell count that
    // refreshLayout() set, so whatever follows these values sees a change after the lists were
    // filled.
    products.categoryCells = products.categoryCells.value() + 1;
    products.categoryCells = products.categoryCells.value() - 1;
    products.productCells = products.productCells.value() + 1;
    products.productCells = products.productCells.value() - 1;
    if (param.fullOrder)
        fillOrder();
    // The clock shows from its first tick on.
    clock->advance(1000);
    // Handling one event can post another, such as a repaint after a new layout, so several rounds
    // are run before the picture is taken.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString path = ScreenshotTool::capture(&window, param.shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(&window, param.shot));
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // Hidden or empty labels do not appear in the picture, so their position says nothing
        // about the fit.
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        // The phone layout's table scrolls sideways on purpose.
        const QWidget *scroller = window.findChild<QWidget *>(QStringLiteral("orderScroller"));
        if (scroller && scroller->isAncestorOf(label))
            continue;
        // The label's rectangle is mapped to window coordinates and must lie wholly inside; a
        // label that sticks out on one side fails and is reported by its text.
        const QRect box(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(box)) << qPrintable(label->text());
    }
}

// Adds the folder and the common prefix, so "order_1280x800" becomes "sales/home_order_1280x800".
// Theme and language default to blue and English.
ScreenshotShot shot(const char *name, QSize size, const char *theme = "blue", const char *language = "en")
{
    return {QStringLiteral("sales/home_") + QString::fromLatin1(name), size, QString::fromLatin1(theme),
            QString::fromLatin1(language)};
}

// A phone of 720 x 1280 pixels at a ratio of 2: the phone layout.
ScreenshotShot phoneShot(const char *name)
{
    ScreenshotShot phone = shot(name, {360, 640});
    phone.devicePixelRatio = 2;
    return phone;
}

// The names must differ from each other, because they serve both as picture names and as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Sales, HomePageScreenshot,
    ::testing::Values(HomeShot{shot("empty_1280x800", {1280, 800})},
                      HomeShot{shot("order_1280x800", {1280, 800}), true},
                      HomeShot{shot("order_1194x834", {1194, 834}), true},
                      HomeShot{shot("order_1920x1080_dark", {1920, 1080}, "dark"), true},
                      HomeShot{shot("order_1920x1080", {1920, 1080}), true},
                      HomeShot{shot("order_1280x800_zh", {1280, 800}, "blue", "zh"), true},
                      HomeShot{shot("empty_390x844", {390, 844})},
                      HomeShot{shot("order_390x844", {390, 844}), true},
                      HomeShot{shot("empty_720x1280", {720, 1280})},
                      HomeShot{shot("order_720x1280", {720, 1280}), true},
                      HomeShot{phoneShot("empty_720x1280_2x")},
                      HomeShot{phoneShot("order_720x1280_2x"), true}),
    [](const ::testing::TestParamInfo<HomeShot> &info) {
        // GoogleTest does not accept a slash in a parameter name, so the folder is cut off:
        // "sales/home_empty_390x844" gives "home_empty_390x844". The name is copied first because
        // remove() changes the string in place and the parameter is const.
        QString name = info.param.shot.name;
        return name.remove(QStringLiteral("sales/")).toStdString();
    });

} // namespace home_page_screenshot
} // namespace
