/*
 * Opens the SKU list at 1194 x 834 as a logged-in user and checks that the captured picture can be
 * read back at the size ScreenshotTool expects.
 */
#include "app/modules/framework/login_area_fixture.h"
#include "support/screenshot/screenshot_tool.h"

#include "modules/product/productsku/productsku_page.h"
#include "routes/app_routes.h"

#include <QImage>

namespace {
namespace productsku_screenshot {

// The SKU list of the demo's city shop, its first page loaded.
class ProductSkuScreenshot : public LoginAreaFixture {};

TEST_F(ProductSkuScreenshot, TheDemoSkus)
{
    infraOptions().authSettings.logined = true;
    const ScreenshotShot shot{QStringLiteral("product/sku_list"), QSize(1194, 834)};
    ScreenshotTool::prepare(m_window.get(), shot);
    TaskProbe<std::optional<NoResult>> opened(navigator()->push(AppRoutes::productsku));
    // The push is still running when the wait begins. Until the SKU page is current the cast gives
    // null, and until its model has rows the picture would show an empty list.
    ASSERT_TRUE(spinUntil([this] {
        auto *page = qobject_cast<ProductSkuPage *>(navigator()->currentPage());
        return page && page->model()->rowCount() > 0;
    }));
    const QString path = ScreenshotTool::capture(m_window.get(), shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QImage(path).size(), ScreenshotTool::pictureSize(m_window.get(), shot));
    infraOptions().authSettings.logined = false;
}

} // namespace productsku_screenshot
} // namespace
