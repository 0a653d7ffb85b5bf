/*
 * Drives the navigator with the app's route table and checks where each opening lands: on the
 * page, on /login or nowhere new. Extra bindings put in front of the rows note each route in a
 * shared list, which shows whose bindings ran. The fixture registers options and settings before
 * it builds the window, and its tests change sign-in, functions and set-up through them between
 * openings. Time is faked, so the delayed tip is checked to the millisecond. Further tests cover
 * the lifetime of the sales controller, the scanner's focus, the order of the tables and the
 * set-up rule.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "core/snack_bar.h"
#include "modules/sale/home/home_controller.h"
#include "my_app.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "routes/router_auth.h"
#include "config/shell_settings.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "utils/text_tables.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {
namespace route_guard_test {

// Which routes' bindings ran, in order.
QStringList bound;

// A page outside the app's table, added with no guard, so it opens signed in or out and gives each
// case the same bottom of the stack.
const Route<> startRoute{"/start"};

// The table with a binding in front of every row that notes the route, so a
// redirected opening shows that none of the route's bindings ran.
std::vector<RouteEntry> probedRoutes()
{
    std::vector<RouteEntry> routes = AppPages::routes();
    for (RouteEntry &route : routes) {
        // The name is copied because the binding outlives this loop and runs only when its route
        // opens.
        const QString name = route.name;
        // First place matters: the note is made before any of the route's own bindings can act or
        // fail.
        route.bindings.insert(route.bindings.begin(),
                              [name](BindingScope &) { bound.append(name); });
    }
    // This row is added after the loop, so opening it leaves no entry in bound.
    routes.push_back(makeRouteEntry(startRoute, [](const NoArguments &) -> QWidget * {
        auto *page = new QLabel(QStringLiteral("start"));
        page->setObjectName(QStringLiteral("start"));
        return page;
    }));
    return routes;
}

class RouteGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list outlives each fixture, so what an earlier test left is dropped before any route
        // opens.
        bound.clear();
        m_options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        auto settings = std::make_shared<ShellSettings>();
        // The flag is read at each call, so a test can change m_configured after set-up. The
        // closure holds this, and TearDown resets the locator while the fixture still exists.
        settings->configured = [this] { return m_configured; };
        ServiceLocator::put<ShellSettings>(settings);
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1194, 834);
        // With no transition the stack settles without waiting for an animation.
        navigator()->setTransitionDuration(0);
        navigator()->setRoutes(probedRoutes());
        navigator()->offAll(startRoute);
        m_window->show();
        bound.clear();
    }
    void TearDown() override
    {
        // The window goes first, then the events its destruction queued, and the services last, so
        // pages and controllers can still find them while they are torn down.
        m_window.reset();
        FakeClock::drainEvents();
        ServiceLocator::reset();
    }

    Navigator *navigator() const { return m_window->navigator(); }

    QList<SnackBar *> openTips() const
    {
        QList<SnackBar *> open;
        for (SnackBar *bar : m_window->findChildren<SnackBar *>()) {
            // A finished bar can still be a child of the window until its deletion is processed,
            // so it is filtered out here.
            if (!bar->isFinished())
                open.append(bar);
        }
        return open;
    }
    // Gives the text of the first message dialog still open, or an empty string if there is none.
    // The table test compares it with the refusal text because an opened page may show a dialog of
    // its own.
    QString dialogMessage() const
    {
        for (OverlayEntry *entry :
             m_window->findChildren<OverlayEntry *>(QStringLiteral("messageDialog"))) {
            if (entry->isFinished())
                continue;
            if (auto *text = entry->findChild<QLabel *>(QStringLiteral("message")))
                return text->text();
        }
        return QString();
    }

    ScopedFakeClock m_clock;
    std::shared_ptr<InfrastructureOptions> m_options;
    std::unique_ptr<MainWindow> m_window;
    bool m_configured = true;
};

// Each case sets the sign-in state, functions and set-up flag, opens one route from /start and
// compares stack, bindings, dialog and tip. For instance /report with POS_Takings_Edit stays on
// /start with the refusal, and with Pos_DailyReportView it opens.
TEST_F(RouteGuardTest, EachOpeningLandsWhereTheGuardSays)
{
    enum class Outcome { opens, login, stays };
    struct Case {
        const char *route;
        bool signedIn;
        QStringList functions;
        bool configured;
        std::any arguments;
        Outcome outcome;
    };
    LoginResp verified;
    verified.userCode = QStringLiteral("U01");
    // The /configuration rows show its exceptions: signed out it leads to /login, unless the
    // terminal is not set up or the arguments carry a verified user.
    const std::vector<Case> cases = {
        {"/payment", false, {}, true, PaymentArgs{}, Outcome::login},
        {"/loyalty", false, {}, true, {}, Outcome::login},
        {"/recharge", false, {}, true, {}, Outcome::login},
        {"/tabs", false, {}, true, FromLockArgs{}, Outcome::login},
        {"/attendance", false, {}, true, {}, Outcome::opens},
        {"/lock", false, {}, true, {}, Outcome::opens},
        {"/switchuser", false, {}, true, {}, Outcome::opens},
        {"/tabs", true, {}, true, FromLockArgs{}, Outcome::opens},
        {"/payment", true, {}, true, PaymentArgs{}, Outcome::opens},
        {"/finalisetakings", true, {"Pos_DailyReportView"}, true, {}, Outcome::stays},
        {"/finalisetakings", true, {"POS_Takings_Edit"}, true, {}, Outcome::opens},
        {"/finalisehistory", true, {"POS_Takings_Edit"}, true, FinaliseHistoryArgs{}, Outcome::stays},
        {"/finalisehistory", true, {"POS_TakingsHistory"}, true, FinaliseHistoryArgs{}, Outcome::opens},
        {"/report", true, {"POS_Takings_Edit"}, true, {}, Outcome::stays},
        {"/report", true, {"Pos_DailyReportView"}, true, {}, Outcome::opens},
        {"/customereidt", true, {}, true, {}, Outcome::stays},
        {"/customereidt", true, {"Pos_Customer"}, true, {}, Outcome::opens},
        // The codes match exactly.
        {"/report", true, {"pos_dailyreportview"}, true, {}, Outcome::stays},
        {"/configuration",
         false,
         {},
         true,
         ConfigurationArgs{.fromLogin = true, .verifiedUser = std::nullopt},
         Outcome::login},
        {"/configuration",
         false,
         {},
         false,
         ConfigurationArgs{.fromLogin = true, .verifiedUser = std::nullopt},
         Outcome::opens},
        {"/configuration",
         false,
         {},
         true,
         ConfigurationArgs{.fromLogin = false, .verifiedUser = verified},
         Outcome::opens},
        {"/configuration", true, {}, true, ConfigurationArgs{}, Outcome::opens},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.route) + (c.signedIn ? " signed in" : " signed out") +
                     (c.configured ? "" : " unconfigured"));
        // The state is changed before the push, since the guard decides at the moment of opening.
        m_options->authSettings.logined = c.signedIn;
        m_configured = c.configured;
        m_options->authSettings.userFunctions = c.functions;
        navigator()->offAll(startRoute);
        FakeClock::drainEvents();
        // What the page of the case before said at its own start is closed
        // with it: a page that loads may say its load failed here.
        for (OverlayEntry *entry : m_window->findChildren<OverlayEntry *>())
            if (!entry->isFinished())
                entry->finish();
        FakeClock::drainEvents();
        // Cleared last, so that bound holds only what the push below causes.
        bound.clear();

        navigator()->pushNamed(RouteSettings{QString::fromLatin1(c.route), c.arguments});
        FakeClock::drainEvents();
        switch (c.outcome) {
        case Outcome::opens:
            EXPECT_EQ(navigator()->routeNames(), QStringList({"/start", c.route}));
            // Comparing the whole list also proves that the bindings ran just once.
            EXPECT_EQ(bound, QStringList{c.route});
            // No refusal; what the opened page says at its own start is its own.
            EXPECT_NE(dialogMessage(), Texts::lookup(QStringLiteral("no_permission")));
            break;
        case Outcome::login:
            // At once, with the login route's bindings and not the requested one's.
            EXPECT_EQ(navigator()->routeNames(), QStringList({"/start", "/login"}));
            EXPECT_EQ(bound, QStringList{"/login"});
            break;
        case Outcome::stays:
            EXPECT_EQ(navigator()->routeNames(), QStringList{"/start"});
            EXPECT_TRUE(bound.isEmpty());
            EXPECT_EQ(dialogMessage(), Texts::lookup(QStringLiteral("no_permission")));
            break;
        }
        EXPECT_TRUE(openTips().isEmpty());
        // The tip is due after 1000 ms: nothing at 999, one tip a millisecond later, and in the
        // other outcomes none at all.
        m_clock->advance(999);
        EXPECT_TRUE(openTips().isEmpty());
        m_clock->advance(1);
        const QList<SnackBar *> tips = openTips();
        if (c.outcome == Outcome::login) {
            ASSERT_EQ(tips.size(), 1);
            EXPECT_EQ(tips.first()->title(), Texts::lookup(QStringLiteral("tips_title")));
            EXPECT_EQ(tips.first()->message(), Texts::lookup(QStringLiteral("auth_tips_message")));
            // It goes by itself.
            m_clock->advance(SnackBar::defaultDurationMs);
            FakeClock::drainEvents();
            EXPECT_TRUE(openTips().isEmpty());
        } else {
            EXPECT_TRUE(tips.isEmpty());
        }
        // A refusal dialog is still open after a case that stays, so it is closed here before the
        // next one.
        m_window->overlays()->closeAll();
        FakeClock::drainEvents();
    }
}

// Walks the whole table signed out, giving no arguments: /lock lands on /lock, while /payment
// lands on /login.
TEST_F(RouteGuardTest, SignedOutOnlyTheSignInAreaOpens)
{
    const QStringList open = {"/login", "/initial", "/lock", "/switchuser", "/attendance"};
    // A route added to the table breaks this count, so the list above has to be looked at again.
    ASSERT_EQ(AppPages::routes().size(), 37u);
    for (const RouteEntry &route : AppPages::routes()) {
        SCOPED_TRACE(route.name.toStdString());
        navigator()->offAll(startRoute);
        navigator()->pushNamed(RouteSettings{route.name, {}});
        const QString expected = open.contains(route.name) ? route.name : QStringLiteral("/login");
        EXPECT_EQ(navigator()->currentRoute(), expected);
    }
    // Nothing of the main frame was made on the way.
    EXPECT_EQ(ServiceLocator::find<HomeController>(), nullptr);
}

TEST_F(RouteGuardTest, TheGuardHoldsHoweverTheRouteIsOpened)
{
    struct Case {
        const char *label;
        std::function<void(Navigator &)> open;
        // Route names from bottom to top after the opening.
        QStringList stack;
    };
    // The redirect keeps each call's effect on the stack: replace swaps /start for /login, offAll
    // leaves /login alone, and offUntil keeps /start below it.
    const std::vector<Case> cases = {
        {"push",
         [](Navigator &n) {
             n.pushNamed(RouteSettings{"/payment", PaymentArgs{}});
         },
         {"/start", "/login"}},
        {"replace", [](Navigator &n) { n.replace(AppRoutes::payment, PaymentArgs{}); }, {"/login"}},
        {"off-all",
         [](Navigator &n) { n.offAll(AppRoutes::couponpayment, PaymentArgs{}); },
         {"/login"}},
        {"off until",
         [](Navigator &n) { n.offUntil(AppRoutes::arclose, QStringLiteral("/start")); },
         {"/start", "/login"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        navigator()->offAll(startRoute);
        bound.clear();
        c.open(*navigator());
        EXPECT_EQ(navigator()->routeNames(), c.stack);
        EXPECT_EQ(bound, QStringList{"/login"});
        // Fake time jumps straight to the delay, and exactly one tip must be open however the
        // route was opened.
        m_clock->advance(RouteAuthMiddleware::tipDelayMs);
        EXPECT_EQ(openTips().size(), 1);
        m_window->overlays()->closeAll();
        FakeClock::drainEvents();
    }
}

TEST_F(RouteGuardTest, ThePermissionMessageClosesAndTheScreenStaysUsable)
{
    m_options->authSettings.logined = true;
    m_options->authSettings.userFunctions = QStringList();
    navigator()->pushNamed(RouteSettings{QStringLiteral("/finalisetakings"), {}});
    FakeClock::drainEvents();
    ASSERT_EQ(dialogMessage(), Texts::lookup(QStringLiteral("no_permission")));
    // The button is found by object name, so renaming it in the dialog breaks this test.
    auto *ok = m_window->findChild<QAbstractButton *>(QStringLiteral("confirm"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    FakeClock::drainEvents();
    EXPECT_TRUE(dialogMessage().isEmpty());
    EXPECT_EQ(navigator()->currentRoute(), "/start");
    // The same window and route table are used again: once the function is granted the push
    // succeeds, so the functions are read on each opening and not kept from the refusal.
    m_options->authSettings.userFunctions = QStringList{"POS_Takings_Edit"};
    navigator()->pushNamed(RouteSettings{QStringLiteral("/finalisetakings"), {}});
    EXPECT_EQ(navigator()->currentRoute(), "/finalisetakings");
}

TEST_F(RouteGuardTest, EachOpeningOfTheMainFrameGetsItsOwnSalesController)
{
    m_options->authSettings.logined = true;
    navigator()->offAll(AppRoutes::tabs, FromLockArgs{});
    // first stays held to the end, so its address cannot be reused, and unequal pointers below
    // really mean two controllers.
    const std::shared_ptr<HomeController> first = ServiceLocator::find<HomeController>();
    ASSERT_NE(first, nullptr);
    navigator()->offAll(AppRoutes::lock);
    FakeClock::drainEvents();
    // The locator must have forgotten the controller once the frame is left and the events are
    // drained, although first still keeps the object alive.
    EXPECT_EQ(ServiceLocator::find<HomeController>(), nullptr);
    navigator()->offAll(AppRoutes::tabs, FromLockArgs{.fromLock = true});
    const std::shared_ptr<HomeController> second = ServiceLocator::find<HomeController>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
}

// A pop that uncovers the main frame hands the scanner its focus again;
// opening the frame afresh does not.
TEST(GLObserverTest, OnlyAPopUncoveringTheMainFrameRefocusesTheScanner)
{
    ScopedFakeClock clock;
    auto options =
        ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
    options->authSettings.logined = true;
    {
        // The inner block destroys the app before the events are drained and the locator is reset.
        MyApp app;
        app.navigator()->setTransitionDuration(0);
        app.navigator()->offAll(AppRoutes::tabs, FromLockArgs{});
        const std::shared_ptr<HomeController> home = ServiceLocator::find<HomeController>();
        ASSERT_NE(home, nullptr);
        QSignalSpy refocused(home.get(), &HomeController::scannerFocusRequested);

        // Two pages now go over the frame. The first back uncovers /payment and must not signal;
        // the second uncovers /tabs and signals once.
        app.navigator()->pushNamed(RouteSettings{QStringLiteral("/payment"), PaymentArgs{}});
        app.navigator()->pushNamed(RouteSettings{QStringLiteral("/holdorder"), {}});
        app.navigator()->back();
        EXPECT_EQ(refocused.count(), 0);
        app.navigator()->back();
        EXPECT_EQ(app.navigator()->currentRoute(), "/tabs");
        EXPECT_EQ(refocused.count(), 1);

        app.navigator()->replace(AppRoutes::lock);
        app.navigator()->offAll(AppRoutes::tabs, FromLockArgs{.fromLock = true});
        const std::shared_ptr<HomeController> again = ServiceLocator::find<HomeController>();
        ASSERT_NE(again, nullptr);
        // The frame was opened anew with a new controller, which needs its own spy. The old spy
        // still works because home keeps the first controller alive, and its count must stay at 1.
        QSignalSpy refocusedAgain(again.get(), &HomeController::scannerFocusRequested);
        FakeClock::drainEvents();
        EXPECT_EQ(refocusedAgain.count(), 0);
        EXPECT_EQ(refocused.count(), 1);
    }
    FakeClock::drainEvents();
    ServiceLocator::reset();
}

TEST(AppPagesTest, TheTablesHoldTheirRoutesInOrder)
{
    // The order is compared as well as the names, so moving a row in the table fails here too.
    const QStringList expected = {"/login",
                                  "/initial",
                                  "/lock",
                                  "/configuration",
                                  "/home",
                                  "/setting",
                                  "/tabs",
                                  "/aroutstanding",
                                  "/report",
                                  "/productsku",
                                  "/productinfo",
                                  "/downpaymentorder",
                                  "/arneed",
                                  "/sales",
                                  "/order",
                                  "/arrefund",
                                  "/arclose",
                                  "/holdorder",
                                  "/weblink",
                                  "/payment",
                                  "/print",
                                  "/about",
                                  "/whatsnew",
                                  "/printer",
                                  "/switchuser",
                                  "/loyalty",
                                  "/customereidt",
                                  "/recharge",
                                  "/couponpayment",
                                  "/secondscreen",
                                  "/dataexplore",
                                  "/attendance",
                                  "/finalisetakings",
                                  "/finalisehistory",
                                  "/joblistprinter",
                                  "/customTable",
                                  "/arclosehistory"};
    QStringList names;
    for (const RouteEntry &route : AppPages::routes())
        names.append(route.name);
    EXPECT_EQ(names, expected);
    ASSERT_EQ(AppPages::secondRoutes().size(), 1u);
    EXPECT_EQ(AppPages::secondRoutes().front().name, "/presentation");
    EXPECT_TRUE(AppPages::secondRoutes().front().middlewares.empty());
    // Every guarded row has a guard of its own.
    std::set<RouteMiddleware *> guards;
    size_t guarded = 0;
    for (const RouteEntry &route : AppPages::routes()) {
        for (const std::shared_ptr<RouteMiddleware> &guard : route.middlewares) {
            guards.insert(guard.get());
            ++guarded;
        }
    }
    // The set drops repeated pointers: two rows sharing one guard would give a set of 1 against a
    // count of 2.
    EXPECT_EQ(guards.size(), guarded);
}

TEST(TerminalSetUpTest, ATerminalCountsAsSetUpWithItsAddressesMerchantMachineAndDepartment)
{
    // The node address is empty here and the terminal is still complete, because it counts only
    // when connectToServerNode is true.
    const TerminalSetUp full{.merchantID = "M1",
                             .machineSimpleFlag = "P",
                             .cloudServerAddress = "https://cloud.test",
                             .connectToServerNode = false,
                             .serverNodeAddress = "",
                             .deptCode = "D001"};
    // Each change is applied to a fresh copy of full, so a wrong result points at the field named
    // in the label and nothing carries over.
    struct Case {
        const char *label;
        std::function<void(TerminalSetUp &)> change;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"all set", [](TerminalSetUp &) {}, true},
        {"no merchant", [](TerminalSetUp &t) { t.merchantID.clear(); }, false},
        {"no machine flag", [](TerminalSetUp &t) { t.machineSimpleFlag.clear(); }, false},
        {"no cloud address", [](TerminalSetUp &t) { t.cloudServerAddress.clear(); }, false},
        {"no department", [](TerminalSetUp &t) { t.deptCode.clear(); }, false},
        {"node client without node address", [](TerminalSetUp &t) { t.connectToServerNode = true; },
         false},
        {"node client with node address",
         [](TerminalSetUp &t) {
             t.connectToServerNode = true;
             t.serverNodeAddress = QStringLiteral("https://192.168.1.5:5001");
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TerminalSetUp terminal = full;
        c.change(terminal);
        EXPECT_EQ(terminal.complete(), c.complete);
    }
}

} // namespace route_guard_test
} // namespace
