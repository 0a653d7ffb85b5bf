/*
 * Takes pictures of the web link screen in two window sizes, with the cloud's page and with the
 * refusal of a foreign address, and checks the layout on the same live window. Each run starts its
 * own loopback server, names it as the cloud in ConfigXService and pushes the web link route on a
 * MainWindow. The window has to be shown, and the page loaded and painted, before the capture.
 */
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/screenshot/screenshot_tool.h"

#include "config/config_x_service.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "modules/framework/weblink/weblink_controller.h"
#include "modules/framework/weblink/weblink_page.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"

#include <QDir>
#include <QHttpServer>
#include <QLabel>

#include <gtest/gtest.h>

namespace {
namespace weblink_screenshot {

// The name becomes part of the picture's path and also the suffix of the test's name, so it has to
// be unique and made of letters, digits and underscores.
struct WeblinkShot {
    QString name;
    QSize size;
    bool offCloud = false;
};

class WeblinkScreenshot : public ::testing::TestWithParam<WeblinkShot> {};

// The cloud's payment page under the title bar, or the refusal of an
// address off the cloud.
TEST_P(WeblinkScreenshot, TheTitleAndCloseButtonFitAboveThePage)
{
    const WeblinkShot &shot = GetParam();
    // Comes first, so the service and the window are already created under the fake clock.
    ScopedFakeClock clock;
    ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
    QHttpServer server;
    server.route(QStringLiteral("/pay"), [] {
        return QStringLiteral(
            "<html><head><title>Pay</title><meta name=\"viewport\" "
            "content=\"width=device-width\"></head>"
            "<body style=\"font-family: sans-serif; padding: 24px\"><h2>Card payment 18.40</h2>"
            "<form method=\"post\"><button style=\"font-size: 20px; padding: 12px "
            "32px\">Approve</button> "
            "<button style=\"font-size: 20px; padding: 12px "
            "32px\">Decline</button></form></body></html>");
    });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    // The port is known only once the server listens, so this cannot move further up.
    configXService().cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);

    MainWindow window;
    const ScreenshotShot base{QStringLiteral("weblink/") + shot.name, shot.size};
    ScreenshotTool::prepare(&window, base);
    // The browser draws nothing into a window that was never shown.
    window.show();
    window.navigator()->setTransitionDuration(0);
    std::vector<RouteEntry> routes;
    routes.push_back(makeRouteEntry(AppRoutes::weblink, [](const WeblinkArgs &args) -> QWidget * {
        return new WeblinkPage(std::make_shared<WeblinkController>(), args);
    }));
    window.navigator()->setRoutes(std::move(routes));
    WeblinkArgs args;
    args.title = QStringLiteral("EFTPOS Purchase");
    // Both variants share port, path and query. For weblink_refused_390x844 only the host differs
    // from the cloud's, which is enough for the refusal.
    args.url = QStringLiteral("http://%1:%2/pay?userCode=cashier1")
                   .arg(shot.offCloud ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.1"))
                   .arg(port);
    window.navigator()->pushNamed({QString::fromLatin1(AppRoutes::weblink.name), args});
    FakeClock::drainEvents();
    auto *page = qobject_cast<WeblinkPage *>(window.navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    // A refused address loads nothing, so waiting for its title would run into the time limit.
    if (!shot.offCloud) {
        ASSERT_TRUE(spinUntil([&] { return page->pageTitle() == QLatin1String("Pay"); }, 60000));
    }
    // The browser paints on its own schedule.
    spinUntil([] { return false; }, 1500);
    // The shot's name starts with "weblink/", so this folder has to exist before the picture is
    // written.
    QDir().mkpath(ScreenshotTool::folder() + QStringLiteral("/weblink"));
    const QString path = ScreenshotTool::capture(&window, base);
    ASSERT_FALSE(path.isEmpty());

    for (QLabel *label : window.findChildren<QLabel *>()) {
        // A hidden label need not have a settled geometry, and an empty one has no text to cut.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // mapTo() gives the label's corner in window coordinates, so labels at any depth of
        // nesting can be compared with the window's rectangle.
        const QRect inWindow(label->mapTo(&window, QPoint()), label->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << qPrintable(label->text());
        // A wrapping label loses text when it is too low for its width, a single-line one when it
        // is narrower than its text.
        if (label->wordWrap())
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << "cut: " << qPrintable(label->text());
        else
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << "cut: " << qPrintable(label->text());
        EXPECT_TRUE(ScreenshotTool::hasRealGlyphs(label->text(), label->font()))
            << qPrintable(label->text());
    }
    auto *close = window.findChild<QWidget *>(QStringLiteral("weblinkClose"));
    ASSERT_TRUE(close);
    EXPECT_GE(close->height(), 44);
    EXPECT_TRUE(window.rect().contains(QRect(close->mapTo(&window, QPoint()), close->size())));
    ServiceLocator::remove<ConfigXService>();
}

INSTANTIATE_TEST_SUITE_P(
    Weblink, WeblinkScreenshot,
    ::testing::Values(
        WeblinkShot{QStringLiteral("weblink_1280x800"), QSize(1280, 800)},
        WeblinkShot{QStringLiteral("weblink_390x844"), QSize(390, 844)},
        WeblinkShot{QStringLiteral("weblink_refused_1280x800"), QSize(1280, 800), true},
        WeblinkShot{QStringLiteral("weblink_refused_390x844"), QSize(390, 844), true}),
    [](const ::testing::TestParamInfo<WeblinkShot> &info) {
        // Gives readable test names that end in the shot's name, such as weblink_390x844, in place
        // of an index.
        return info.param.name.toStdString();
    });

} // namespace weblink_screenshot
} // namespace
