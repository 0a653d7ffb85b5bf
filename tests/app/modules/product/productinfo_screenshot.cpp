/*
 * Pictures the product panel beside its sales history, once for each parameter that shots() builds
 * from three scenes and four window variants. The test first seeds the simulator, prepares the
 * window and pushes the route, then waits until prices, sales and the product picture have
 * arrived. Only then does it bring the page into the scene and capture it. The seeding has to come
 * before the push, or the page would load without the rows it waits for. The login options sit in
 * infraOptions(), outside the test object, and are put back at the end of the body.
 */
#include "app/modules/framework/login_area_fixture.h"
#include "support/screenshot/screenshot_matrix.h"
#include "support/screenshot/screenshot_tool.h"

#include "core/guarded_zone.h"
#include "modules/product/productinfo/productinfo_controller.h"
#include "modules/product/productinfo/productinfo_page.h"
#include "modules/product/productinfo/widgets/product_sales_history_widget.h"
#include "modules/product/productinfo/widgets/product_simple_widget.h"
#include "routes/app_routes.h"
#include "services/network_image/network_image_ssl.h"

#include <QDir>
#include <QImage>
#include <QTableView>

#include <ostream>

namespace {
namespace productinfo_screenshot {

// Decides what happens between the loaded page and the capture: details takes neither branch and
// is pictured as it opened.
enum class Scene { details, editing, loadingMore };

struct ProductShot {
    ScreenshotShot shot;
    Scene scene;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ProductShot. It makes a failing parameter print its shot name instead of its raw bytes.
void PrintTo(const ProductShot &shot, std::ostream *out)
{
    *out << shot.shot.name.toStdString();
}

// The demo's P000003 with its stock and a dozen earlier sales, for a user
// who may change its prices.
class ProductInfoScreenshot : public LoginAreaFixture, public ::testing::WithParamInterface<ProductShot> {};

TEST_P(ProductInfoScreenshot, TheProductPanelBesideItsSales)
{
    const ProductShot &param = GetParam();
    NetworkImageSSL::clearCache();
    infraOptions().authSettings.logined = true;
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_ChangeProductPrice")};
    ASSERT_TRUE(awaitTask(m_sync->pullOnlyBasicProductData()).isSuccess());
    // The figures agree with each other: 36 available and 12 committed make the 48 on hand.
    sim().admin("POST", QStringLiteral("rows/sku-stocks"),
                Json{{"matInCode", "P000003"}, {"deptCode", "D001"}, {"onHandQuantity", 48}, {"availableQuantity", 36},
                     {"committedQuantity", 12}, {"incomingQuantity", 24}});
    const char *const customers[] = {"Walk-in", "Bea Hart", "Northside Community Kitchen and Catering Cooperative"};
    Json bills = Json::array();
    // Bill 1 is INV2601001 of 2026-01-29, two Each at 4.5 for Bea Hart; bill 12 is INV2601012 of
    // 2026-01-18, one Carton at 49.5 for Walk-in. A higher number is thus an earlier bill, and the
    // long customer name falls on bills 2, 5, 8 and 11.
    for (int i = 1; i <= 12; ++i)
        bills.push_back(Json{{"clientArNeedMainID", QStringLiteral("S%1").arg(i).toStdString()},
                             {"needBillCode", QStringLiteral("INV26010%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
                             {"deptCode", "D001"},
                             {"needType", 1},
                             {"billDate", QStringLiteral("2026-01-%1T10:00:00").arg(30 - i, 2, 10, QLatin1Char('0')).toStdString()},
                             {"cusName", customers[i % 3]},
                             {"items", Json::array({Json{{"matInCode", "P000003"},
                                                         {"quantity", i % 4 + 1},
                                                         {"billPrice", i % 2 ? 4.5 : 49.5},
                                                         {"unitName", i % 2 ? "Each" : "Carton"}}})}});
    sim().admin("POST", QStringLiteral("rows/ar-needs"), bills);

    ScreenshotTool::prepare(m_window.get(), param.shot);
    TaskProbe<std::optional<NoResult>> opened(
        navigator()->push(AppRoutes::productinfo, ProductInfoArgs{QStringLiteral("P000003"), QStringLiteral("P000003")}));
    // The prices, the sales and the picture are each waited for, since a capture taken before one
    // of them would show a gap. The null checks come first because the cast gives null while
    // another page is current.
    ASSERT_TRUE(spinUntil([this] {
        auto *page = qobject_cast<ProductInfoPage *>(navigator()->currentPage());
        const auto products = ServiceLocator::find<ProductInfoController>();
        return page && products && !products->state.unitPriceList.value().isEmpty() &&
               !products->state.salesHistoryList.value().isEmpty() && page->product()->picture()->hasPicture();
    }));
    if (param.scene == Scene::editing) {
        // A long name and a colour, to see the name's three lines and the chip.
        const auto products = ServiceLocator::find<ProductInfoController>();
        // The edited copy is written back whole before startEditing(), so that editing begins with
        // the long name and the colour already in the state.
        MaterialSkuInfoDTO sku = products->state.materialSkuInfo.value();
        sku.materialName = QStringLiteral("Extra virgin olive oil, cold pressed, first harvest, unfiltered, one litre");
        sku.colorName = QStringLiteral("Green");
        products->state.materialSkuInfo = sku;
        products->startEditing();
    } else if (param.scene == Scene::loadingMore) {
        // The history scrolled to its end, the next page held back by the
        // cloud while the picture is taken.
        sim().admin("POST", QStringLiteral("faults"),
                    Json{{"method", "POST"}, {"path", "data/material/sales-invoices/query-pager"}, {"effect", "delay"},
                         {"delayMs", 30000}});
        auto *page = qobject_cast<ProductInfoPage *>(navigator()->currentPage());
        page->history()->table()->scrollToBottom();
        // Started without waiting for it: the answer is delayed by 30 seconds, and the picture has
        // to show the list while it is still loading.
        GuardedZone::start(ServiceLocator::find<ProductInfoController>()->loadMore());
    }
    // Handling an event can queue further ones, so several rounds run before the picture is taken.
    for (int i = 0; i < 10; ++i)
        FakeClock::drainEvents();
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/product"));
    const QString path = ScreenshotTool::capture(m_window.get(), param.shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(m_window.get(), param.shot));
    ScreenshotTool::expectReadable(m_window.get(), true);
    infraOptions().authSettings.logined = false;
    infraOptions().authSettings.userFunctions.reset();
}

std::vector<ProductShot> shots()
{
    const struct {
        Scene screen;
        const char *name;
    } scenes[] = {{Scene::details, "info"}, {Scene::editing, "info_editing"}, {Scene::loadingMore, "info_loading"}};
    // The rows are filled by position, and suffix, theme and language share one type, so two
    // swapped values would still compile. A row that leaves out the ratio gets 1.
    const struct {
        QSize size;
        const char *suffix;
        const char *theme;
        const char *language;
        qreal ratio = 1;
    } sizes[] = {{{1194, 834}, "1194x834", "blue", "en"},
                 {{1194, 834}, "1194x834_dark", "dark", "en"},
                 {{1194, 834}, "1194x834_zh", "blue", "zh"},
                 // A phone of 720 x 1280 pixels at a ratio of 2.
                 {{360, 640}, "720x1280_2x", "blue", "en", 2}};
    return screenshotMatrix<ProductShot>(QStringLiteral("product"), scenes, sizes);
}

INSTANTIATE_TEST_SUITE_P(Product, ProductInfoScreenshot, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<ProductShot> &info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so the folder part with its slash is cut. The
                             // parameter is const, hence the copy that remove() changes.
                             QString name = info.param.shot.name;
                             return name.remove(QStringLiteral("product/")).toStdString();
                         });

} // namespace productinfo_screenshot
} // namespace
