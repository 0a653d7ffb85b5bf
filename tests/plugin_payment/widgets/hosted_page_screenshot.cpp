/*
 * Takes pictures of the hosted SPI page at a desktop and a phone size. A local peer serves the
 * page, the service loads it in the background, and once the view reports that it is injected a
 * purchase is sent and the page is shown over the window. The capture is followed by checks on the
 * size of the view and its close button.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "common/payment_ui_host.h"
#include "common/webview_provider/eftpos_utils_service.h"
#include "hosted_pages/hosted_pages_peer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {
namespace hosted_page_screenshot {

using namespace payment;

// A host that opens no modal and shows no loading state. It returns the given page as the overlay
// parent, so the view lies directly on the test window.
class WindowOverlayHost final : public PaymentUiHost {
public:
    std::shared_ptr<PaymentUiEntry> openModal(QPointer<QWidget>, QWidget *) override
    {
        return nullptr;
    }
    void showLoading(const QString &) override {}
    void dismissLoading() override {}
    QWidget *overlayParent(QPointer<QWidget> page) override { return page; }
};

class HostedPageScreenshot : public ::testing::TestWithParam<ScreenshotShot> {};

// The SPI page spread over the window during a purchase.
TEST_P(HostedPageScreenshot, ThePageFillsTheWindow)
{
    // Static, so the folder outlives the single run: TMPDIR still names it when the second size is
    // tested.
    static QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const ScreenshotShot &shot = GetParam();
    ScopedFakeClock clock;
    HostedPagesPeer peer;
    ASSERT_TRUE(peer.listen());
    QWidget window;
    ScreenshotTool::prepare(&window, shot);
    window.resize(shot.size);
    window.show();
    WindowOverlayHost host;
    setPaymentUiHost(&host);
    EFTPOSUtilsService::runBackground(&window, QStringLiteral("spi"),
                                      QUrl(peer.baseUrl() + QStringLiteral("/eftpos/spi?t=1")), {});
    EFTPOSUtilsView *view = EFTPOSUtilsService::view(QStringLiteral("spi"));
    // The purchase below is sent only after the injection, so a page that never gets that far
    // fails here.
    ASSERT_TRUE(spinUntil([&] { return view->injected(); }, 60000));
    EFTPOSUtilsService::purchase(QStringLiteral("spi"),
                                 Json{{"txnRef", "S-1"}, {"amount", 18.4}, {"tips", 0}});
    EFTPOSUtilsService::show(&window, QStringLiteral("spi"));
    // The condition is never true, so this runs the event loop for the full 800 ms and lets the
    // page paint before the capture.
    spinUntil([] { return false; }, 800);
    const QString path = ScreenshotTool::capture(&window, shot);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(view->size(), shot.size);
    EXPECT_GE(view->closeButton()->height(), 44);
    // The service is reset while the window and host still exist. The host is a local object, so
    // its global pointer is cleared before it goes.
    EFTPOSUtilsService::resetForTests();
    setPaymentUiHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Payment, HostedPageScreenshot,
                         ::testing::Values(ScreenshotShot{"payment_spi_page_desktop", {1280, 800}},
                                           ScreenshotShot{"payment_spi_page_phone", {390, 844}}),
                         [](const ::testing::TestParamInfo<ScreenshotShot> &info) {
                             return info.param.name.toStdString();
                         });

} // namespace hosted_page_screenshot
} // namespace
