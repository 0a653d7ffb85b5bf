/*
 * Takes a picture of the print preview for each of two window sizes, one wide and one tall. Each
 * run builds its own window, opens a sample receipt, waits for its render and then captures the
 * window.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/print/print_controller.h"
#include "modules/framework/print/print_page.h"

#include "common/service_locator.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
namespace print_screenshot {

// The name serves as the file name and as the end of the test's name, where gtest takes only
// letters, digits and underscores.
struct PrintShot {
    QString name;
    QSize size;
};

class PrintScreenshot : public ::testing::TestWithParam<PrintShot> {};

// The preview of a short receipt under the app bar with its own action.
TEST_P(PrintScreenshot, ThePreviewFitsUnderTheAppBar)
{
    const PrintShot &shot = GetParam();
    ScopedFakeClock clock;
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    MainWindow window;
    const ScreenshotShot base{QStringLiteral("print/") + shot.name, shot.size};
    // The window is prepared for the shot before it is first shown.
    ScreenshotTool::prepare(&window, base);
    window.show();
    window.navigator()->setTransitionDuration(0);
    PrintArgs args;
    args.title = QStringLiteral("Daily report");
    args.actions = {PrintAction{QStringLiteral("Email"), QIcon(), [] {}}};
    args.text = QStringLiteral("<html><body style=\"font-family: sans-serif\"><h1>City shop</h1>"
                               "<p>Sales 1,284.50</p><p>Refunds 12.00</p><p>Cash 403.10</p></body></html>");
    auto *page = new PrintPage(std::make_shared<PrintController>(), args);
    window.navigator()->pushPage(QStringLiteral("/print"), page);
    FakeClock::drainEvents();
    ASSERT_TRUE(spinUntil([&] { return page->body()->renders() == 1; }, 60000));
    // Lets the loop run another half second after the render, so that the result can be painted.
    spinUntil([] { return false; }, 500);
    // The shot's name contains the subfolder, so it is created before the capture.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/print"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    // Taken out so that the next run starts without this configuration.
    ServiceLocator::remove<ConfigXService>();
}

INSTANTIATE_TEST_SUITE_P(Print, PrintScreenshot,
                         ::testing::Values(PrintShot{QStringLiteral("preview_1194x834"), QSize(1194, 834)},
                                           PrintShot{QStringLiteral("preview_720x1280"), QSize(720, 1280)}),
                         [](const ::testing::TestParamInfo<PrintShot> &info) {
                             return info.param.name.toStdString();
                         });

} // namespace print_screenshot
} // namespace
