/*
 * Drives the sign-in area's screens as a user would, from the lock pad, attendance, first load and
 * side menu to the verification dialog, against a simulated cloud and a local database. The
 * fixture opens one window per test, and its helpers sign in, type on the PIN pad and clear
 * message dialogs. Coroutines under test are held in a probe while the event loop spins until they
 * finish. Time comes from a fake clock, so waits are passed by advancing it. Settings, the
 * navigator and the service locator are shared state, so most tests set the login flag or function
 * codes they need before opening a route.
 */
#include "app/modules/framework/login_area_fixture.h"

#include "core/screen_units.h"
#include "core/theme/app_styles.h"
#include "data/services/local_storage_service.h"
#include "data/services/net_work_utils.h"
#include "data/services/page_service.h"
#include "dataservices/application/auth_app_service.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/pin/app_pin.h"
#include "modules/framework/attendance/attendance_page.h"
#include "modules/framework/initial/initial_controller.h"
#include "modules/framework/initial/initial_page.h"
#include "modules/framework/lock/lock_controller.h"
#include "modules/framework/lock/lock_page.h"
#include "modules/framework/login/login_page.h"
#include "modules/framework/login/pin_input_widget.h"
#include "modules/framework/login/pin_user_widget.h"
#include "modules/framework/tabs/drawer_host.h"
#include "modules/framework/tabs/slider_view.h"
#include "modules/framework/tabs/tabs_page.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/home/home_page.h"
#include "modules/sale/salesorder/sales_order_controller.h"
#include "modules/framework/verify/verify_controller.h"
#include "modules/framework/verify/verify_page.h"
#include "routes/app_routes.h"
#include "utils/text_tables.h"

#include "plugin_infrastructure/data/application/data_sync/local_documents.h"
#include "support/log_capture.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QTest>

namespace {
namespace framework_views_test {

// Expected texts come from the same table the screens read, so a changed wording does not break a
// comparison.
QString tr(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

// Makes one query of the initial load answer with status 500, which is enough to bring up the
// failure view.
Json accSettingsFault()
{
    return Json{{"method", "POST"},
                {"path", "datasync/pos-acc-information/query-list"},
                {"effect", "status"},
                {"status", 500},
                {"count", 0}};
}

// Whether the secret stands in the text as a token of its own: a short PIN
// may well occur inside a longer number or a hash.
bool containsSecret(const QString &text, const QString &secret)
{
    // The secret is escaped because a password may hold pattern characters. With the secret 2468,
    // "code=2468," matches, while "912468" does not, since a digit stands right before it.
    const QRegularExpression token(QStringLiteral("(?<![0-9A-Za-z])") +
                                   QRegularExpression::escape(secret) +
                                   QStringLiteral("(?![0-9A-Za-z])"));
    return token.match(text).hasMatch();
}

// Adds to the login fixture the open window, the PIN pad and the dialog handling that these tests
// share.
class FrameworkViewsTest : public LoginAreaFixture {
protected:
    // The base runs first because it provides the window. The durations are set to zero so that a
    // click takes effect without waiting for an animation, and the window must be exposed before
    // mouse events are sent to it.
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        LoginScreenWidget::setFadeDuration(0);
        DrawerHost::setSlideDuration(0);
        ScreenLockPage::setTransitionDurationMs(0);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The pad is closed and its events are run while the window still exists. The connection and
    // confirm overrides are static, so they are emptied here, or the next test would inherit them.
    void TearDown() override
    {
        AppPin::close();
        FakeClock::drainEvents();
        NetWorkUtils::setConnectionKinds({});
        SalesMenu::setConfirm({});
        LoginAreaFixture::TearDown();
    }

    // Null while no pad is open. Ask again after each step instead of keeping the pointer, because
    // a completed PIN may close the page that owns the pad.
    ScreenLock *pad() const
    {
        ScreenLockPage *open = AppPin::current();
        return open ? open->pad() : nullptr;
    }

    // Clicks the real keys, found by name, so '2' presses "digit2". The pad is looked up for each
    // digit since it may close midway. A failed assertion here leaves only this helper, not the
    // calling test.
    void enter(const QString &digits)
    {
        for (const QChar digit : digits) {
            ASSERT_NE(pad(), nullptr);
            QTest::mouseClick(pad()->key(QStringLiteral("digit") + digit), Qt::LeftButton);
        }
    }

    // Closes message dialogs as they come until done() holds.
    QStringList closeDialogsUntil(const std::function<bool()> &done)
    {
        // Collects the texts in the order the dialogs came. A finished dialog is skipped, so none
        // is recorded twice while it is still on its way out. The list is also returned when the
        // time runs out, so callers must check the state they waited for.
        QStringList messages;
        spinUntil([&] {
            if (OverlayEntry *top = m_window->overlays()->topmost();
                top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished()) {
                if (auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
                    messages << label->text();
                top->finish();
            }
            return done();
        });
        return messages;
    }

    template<typename Page> Page *current()
    {
        // Looks inside the current page first and falls back to the page itself when it is of the
        // wanted type. It gives null if neither fits, and it needs some page to be on the stack
        // already.
        return m_window->pages()->currentWidget()->findChild<Page *>() ?: qobject_cast<Page *>(
                   m_window->pages()->currentWidget());
    }

    // Signs in through the service, without the login screen. The callers pull the people first,
    // and a refusal is reported with the server's message.
    void signInCashier()
    {
        // The lambda is called on the spot to fill the request. The PIN travels in the password
        // field, with byPin set to 1 to tell it apart from a password.
        TaskProbe<ApiResponse<LoginResp>> signIn(AuthAppService().login([this] {
            LoginReq request;
            request.merchantID = sim().merchant();
            request.deptCode = QStringLiteral("D001");
            request.userCode = QStringLiteral("cashier1");
            request.password = pin(QStringLiteral("cashier1"));
            request.byPin = 1;
            return request;
        }()));
        ASSERT_TRUE(spinUntil([&] { return signIn.done(); }));
        ASSERT_TRUE(signIn.value().isSuccess()) << signIn.value().message.toStdString();
    }

    // A signed-in cashier on the main frame, its side menu open.
    HomePage *openSalesMenu()
    {
        pullPeople();
        signInCashier();
        // Marks the first load as done without running it, so the main frame can be opened
        // directly.
        m_config->initialDataLoaded = true;
        navigator()->offAll(AppRoutes::tabs, FromLockArgs{});
        auto *sales = current<HomePage>();
        // An ASSERT cannot be used in a function that returns a value, so the failure is only
        // recorded and the caller has to check for null before going on.
        EXPECT_NE(sales, nullptr);
        if (sales)
            sales->drawer()->openDrawer();
        return sales;
    }

    // A first complete load: the completion flag and the table versions.
    void loadOnce()
    {
        // The load is run as a signed-in user without an actual sign-in, since only its stored
        // results matter to the caller.
        infraOptions().authSettings.logined = true;
        auto controller = std::make_shared<InitialController>(FromLockArgs{}, navigator());
        // The controller is passed as a parameter because a coroutine keeps its parameters but not
        // its lambda's captures. The lambda itself is gone at the end of this statement, while the
        // coroutine is still running.
        TaskProbe<bool> run([](InitialController *c) -> QCoro::Task<bool> {
            co_await c->initialData();
            co_return true;
        }(controller.get()));
        ASSERT_TRUE(spinUntil([&] { return run.done(); }, 60000));
        ASSERT_FALSE(controller->state().canRetry()) << controller->state().message().toStdString();
        // Leaves the window on the login page, so that a later check for the main frame cannot be
        // met by the frame this load opened.
        navigator()->offAll(AppRoutes::login);
        FakeClock::drainEvents();
    }
};

TEST_F(FrameworkViewsTest, TheUnlockPadWaitsAfterFiveWrongPinsThenTheRightOneUnlocks)
{
    pullPeople();
    signInCashier();
    // The lock flag is set before the route opens, and the end of the test checks that a correct
    // PIN clears it again.
    PageService::setScreenLocked(true);
    navigator()->offAll(AppRoutes::lock);
    FakeClock::drainEvents();
    auto *view = current<LockScreenWidget>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nameLabel()->text(), LockScreenWidget::shownName());
    auto lock = ServiceLocator::get<LockController>();

    // The pad opens some time after the click, so every opening in this test is awaited before its
    // state is read.
    QTest::mouseClick(view->unlockButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    EXPECT_FALSE(pad()->isWaiting());
    // The first wrong PIN: one dialog, and the login is ended.
    enter(QStringLiteral("0000"));
    QStringList shown;
    // Stops at the first message dialog, after noting its text and closing it, so the comparison
    // below sees exactly one message.
    spinUntil([&] {
        OverlayEntry *top = m_window->overlays()->topmost();
        if (top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished()) {
            shown << top->findChild<QLabel *>(QStringLiteral("message"))->text();
            top->finish();
        }
        return !shown.isEmpty();
    });
    EXPECT_EQ(shown, QStringList{tr("user_validate_error")});
    EXPECT_FALSE(infraOptions().authSettings.logined);
    // Starts at 1 because the pad has already used up one failure. With five free failures this
    // makes four more, sent straight to the controller, and each one's dialogs are answered before
    // the next.
    for (int i = 1; i < PinAttemptLimiter::freeFailures; ++i) {
        TaskProbe<bool> wrong(lock->validate(QStringLiteral("0000")));
        answerDialogs(wrong);
    }
    // The pad is closed and opened again, so the wait is seen to belong to the failure count and
    // not to one pad.
    AppPin::close();
    ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));

    QTest::mouseClick(view->unlockButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    EXPECT_TRUE(pad()->isWaiting());
    // A digit typed during the wait must be dropped, so no position of the PIN is filled.
    enter(QStringLiteral("1"));
    EXPECT_EQ(pad()->secrets()->filled(), 0);
    AppPin::close();
    ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));

    // Advances by exactly the wait and no more, so the pad has to be free again at the very moment
    // the wait ends.
    m_clock->advance(PinAttemptLimiter::firstWaitMs);
    QTest::mouseClick(view->unlockButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    EXPECT_FALSE(pad()->isWaiting());
    enter(pin(QStringLiteral("cashier1")));
    // The helper serves as a check here: it would close and report any message on the way to the
    // main frame, so an empty list means the unlock was silent.
    EXPECT_TRUE(closeDialogsUntil(
                    [&] { return navigator()->currentRoute() == QStringLiteral("/tabs"); })
                    .isEmpty());
    // The whole route stack is compared, to make sure the lock page is not left underneath the
    // main frame.
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")});
    EXPECT_FALSE(PageService::isScreenLocked());
}

TEST_F(FrameworkViewsTest, TheLockScreenShowsTheUserNameWhenThePersonHasNone)
{
    // Covers the difference between a missing name and an empty one: with no value the user name
    // "anna1" is shown, but a name that is present and empty is shown as it is.
    const struct {
        std::optional<QString> person;
        QString user;
        QString shown;
    } cases[] = {{QStringLiteral("Anna"), QStringLiteral("anna1"), QStringLiteral("Anna")},
                 {std::nullopt, QStringLiteral("anna1"), QStringLiteral("anna1")},
                 {QString(), QStringLiteral("anna1"), QString()}};
    for (const auto &c : cases) {
        infraOptions().authSettings.personName = c.person;
        infraOptions().authSettings.userName = c.user;
        EXPECT_EQ(LockScreenWidget::shownName(), c.shown);
    }
}

TEST_F(FrameworkViewsTest, TheAttendancePadWaitsAfterFiveWrongCodesForThatPerson)
{
    pullPeople();
    // Writes a known code for one person into the local database, so the test can type both wrong
    // codes and the right one.
    const PersonAttendance person = withAttendanceCode(dbFile(), QStringLiteral("2468"));
    infraOptions().authSettings.logined = true;
    navigator()->offAll(AppRoutes::login);
    navigator()->push(AppRoutes::attendance);
    auto *page = current<AttendancePage>();
    ASSERT_NE(page, nullptr);
    auto controller = ServiceLocator::get<LoginController>();
    EXPECT_EQ(controller->state().userFilter(), 1);
    // Uses up the free failures through the controller, all for the same person, since the wait is
    // kept per person.
    for (int i = 0; i < PinAttemptLimiter::freeFailures; ++i) {
        TaskProbe<bool> wrong(controller->attendance(person, QStringLiteral("1111"), 1, true));
        answerDialogs(wrong);
    }
    PinUserWidget *tile = nullptr;
    // The grid is filled later than the page opens, so its tiles are searched again on each turn
    // until the person's tile is there.
    ASSERT_TRUE(spinUntil([&] {
        for (PinUserWidget *t : page->grid()->tiles())
            if (t->person().personCode == person.personCode)
                tile = t;
        return tile != nullptr;
    }));
    EXPECT_TRUE(tile->attendanceMode());
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    // The failures were made without any pad, yet a newly opened pad for this person has to start
    // in the waiting state.
    EXPECT_TRUE(pad()->isWaiting());
    EXPECT_NE(pad()->findChild<QWidget *>(QStringLiteral("attendanceFooter")), nullptr);
    AppPin::close();
    ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));

    // After the wait the right code clocks the person in from the footer.
    // The wait also fires both screens' start-up refresh of the persons,
    // which would bring back the cloud's codes over the one written here;
    // a terminal behind a node makes none.
    infraOptions().deviceSettings.connectToServerNode = true;
    m_clock->advance(PinAttemptLimiter::firstWaitMs);
    // Switched back right away, so the setting covers only what the clock's jump sets off and the
    // clock-in below runs as on an ordinary terminal.
    infraOptions().deviceSettings.connectToServerNode = false;
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    EXPECT_FALSE(pad()->isWaiting());
    enter(QStringLiteral("2468"));
    // The button reads the code from the controller, so all four digits must have arrived there
    // before it is pressed.
    ASSERT_TRUE(spinUntil([&] { return controller->state().pin().size() == 4; }));
    auto *clockIn = pad()->findChild<AppButton *>(QStringLiteral("clock_in"));
    ASSERT_NE(clockIn, nullptr);
    QTest::mouseClick(clockIn, Qt::LeftButton);
    EXPECT_EQ(closeDialogsUntil([&] { return AppPin::current() == nullptr; }), QStringList());
    // The recorded action closes the pad it came from.
    EXPECT_EQ(AppPin::current(), nullptr);
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/attendance"));
    // One row in total: the right code wrote its record, and the wrong ones before it wrote none.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) AS n FROM gy_attendance"))[0]["n"].get<int>(),
              1);
}

TEST_F(FrameworkViewsTest, TheLoadStillOpensTheMainFrameWhenTheCloudCannotBeReached)
{
    // This has to succeed before any fault is set, because the skip relies on a complete earlier
    // load and its stored table versions.
    loadOnce();
    // Every pull fails from now on: only the skip opens the frame.
    struct Case {
        // A probeStatus of 0 sets no fault, so the version check is answered normally. opensTabs
        // tells whether the failed load may be skipped.
        const char *name;
        bool network;
        int probeStatus;
        bool opensTabs;
    };
    const Case cases[] = {
        {"no network", false, 0, true},
        {"the version check answers 500", true, 500, true},
        {"the cloud answers the version check", true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is copied into the lambda, because the override stays in place after this turn
        // of the loop.
        NetWorkUtils::setConnectionKinds([network = c.network] {
            return std::optional<QList<NetWorkUtils::ConnectionKind>>(
                {network ? NetWorkUtils::ConnectionKind::ethernet
                         : NetWorkUtils::ConnectionKind::none});
        });
        // Faults pile up on the simulator, so the previous case's must go first. Otherwise the 500
        // on the version check from the second case would still be there in the third, which needs
        // that check to succeed.
        sim().admin("DELETE", QStringLiteral("faults"));
        for (const char *method : {"GET", "POST"})
            sim().admin("POST", QStringLiteral("faults"),
                        Json{{"method", method},
                             {"path", "datasync/*"},
                             {"effect", "status"},
                             {"status", 500},
                             {"count", 0}});
        // Only the case with its own status breaks the version check. The pulls fail in all three,
        // so this and the network kind are what decide between skip and retry.
        if (c.probeStatus)
            sim().admin("POST", QStringLiteral("faults"),
                        Json{{"method", "GET"},
                             {"path", "/Status/Version"},
                             {"effect", "status"},
                             {"status", c.probeStatus},
                             {"count", 0}});
        infraOptions().authSettings.logined = true;
        auto controller = std::make_shared<InitialController>(FromLockArgs{}, navigator());
        TaskProbe<bool> run([](InitialController *c) -> QCoro::Task<bool> {
            co_await c->initialData();
            co_return true;
        }(controller.get()));
        ASSERT_TRUE(spinUntil([&] { return run.done(); }, 60000));
        FakeClock::drainEvents();
        // Compares two truth values, so one line checks both directions. In the third case the
        // cloud is reachable, so the frame must stay closed and, on the next check, a retry must
        // be offered.
        EXPECT_EQ(navigator()->currentRoute() == QStringLiteral("/tabs"), c.opensTabs)
            << controller->state().message().toStdString();
        EXPECT_EQ(controller->state().canRetry(), !c.opensTabs);
        navigator()->offAll(AppRoutes::login);
        FakeClock::drainEvents();
    }
}

TEST_F(FrameworkViewsTest, TheInitialPageShowsTheFailureWithRetryAndBack)
{
    // Set before the route opens, because the page starts the load by itself and the test never
    // calls the controller.
    sim().admin("POST", QStringLiteral("faults"), accSettingsFault());
    infraOptions().authSettings.logined = true;
    navigator()->offAll(AppRoutes::initial);
    auto *page = current<InitialPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->retryButton()->isVisible());
    // The retry button is hidden while the load runs, so its appearance marks the failure, and the
    // texts are read only after that.
    ASSERT_TRUE(spinUntil([&] { return page->retryButton()->isVisible(); }, 60000));
    EXPECT_EQ(page->circle()->text(), QStringLiteral("0.00%"));
    EXPECT_FALSE(page->message()->text().isEmpty());
    EXPECT_TRUE(page->backButton()->isVisible());
    // Going back from a failed load must also end the login, not only change the page.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));
    EXPECT_FALSE(infraOptions().authSettings.logined);
}

// The side menu by function codes and layout.
TEST_F(FrameworkViewsTest, TheSideMenuShowsItsEntriesByFunctionsAndLayout)
{
    const QStringList all{QStringLiteral("Pos_DailyReportView"), QStringLiteral("POS_Takings_Edit"),
                          QStringLiteral("Pos_ShowMargin")};
    // Entries and switches are compared as ordered lists, so a moved entry fails as well as a
    // missing one.
    struct Case {
        const char *name;
        QSize window;
        QStringList functions;
        bool attendance;
        QStringList entries;
        QStringList switches;
    };
    // Without function codes and attendance, the desktop menu loses dashboard, finalise_takings,
    // attendance and the margin switch. The phone layout leaves out those first three, whatsnew
    // and the keyboard switch even with every function granted, but keeps show_margin.
    const Case cases[] = {
        {"desktop with every function", {1280, 800}, all, true,
         {"home", "dashboard", "orders", "invoices", "finalise_takings", "customer_list",
          "attendance", "setting", "whatsnew", "exit"},
         {"consolidate", "show_margin", "conversion_order_units", "custom_keyboard_enabled"}},
        {"desktop without functions or attendance", {1280, 800}, {}, false,
         {"home", "orders", "invoices", "customer_list", "setting", "whatsnew", "exit"},
         {"consolidate", "conversion_order_units", "custom_keyboard_enabled"}},
        {"phone with every function", {390, 844}, all, true,
         {"home", "orders", "invoices", "customer_list", "setting", "exit"},
         {"consolidate", "show_margin", "conversion_order_units"}},
    };
    // The named styles are fixed at their first use: not at a phone's size.
    for (const TextStyle *style :
         {&AppTextStyle::h1(), &AppTextStyle::h2(), &AppTextStyle::largeMaxRegular(),
          &AppTextStyle::largeRegular(), &AppTextStyle::largeMedium(),
          &AppTextStyle::largeSemibold(), &AppTextStyle::normalRegular(),
          &AppTextStyle::normalMedium(), &AppTextStyle::normalSemibold(),
          &AppTextStyle::smallRegular(), &AppTextStyle::smallMedium(),
          &AppTextStyle::smallSemibold(), &AppTextStyle::miniRegular(),
          &AppTextStyle::miniMedium(), &AppTextStyle::miniSemibold()})
        Q_UNUSED(style);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Size, functions and the attendance flag are set before the menu is built, and each case
        // builds a new one, so nothing carries over from the case before.
        ScreenUnits::instance()->update(c.window);
        infraOptions().authSettings.userFunctions = c.functions;
        m_config->attendanceEnabled = c.attendance;
        SliderView menu({});
        EXPECT_EQ(menu.entryKeys(), c.entries);
        EXPECT_EQ(menu.switchKeys(), c.switches);
    }
    // The screen units are one shared instance, so a desktop size is put back for the tests that
    // follow. Only EXPECT checks come before this line, so it is reached even after a mismatch.
    ScreenUnits::instance()->update(QSize(1194, 834));
}

TEST_F(FrameworkViewsTest, TheDescriptionCyclesAndEachSwitchWritesOnlyItsKey)
{
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("Pos_ShowMargin")};
    int reloads = 0;
    SliderMenuActions actions;
    actions.refreshProducts = [&reloads] { ++reloads; };
    // Starts at the last index to catch the wrap: 4 goes to 1, while the loop further down checks
    // that 1, 2 and 3 go to 2, 3 and 4.
    infraOptions().deviceSettings.descriptionIndex = 4;
    SliderView menu(actions);
    menu.pressDescription();
    EXPECT_EQ(infraOptions().deviceSettings.descriptionIndex, 1);
    EXPECT_EQ(menu.descriptionButton()->settings().text, tr("description") + QStringLiteral("1"));
    EXPECT_EQ(reloads, 1);
    // The setting in memory and the stored value are separate, so the store is read back to see
    // that the press reached it.
    TaskProbe<qint64> stored(LocalStorageService::getProductDescIndex());
    spinUntil([&] { return stored.done(); });
    EXPECT_EQ(stored.value(), 1);
    for (int index : {1, 2, 3})
        EXPECT_EQ(SliderView::nextDescriptionIndex(index), index + 1);

    // Consolidate is on in memory only and margin is off, so the press is a real change. If the
    // switch wrote every setting, a consolidate value would turn up in the store.
    m_config->allowConsolidate = true;
    m_config->orderMarginEnabled = false;
    SliderView again(actions);
    again.switchOf(QStringLiteral("show_margin"))->setChecked(true);
    EXPECT_TRUE(m_config->orderMarginEnabled);
    EXPECT_TRUE(m_config->allowConsolidate);
    TaskProbe<std::optional<bool>> margin(
        Storage::instance().getBool(QStringLiteral("brannix_ordermarginenabled")));
    TaskProbe<std::optional<bool>> consolidate(
        Storage::instance().getBool(QStringLiteral("brannix_allow_consolidate")));
    spinUntil([&] { return margin.done() && consolidate.done(); });
    ASSERT_TRUE(margin.value().has_value());
    EXPECT_TRUE(*margin.value());
    // No value at all is expected here, which is stricter than expecting false: the key must not
    // have been written.
    EXPECT_FALSE(consolidate.value().has_value());
}

TEST_F(FrameworkViewsTest, TakingsWithUnpaidOrdersAsksFirstAndNoStops)
{
    struct Case {
        const char *name;
        // The first flag is what the unpaid check reports, the second is the reply to the
        // question. The reply is not used when no question is asked.
        bool unpaid;
        bool answer;
        int questions;
        QStringList opened;
    };
    const Case cases[] = {
        {"no unpaid order", false, false, 0, {QStringLiteral("/finalisetakings")}},
        {"unpaid, answered no", true, false, 1, {}},
        {"unpaid, answered yes", true, true, 1, {QStringLiteral("/finalisetakings")}},
    };
    // Without this function code the menu has no takings entry to trigger.
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("POS_Takings_Edit")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int questions = 0;
        int closed = 0;
        QStringList opened;
        SliderMenuActions actions;
        actions.closeDrawer = [&closed] { ++closed; };
        // The outer lambda is a plain function and the inner one is the coroutine, which takes the
        // value as a parameter and so holds its own copy for as long as it runs.
        actions.hasUnPaidOrder = [unpaid = c.unpaid]() -> QCoro::Task<bool> {
            return [](bool value) -> QCoro::Task<bool> { co_return value; }(unpaid);
        };
        actions.confirm = [&questions, answer = c.answer](QString) -> QCoro::Task<bool> {
            ++questions;
            return [](bool value) -> QCoro::Task<bool> { co_return value; }(answer);
        };
        // Only records the route and finishes at once, so no page is opened and the list shows
        // what the menu asked for.
        actions.open = [&opened](QString route) -> QCoro::Task<> {
            opened << route;
            return []() -> QCoro::Task<> { co_return; }();
        };
        SliderView menu(actions);
        ASSERT_NE(menu.entry(QStringLiteral("finalise_takings")), nullptr);
        menu.entry(QStringLiteral("finalise_takings"))->trigger();
        // None of the replaced actions waits for anything, so running the pending events is enough
        // to bring the entry's work to its end.
        FakeClock::drainEvents();
        // The drawer closes once in each case, also when the answer is no and nothing opens.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(opened, c.opened);
    }
}

// The menu leaves through the sales screen's own exit: its closing
// declaration first, then signed out.
TEST_F(FrameworkViewsTest, TheMenuOfTheMainFrameSignsOutThroughTheClosingDeclaration)
{
    HomePage *sales = openSalesMenu();
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(sales->slider(), nullptr);
    EXPECT_EQ(sales->drawer()->content()->width(), DrawerHost::drawerWidth);
    sales->slider()->entry(QStringLiteral("exit"))->trigger();
    QWidget *closing = nullptr;
    // The dialog is searched for by name on each turn, since it appears only after the menu's work
    // has run. Being visible matters too, because the click below needs it.
    ASSERT_TRUE(spinUntil([&] {
        closing = m_window->findChild<QWidget *>(QStringLiteral("CashDeclarationClosingDialog"));
        return closing && closing->isVisible();
    }));
    // While the declaration is open the main frame must still be there: signing out comes after
    // it, not before.
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")});
    auto *later = closing->findChild<AppButton *>(QStringLiteral("exit_temp"));
    ASSERT_NE(later, nullptr);
    // Leaves the declaration by its "exit_temp" button, after which the login page is the only
    // route and the login flag is cleared.
    QTest::mouseClick(later, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeNames() == QStringList{QStringLiteral("/login")}; }));
    EXPECT_FALSE(infraOptions().authSettings.logined);
}

// The menu's "Orders" hands the refund built on the order list to the sales
// screen, as the screen's own "Orders" button does.
TEST_F(FrameworkViewsTest, TheMenusOrderListHandsItsRefundToTheSalesScreen)
{
    HomePage *sales = openSalesMenu();
    ASSERT_NE(sales, nullptr);
    sales->slider()->entry(QStringLiteral("orders"))->trigger();
    // Only the end of the stack is checked, since the order list is pushed on top of the main
    // frame.
    ASSERT_TRUE(spinUntil([&] { return navigator()->routeNames().endsWith(QStringLiteral("/sales")); }));
    // The callback must have been set by the menu when it opened the list. Without it the list
    // would have nobody to hand a refund to.
    const auto list = ServiceLocator::find<SalesOrderController>();
    ASSERT_TRUE(list && list->closeWithRefund);

    auto refund = std::make_shared<OrderViewModel>();
    SalesOrderItemDTO line;
    line.matInCode = QStringLiteral("M1");
    line.materialName = QStringLiteral("Milk");
    line.quantity = -1.0;
    line.price = 3.3;
    line.referSubID = 1;
    refund->orderItemList.append(std::make_shared<SalesOrderItemDTO>(line));
    refund->referMainCode = QStringLiteral("SO-1");
    list->closeWithRefund(refund);

    const auto home = ServiceLocator::find<HomeController>();
    ASSERT_TRUE(home);
    // Both have to hold together: the list has closed, leaving the main frame alone, and the line
    // has arrived in the sales screen's order.
    ASSERT_TRUE(spinUntil([&] {
        return navigator()->routeNames() == QStringList{QStringLiteral("/tabs")} &&
               home->orderModel->orderItemList.size() == 1;
    }));
    EXPECT_EQ(home->orderModel->referMainCode, std::optional<QString>(QStringLiteral("SO-1")));
    EXPECT_EQ(home->orderModel->orderItemList.first()->materialName, std::optional<QString>(QStringLiteral("Milk")));
}

// The menu's takings entry asks first when this till has an unpaid order today.
TEST_F(FrameworkViewsTest, TheMenusTakingsAskAboutTheTillsUnpaidOrderOfToday)
{
    pullPeople();
    signInCashier();
    m_config->initialDataLoaded = true;
    infraOptions().authSettings.userFunctions = QStringList{QStringLiteral("POS_Takings_Edit")};
    // Taken from the application's clock and not the system's, so the order falls on the day the
    // menu regards as today.
    const QString today = Clock::instance().nowLocal().date().toString(Qt::ISODate);
    // Of a total of 10.0 only 4.0 is paid, so 6.0 is open. The order also carries this till's
    // department and machine and is neither cancelled nor on hold, so nothing but the missing
    // payment marks it.
    putOrder(Json{{"clientOrderMainID", "U1"},
                  {"orderCode", "SO-U1"},
                  {"billDate", today},
                  {"localBillTime", today + QStringLiteral("T09:00:00.000")},
                  {"deptCode", m_config->deptCode},
                  {"machineID", m_config->machineID},
                  {"cancelFlag", false},
                  {"holdOrderFlag", 0},
                  {"totalFAmount", 10.0},
                  {"initPaidAmount", 4.0}},
             0);
    QStringList questions;
    // Replaces the question dialog with a recorded "no". It refers to a local list, so it must not
    // stay in place after the test, and TearDown removes it.
    SalesMenu::setConfirm([&questions](QString question) -> QCoro::Task<bool> {
        questions << question;
        return []() -> QCoro::Task<bool> { co_return false; }();
    });
    navigator()->offAll(AppRoutes::tabs, FromLockArgs{});
    auto *sales = current<HomePage>();
    ASSERT_NE(sales, nullptr);
    sales->drawer()->openDrawer();
    sales->slider()->entry(QStringLiteral("finalise_takings"))->trigger();
    ASSERT_TRUE(spinUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ(questions, QStringList{tr("taking.unpaid_orders.tips")});
    // Gives a page that was wrongly opened the chance to appear before the routes are compared.
    FakeClock::drainEvents();
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")}) << "answered no: nothing opens";
}

TEST_F(FrameworkViewsTest, VerificationCleanKeepsTheDialogOpenAndBackGivesNothing)
{
    // The call completes only when the dialog closes, so the probe holds it open while the test
    // works on the fields.
    TaskProbe<std::optional<LoginResp>> shown(VerifyPage::show());
    ASSERT_TRUE(spinUntil([&] { return m_window->overlays()->topmost() != nullptr; }));
    auto *view = m_window->overlays()->topmost()->findChild<UserVerifyScreenWidget *>();
    ASSERT_NE(view, nullptr);
    QTest::keyClicks(view->userField()->edit(), QStringLiteral("manager"));
    QTest::keyClicks(view->passwordField()->edit(), QStringLiteral("wrong"));
    QTest::mouseClick(view->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    const QStringList refused = closeDialogsUntil([&] {
        OverlayEntry *top = m_window->overlays()->topmost();
        return top && top->objectName() == QStringLiteral("verifyDialog");
    });
    QTest::mouseClick(view->findChild<AppButton *>(QStringLiteral("clean")), Qt::LeftButton);
    EXPECT_TRUE(view->userField()->text().isEmpty());
    EXPECT_TRUE(view->passwordField()->text().isEmpty());
    // Emptying the fields is not an answer, so the call must still be waiting. The same dialog is
    // used for the correct password next.
    EXPECT_FALSE(shown.done());

    // Typing goes into the existing fields, so this works only because they were emptied: leftover
    // text would end up in front of the new one.
    QTest::keyClicks(view->userField()->edit(), QStringLiteral("manager"));
    QTest::keyClicks(view->passwordField()->edit(), password(QStringLiteral("manager")));
    QTest::mouseClick(view->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return shown.done(); }));
    ASSERT_TRUE(shown.value().has_value());
    EXPECT_EQ(shown.value()->userCode, QStringLiteral("manager"));

    TaskProbe<std::optional<LoginResp>> again(VerifyPage::show());
    ASSERT_TRUE(spinUntil([&] { return m_window->overlays()->topmost() != nullptr; }));
    QTest::mouseClick(m_window->overlays()->topmost()->findChild<AppButton *>(QStringLiteral("back")),
                      Qt::LeftButton);
    // Back ends the call too, but with no value, which a caller can tell from a verified user.
    ASSERT_TRUE(spinUntil([&] { return again.done(); }));
    EXPECT_FALSE(again.value().has_value());
}

// Every way a secret is typed in, then the log is read for each of them.
TEST_F(FrameworkViewsTest, NoTypedPasswordOrPinReachesTheLog)
{
    // Starts before any secret is used, so that everything logged by the steps below is captured.
    LogCapture log;
    pullPeople();
    const QString managerPassword = password(QStringLiteral("manager"));
    const QString cashierPin = pin(QStringLiteral("cashier1"));
    const QString newPin = QStringLiteral("8642");
    const QString attendanceCode = QStringLiteral("9753");
    const QString wrongPassword = QStringLiteral("Wr0ngSecret!");

    // Password sign-in with the create-PIN offer.
    sim().admin("PATCH", QStringLiteral("rows/user-secrets/manager%7CD001"),
                Json{{"hasPasscode", false}});
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    TaskProbe<bool> refused(controller->login(QStringLiteral("manager"), wrongPassword, 0));
    answerDialogs(refused);
    controller = ServiceLocator::get<LoginController>();
    TaskProbe<bool> signIn(controller->login(QStringLiteral("manager"), managerPassword, 0));
    // Either the offer's pad opens or the sign-in ends without it. Waiting for both keeps the test
    // from hanging on a pad that never comes.
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr || signIn.done(); }));
    if (pad()) {
        // The new PIN is typed twice, the second time to confirm the first.
        enter(newPin);
        enter(newPin);
    }
    closeDialogsUntil([&] { return signIn.done(); });
    ASSERT_TRUE(signIn.value());

    // PIN sign-in, unlock, attendance and verification.
    navigator()->offAll(AppRoutes::login);
    controller = ServiceLocator::get<LoginController>();
    // The last argument is 1 for a PIN, where the password sign-ins above pass 0.
    TaskProbe<bool> byPin(controller->login(QStringLiteral("cashier1"), cashierPin, 1));
    answerDialogs(byPin);
    PageService::setScreenLocked(true);
    navigator()->offAll(AppRoutes::lock);
    FakeClock::drainEvents();
    auto lock = ServiceLocator::get<LockController>();
    // Calls the controller directly with the right PIN, since only what gets logged matters here
    // and not the pad.
    TaskProbe<bool> unlock(lock->validate(cashierPin));
    answerDialogs(unlock);
    const PersonAttendance person = withAttendanceCode(dbFile(), attendanceCode);
    auto attendanceController = std::make_shared<LoginController>(navigator());
    TaskProbe<bool> clockIn(attendanceController->attendance(person, attendanceCode, 1));
    answerDialogs(clockIn);
    VerifyController verify;
    // The controller and the password are passed as parameters, so the coroutine keeps them after
    // the lambda is gone. The wrapper turns the verification into a plain "done", as its result is
    // not needed.
    TaskProbe<bool> verified([](VerifyController *v, QString p) -> QCoro::Task<bool> {
        co_await v->verifyUser(QStringLiteral("manager"), p);
        co_return true;
    }(&verify, managerPassword));
    answerDialogs(verified);

    const QString logged = QString::fromStdString(log.text());
    // With an empty log every check below would pass without proving anything.
    EXPECT_FALSE(logged.isEmpty());
    // The refused password is checked as well, because a failed attempt may be logged in a
    // different way from a successful one.
    for (const QString &secret : {managerPassword, cashierPin, newPin, attendanceCode, wrongPassword})
        EXPECT_FALSE(containsSecret(logged, secret)) << secret.toStdString();
}

} // namespace framework_views_test
} // namespace
