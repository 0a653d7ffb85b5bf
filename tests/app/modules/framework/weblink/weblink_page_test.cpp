#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "core/navigator.h"
#include "modules/framework/weblink/weblink_controller.h"
#include "modules/framework/weblink/weblink_page.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "support/event_loop_wait.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QLabel>
#include <QTcpServer>

namespace {
namespace weblink_page_test {

struct AllowCase {
    const char *target;
    bool allowed;
};

TEST(WeblinkControllerTest, OnlyTheCloudsSchemeHostAndPortAreShown)
{
    const QUrl cloud(QStringLiteral("https://cloud.example:8443/api"));
    const AllowCase cases[] = {
        {"https://cloud.example:8443/pay?userCode=u%201", true},
        {"https://CLOUD.example:8443/other/page", true},
        {"http://cloud.example:8443/pay", false},
        {"https://cloud.example/pay", false},
        {"https://cloud.example.evil.example:8443/pay", false},
        {"https://user:pw@cloud.example:8443/pay", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"", false},
    };
    for (const AllowCase &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(WeblinkController::allows(QUrl(QString::fromLatin1(c.target)), cloud), c.allowed);
    }
    // Default ports count as written out.
    EXPECT_TRUE(WeblinkController::allows(QUrl(QStringLiteral("https://cloud.example:443/a")),
                                          QUrl(QStringLiteral("https://cloud.example"))));
    // Without a configured cloud nothing is shown.
    EXPECT_FALSE(
        WeblinkController::allows(QUrl(QStringLiteral("https://cloud.example/a")), QUrl()));
}

// The page on a real browser against a loopback web server standing for the
// cloud.
class WeblinkPageTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        server.route(QStringLiteral("/pay"), [this](const QHttpServerRequest &request) {
            requests << request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                               QUrl::FullyEncoded);
            return QStringLiteral(
                       "<html><head><title>Pay here</title></head><body>"
                       "<a id=\"away\" href=\"http://127.0.0.2:%1/pay\">away</a></body></html>")
                .arg(port);
        });
        server.route(QStringLiteral("/popup"), [this](const QHttpServerRequest &) {
            requests << QStringLiteral("/popup");
            return QStringLiteral("<html><body>popup</body></html>");
        });
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
        configXService().cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
        window.navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(Route<>{"/payment"}, [](const NoArguments &) -> QWidget * {
            return new QLabel(QStringLiteral("payment"));
        }));
        routes.push_back(
            makeRouteEntry(AppRoutes::weblink, [](const WeblinkArgs &args) -> QWidget * {
                return new WeblinkPage(std::make_shared<WeblinkController>(), args);
            }));
        window.navigator()->setRoutes(std::move(routes));
        window.navigator()->pushNamed({QStringLiteral("/payment"), {}});
        FakeClock::drainEvents();
    }
    void TearDown() override
    {
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<ConfigXService>();
    }
    WeblinkPage *page() const
    {
        return qobject_cast<WeblinkPage *>(window.navigator()->currentPage());
    }

    QHttpServer server;
    quint16 port = 0;
    QStringList requests;
};

TEST_F(WeblinkPageTest, ShowsTheCloudPageStaysOnItAndClosesWithItsButton)
{
    WeblinkArgs args;
    args.title = QStringLiteral("EFTPOS Purchase");
    args.toPayAmount = 18.4;
    args.url = QStringLiteral("http://127.0.0.1:%1/pay?userCode=a%20b%26c").arg(port);
    TaskProbe<std::optional<NoResult>> closed(window.navigator()->push(AppRoutes::weblink, args));
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->findChild<QLabel *>(QStringLiteral("weblinkTitle"))->text(), args.title);
    ASSERT_NE(page()->view(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return page()->pageTitle() == QLatin1String("Pay here"); }, 60000));
    EXPECT_EQ(requests, QStringList{QStringLiteral("/pay?userCode=a%20b%26c")});

    // A link off the cloud, a file and a pop-up window all stay where they are.
    bool ran = false;
    page()->runScript(
        QStringLiteral(
            "window.open('http://127.0.0.1:%1/popup'); document.getElementById('away').click();"
            "location.href = 'file:///etc/hostname'; 1")
            .arg(port),
        [&ran] { ran = true; });
    ASSERT_TRUE(spinUntil([&] { return ran; }, 30000));
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(page()->shownUrl(), QUrl(args.url));
    EXPECT_FALSE(requests.contains(QStringLiteral("/popup")));

    tap(page()->findChild<QWidget *>(QStringLiteral("weblinkClose")));
    EXPECT_TRUE(closed.done());
    EXPECT_EQ(window.navigator()->currentRoute(), QStringLiteral("/payment"));
}

TEST_F(WeblinkPageTest, AnAddressOffTheCloudIsRefusedWithAMessage)
{
    WeblinkArgs args;
    args.title = QStringLiteral("EFTPOS Purchase");
    args.url = QStringLiteral("http://127.0.0.2:%1/pay").arg(port);
    TaskProbe<std::optional<NoResult>> closed(window.navigator()->push(AppRoutes::weblink, args));
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->view(), nullptr);
    EXPECT_EQ(page()->refusalText(), Texts::lookup(QStringLiteral("weblink_address_refused")));
    EXPECT_TRUE(requests.isEmpty());
    tap(page()->findChild<QWidget *>(QStringLiteral("weblinkClose")));
    EXPECT_TRUE(closed.done());
}

} // namespace weblink_page_test
} // namespace
