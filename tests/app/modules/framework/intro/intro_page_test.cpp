/*
 * Checks the timed start page, from its first pause to the login route, and the service that puts
 * a window on a customer display. The fixture runs the app on a fake clock and replaces the
 * display service's screen list and window opener, so a test can step through the pauses and read
 * what was opened, where and on which route. The display service is shared between tests, so the
 * hooks set here are emptied again before the data they capture goes away.
 */
#include "core/main_window.h"
#include "core/navigator.h"
#include "flavor_service.h"
#include "modules/framework/intro/intro_page.h"
#include "modules/sale/secondscreen/windows_cds_service.h"
#include "my_app.h"
#include "config/shell_settings.h"

#include "common/service_locator.h"

#include "support/fake_clock.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {
namespace intro_page_test {

const QList<QRect> twoScreens = {QRect(0, 0, 1194, 834), QRect(1194, 0, 1024, 768)};

// Counts its closings in an integer owned by the test, because the window itself is handed over to
// the service. That integer must outlive the window.
class RecordedWindow : public WindowsCDSService::DisplayWindow {
public:
    explicit RecordedWindow(int *closed)
        : m_closed(closed)
    {
    }
    void close() override { ++*m_closed; }

private:
    int *m_closed;
};

class IntroPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto settings = std::make_shared<ShellSettings>();
        // Reads m_displayId at each call, so a test can still change the id after SetUp.
        settings->customerDisplayId = [this] { return m_displayId; };
        ServiceLocator::put<ShellSettings>(settings);
        WindowsCDSService &display = WindowsCDSService::instance();
        display.setScreenLister([] { return twoScreens; });
        display.setWindowOpener([this](const QString &, const QRect &frame) {
            // Notes the route at the moment of opening, which lets a test prove that the window
            // came before the navigation. Without an app the route is left empty.
            m_opened.append({m_app ? m_app->navigator()->currentRoute() : QString(), frame});
            return std::make_unique<RecordedWindow>(&m_closed);
        });
    }
    void TearDown() override
    {
        // The app goes first, while its services are still in place. The window is then closed
        // while m_closed is alive, and the hooks are emptied because they capture this fixture.
        m_app.reset();
        WindowsCDSService &display = WindowsCDSService::instance();
        display.closeWindowsSubScreen();
        display.setScreenLister({});
        display.setWindowOpener({});
        FakeClock::drainEvents();
        ServiceLocator::reset();
        qunsetenv("QIVPOS_INTRO_PAUSES");
    }

    void startApp()
    {
        m_app = std::make_unique<MyApp>();
        m_app->navigator()->setTransitionDuration(0);
        m_app->window()->resize(1194, 834);
        m_app->window()->show();
    }
    IntroPage *intro() const
    {
        return qobject_cast<IntroPage *>(m_app->window()->pages()->currentWidget());
    }

    struct Opening {
        QString routeAtOpening;
        QRect frame;
    };
    ScopedFakeClock m_clock;
    QString m_displayId;
    QList<Opening> m_opened;
    int m_closed = 0;
    std::unique_ptr<MyApp> m_app;
};

TEST_F(IntroPageTest, AfterItsPausesTheStartPageGivesWayToLoginAndOpensANumberedDisplayFirst)
{
    struct Case {
        const char *displayId;
        bool opens;
    };
    const std::vector<Case> cases = {{"2", true}, {"abc", false}, {"", false}, {"1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayId);
        m_displayId = QString::fromLatin1(c.displayId);
        m_opened.clear();
        // A window left from the previous case would keep the display available and spoil a case
        // such as "abc", which expects none.
        WindowsCDSService::instance().closeWindowsSubScreen();
        startApp();
        ASSERT_NE(intro(), nullptr);
        EXPECT_EQ(m_app->navigator()->currentRoute(), "/");

        // Both edges are checked one step before and exactly on time: the page shrinks at 2999 + 1
        // = 3000, and login follows 2499 + 1 = 2500 later, at 5500.
        m_clock->advance(2999);
        EXPECT_FALSE(intro()->shrunk());
        m_clock->advance(1);
        EXPECT_TRUE(intro()->shrunk());
        m_clock->advance(2499);
        EXPECT_EQ(m_app->navigator()->currentRoute(), "/");
        EXPECT_TRUE(m_opened.isEmpty());
        m_clock->advance(1);
        EXPECT_EQ(m_app->navigator()->routeNames(), QStringList{"/login"});
        if (c.opens) {
            ASSERT_EQ(m_opened.size(), 1);
            EXPECT_EQ(m_opened.first().routeAtOpening, "/");
            // Ids count from 1 and the list from 0, so "2" gives index 1, the frame starting at x
            // = 1194.
            const int screen = m_displayId.toInt();
            EXPECT_EQ(m_opened.first().frame, twoScreens.at(screen - 1));
            EXPECT_TRUE(WindowsCDSService::instance().secondDisplayAvailable());
        } else {
            EXPECT_TRUE(m_opened.isEmpty());
            EXPECT_FALSE(WindowsCDSService::instance().secondDisplayAvailable());
        }
        // Nothing is left waiting on the clock.
        m_clock->advance(60'000);
        EXPECT_EQ(m_app->navigator()->routeNames(), QStringList{"/login"});
        // Assigning in startApp() would build the next app before destroying this one, so the old
        // one is dropped here.
        m_app.reset();
        FakeClock::drainEvents();
    }
}

TEST_F(IntroPageTest, WithoutItsPausesTheStartPageLeadsToLoginAtOnce)
{
    qputenv("QIVPOS_INTRO_PAUSES", "0");
    EXPECT_EQ(IntroPage::pauses(), (std::array<qint64, 3>{0, 0, 0}));
    startApp();
    EXPECT_EQ(m_app->navigator()->currentRoute(), "/");
    // Even with zero pauses the page is shown first; login comes only once the clock and the event
    // queue have run.
    m_clock->advance(0);
    FakeClock::drainEvents();
    EXPECT_EQ(m_app->navigator()->routeNames(), QStringList{"/login"});
}

TEST_F(IntroPageTest, TheLargeTitleIsTheFirstWordOfTheFlavoursTitle)
{
    const std::vector<std::pair<QString, QString>> cases = {{"Qiv", "QivPOS"},
                                                            {"Corvessa", "CvPOS"}};
    for (const auto &[flavor, word] : cases) {
        SCOPED_TRACE(flavor.toStdString());
        // The flavour is static state: it is set before the app is built, and the default is put
        // back after the loop for later tests.
        FlavorService::setFlavor(flavor);
        startApp();
        const auto *title = m_app->window()->findChild<QLabel *>(QStringLiteral("introTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), word);
        m_app.reset();
        FakeClock::drainEvents();
    }
    FlavorService::setFlavor(QString::fromLatin1(FlavorService::defaultFlavor));
}

TEST(WindowsCDSServiceTest, TheDisplayGoesOnItsNumberedScreenElseOnTheLast)
{
    struct Case {
        const char *displayId;
        int screen;
    };
    // "3" is past the end, "0" before the start, and "" and "x" are not numbers, so all four fall
    // back to index 1, the last screen.
    const std::vector<Case> cases = {{"1", 0}, {"2", 1}, {"3", 1}, {"0", 1}, {"", 1}, {"x", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.displayId);
        EXPECT_EQ(WindowsCDSService::targetFrame(twoScreens, QString::fromLatin1(c.displayId)),
                  twoScreens.at(c.screen));
    }
    EXPECT_EQ(WindowsCDSService::targetFrame({}, QStringLiteral("1")), QRect());
}

TEST(WindowsCDSServiceTest, WithoutScreensNoWindowIsMadeAndClosingForgetsTheWindow)
{
    WindowsCDSService &display = WindowsCDSService::instance();
    int made = 0;
    int closed = 0;
    display.setWindowOpener([&made, &closed](const QString &, const QRect &) {
        ++made;
        return std::make_unique<RecordedWindow>(&closed);
    });
    display.setScreenLister([] { return QList<QRect>(); });
    display.showWindowsSubScreen();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(display.secondDisplayAvailable());

    display.setScreenLister([] { return twoScreens; });
    display.showWindowsSubScreen();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(display.secondDisplayAvailable());
    display.closeWindowsSubScreen();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(display.secondDisplayAvailable());
    // A second close must not reach the window again, so the count stays at 1.
    display.closeWindowsSubScreen();
    EXPECT_EQ(closed, 1);
    display.setScreenLister({});
    display.setWindowOpener({});
}

} // namespace intro_page_test
} // namespace
