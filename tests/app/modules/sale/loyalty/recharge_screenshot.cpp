/*
 * Renders the recharge page in a MainWindow for six parameter sets that differ in size, theme,
 * language and keypad, and hands each to the screenshot tool. Offers and amount are put straight
 * into the controller, so no loading has to finish first. The registered services and the
 * animation length are shared by the whole process, so they are set before the window is built and
 * undone at the end.
 */
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"
#include "app/modules/sale/loyalty/recharge_offer.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "config/infrastructure_options.h"
#include "core/guarded_zone.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "global_widgets/dialog/app_dialog.h"
#include "modules/sale/loyalty/recharge/recharge_controller.h"
#include "modules/sale/loyalty/recharge/recharge_page.h"
#include "modules/sale/loyalty/recharge/recharge_widget.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace recharge_screenshot {

// In the parameter lists the inner braces fill the shot and a trailing true opens the keypad; left
// out, it stays false.
struct RechargeShot {
    ScreenshotShot shot;
    // The keypad open over the page.
    bool keypad = false;
};

class RechargeScreenshot : public ::testing::TestWithParam<RechargeShot> {};

// The top-up of a member with the merchant's offers and 250 entered, shown
// without asking the backend.
TEST_P(RechargeScreenshot, ThePageShowsWholeTextsOnScreen)
{
    const RechargeShot &param = GetParam();
    ScopedFakeClock clock;
    // Without animations the capture cannot catch a sheet or page halfway.
    AppDialog::setSheetAnimationMs(0);
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());

    MainWindow window;
    ScreenshotTool::prepare(&window, param.shot);
    window.navigator()->setTransitionDuration(0);
    auto controller = std::make_shared<RechargeController>();
    controller->state.strategyList = QList<RechargeStrategyDTO>{rechargeOffer(100, 10), rechargeOffer(200, 30), rechargeOffer(300, 60, true),
                                                                rechargeOffer(500, 100), rechargeOffer(1000, 250)};
    // Of the offers above, 200 with its gift of 30 applies to 250; the 300 one is stopped and
    // above the amount.
    controller->rechargeAmountChanged(250);
    auto *page = new RechargePage(controller);
    window.navigator()->pushPage(QStringLiteral("/recharge"), page);
    FakeClock::drainEvents();
    if (param.keypad) {
        page->content()->openKeypad();
        FakeClock::drainEvents();
    }

    ScreenshotTool::captureReadable(&window, param.shot, QStringLiteral("loyalty"), false);

    // Overlays and page go first and the events are drained, so that the services are removed
    // after their users.
    window.overlays()->closeAll();
    window.navigator()->removePage(page);
    FakeClock::drainEvents();
    ServiceLocator::remove<InfrastructureOptions>();
    ServiceLocator::remove<ConfigXService>();
    AppDialog::setSheetAnimationMs(250);
}

INSTANTIATE_TEST_SUITE_P(
    Recharge, RechargeScreenshot,
    ::testing::Values(
        RechargeShot{{QStringLiteral("loyalty/recharge"), QSize(1194, 834)}},
        RechargeShot{{QStringLiteral("loyalty/recharge_dark"), QSize(1194, 834), QStringLiteral("dark")}},
        RechargeShot{{QStringLiteral("loyalty/recharge_zh"), QSize(1194, 834), QStringLiteral("blue"), QStringLiteral("zh")}},
        RechargeShot{{QStringLiteral("loyalty/recharge_keypad"), QSize(1194, 834)}, true},
        RechargeShot{{QStringLiteral("loyalty/recharge_720x1280"), QSize(720, 1280)}},
        RechargeShot{{QStringLiteral("loyalty/recharge_keypad_720x1280"), QSize(720, 1280)}, true}),
    [](const ::testing::TestParamInfo<RechargeShot> &info) {
        // GoogleTest takes letters, digits and underscores in a parameter name, so
        // loyalty/recharge_dark becomes loyalty_recharge_dark.
        QString name = info.param.shot.name;
        return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
    });

} // namespace recharge_screenshot
} // namespace
