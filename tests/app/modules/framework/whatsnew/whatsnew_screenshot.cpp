/*
 * Puts one of three pages into a real main window for each listed size and language, saves a
 * picture of it and checks how it fits. A case fixes the clock, registers its configuration and
 * signed-in user in the service locator, prepares the window, pushes the page and lets the event
 * loop run before the capture. The readability and scroll bar checks look at the same live window,
 * and the two services leave the locator last.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/about/about_controller.h"
#include "modules/framework/about/about_page.h"
#include "modules/framework/whatsnew/whatsnew_controller.h"
#include "modules/framework/whatsnew/whatsnew_page.h"
#include "modules/setting/setting_controller.h"
#include "modules/setting/setting_page.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"

#include <QDir>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
namespace whatsnew_screenshot {

enum class Screen { about, whatsnew, setting };

// The name becomes both the picture's file name under info/ and the test's name, so it has to be
// unique and made of letters, digits and underscores. A row that leaves out the language gets
// "en".
struct InfoShot {
    QString name;
    QSize size;
    Screen screen;
    QString language = QStringLiteral("en");
};

class InfoScreenshot : public ::testing::TestWithParam<InfoShot> {};

// What's new, about and the settings demo, signed in as a cashier.
TEST_P(InfoScreenshot, TheInformationScreensFitTheWindow)
{
    const InfoShot &shot = GetParam();
    // Set before the services and the window exist, so a time taken from the fake clock is the
    // same on every run.
    ScopedFakeClock clock(QDateTime(QDate(2026, 12, 21), QTime(9, 30), Qt::UTC));
    auto config = std::make_shared<ConfigXService>();
    config->version = QStringLiteral("1.0.0.0");
    ServiceLocator::put<ConfigXService>(config);
    auto options = std::make_shared<InfrastructureOptions>();
    options->authSettings.userCode = QStringLiteral("cashier1");
    options->authSettings.userName = QStringLiteral("Cashier One City");
    options->authSettings.loginTime = QDateTime(QDate(2026, 12, 21), QTime(7, 5), Qt::UTC);
    ServiceLocator::put<InfrastructureOptions>(options);
    MainWindow window;
    const ScreenshotShot base{QStringLiteral("info/") + shot.name, shot.size,
                              QStringLiteral("blue"), shot.language};
    ScreenshotTool::prepare(&window, base);
    window.show();
    // With no transition the page stands at its final place at once and is not caught halfway in.
    window.navigator()->setTransitionDuration(0);
    QWidget *page = nullptr;
    switch (shot.screen) {
    case Screen::about: {
        auto controller = std::make_shared<AboutController>();
        controller->onInit();
        page = new AboutPage(controller);
        break;
    }
    case Screen::whatsnew: {
        auto controller = std::make_shared<WhatsnewController>();
        controller->onInit();
        page = new WhatsnewPage(controller);
        break;
    }
    case Screen::setting:
        page = new SettingPage(std::make_shared<SettingController>());
        break;
    }
    window.navigator()->pushPage(QStringLiteral("/info"), page);
    FakeClock::drainEvents();
    // The condition is never true, so the event loop runs for the whole limit of 500 and the
    // result is of no interest.
    spinUntil([] { return false; }, 500);
    // The shot's name starts with "info/", so this folder has to exist before the capture; mkpath
    // also succeeds when it already does.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/info"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    ScreenshotTool::expectReadable(&window, true);
    // The panels scroll up and down only: nothing is left beyond the right edge.
    for (const QScrollBar *bar : window.findChildren<QScrollBar *>())
        EXPECT_FALSE(bar->orientation() == Qt::Horizontal && bar->isVisible()) << bar->parent()->objectName().toStdString();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
}

// The last argument names each case after its shot, as in
// Info/InfoScreenshot.TheInformationScreensFitTheWindow/about_zh_1194x834, so one picture can be
// made again with a test filter.
INSTANTIATE_TEST_SUITE_P(
    Info, InfoScreenshot,
    ::testing::Values(
        InfoShot{QStringLiteral("about_1194x834"), QSize(1194, 834), Screen::about},
        InfoShot{QStringLiteral("about_720x1280"), QSize(720, 1280), Screen::about},
        InfoShot{QStringLiteral("about_zh_1194x834"), QSize(1194, 834), Screen::about,
                 QStringLiteral("zh")},
        InfoShot{QStringLiteral("whatsnew_1194x834"), QSize(1194, 834), Screen::whatsnew},
        InfoShot{QStringLiteral("about_1280x800"), QSize(1280, 800), Screen::about},
        InfoShot{QStringLiteral("about_1920x1080"), QSize(1920, 1080), Screen::about},
        InfoShot{QStringLiteral("about_390x844"), QSize(390, 844), Screen::about},
        InfoShot{QStringLiteral("whatsnew_1280x800"), QSize(1280, 800), Screen::whatsnew},
        InfoShot{QStringLiteral("whatsnew_1920x1080"), QSize(1920, 1080), Screen::whatsnew},
        InfoShot{QStringLiteral("whatsnew_390x844"), QSize(390, 844), Screen::whatsnew},
        InfoShot{QStringLiteral("setting_1194x834"), QSize(1194, 834), Screen::setting}),
    [](const ::testing::TestParamInfo<InfoShot> &info) { return info.param.name.toStdString(); });

} // namespace whatsnew_screenshot
} // namespace
