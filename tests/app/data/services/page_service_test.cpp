#include "data/services/page_service.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace page_service_test {

const QStringList routeNames = {"/login",   "/initial",       "/tabs", "/lock",
                                "/payment", "/couponpayment", "/held"};

// The sales screen's hold, answering as told, after a while when told.
class HoldingSale {
public:
    QCoro::Task<bool> holdSales(int kind)
    {
        kinds.append(kind);
        if (holdMsecs > 0)
            co_await clockDelay(holdMsecs);
        co_return answer;
    }

    bool answer = true;
    qint64 holdMsecs = 0;
    QList<int> kinds;
};

class PageServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        auto options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        options->authSettings.logined = true;
        PageService::setScreenLocked(false);

        m_window.resize(400, 300);
        m_pages = new QStackedWidget(&m_window);
        m_pages->resize(400, 300);
        m_overlays = new OverlayLayer(&m_window);
        m_navigator = new Navigator(m_pages, m_overlays, &m_window);
        m_navigator->setTransitionDuration(0);
        std::vector<RouteEntry> routes;
        for (const QString &name : routeNames) {
            RouteEntry entry;
            entry.name = name;
            entry.page = [name](const std::any &) {
                auto *page = new QLabel(name);
                page->setObjectName(name);
                return page;
            };
            routes.push_back(std::move(entry));
        }
        m_navigator->setRoutes(std::move(routes));
        m_window.show();

        service = std::make_unique<PageService>(m_navigator);
        service->setIdleLockSettings(
            IdleLockSettings{.lockScreenTimeEnable = true, .lockScreenTime = 0.5});
    }

    void TearDown() override
    {
        service.reset();
        PageService::setScreenLocked(false);
        ServiceLocator::reset();
    }

    void open(const QStringList &stack)
    {
        m_navigator->offAllNamed(RouteSettings{stack.first(), {}});
        for (qsizetype i = 1; i < stack.size(); ++i)
            m_navigator->pushNamed(RouteSettings{stack.at(i), {}});
    }

    // The sales screen's registration of its hold.
    static std::shared_ptr<HoldingSale> putSale()
    {
        auto home = std::make_shared<HoldingSale>();
        ServiceLocator::put<SaleHold>(std::make_shared<SaleHold>(
            SaleHold{[home](int kind) { return home->holdSales(kind); }}));
        return home;
    }

    // An open sale on the sales screen, with the idle timer running.
    std::shared_ptr<HoldingSale> openSale(bool answer, qint64 holdMsecs)
    {
        auto home = putSale();
        home->answer = answer;
        home->holdMsecs = holdMsecs;
        open({"/tabs"});
        service->startTimer();
        return home;
    }

    QStringList stack() const { return m_navigator->routeNames(); }
    QWidget *currentPage() const { return m_pages->currentWidget(); }
    OverlayLayer *overlays() const { return m_overlays; }

    ScopedFakeClock clock;
    std::unique_ptr<PageService> service;

private:
    QWidget m_window;
    QStackedWidget *m_pages = nullptr;
    OverlayLayer *m_overlays = nullptr;
    Navigator *m_navigator = nullptr;
};

TEST_F(PageServiceTest, locksAfterTheIdleMinutesAndClosesTheOverlays)
{
    open({"/tabs", "/held"});
    overlays()->open(new OverlayEntry(true));
    service->startTimer();

    clock->advance(29'999);
    EXPECT_EQ(stack(), QStringList({"/tabs", "/held"}));
    EXPECT_FALSE(PageService::isScreenLocked());

    clock->advance(1);
    EXPECT_EQ(stack(), QStringList({"/lock"}));
    EXPECT_TRUE(PageService::isScreenLocked());
    EXPECT_EQ(overlays()->count(), 0);
    EXPECT_FALSE(service->isTimerActive());
}

TEST_F(PageServiceTest, aTouchPostponesTheLockByAFullPeriod)
{
    open({"/tabs"});
    service->startTimer();
    clock->advance(29'000);
    QTest::mouseClick(currentPage(), Qt::LeftButton);

    clock->advance(29'999);
    EXPECT_EQ(stack(), QStringList({"/tabs"}));
    clock->advance(1);
    EXPECT_EQ(stack(), QStringList({"/lock"}));
}

TEST_F(PageServiceTest, aPageThatAsksForNoTimerUpdatesDoesNotPostpone)
{
    open({"/tabs"});
    currentPage()->setProperty(PageService::updateTimerProperty, false);
    service->startTimer();
    clock->advance(29'000);
    QTest::mouseClick(currentPage(), Qt::LeftButton);

    clock->advance(1'000);
    EXPECT_EQ(stack(), QStringList({"/lock"}));
}

TEST_F(PageServiceTest, noTimerRunsWhenTheLockIsOffOrItsTimeIsNotPositive)
{
    const IdleLockSettings cases[] = {
        {.lockScreenTimeEnable = true, .lockScreenTime = 0},
        {.lockScreenTimeEnable = true, .lockScreenTime = -2},
        // Under a second truncates to none.
        {.lockScreenTimeEnable = true, .lockScreenTime = 0.01},
        {.lockScreenTimeEnable = false, .lockScreenTime = 5},
    };
    open({"/tabs"});
    for (const IdleLockSettings &settings : cases) {
        SCOPED_TRACE(settings.lockScreenTime);
        service->setIdleLockSettings(settings);
        service->startTimer();
        EXPECT_FALSE(service->isTimerActive());
        clock->advance(3'600'000);
        EXPECT_EQ(stack(), QStringList({"/tabs"}));
    }
}

TEST_F(PageServiceTest, aChangedSettingCountsFromTheNextRestart)
{
    IdleLockSettings current{.lockScreenTimeEnable = true, .lockScreenTime = 0.5};
    service->setIdleLockSettings([&current] { return current; });
    open({"/tabs"});
    service->startTimer();
    current.lockScreenTimeEnable = false;
    QTest::mouseClick(currentPage(), Qt::LeftButton);

    EXPECT_FALSE(service->isTimerActive());
    clock->advance(60'000);
    EXPECT_EQ(stack(), QStringList({"/tabs"}));
}

// Where the period ends without a lock, and whether a new one starts.
struct StayCase {
    const char *name;
    QStringList stack;
    bool signedIn;
    bool alreadyLocked;
    bool restarts;
};

TEST_F(PageServiceTest, staysWhereItIsWhenLockingWouldBreakSomething)
{
    const StayCase cases[] = {
        {"initial load running", {"/initial"}, true, false, true},
        {"payment open", {"/tabs", "/payment"}, true, false, true},
        {"payment under a dialog page", {"/tabs", "/payment", "/held"}, true, false, true},
        {"coupon payment open", {"/tabs", "/couponpayment"}, true, false, true},
        {"nobody signed in", {"/login"}, false, false, false},
        {"already locked", {"/lock"}, true, true, false},
    };
    // An open sale is not held where nothing is locked.
    const auto home = putSale();
    for (const StayCase &stay : cases) {
        SCOPED_TRACE(stay.name);
        open(stay.stack);
        ServiceLocator::get<InfrastructureOptions>()->authSettings.logined = stay.signedIn;
        PageService::setScreenLocked(stay.alreadyLocked);
        service->startTimer();

        clock->advance(30'000);
        EXPECT_EQ(stack(), stay.stack);
        EXPECT_EQ(PageService::isScreenLocked(), stay.alreadyLocked);
        EXPECT_EQ(service->isTimerActive(), stay.restarts);
        if (stay.restarts) {
            // The new period is a full one and ends the same way.
            clock->advance(30'000);
            EXPECT_EQ(stack(), stay.stack);
            EXPECT_TRUE(service->isTimerActive());
        }
    }
    EXPECT_TRUE(home->kinds.isEmpty());
}

TEST_F(PageServiceTest, holdsTheOpenSaleBeforeLocking)
{
    const auto home = openSale(true, 2'000);

    clock->advance(30'000);
    EXPECT_EQ(home->kinds, QList<int>({2}));
    // The sale screen stays until the hold has answered.
    EXPECT_EQ(stack(), QStringList({"/tabs"}));
    EXPECT_FALSE(PageService::isScreenLocked());

    clock->advance(2'000);
    EXPECT_EQ(stack(), QStringList({"/lock"}));
    EXPECT_TRUE(PageService::isScreenLocked());
    EXPECT_EQ(home->kinds, QList<int>({2}));
}

TEST_F(PageServiceTest, aRefusedHoldKeepsTheSaleScreenAndRestartsTheTimer)
{
    const auto home = openSale(false, 0);

    clock->advance(30'000);
    EXPECT_EQ(stack(), QStringList({"/tabs"}));
    EXPECT_FALSE(PageService::isScreenLocked());
    EXPECT_TRUE(service->isTimerActive());

    home->answer = true;
    clock->advance(30'000);
    EXPECT_EQ(home->kinds, QList<int>({2, 2}));
    EXPECT_EQ(stack(), QStringList({"/lock"}));
}

TEST_F(PageServiceTest, aPeriodEndingWhileTheHoldRunsDoesNotHoldTwice)
{
    const auto home = openSale(true, 45'000);

    clock->advance(30'000);
    // A touch during the hold starts a period that ends before it answers.
    QTest::mouseClick(currentPage(), Qt::LeftButton);
    clock->advance(30'000);
    EXPECT_EQ(home->kinds, QList<int>({2}));

    clock->advance(15'000);
    EXPECT_EQ(stack(), QStringList({"/lock"}));
    EXPECT_FALSE(service->isTimerActive());
}

TEST_F(PageServiceTest, aPaymentOpenedWhileTheHoldRunsIsNotTornDown)
{
    const auto home = openSale(true, 2'000);
    clock->advance(30'000);
    open({"/tabs", "/payment"});

    clock->advance(2'000);
    EXPECT_EQ(stack(), QStringList({"/tabs", "/payment"}));
    EXPECT_FALSE(PageService::isScreenLocked());
    EXPECT_TRUE(service->isTimerActive());
}

} // namespace page_service_test
} // namespace
