/*
 * Tests which addresses a web link screen may show, first through plain calls to
 * WeblinkController::allows and then with a real browser against loopback HTTP servers.
 * WeblinkPageTest names its own server as the cloud in ConfigXService, so the server must listen
 * before that address can be written. WebPageBridgeTest adds a second server on another port as
 * the foreign origin, and records what reaches it and what is handed to the external opener. The
 * tests act by running script inside the page and then poll with spinUntil, since the browser
 * answers asynchronously. Where nothing may happen, they let some time pass and check that the
 * records are unchanged.
 */
#include "app/global_widgets/widget_window_test.h"

#include "config/config_x_service.h"
#include "core/navigator.h"
#include "modules/framework/weblink/weblink_controller.h"
#include "modules/framework/weblink/web_page_view.h"
#include "modules/framework/weblink/weblink_page.h"
#include "core/overlay_layer.h"
#include "core/snack_bar.h"
#include "common/webview_provider/eftpos_utils_view.h"
#include "support/log_capture.h"
#include "routes/app_routes.h"

#include "common/service_locator.h"
#include "support/event_loop_wait.h"
#include "support/task_probe.h"
#include "utils/text_tables.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QLabel>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

namespace {
namespace weblink_page_test {

struct AllowCase {
    const char *target;
    bool allowed;
};

TEST(WeblinkControllerTest, OnlyAnAllowedSchemeHostAndPortAreShown)
{
    // The allowed entry carries the path /api, yet /pay and /other/page pass below: scheme, host
    // and port decide, the path does not.
    const QStringList cloud{QStringLiteral("https://cloud.example:8443/api")};
    // Some refused rows are near misses. Leaving out the port means 443 for https, not 8443; the
    // .evil.example row has the allowed host only as the start of a longer name; the user:pw row
    // matches in scheme, host and port and is refused for its user info.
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
                                          {QStringLiteral("https://cloud.example")}));
    // Plain http only to this machine, also when the cloud itself is on http.
    EXPECT_FALSE(WeblinkController::allows(QUrl(QStringLiteral("http://cloud.example/a")),
                                           {QStringLiteral("http://cloud.example")}));
    // The fixtures below depend on this exception, as their servers speak plain http on 127.0.0.1.
    EXPECT_TRUE(WeblinkController::allows(QUrl(QStringLiteral("http://127.0.0.1:8080/a")),
                                          {QStringLiteral("http://127.0.0.1:8080")}));
    // A second allowed origin is as good as the first.
    EXPECT_TRUE(WeblinkController::allows(QUrl(QStringLiteral("https://notes.example/x")),
                                          {cloud.first(), QStringLiteral("https://notes.example")}));
    // Without an allowed origin nothing is shown.
    EXPECT_FALSE(WeblinkController::allows(QUrl(QStringLiteral("https://cloud.example/a")), {}));
}

// The page on a real browser against a loopback web server standing for the
// cloud.
class WeblinkPageTest : public WidgetWindowTest {
public:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // The handlers read port when a request comes in, so they can be registered while it is
        // still 0.
        server.route(QStringLiteral("/pay"), [this](const QHttpServerRequest &request) {
            // Keeps path and query fully encoded, so a test can compare them character by
            // character with the address it passed in.
            requests << request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                               QUrl::FullyEncoded);
            return QStringLiteral(
                       "<html><head><title>Pay here</title></head><body>"
                       "<a id=\"away\" href=\"http://127.0.0.2:%1/pay\">away</a></body></html>")
                .arg(port);
        });
        // An entry from this route means that a pop-up window really loaded its address.
        server.route(QStringLiteral("/popup"), [this](const QHttpServerRequest &) {
            requests << QStringLiteral("/popup");
            return QStringLiteral("<html><body>popup</body></html>");
        });
        // No port is given, so the system picks a free one; 0 means that listening failed.
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
        configXService().cloudServerAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // Without a transition the tests can look at currentPage() after draining the events once.
        window.navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        // A plain label lies under the web link, so there is a route to come back to when the link
        // closes.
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
        // The service goes last, the reverse of SetUp, so it is still registered while the base
        // class cleans up.
        WidgetWindowTest::TearDown();
        ServiceLocator::remove<ConfigXService>();
    }
    // Null while the current route shows something other than a WeblinkPage, so the tests assert
    // on it before they use it.
    WeblinkPage *page() const
    {
        return qobject_cast<WeblinkPage *>(window.navigator()->currentPage());
    }

    QHttpServer server;
    quint16 port = 0;
    // Path and query of the /pay requests and a plain "/popup" for that route, in order of
    // arrival.
    QStringList requests;
};

TEST_F(WeblinkPageTest, ShowsTheCloudPageStaysOnItAndClosesWithItsButton)
{
    WeblinkArgs args;
    args.title = QStringLiteral("EFTPOS Purchase");
    args.toPayAmount = 18.4;
    // The query holds an encoded space and an encoded ampersand. If %26 were decoded on the way,
    // userCode would end after "a b" and "c" would become a parameter of its own; the comparison
    // with requests would catch that.
    args.url = QStringLiteral("http://127.0.0.1:%1/pay?userCode=a%20b%26c").arg(port);
    // The task of push() ends when the route closes; the probe lets the test check for that
    // without blocking on it.
    TaskProbe<std::optional<NoResult>> closed(window.navigator()->push(AppRoutes::weblink, args));
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->findChild<QLabel *>(QStringLiteral("weblinkTitle"))->text(), args.title);
    ASSERT_NE(page()->view(), nullptr);
    // The title comes from the served HTML, so it shows that the document has really arrived in
    // the browser.
    ASSERT_TRUE(spinUntil([&] { return page()->pageTitle() == QLatin1String("Pay here"); }, 60000));
    EXPECT_EQ(requests, QStringList{QStringLiteral("/pay?userCode=a%20b%26c")});

    // A link off the cloud, a file and a pop-up window all stay where they are.
    bool ran = false;
    // The three attempts share one script, so one callback is enough to know that they were all
    // made.
    page()->runScript(
        QStringLiteral(
            "window.open('http://127.0.0.1:%1/popup'); document.getElementById('away').click();"
            "location.href = 'file:///etc/hostname'; 1")
            .arg(port),
        [&ran] { ran = true; });
    ASSERT_TRUE(spinUntil([&] { return ran; }, 30000));
    // The predicate never holds, so this just runs the event loop for 300 ms. A navigation or
    // pop-up let through by mistake gets time to show before the checks.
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
    // Port and path are those of the cloud's page, so the host alone leads to the refusal.
    args.url = QStringLiteral("http://127.0.0.2:%1/pay").arg(port);
    TaskProbe<std::optional<NoResult>> closed(window.navigator()->push(AppRoutes::weblink, args));
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    // A refused address gets no browser view at all, only the text, while the title bar's close
    // button still works.
    EXPECT_EQ(page()->view(), nullptr);
    EXPECT_EQ(page()->refusalText(), Texts::lookup(QStringLiteral("weblink_address_refused")));
    EXPECT_TRUE(requests.isEmpty());
    tap(page()->findChild<QWidget *>(QStringLiteral("weblinkClose")));
    EXPECT_TRUE(closed.done());
}

// The page's bridge and rules against two loopback origins: the allowed
// one and another one on a second port.
class WebPageBridgeTest : public WeblinkPageTest {
public:
    void SetUp() override
    {
        // The base class already has its server listening. Adding routes afterwards works because
        // no request comes in before a test opens a page.
        WeblinkPageTest::SetUp();
        // otherOrigin() is evaluated for each request, when otherPort has long been set.
        server.route(QStringLiteral("/bridge"), [this](const QHttpServerRequest &) {
            return QStringLiteral("<html><head><title>Bridge</title></head><body>"
                                  "<a id=\"away\" href=\"%1/landing\">away</a></body></html>")
                .arg(otherOrigin());
        });
        // This redirect stays on its origin, as the relative Location leads to /bridge on the same
        // server.
        server.route(QStringLiteral("/hop"), [](const QHttpServerRequest &) {
            QHttpServerResponse moved(QHttpServerResponder::StatusCode::Found);
            moved.addHeader("Location", "/bridge");
            return moved;
        });
        // The first hop is on the allowed origin and only the target is foreign, so checking just
        // the address that was asked for would let it through.
        server.route(QStringLiteral("/leave"), [this](const QHttpServerRequest &) {
            QHttpServerResponse moved(QHttpServerResponder::StatusCode::Found);
            moved.addHeader("Location", (otherOrigin() + QStringLiteral("/landing")).toUtf8());
            return moved;
        });
        // Matches a path of one segment and records it without the slash, such as "landing" or
        // "popup". An entry means that a page got through to the foreign origin.
        other.route(QStringLiteral("/<arg>"), [this](const QString &path, const QHttpServerRequest &) {
            otherRequests << path;
            return QStringLiteral("<html><head><title>Other</title></head><body>other</body></html>");
        });
        otherPort = other.listen(QHostAddress::LocalHost);
        ASSERT_NE(otherPort, 0);
        // Addresses meant for the system's browser end up in opened, so the test can check them
        // and no browser starts.
        WebPageView::setExternalOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener is set on the class and not on one view, and its lambda captures this
        // fixture. It is cleared so that no later view calls into a destroyed object.
        WebPageView::setExternalOpener(nullptr);
        WeblinkPageTest::TearDown();
    }

    // The two origins share scheme and host and differ in the port alone, which is the narrowest
    // difference that still makes them two origins.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }
    QString otherOrigin() const { return QStringLiteral("http://127.0.0.1:%1").arg(otherPort); }

    // Opens "/weblink" on the path and waits for the bridge.
    void open(const QString &path, const QString &title = QStringLiteral("Bridge"))
    {
        // The ASSERT macros return from the function they stand in, so this helper has to be void.
        WeblinkArgs args;
        args.title = QStringLiteral("Notes");
        args.url = origin() + path;
        // Kept in the fixture, so a test can still ask after open() has returned whether the route
        // has closed.
        closed = std::make_unique<TaskProbe<std::optional<NoResult>>>(
            window.navigator()->push(AppRoutes::weblink, args));
        FakeClock::drainEvents();
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(spinUntil([&] { return page()->pageTitle() == title; }, 60000));
        // The waits build on each other: the title shows that the document is there, the count
        // that the view has injected its script, and the last one that the page's own window has
        // the bridge object.
        ASSERT_TRUE(spinUntil([&] { return page()->pageView()->injections() > 0; }, 30000));
        ASSERT_TRUE(spinUntil(
            [&] {
                return evaluate(QStringLiteral("window.WebViewJavascriptBridge ? 'up' : ''")) ==
                       QLatin1String("up");
            },
            20000));
    }

    // Makes a blocking call out of runJavaScript by running the event loop until the callback has
    // come or 20 seconds are over. The value is read as text, so an empty string can mean that the
    // script gave nothing printable or that no answer came in time.
    QString evaluate(const QString &script) const
    {
        QString answer;
        bool done = false;
        page()->view()->page()->runJavaScript(script, [&](const QVariant &value) {
            answer = value.toString();
            done = true;
        });
        spinUntil([&] { return done; }, 20000);
        return answer;
    }

    // Posts one message the way a page does, and gives it time to arrive.
    void post(const QString &name, const QString &data)
    {
        // The message is wrapped twice, as JSON and then as a script string literal. In the page
        // the script parser undoes the literal and JSON.parse the JSON, so quotes, backslashes and
        // line breaks arrive unchanged.
        const QString message =
            PosJson::dump(Json{{"name", name.toStdString()}, {"data", data.toStdString()}});
        evaluate(QStringLiteral("WebViewJavascriptBridge.postMessage(JSON.parse(%1)); 1")
                     .arg(payment::EFTPOSUtilsView::jsStringLiteral(message)));
        // The answer of evaluate() only says that postMessage was called, not that the application
        // has handled the message.
        settle();
    }

    // Runs the event loop for the whole time given, then drains what is still queued. Meant for
    // places without a condition to poll, above all where nothing is expected to happen.
    static void settle(int ms = 200)
    {
        spinUntil([] { return false; }, ms);
        FakeClock::drainEvents();
    }

    QHttpServer other;
    quint16 otherPort = 0;
    QStringList otherRequests;
    QList<QUrl> opened;
    std::unique_ptr<TaskProbe<std::optional<NoResult>>> closed;
};

TEST_F(WebPageBridgeTest, ThePageStaysOnItsOriginAndOnlyThereItsMessagesCount)
{
    // Starts before the page opens, so the log checks further down cover the whole test.
    LogCapture log;
    // A redirect inside the origin is followed.
    open(QStringLiteral("/hop"));
    // The shown address is the target of the redirect, not the /hop that was asked for.
    EXPECT_EQ(page()->shownUrl(), QUrl(origin() + QStringLiteral("/bridge")));

    // A link and a window to the other origin open nothing there.
    evaluate(QStringLiteral("window.open('%1/popup'); document.getElementById('away').click(); 1")
                 .arg(otherOrigin()));
    settle(300);
    EXPECT_EQ(page()->shownUrl(), QUrl(origin() + QStringLiteral("/bridge")));
    // The shown address alone would not prove this, since a pop-up could load elsewhere while this
    // page stays where it is.
    EXPECT_TRUE(otherRequests.isEmpty()) << otherRequests.join(QLatin1Char(' ')).toStdString();

    // Only http and https leave for the browser; the data arrives as written.
    const QString odd = QStringLiteral("https://notes.example/?q=it's \"quoted\" \\ and\nmore");
    post(QStringLiteral("openBrowser"), odd);
    post(QStringLiteral("openBrowser"), QStringLiteral("file:///etc/passwd"));
    post(QStringLiteral("openBrowser"), QStringLiteral("javascript:alert(1)"));
    // Three posts give one entry, as the file and javascript addresses were turned down. The
    // ASSERT also keeps first() from running on an empty list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(odd));

    // Only "true" shows the close button; a message without a name does nothing.
    post(QStringLiteral("canGoBack"), QStringLiteral("false"));
    EXPECT_FALSE(page()->pageView()->closeShown());
    // Sent while the button is hidden, so taking any text other than "false" for true would show
    // it and fail the test.
    post(QStringLiteral("canGoBack"), QStringLiteral("yes"));
    EXPECT_FALSE(page()->pageView()->closeShown());
    post(QStringLiteral("canGoBack"), QStringLiteral("true"));
    EXPECT_TRUE(page()->pageView()->closeShown());
    // Written out here because post() puts a name into its messages. The data is "false", so the
    // button would disappear if the missing name were overlooked.
    evaluate(QStringLiteral("WebViewJavascriptBridge.postMessage({data: 'false'}); 1"));
    settle();
    EXPECT_TRUE(page()->pageView()->closeShown());

    // While the page is off the allowed origins its posts are dropped.
    page()->pageView()->setAllowedOrigins({otherOrigin()});
    // The page has not moved, only the list has changed. The view therefore has to compare the
    // origin again when a message comes in, not just when the page loads.
    post(QStringLiteral("canGoBack"), QStringLiteral("false"));
    EXPECT_TRUE(page()->pageView()->closeShown());
    EXPECT_TRUE(QString::fromStdString(log.text()).contains(QStringLiteral("was dropped")));
    // Without the real origin back in the list, /leave itself would be refused and its redirect
    // never be tried.
    page()->pageView()->setAllowedOrigins({origin()});

    // A redirect to the other origin is not followed and gets no bridge.
    const int injections = page()->pageView()->injections();
    evaluate(QStringLiteral("location.href = '%1/leave'; 1").arg(origin()));
    settle(500);
    EXPECT_TRUE(otherRequests.isEmpty());
    // What is shown after the refused redirect is left open; it just must not come from the other
    // origin.
    EXPECT_FALSE(page()->shownUrl().toString().startsWith(otherOrigin()));
    // An equal count means that no document since then was given the bridge.
    EXPECT_EQ(page()->pageView()->injections(), injections);
    // Refusals are logged by origin, never by the full address.
    EXPECT_FALSE(QString::fromStdString(log.text()).contains(QStringLiteral("/landing")));
}

TEST_F(WebPageBridgeTest, ClosePageClosesASnackBarFirstThenOnlyItsOwnRoute)
{
    open(QStringLiteral("/bridge"));
    // A QPointer turns null when the snack bar is deleted, so it can still be tested after the
    // close.
    QPointer<SnackBar> snack = SnackBar::show(window.overlays(), QStringLiteral("error"),
                                              QStringLiteral("busy"), 60000);
    ASSERT_TRUE(snack);
    post(QStringLiteral("closePage"), {});
    // Either state counts as closed: already deleted, or finished but not deleted yet.
    EXPECT_TRUE(!snack || snack->isFinished());
    // The first closePage is used up by the snack bar, so the route is still there.
    EXPECT_EQ(window.navigator()->currentRoute(), QStringLiteral("/weblink"));

    // Another screen over the web link stays.
    WeblinkPage *shown = page();
    // From here on page() gives null, as the current page is a label; that is why the web link was
    // put into shown before.
    window.navigator()->pushNamed({QStringLiteral("/payment"), {}});
    FakeClock::drainEvents();
    // post() works through page() and cannot reach a covered page, so the message goes through the
    // page's own runScript.
    shown->runScript(QStringLiteral("WebViewJavascriptBridge.postMessage("
                                    "{name: 'closePage', data: ''}); 1"),
                     {});
    // closed belongs to the push of the web link, so it tells that this very route has ended
    // although it was not on top.
    ASSERT_TRUE(spinUntil([&] { return closed->done(); }, 20000));
    EXPECT_EQ(window.navigator()->currentRoute(), QStringLiteral("/payment"));
    // What remains is the route from SetUp and the one pushed over the web link; the /weblink
    // between them is gone.
    EXPECT_EQ(window.navigator()->routeNames(),
              (QStringList{QStringLiteral("/payment"), QStringLiteral("/payment")}));
}

// A screenless browser has no camera to ask for, so the request is the
// notification permission, which takes the same path.
TEST_F(WebPageBridgeTest, APermissionRequestAsksOnlyForTheAllowedOrigin)
{
    open(QStringLiteral("/bridge"));
    // The browser answers through a promise, so the script leaves the outcome in window.camera for
    // the test to poll. Starting again from "waiting" keeps the answer of an earlier round from
    // being taken for the new one.
    const QString request = QStringLiteral(
        "window.camera = 'waiting';"
        "Notification.requestPermission().then(function (answer) {"
        " window.camera = answer === 'granted' ? 'granted' : 'refused'; }); 1");
    // Looks at the topmost overlay anew on each call. A finished entry counts as no dialog, and so
    // does one with another object name.
    const auto permissionDialog = [this]() -> OverlayEntry * {
        OverlayEntry *entry = top();
        return entry && entry->objectName() == QStringLiteral("confirmDialog") && !entry->isFinished()
                   ? entry
                   : nullptr;
    };
    evaluate(request);
    ASSERT_TRUE(spinUntil([&] { return permissionDialog() != nullptr; }, 20000));
    auto *message = permissionDialog()->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("WebView has requested permission 'notifications'"));
    tap(permissionDialog()->findChild<QWidget *>(QStringLiteral("cancel")));
    // Cancelling has to reach the page as a denial; a request left unanswered would stay at
    // "waiting" and run into the time limit.
    ASSERT_TRUE(spinUntil([&] { return evaluate(QStringLiteral("window.camera")) == "refused"; },
                          20000));

    // Closed without a button: the component decides, and the dialog is gone.
    evaluate(request);
    ASSERT_TRUE(spinUntil([&] { return permissionDialog() != nullptr; }, 20000));
    permissionDialog()->finish();
    settle();
    EXPECT_EQ(permissionDialog(), nullptr);

    // Once the page's origin is no longer allowed, it is denied unasked.
    page()->pageView()->setAllowedOrigins({otherOrigin()});
    evaluate(request);
    ASSERT_TRUE(spinUntil([&] { return evaluate(QStringLiteral("window.camera")) == "refused"; },
                          20000));
    // Checked after the page has its answer, so a missing dialog is not just one that has yet to
    // open.
    EXPECT_EQ(permissionDialog(), nullptr);
}

TEST_F(WebPageBridgeTest, AnEndedPageProcessShowsTheErrorWithItsCodeAndMessage)
{
    open(QStringLiteral("/bridge"));
    const qint64 pid = page()->view()->page()->renderProcessPid();
    // This guards more than the test's logic: kill() with a pid of 0 would signal the test's own
    // process group.
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    // SIGKILL cannot be caught, so the process is sure to end, but the view hears of it later
    // through the event loop.
    ASSERT_TRUE(spinUntil(
        [&] { return top() && top()->objectName() == QStringLiteral("messageDialog"); }, 20000));
    auto *message = top()->findChild<QLabel *>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    // Code and wording are left open; only the two labels that frame them are checked.
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Code: "))) << message->text().toStdString();
    EXPECT_TRUE(message->text().contains(QStringLiteral("\nMessage: ")));
}

TEST_F(WebPageBridgeTest, WithoutAnAddressABlankPageShowsAndNothingIsRefused)
{
    WeblinkArgs args;
    args.title = QStringLiteral("Notes");
    TaskProbe<std::optional<NoResult>> shown(window.navigator()->push(AppRoutes::weblink, args));
    FakeClock::drainEvents();
    ASSERT_NE(page(), nullptr);
    // No url is set. Unlike a refused address, where view() is null, a missing one still gets a
    // browser view and no refusal text.
    ASSERT_NE(page()->view(), nullptr);
    EXPECT_TRUE(page()->refusalText().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return page()->shownUrl() == QUrl(QStringLiteral("about:blank")); },
                          30000));
    // The blank page is given no bridge either.
    EXPECT_EQ(page()->pageView()->injections(), 0);
}

} // namespace weblink_page_test
} // namespace
