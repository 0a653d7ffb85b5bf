/*
 * Renders each upgrade dialog over a plain page and saves a picture of it, once per entry in the
 * parameter list. A fake clock and a registered config service come first, then the window, and
 * the scene value picks which dialog goes up. After the event queue is drained and a short further
 * wait has passed, the window is captured and its text checked. The overlays are closed and the
 * service removed at the end, so the next entry registers its own.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/app_loading.h"
#include "modules/upgrade/package_verifier.h"
#include "modules/upgrade/update_manager.h"
#include "utils/text_tables.h"

#include "common/service_locator.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace upgrade_screenshot {

enum class Scene { offer, progress, refusal };

struct UpgradeShot {
    QString name;
    QSize size;
    Scene scene;
    // Entries that give only three values get English; the last one overrides it with zh.
    QString language = QStringLiteral("en");
};

class UpgradeScreenshot : public ::testing::TestWithParam<UpgradeShot> {};

// The offer with its release notes, the copy's progress and a refusal, over a page.
TEST_P(UpgradeScreenshot, TheUpgradeDialogsFitTheWindow)
{
    const UpgradeShot &shot = GetParam();
    ScopedFakeClock clock;
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    MainWindow window;
    const ScreenshotShot base{QStringLiteral("upgrade/") + shot.name, shot.size, QStringLiteral("blue"),
                              shot.language};
    ScreenshotTool::prepare(&window, base);
    window.navigator()->setTransitionDuration(0);
    auto *page = new QLabel(QStringLiteral("QivPOS"));
    page->setAlignment(Qt::AlignCenter);
    window.navigator()->pushPage(QStringLiteral("/login"), page);
    window.show();
    FakeClock::drainEvents();
    UpdateManager manager;
    // Both tasks are declared outside the switch so that they outlive their case: the dialog is
    // still open while the picture is taken.
    std::optional<QCoro::Task<>> offer;
    std::optional<QCoro::Task<>> message;
    switch (shot.scene) {
    case Scene::offer: {
        AppInfo info;
        info.hasUpdate = true;
        info.versionCode = QStringLiteral("1.0.0.1");
        info.updateLog = QStringLiteral("Version 1.0.0.1\n- Faster refunds\n- Receipts print the shop's logo");
        offer.emplace(manager.showUpdateAlert(info));
        break;
    }
    case Scene::progress:
        AppLoading::show(UpdateManager::progressText(12939427, 59538145));
        break;
    case Scene::refusal:
        message.emplace(AppDialog::showMessageDialog(
            Texts::lookup(PackageVerifier::messageKey(PackageVerifier::Failure::signature))));
        break;
    }
    FakeClock::drainEvents();
    // The condition is never true, so this wait ends only at its limit of 100, with the event loop
    // turning before the capture.
    spinUntil([] { return false; }, 100);
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/upgrade"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    ScreenshotTool::expectReadable(&window, false);
    AppLoading::dismiss();
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    ServiceLocator::remove<ConfigXService>();
}

// GoogleTest uses these names as test name suffixes, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Upgrade, UpgradeScreenshot,
    ::testing::Values(UpgradeShot{QStringLiteral("offer_1194x834"), QSize(1194, 834), Scene::offer},
                      UpgradeShot{QStringLiteral("progress_1194x834"), QSize(1194, 834), Scene::progress},
                      UpgradeShot{QStringLiteral("refusal_1194x834"), QSize(1194, 834), Scene::refusal},
                      UpgradeShot{QStringLiteral("refusal_zh_720x1280"), QSize(720, 1280), Scene::refusal,
                                  QStringLiteral("zh")}),
    [](const ::testing::TestParamInfo<UpgradeShot> &info) { return info.param.name.toStdString(); });

} // namespace upgrade_screenshot
} // namespace
