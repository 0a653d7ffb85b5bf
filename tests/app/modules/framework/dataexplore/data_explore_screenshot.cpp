/*
 * Renders the data explorer page in a real main window, saves a picture of it per size, language
 * and terminal kind, and checks that the text is readable. Each run registers its own
 * configuration and sync monitor in the service locator before the window is built, fills the
 * controller's version list by hand, then lets the event loop settle before capturing. The locator
 * entries and the counter's roll time are shared by the whole process, so the test puts them back
 * at its end.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "global_widgets/dialog/app_dialog.h"
#include "global_widgets/loading/loading_dialogs.h"
#include "modules/framework/dataexplore/data_explore_controller.h"
#include "modules/framework/dataexplore/data_explore_page.h"
#include "modules/framework/dataexplore/widgets/animated_counter.h"

#include "common/service_locator.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "utils/text_tables.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
namespace data_explore_screenshot {

struct ExplorerShot {
    QString name;
    QSize size;
    // Shows a progress dialog over the page, which also turns the readability check off for that
    // shot.
    bool ring = false;
    bool testTerminal = false;
    QString language = QStringLiteral("en");
};

class DataExploreScreenshot : public ::testing::TestWithParam<ExplorerShot> {};

// Builds one table row. An empty string stands for a time that never happened, and the reason
// stays unset unless one is passed, which is how the failed table differs from the others.
DbVersion mark(const char *table, const char *edit, const char *pull, const char *push,
               const char *reason = nullptr)
{
    DbVersion version;
    version.id = QString::fromLatin1(table);
    version.lastEditAt = QString::fromLatin1(edit);
    version.lastPullAt = QString::fromLatin1(pull);
    version.lastPushAt = QString::fromLatin1(push);
    if (reason)
        version.reason = QString::fromLatin1(reason);
    return version;
}

// The explorer with waiting rows, a failed table and, in some, the reload's ring.
TEST_P(DataExploreScreenshot, TheExplorerFitsTheWindow)
{
    const ExplorerShot &shot = GetParam();
    // A fixed time keeps the pictures the same from run to run, close after the edit, pull and
    // push times given to the rows below.
    ScopedFakeClock clock(QDateTime(QDate(2026, 12, 21), QTime(9, 30), Qt::UTC));
    auto config = std::make_shared<ConfigXService>();
    config->isTestEnvironment = shot.testTerminal;
    ServiceLocator::put<ConfigXService>(config);
    auto monitor = std::make_shared<DataSyncMonitorXService>();
    ServiceLocator::put<DataSyncMonitorXService>(monitor);
    // One pull runs to completion while the push is only started, so the page is captured with
    // 1284 rows waiting and a push under way.
    monitor->increaseToPushDataRows(1284);
    monitor->startPullFromCloud(true);
    monitor->completePullFromCloud();
    monitor->startPushToCloud(true);
    // Counters must jump straight to their value, or the capture could catch a number halfway
    // through its roll.
    AnimatedCounter::setRollMs(0);
    MainWindow window;
    const ScreenshotShot base{QStringLiteral("dataexplore/") + shot.name, shot.size,
                              QStringLiteral("blue"), shot.language};
    ScreenshotTool::prepare(&window, base);
    window.show();
    window.navigator()->setTransitionDuration(0);
    auto controller = std::make_shared<DataExploreController>();
    auto *page = new DataExplorePage(controller);
    window.navigator()->pushPage(QStringLiteral("/dataexplore"), page);
    FakeClock::drainEvents();
    // Set only after the page is open and its first events have run, so that these rows are the
    // ones shown.
    controller->state().versionList = QList<DbVersion>{
        mark("gy_materialinfo", "2026-12-20T22:15:00.000Z", "2026-12-21T09:00:12.000Z", ""),
        mark("gy_bill", "2026-12-19T10:00:00.000Z", "2026-12-21T08:59:50.000Z", "",
             "HTTP 500: the server could not answer the bill types query, try again later"),
        mark("xs_order", "", "2026-12-21T08:40:00.000Z", "2026-12-21T09:10:00.000Z"),
        mark("ar_takingsbill", "", "", "2026-12-21T09:10:02.000Z"),
        mark("gy_cashfloat", "", "", "2026-12-21T09:10:03.000Z"),
    };
    FakeClock::drainEvents();
    if (shot.ring)
        AppDialog::show(new AppCircularProgressDialog(
            0.5714, Texts::lookup("reload_basic_product_data_complete")));
    FakeClock::drainEvents();
    // The condition never holds, so this simply keeps the event loop running for the full time
    // limit.
    spinUntil([] { return false; }, 300);
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/dataexplore"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());
    if (!shot.ring)
        ScreenshotTool::expectReadable(&window, true);
    // The overlay goes while the window and its services still exist, and its pending events run
    // before the services are removed.
    window.overlays()->closeAll();
    FakeClock::drainEvents();
    AnimatedCounter::setRollMs(2000);
    ServiceLocator::remove<DataSyncMonitorXService>();
    ServiceLocator::remove<ConfigXService>();
}

// The first field also becomes the test's name and the picture's name, so it must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    DataExplore, DataExploreScreenshot,
    ::testing::Values(ExplorerShot{QStringLiteral("explorer_1194x834"), QSize(1194, 834), false,
                                   true},
                      ExplorerShot{QStringLiteral("explorer_720x1280"), QSize(720, 1280)},
                      ExplorerShot{QStringLiteral("ring_1194x834"), QSize(1194, 834), true},
                      ExplorerShot{QStringLiteral("ring_720x1280"), QSize(720, 1280), true},
                      ExplorerShot{QStringLiteral("explorer_zh_1194x834"), QSize(1194, 834), false,
                                   true, QStringLiteral("zh")}),
    [](const ::testing::TestParamInfo<ExplorerShot> &info) {
        return info.param.name.toStdString();
    });

} // namespace data_explore_screenshot
} // namespace
