/*
 * Checks how the pending payment page leaves the navigator when a close event names it. The
 * fixture starts a window with a home route at the bottom, pushes the pending page on top and
 * fires events through the bus, then compares the route names and the page on show. The cases
 * cover a foreign name, a repeated event, a route lying above the page, and the removals that the
 * navigator refuses.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "event_bus/event_bus_util.h"
#include "modules/sale/payment/widgets/close_page_event.h"
#include "modules/sale/payment/widgets/payment_pending_widget.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace payment_pending_widget_test {

const Route<> homeRoute{"/home"};
const Route<> otherRoute{"/other"};

// The object name is what shownPage() reports, so a test can tell which page is in front.
QWidget *namedPage(const QString &name)
{
    auto *page = new QLabel(name);
    page->setObjectName(name);
    return page;
}

class PaymentPendingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(800, 600);
        navigator()->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        routes.push_back(makeRouteEntry(
            homeRoute, [](const NoArguments &) { return namedPage(QStringLiteral("home")); }));
        routes.push_back(makeRouteEntry(
            otherRoute, [](const NoArguments &) { return namedPage(QStringLiteral("other")); }));
        // The routes have to be known before /home is pushed by name below.
        navigator()->setRoutes(std::move(routes));
        m_window->show();
        navigator()->pushNamed({QStringLiteral("/home"), {}});
    }
    void TearDown() override
    {
        m_window.reset();
        // Handles what the window's destruction left in the queue, so that it does not run during
        // the next test.
        FakeClock::drainEvents();
    }

    Navigator *navigator() const { return m_window->navigator(); }
    QString shownPage() const
    {
        QWidget *current = m_window->pages()->currentWidget();
        return current ? current->objectName() : QString();
    }
    // A QPointer turns null when the page is deleted, so a test can ask whether the widget is gone
    // without touching a dangling pointer.
    QPointer<PaymentPendingWidget> pushPending()
    {
        auto *page = new PaymentPendingWidget(QStringLiteral("https://pay.example/q/1"));
        navigator()->pushPage(PaymentPendingWidget::pageName, page);
        return page;
    }
    // Drains the queue after firing, so the checks that follow see the finished close.
    static void fire(const char *pageName)
    {
        EventBusUtil::fire(ClosePageEvent(QString::fromLatin1(pageName)));
        FakeClock::drainEvents();
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(PaymentPendingPageTest, ItClosesOnlyForItsOwnNameAndOnlyItsOwnRoute)
{
    const QPointer<PaymentPendingWidget> pending = pushPending();
    EXPECT_EQ(shownPage(), "PaymentPendingWidget");

    fire("PaymentResultPage");
    EXPECT_EQ(navigator()->routeNames(), (QStringList{"/home", "PaymentPendingWidget"}));

    fire("PaymentPendingWidget");
    EXPECT_EQ(navigator()->routeNames(), QStringList{"/home"});
    EXPECT_EQ(shownPage(), "home");
    FakeClock::drainEvents();
    // Leaving the route list is not enough: the widget itself must have been deleted.
    EXPECT_TRUE(pending.isNull());
    // A second event finds no page and takes nothing else down.
    fire("PaymentPendingWidget");
    EXPECT_EQ(navigator()->routeNames(), QStringList{"/home"});
}

TEST_F(PaymentPendingPageTest, BelowAnotherRouteItIsRemovedAndTheRouteAboveStays)
{
    pushPending();
    navigator()->pushNamed({QStringLiteral("/other"), {}});
    QStringList popped;
    // Connected after /other was pushed, to catch a pop reported for the removal that follows.
    QObject::connect(navigator(), &Navigator::routePopped,
                     [&popped](const QString &name, const QString &) { popped.append(name); });

    fire("PaymentPendingWidget");
    EXPECT_EQ(navigator()->routeNames(), (QStringList{"/home", "/other"}));
    EXPECT_EQ(shownPage(), "other");
    // Taking out a route from below must not look like a pop to listeners, and this has to be
    // checked before back() takes a route off.
    EXPECT_TRUE(popped.isEmpty());
    ASSERT_TRUE(navigator()->back());
    // Going back from /other lands on home, so the pending page left no gap or entry in between.
    EXPECT_EQ(shownPage(), "home");
}

TEST_F(PaymentPendingPageTest, RemovingAPageThatIsNoRouteOrTheLastOneDoesNothing)
{
    QLabel stray;
    EXPECT_FALSE(navigator()->removePage(&stray));
    EXPECT_FALSE(navigator()->removePage(nullptr));
    // /home is the only route here, and the navigator keeps its last one.
    EXPECT_FALSE(navigator()->removePage(navigator()->currentPage()));
    EXPECT_EQ(navigator()->routeNames(), QStringList{"/home"});
}

} // namespace payment_pending_widget_test
} // namespace
