#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace navigator_test {

// What the controllers went through, in order.
QStringList journal;

class JournalController : public ScreenControllerBase {
public:
    explicit JournalController(QString name) : m_name(std::move(name))
    {
        journal.append(m_name + QStringLiteral(":made"));
    }
    void onInit() override { journal.append(m_name + QStringLiteral(":init")); }
    void onReady() override { journal.append(m_name + QStringLiteral(":ready")); }
    void onClose() override { journal.append(m_name + QStringLiteral(":close")); }

private:
    QString m_name;
};

// One type per route, as the locator keys by type.
struct LoginController : JournalController {
    LoginController() : JournalController(QStringLiteral("login")) {}
};
struct HomeController : JournalController {
    HomeController() : JournalController(QStringLiteral("home")) {}
};
struct TabsController : JournalController {
    TabsController() : JournalController(QStringLiteral("tabs")) {}
};
struct PickController : JournalController {
    PickController() : JournalController(QStringLiteral("pick")) {}
};
struct DetailController : JournalController {
    DetailController() : JournalController(QStringLiteral("detail")) {}
};
struct SecretController : JournalController {
    SecretController() : JournalController(QStringLiteral("secret")) {}
};

struct PickArgs {
    int offer = 0;
    std::function<void(int)> onPicked;
};

bool signedIn = false;

const Route<> loginRoute{"/login"};
const Route<> homeRoute{"/home"};
const Route<> tabsRoute{"/tabs"};
const Route<PickArgs, int> pickRoute{"/pick"};
const Route<NoArguments, QString> detailRoute{"/detail"};
const Route<> secretRoute{"/secret"};
const Route<> twiceGuardedRoute{"/twice"};

class RedirectUnlessSignedIn : public RouteMiddleware {
public:
    explicit RedirectUnlessSignedIn(QString target) : m_target(std::move(target)) {}
    std::optional<RouteSettings> redirect(const RouteSettings &) override
    {
        if (signedIn)
            return std::nullopt;
        return RouteSettings{m_target, {}};
    }

private:
    QString m_target;
};

QWidget *labelPage(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(text);
    return label;
}

// The page looks its controller up, which makes a lazy one.
template<typename Controller> QWidget *pageUsing(const QString &text)
{
    ServiceLocator::get<Controller>();
    return labelPage(text);
}

std::vector<RouteEntry> testRoutes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(makeRouteEntry(
        loginRoute, [](const NoArguments &) { return labelPage(QStringLiteral("login")); },
        {[](BindingScope &scope) { scope.put<LoginController>(std::make_shared<LoginController>()); }}));
    routes.push_back(makeRouteEntry(
        homeRoute, [](const NoArguments &) { return pageUsing<HomeController>(QStringLiteral("home")); },
        {[](BindingScope &scope) {
            scope.putLazy<HomeController>([] { return std::make_shared<HomeController>(); });
        }}));
    routes.push_back(makeRouteEntry(
        tabsRoute, [](const NoArguments &) { return labelPage(QStringLiteral("tabs")); },
        {[](BindingScope &scope) {
            scope.putPermanent<TabsController>([] { return std::make_shared<TabsController>(); });
            scope.put<HomeController>(std::make_shared<HomeController>());
        }}));
    routes.push_back(makeRouteEntry(
        pickRoute,
        [](const PickArgs &args) {
            if (args.onPicked)
                args.onPicked(args.offer);
            return pageUsing<PickController>(QStringLiteral("pick %1").arg(args.offer));
        },
        {[](BindingScope &scope) {
            scope.putLazy<PickController>([] { return std::make_shared<PickController>(); });
        }}));
    // The detail page never looks its lazy controller up.
    routes.push_back(makeRouteEntry(
        detailRoute, [](const NoArguments &) { return labelPage(QStringLiteral("detail")); },
        {[](BindingScope &scope) {
            scope.putLazy<DetailController>([] { return std::make_shared<DetailController>(); });
        }}));
    routes.push_back(makeRouteEntry(
        secretRoute, [](const NoArguments &) { return pageUsing<SecretController>(QStringLiteral("secret")); },
        {[](BindingScope &scope) {
            scope.putLazy<SecretController>([] { return std::make_shared<SecretController>(); });
        }},
        {std::make_shared<RedirectUnlessSignedIn>(QStringLiteral("/login"))}));
    routes.push_back(makeRouteEntry(
        twiceGuardedRoute, [](const NoArguments &) { return pageUsing<SecretController>(QStringLiteral("twice")); },
        {[](BindingScope &scope) { scope.put<SecretController>(std::make_shared<SecretController>()); }},
        {std::make_shared<RedirectUnlessSignedIn>(QStringLiteral("/login")),
         std::make_shared<RedirectUnlessSignedIn>(QStringLiteral("/home"))}));
    return routes;
}

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        signedIn = false;
        m_window = std::make_unique<MainWindow>();
        m_window->resize(800, 600);
        navigator()->setTransitionDuration(0);
        navigator()->setRoutes(testRoutes());
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        FakeClock::drainEvents();
        ServiceLocator::reset();
    }

    Navigator *navigator() const { return m_window->navigator(); }
    QString shownPage() const
    {
        QWidget *current = m_window->pages()->currentWidget();
        return current ? current->objectName() : QString();
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(NavigatorTest, APushedRouteCompletesWithTheResultGivenToBack)
{
    struct Case {
        const char *label;
        std::any result;
        std::optional<int> expected;
    };
    const std::vector<Case> cases = {
        {"typed result", std::any(42), 42},
        {"no result", std::any(), std::nullopt},
        {"result of another type", std::any(QStringLiteral("42")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        navigator()->offAll(homeRoute);
        int offered = 0;
        TaskProbe<std::optional<int>> pick(
            navigator()->push(pickRoute, PickArgs{.offer = 7, .onPicked = [&offered](int offer) {
                                                       offered = offer;
                                                   }}));
        EXPECT_EQ(offered, 7);
        EXPECT_EQ(shownPage(), "pick 7");
        EXPECT_EQ(navigator()->routeNames(), QStringList({"/home", "/pick"}));
        EXPECT_FALSE(pick.done());

        QSignalSpy popped(navigator(), &Navigator::routePopped);
        EXPECT_TRUE(navigator()->back(c.result));
        // The pusher goes on one loop turn later, not inside back().
        EXPECT_FALSE(pick.done());
        FakeClock::drainEvents();
        ASSERT_TRUE(pick.done());
        EXPECT_EQ(pick.value(), c.expected);
        EXPECT_EQ(shownPage(), "home");
        ASSERT_EQ(popped.count(), 1);
        EXPECT_EQ(popped.at(0).at(0).toString(), "/pick");
        EXPECT_EQ(popped.at(0).at(1).toString(), "/home");
    }
    // The last route stays.
    EXPECT_FALSE(navigator()->back());
    EXPECT_EQ(navigator()->currentRoute(), "/home");
}

TEST_F(NavigatorTest, ReplaceOffAllAndRemovalDownToARouteLeaveTheStackAsAsked)
{
    enum class Step { replaceWithPick, offAllToLogin, offUntilHome, popUntilHome };
    struct Case {
        const char *label;
        Step step;
        QStringList stack;
        QString shown;
        // The pushed detail route ended without a result.
        bool detailEnded;
    };
    const std::vector<Case> cases = {
        {"replace", Step::replaceWithPick, {"/login", "/home", "/pick"}, "pick 0", true},
        {"off-all", Step::offAllToLogin, {"/login"}, "login", true},
        {"off until a route", Step::offUntilHome, {"/login", "/home", "/pick"}, "pick 0", true},
        {"pop until a route", Step::popUntilHome, {"/login", "/home"}, "home", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        navigator()->offAll(loginRoute);
        navigator()->pushNamed({QStringLiteral("/home"), {}});
        navigator()->pushNamed({QStringLiteral("/tabs"), {}});
        TaskProbe<std::optional<QString>> detail(navigator()->push(detailRoute));
        switch (c.step) {
        case Step::replaceWithPick:
            navigator()->back();
            navigator()->replace(pickRoute);
            break;
        case Step::offAllToLogin:
            navigator()->offAll(loginRoute);
            break;
        case Step::offUntilHome:
            navigator()->offUntil(pickRoute, QStringLiteral("/home"));
            break;
        case Step::popUntilHome:
            navigator()->popUntil(QStringLiteral("/home"));
            break;
        }
        EXPECT_EQ(navigator()->routeNames(), c.stack);
        EXPECT_EQ(shownPage(), c.shown);
        FakeClock::drainEvents();
        EXPECT_EQ(detail.done(), c.detailEnded);
        if (detail.done()) {
            EXPECT_EQ(detail.value(), std::nullopt);
        }
    }
}

TEST_F(NavigatorTest, BindingsAreMadeAtOnceLazilyPermanentlyOrForTheRoute)
{
    navigator()->offAll(loginRoute);
    // Immediate: made while the route opened.
    EXPECT_NE(ServiceLocator::find<LoginController>(), nullptr);
    EXPECT_TRUE(journal.contains("login:made"));

    // Lazy: registered but made only at the first lookup.
    navigator()->pushNamed({QStringLiteral("/detail"), {}});
    EXPECT_FALSE(journal.contains("detail:made"));
    const auto detail = ServiceLocator::get<DetailController>();
    EXPECT_EQ(journal.count("detail:made"), 1);
    EXPECT_EQ(ServiceLocator::get<DetailController>(), detail);
    EXPECT_EQ(journal.count("detail:made"), 1);

    // Scoped: gone with its route, closed first.
    navigator()->back();
    EXPECT_EQ(ServiceLocator::find<DetailController>(), nullptr);
    EXPECT_TRUE(journal.contains("detail:close"));

    // A lazy binding never looked up is removed without being made.
    journal.clear();
    navigator()->pushNamed({QStringLiteral("/detail"), {}});
    navigator()->back();
    EXPECT_EQ(journal, QStringList());
    EXPECT_EQ(ServiceLocator::find<DetailController>(), nullptr);

    // Permanent: the same tabs controller for each opening, a new home one.
    navigator()->offAll(tabsRoute);
    const auto tabs = ServiceLocator::get<TabsController>();
    const auto home = ServiceLocator::get<HomeController>();
    navigator()->offAll(loginRoute);
    EXPECT_EQ(ServiceLocator::find<TabsController>(), tabs);
    EXPECT_EQ(ServiceLocator::find<HomeController>(), nullptr);
    navigator()->offAll(tabsRoute);
    EXPECT_EQ(ServiceLocator::get<TabsController>(), tabs);
    EXPECT_NE(ServiceLocator::get<HomeController>(), home);
    EXPECT_EQ(journal.count("tabs:made"), 1);
    EXPECT_EQ(journal.count("tabs:close"), 0);
}

TEST_F(NavigatorTest, ARouteLeavingDoesNotRemoveWhatTheNextRouteRegisteredUnderTheSameType)
{
    navigator()->offAll(tabsRoute);
    const auto first = ServiceLocator::get<HomeController>();
    // The new route's bindings run before the old route leaves.
    navigator()->offAll(tabsRoute);
    const auto second = ServiceLocator::find<HomeController>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(journal.count("home:close"), 1);
}

TEST_F(NavigatorTest, ControllersGetInitReadyAndCloseInOrder)
{
    navigator()->offAll(loginRoute);
    EXPECT_EQ(journal, QStringList({"login:made", "login:init"}));
    // Ready waits for a loop turn after the first show.
    FakeClock::drainEvents();
    EXPECT_EQ(journal, QStringList({"login:made", "login:init", "login:ready"}));

    journal.clear();
    navigator()->pushNamed({QStringLiteral("/home"), {}});
    EXPECT_EQ(journal, QStringList({"home:made", "home:init"}));
    FakeClock::drainEvents();
    navigator()->back();
    FakeClock::drainEvents();
    EXPECT_EQ(journal, QStringList({"home:made", "home:init", "home:ready", "home:close"}));

    // Uncovering login shows it again without a second ready.
    EXPECT_EQ(journal.count("login:ready"), 0);

    // A route that leaves before its loop turn never gets ready.
    journal.clear();
    navigator()->pushNamed({QStringLiteral("/home"), {}});
    navigator()->back();
    FakeClock::drainEvents();
    EXPECT_EQ(journal, QStringList({"home:made", "home:init", "home:close"}));
}

TEST_F(NavigatorTest, ARedirectOpensItsTargetAndTheRequestedRoutesControllersAreNeverMade)
{
    enum class Open { push, replace, offAll };
    struct Case {
        const char *label;
        const Route<> *route;
        Open open;
        bool signedIn;
        QString expectedRoute;
        bool secretMade;
    };
    const std::vector<Case> cases = {
        {"signed out, pushed", &secretRoute, Open::push, false, "/login", false},
        {"signed out, replacing", &secretRoute, Open::replace, false, "/login", false},
        {"signed out, off-all", &secretRoute, Open::offAll, false, "/login", false},
        {"signed out, the first of two redirects wins", &twiceGuardedRoute, Open::push, false, "/login",
         false},
        {"signed in", &secretRoute, Open::push, true, "/secret", true},
        {"signed in, both guards pass", &twiceGuardedRoute, Open::push, true, "/twice", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        signedIn = false;
        navigator()->offAll(homeRoute);
        journal.clear();
        signedIn = c.signedIn;
        switch (c.open) {
        case Open::push:
            navigator()->pushNamed({QString::fromLatin1(c.route->name), {}});
            break;
        case Open::replace:
            navigator()->replace(*c.route);
            break;
        case Open::offAll:
            navigator()->offAll(*c.route);
            break;
        }
        EXPECT_EQ(navigator()->currentRoute(), c.expectedRoute);
        EXPECT_EQ(journal.contains("secret:made"), c.secretMade) << journal.join(' ').toStdString();
        EXPECT_EQ(journal.contains("login:made"), !c.secretMade);
    }
}

TEST_F(NavigatorTest, AnUnknownRouteOpensNothing)
{
    navigator()->offAll(homeRoute);
    EXPECT_EQ(navigator()->pushNamed({QStringLiteral("/nowhere"), {}}), nullptr);
    EXPECT_EQ(navigator()->routeNames(), QStringList({"/home"}));
}

// The window keeps the size its screen gave it, whatever its pages ask for:
// a page that cannot fit is cut, the window is not pushed off the screen.
TEST(MainWindowTest, APageWiderOrTallerThanTheWindowLeavesItsSize)
{
    MainWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *page = new QWidget;
    window.pages()->addWidget(page);
    window.pages()->setCurrentWidget(page);
    page->setMinimumSize(1500, 1200);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_EQ(window.pages()->size(), QSize(800, 600));
}

} // namespace navigator_test
} // namespace
