/*
 * Drives the sign-in area of the app through its controllers: login, switch user, lock, verify,
 * attendance and the first data load, with a few plain checks of state objects and grid columns.
 * Most tests start a controller coroutine inside a TaskProbe, let answerDialogs or spinUntil run
 * the event loop until it ends, and then compare the dialog texts, the route stack, the stored
 * flags and the database rows. Time-bound behaviour moves with the fixture's clock, so a test
 * advances it by hand instead of waiting. Sign-in settings, configuration, text locale and static
 * hooks are shared beyond a single controller, so cases that change them midway put them back
 * before going on.
 */
#include "app/modules/framework/login_area_fixture.h"
#include "app/startup/app_infrastructure_fixture.h"

#include "api_server/data_service_api_handler.h"
#include "common/secret_store.h"
#include "config/config_x_service.h"
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/basic/person_secrets.h"
#include "data/services/local_storage_service.h"
#include "data/services/page_service.h"
#include "dataservices/application/auth_app_service.h"
#include "dataservices/dept_user_data_service.h"
#include "modules/framework/attendance/attendance_controller.h"
#include "modules/framework/initial/initial_controller.h"
#include "modules/framework/initial/initial_state.h"
#include "modules/framework/lock/lock_controller.h"
#include "modules/framework/login/login_controller.h"
#include "modules/framework/switchuser/switchuser_controller.h"
#include "modules/framework/tabs/tabs_controller.h"
#include "modules/framework/verify/verify_controller.h"
#include "modules/sale/home/home_controller.h"
#include "modules/sale/secondscreen/second_send_service.h"
#include "data/application/database/data_base_init_service.h"
#include "provider/db_data_provider.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "config/shell_settings.h"
#include "startup/infra_global.h"
#include "utils/text_tables.h"

#include "support/event_loop_wait.h"
#include "support/loopback_node.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {
namespace login_controller_test {

// Looks the key up at the moment of the call, so the result follows the current locale. An
// expected text has to be fetched under the same locale as the text it is compared with.
QString tr(const char *key)
{
    return Texts::lookup(QString::fromLatin1(key));
}

using LoginAreaTest = LoginAreaFixture;

// The percent text is the progress times one hundred with two decimals: 0.5 reads 50.00%, so the
// 5.00% of a fresh state stands for a progress of 0.05, not for an empty circle.
TEST(LoginStateTest, StartValuesAndTheDerivedPercent)
{
    LoginState login;
    EXPECT_EQ(login.uiType(), LoginUITypes::pin);
    EXPECT_EQ(login.userFilter(), 0);
    EXPECT_EQ(login.quickUserCount(), 0);
    EXPECT_EQ(login.connectivity(), NetWorkUtils::ConnectionKind::none);
    EXPECT_FALSE(login.attendanceEnabled());

    InitialState initial;
    EXPECT_EQ(initial.percentText(), QStringLiteral("5.00%"));
    EXPECT_FALSE(initial.canRetry());
    initial.setProgress(0.5);
    EXPECT_EQ(initial.percentText(), QStringLiteral("50.00%"));
}

// Setting the same one-person list twice must raise the signal twice, so listeners can't take a
// notification as proof that the number changed. The stored copy of the person loses its
// attendance code, although the caller's object had one.
TEST(LoginStateTest, TheCountNotifiesEvenWhenUnchangedAndNoCodeIsKept)
{
    LoginState login;
    int notified = 0;
    QObject::connect(&login, &LoginState::quickUserCountChanged, [&notified] { ++notified; });
    PersonAttendance person;
    person.personCode = QStringLiteral("P1");
    person.attendancePwd = QStringLiteral("1234");
    login.setQuickUsers({person});
    login.setQuickUsers({person});
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(login.quickUserCount(), 1);
    EXPECT_FALSE(login.quickUsers().front().attendancePwd.has_value());
}

// A step is added to the progress as long as the sum stays below 0.99. A step that would reach it
// is dropped whole and not clamped, so the circle can stand still while work goes on, until the
// closing call sets it to full.
TEST(InitialStateTest, TheCircleStaysBelowNinetyNineUntilTheEnd)
{
    InitialState state;
    state.setProgress(0.9);
    state.updateProcess(0.05);
    EXPECT_DOUBLE_EQ(state.progress(), 0.95);
    // 0.95 + 0.04 reaches 0.99: left where it is.
    state.updateProcess(0.04);
    EXPECT_DOUBLE_EQ(state.progress(), 0.95);
    // 0.95 + 0.5 would be 1.45, far over the limit, and the text still reads 95.00%.
    state.updateProcess(0.5);
    EXPECT_EQ(state.percentText(), QStringLiteral("95.00%"));
    // The step here is zero, so the jump to 100.00% comes from the second argument alone.
    state.updateProcess(0, true);
    EXPECT_EQ(state.percentText(), QStringLiteral("100.00%"));
}

// Each case breaks a single rule, except the first, where both name and secret are empty and just
// the name is reported. That case pins the order of the checks: the name comes before the secret.
TEST_F(LoginAreaTest, RefusalsComeInOrderEachAlone)
{
    // An empty change means the configuration is used as the fixture left it; the loop tests the
    // function before calling it, since calling an empty std::function throws.
    struct Case {
        const char *name;
        QString user;
        QString secret;
        int byPin;
        std::function<void(ConfigXService &)> change;
        QString expected;
    };
    const Case cases[] = {
        {"empty user and password", {}, {}, 0, {}, tr("user_name_empty")},
        {"empty PIN", QStringLiteral("cashier1"), {}, 1, {}, tr("pin_code_empty")},
        {"empty password", QStringLiteral("cashier1"), {}, 0, {}, tr("password_empty")},
        {"no machine flag", QStringLiteral("cashier1"), QStringLiteral("x"), 0,
         [](ConfigXService &c) { c.machineSimpleFlag.clear(); }, tr("config_not_completed")},
        {"node client without node address", QStringLiteral("cashier1"), QStringLiteral("x"), 0,
         [](ConfigXService &) { infraOptions().deviceSettings.connectToServerNode = true; },
         tr("config_not_completed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stack is rebuilt for every case because the incomplete-configuration cases leave the
        // navigator on another page.
        navigator()->offAll(AppRoutes::login);
        // Saved before the change runs, as one of the cases clears this very value.
        const QString flag = m_config->machineSimpleFlag;
        if (c.change)
            c.change(*m_config);
        auto controller = ServiceLocator::get<LoginController>();
        TaskProbe<bool> probe(controller->login(c.user, c.secret, c.byPin));
        // Comparing the whole list, not just its first entry, proves that a refused sign-in shows
        // one message and stops at the first rule that fails.
        EXPECT_EQ(answerDialogs(probe), QStringList{c.expected});
        EXPECT_FALSE(probe.value());
        // A missing setting can't be mended on the login page, so that refusal also moves to the
        // configuration page, while a missing name or secret leaves the user where the input is.
        if (c.expected == tr("config_not_completed"))
            EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/configuration"));
        else
            EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));
        // Both possible changes are undone after each pass, whichever was made. Otherwise the next
        // case would fail for the reason of the one before.
        m_config->machineSimpleFlag = flag;
        infraOptions().deviceSettings.connectToServerNode = false;
    }
}

// The last argument of login chooses the kind of secret: 0 stands for a password, 1 for a PIN.
// Signing in by password remembers the user name for the next time; the PIN test that follows
// shows the opposite.
TEST_F(LoginAreaTest, PasswordSignInStoresTheNameAndLeadsToTheInitialLoad)
{
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    // Set on the login controller so that the test can see it handed on to the controller of the
    // initial load.
    controller->fromLock = true;
    controller->passwordController = password(QStringLiteral("manager"));
    TaskProbe<bool> probe(
        controller->login(QStringLiteral("manager"), controller->passwordController, 0));
    EXPECT_TRUE(answerDialogs(probe).isEmpty());
    ASSERT_TRUE(probe.value());
    // The full stack is compared: a successful sign-in replaces the login page, so going back
    // can't return to it.
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/initial")});
    EXPECT_TRUE(ServiceLocator::get<InitialController>()->fromLock);
    EXPECT_TRUE(infraOptions().authSettings.logined);
    // The stored name is read through local storage, which is asynchronous as well, so the task
    // has to be done before its value is taken.
    TaskProbe<QString> last(LocalStorageService::getLateastUserName());
    spinUntil([&] { return last.done(); });
    EXPECT_EQ(last.value(), QStringLiteral("manager"));
}

// A PIN sign-in reaches the same initial page as a password sign-in but leaves the last user name
// empty. The name must stay unset from the start, as the test has no password sign-in before it.
TEST_F(LoginAreaTest, APinSignInNeverStoresTheName)
{
    pullPeople();
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    TaskProbe<bool> probe(
        controller->login(QStringLiteral("cashier1"), pin(QStringLiteral("cashier1")), 1));
    EXPECT_TRUE(answerDialogs(probe).isEmpty());
    ASSERT_TRUE(probe.value());
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/initial"));
    TaskProbe<QString> last(LocalStorageService::getLateastUserName());
    spinUntil([&] { return last.done(); });
    EXPECT_TRUE(last.value().isEmpty());
}

// Once the free failures are used up, a wait runs for this user. Until it is over, even the right
// PIN is turned down, without a dialog and without leaving the login page.
TEST_F(LoginAreaTest, DuringAPinWaitNothingIsSentAndNoDialogShows)
{
    pullPeople();
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    // Each of the free failures still gets its own message. One try fewer would leave no wait to
    // test, which is why the loop takes its count from the limiter.
    for (int i = 0; i < PinAttemptLimiter::freeFailures; ++i) {
        TaskProbe<bool> wrong(
            controller->login(QStringLiteral("cashier1"), QStringLiteral("0000"), 1));
        EXPECT_EQ(answerDialogs(wrong).size(), 1);
    }
    // The user code alone is enough to find the wait; no other field of the person is set.
    PersonAttendance person;
    person.userCode = QStringLiteral("cashier1");
    TaskProbe<qint64> wait(controller->pinWait(person));
    spinUntil([&] { return wait.done(); });
    EXPECT_GT(wait.value(), 0);

    // The correct PIN is used on purpose: the refusal can then come from the wait alone and not
    // from a wrong secret.
    TaskProbe<bool> blocked(
        controller->login(QStringLiteral("cashier1"), pin(QStringLiteral("cashier1")), 1));
    EXPECT_TRUE(answerDialogs(blocked).isEmpty());
    EXPECT_FALSE(blocked.value());
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));

    // Moving the clock by exactly the first wait is enough, so the wait counts as over at its end
    // and not a moment later.
    m_clock->advance(PinAttemptLimiter::firstWaitMs);
    TaskProbe<bool> right(
        controller->login(QStringLiteral("cashier1"), pin(QStringLiteral("cashier1")), 1));
    EXPECT_TRUE(answerDialogs(right).isEmpty());
    EXPECT_TRUE(right.value());
}

// Listing the users for the first time must bring in people from the simulated cloud and set a
// stored flag, so that a later start can tell that the list was loaded once.
TEST_F(LoginAreaTest, TheFirstListingComesFromTheCloudAndIsRemembered)
{
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    // The controller goes in as a parameter, not as a capture. A coroutine copies its parameters
    // into its own frame, while the captures of a temporary lambda are gone once this statement
    // ends. The returned bool merely gives the probe a value to hold.
    TaskProbe<bool> listed([](LoginController *c) -> QCoro::Task<bool> {
        co_await c->refreshQuickUser(-1);
        co_return true;
    }(controller.get()));
    ASSERT_TRUE(spinUntil([&] { return listed.done(); }));
    QStringList names;
    for (const PersonAttendance &person : controller->state().quickUsers())
        names << person.personName.value_or(QString());
    EXPECT_TRUE(names.contains(QStringLiteral("Manager City"))) << names.join(',').toStdString();
    EXPECT_EQ(controller->state().quickUserCount(), names.size());
    TaskProbe<bool> flag(LocalStorageService::getReloadedUserFlag());
    spinUntil([&] { return flag.done(); });
    EXPECT_TRUE(flag.value());
}

// Checks which controllers are shared between pages and which are made anew. Switch user and
// attendance each get a login controller of their own, the tabs controller outlives its page, and
// the home controller doesn't.
TEST_F(LoginAreaTest, BindingsRegisterAsTheRouteTableSays)
{
    // Without a signed-in user, a guarded route ends at the login, and the pushes below would test
    // the guard instead of the bindings.
    infraOptions().authSettings.logined = true;
    navigator()->offAll(AppRoutes::login);
    auto login = ServiceLocator::find<LoginController>();
    ASSERT_TRUE(login);
    navigator()->push(AppRoutes::switchuser, FromLockArgs{.fromLock = true});
    EXPECT_FALSE(ServiceLocator::find<SwitchuserController>() == nullptr);
    auto switchLogin = ServiceLocator::get<LoginController>();
    EXPECT_NE(switchLogin, login);
    navigator()->back();
    // Queued events run before the next push, so that what the closed page left pending doesn't
    // mix with the next registration.
    FakeClock::drainEvents();

    navigator()->push(AppRoutes::attendance);
    auto attendanceLogin = ServiceLocator::get<LoginController>();
    EXPECT_NE(attendanceLogin, login);
    // The attendance page starts its login controller with filter 1, while a plain login state
    // starts with 0.
    EXPECT_EQ(attendanceLogin->state().userFilter(), 1);
    EXPECT_TRUE(ServiceLocator::find<AttendanceController>());

    navigator()->offAll(AppRoutes::tabs);
    auto tabs = ServiceLocator::get<TabsController>();
    auto home = ServiceLocator::get<HomeController>();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabPages(), QStringList{QStringLiteral("HomePage")});
    // Leaving for the login and coming back is what separates the two lifetimes: the same tabs
    // object is found again, but a different home object.
    navigator()->offAll(AppRoutes::login);
    navigator()->offAll(AppRoutes::tabs);
    EXPECT_EQ(ServiceLocator::get<TabsController>(), tabs);
    EXPECT_NE(ServiceLocator::get<HomeController>(), home);
}

// Opening the route is enough to start the load; the test calls nothing on the controller. Success
// shows in three places: the route moves on to the tabs by itself, the settings are in the
// configuration, and a completion flag is stored.
TEST_F(LoginAreaTest, TheInitialLoadPullsThenOpensTheMainFrame)
{
    infraOptions().authSettings.logined = true;
    navigator()->offAll(AppRoutes::initial, FromLockArgs{.fromLock = true});
    auto controller = ServiceLocator::get<InitialController>();
    // The whole load runs in this wait, hence the larger limit. If it runs out, the last state
    // message is printed and tells how far the load came.
    ASSERT_TRUE(
        spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/tabs"); }, 60000))
        << controller->state().message().toStdString();
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")});
    EXPECT_TRUE(m_config->initialDataLoaded);
    EXPECT_TRUE(m_config->accSettings.has_value());
    TaskProbe<bool> flag(LocalStorageService::getDBInitialCompleteFlag());
    spinUntil([&] { return flag.done(); });
    EXPECT_TRUE(flag.value());
    EXPECT_GT(rows(QStringLiteral("SELECT count(*) AS n FROM gy_dbversion"))[0]["n"].get<int>(), 0);
}

// A till that works through a node must take the account settings from that node and ask the cloud
// for no data of its own. The test compares the number of cloud pulls before and after the load.
TEST_F(LoginAreaTest, ANodeClientReadsOnlyTheAccountSettingsFromItsNode)
{
    // The node's table holds the department's settings, as its own first start left them.
    ASSERT_TRUE(awaitTask(m_sync->pullStartupData(QStringLiteral("D001"))).isSuccess());
    LoopbackNode node;
    node.start({std::make_shared<DataServiceApiHandler>()});
    node.useAsRemote(*m_options);
    // Counts the requests the simulated cloud has recorded so far under the data sync path. The
    // figure is a running total, so it means something just as a difference.
    const auto cloudPulls = [this] {
        int count = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).contains(QStringLiteral("datasync/")))
                ++count;
        return count;
    };
    // Taken after the preparing pull above, which itself goes to the cloud. Counted earlier, that
    // pull would be blamed on the load.
    const int pullsBefore = cloudPulls();

    infraOptions().authSettings.logined = true;
    navigator()->offAll(AppRoutes::initial, FromLockArgs{.fromLock = true});
    auto controller = ServiceLocator::get<InitialController>();
    ASSERT_TRUE(
        spinUntil([&] { return navigator()->currentRoute() == QStringLiteral("/tabs"); }, 60000))
        << controller->state().message().toStdString();
    // The settings are the node's rows, not a new record.
    ASSERT_TRUE(m_config->accSettings.has_value());
    EXPECT_EQ(m_config->accSettings->paymentSpecialChargeName, QStringLiteral("Special Charge"));
    EXPECT_TRUE(m_config->initialDataLoaded);
    // No bill numbers and no basic data: those are the node's to pull.
    EXPECT_EQ(cloudPulls(), pullsBefore);
    // Local data access comes back before the node goes out of scope, so that nothing afterwards
    // asks a node that has stopped.
    m_options->providerType = ProviderTypes::local;
}

// A load that fails must stop with progress 0, allow a retry and name the number of the attempt.
// The same controller is run twice, so its count has to go from 1 to 2 and the message has to
// follow.
TEST_F(LoginAreaTest, AFailedLoadNamesTheAttemptAndOffersRetry)
{
    // With a count of 0 the fault isn't used up by the first request; the second attempt meets it
    // as well.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"method", "POST"},
                     {"path", "datasync/pos-acc-information/query-list"},
                     {"effect", "status"},
                     {"status", 500},
                     {"count", 0}});
    infraOptions().authSettings.logined = true;
    // Made by hand and not through the route, so that the test decides when each attempt starts.
    auto controller = std::make_shared<InitialController>(FromLockArgs{}, navigator());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        TaskProbe<bool> run([](InitialController *c) -> QCoro::Task<bool> {
            co_await c->initialData();
            co_return true;
        }(controller.get()));
        ASSERT_TRUE(spinUntil([&] { return run.done(); }, 60000));
        EXPECT_TRUE(controller->state().canRetry());
        EXPECT_EQ(controller->state().progress(), 0.0);
        EXPECT_EQ(controller->attemptCount, attempt);
        EXPECT_TRUE(
            controller->state().message().contains(QStringLiteral("Retried %1 times").arg(attempt)))
            << controller->state().message().toStdString();
    }
    EXPECT_NE(navigator()->currentRoute(), QStringLiteral("/tabs"));
}

// Follows one lock controller through a wrong PIN, a guarded route, a switch of user and the right
// PIN. A wrong PIN ends the session but keeps the lock page, and the right PIN signs the same user
// in again.
TEST_F(LoginAreaTest, TheLockScreenSignsOutOnAWrongPinAndUnlocksOnTheRightOne)
{
    pullPeople();
    // Signs in through the service directly, which opens no page and starts no load. The lambda is
    // an ordinary function called at once, so its capture of the fixture is finished with before
    // the request is sent.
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

    navigator()->offAll(AppRoutes::lock);
    FakeClock::drainEvents();
    auto lock = ServiceLocator::get<LockController>();
    // Opening the lock page must send the idle message to the second screen once; a repeated send
    // would give 2 here.
    const int idle = int(std::count_if(SecondSendService::instance().sent().begin(),
                                       SecondSendService::instance().sent().end(),
                                       [](const SecondSendService::Sent &s) {
                                           return s.code == SecondSendService::backIdleCode;
                                       }));
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(lock->userCode(), QStringLiteral("cashier1"));

    TaskProbe<bool> wrong(lock->validate(QStringLiteral("0000")));
    EXPECT_EQ(answerDialogs(wrong), QStringList{tr("user_validate_error")});
    EXPECT_FALSE(wrong.value());
    EXPECT_FALSE(infraOptions().authSettings.logined);

    // Signed out now: a guarded route leads to the login.
    navigator()->push(AppRoutes::holdorder);
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/login"));
    navigator()->back();
    FakeClock::drainEvents();
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/lock"));
    // The lock page was covered and not closed, so its controller must be the same object after
    // going back.
    EXPECT_EQ(ServiceLocator::get<LockController>(), lock);

    // Switching the user puts its page on top of the lock page, so going back leads to a screen
    // that is still locked.
    lock->switchUser();
    EXPECT_EQ(navigator()->routeNames(),
              (QStringList{QStringLiteral("/lock"), QStringLiteral("/switchuser")}));
    navigator()->back();
    FakeClock::drainEvents();
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/lock"));

    // The session was ended by the wrong PIN above, so this has to sign in anew and not merely
    // compare a code.
    TaskProbe<bool> right(lock->validate(pin(QStringLiteral("cashier1"))));
    EXPECT_TRUE(answerDialogs(right).isEmpty());
    EXPECT_TRUE(right.value());
    EXPECT_TRUE(infraOptions().authSettings.logined);
    // Set by hand so that unlocked() has something to clear; without it the last check would pass
    // even if the flag were ignored.
    PageService::setScreenLocked(true);
    lock->unlocked();
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/tabs")});
    EXPECT_FALSE(PageService::isScreenLocked());
}

// The third argument of attendance picks the action: 1 clocks in, 2 starts a break, 3 clocks out.
// The test takes one person through all three and reads the table to see what was written.
TEST_F(LoginAreaTest, AttendanceActionsWriteRowsAndTheLoginScreenStays)
{
    pullPeople();
    const PersonAttendance person = withAttendanceCode(dbFile(), QStringLiteral("2468"));
    // Made apart from the route: its start-up pull of the persons would
    // bring back the cloud's codes when the clock moves on.
    auto controller = std::make_shared<LoginController>(navigator());
    controller->state().setUserFilter(1);

    TaskProbe<bool> wrong(controller->attendance(person, QStringLiteral("1111"), 1));
    EXPECT_EQ(answerDialogs(wrong), QStringList{tr("pin_code_error")});
    EXPECT_FALSE(wrong.value());
    // A refused code must leave the table empty, so the check of the code comes before any write.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) AS n FROM gy_attendance"))[0]["n"].get<int>(),
              0);

    TaskProbe<bool> clockIn(controller->attendance(person, QStringLiteral("2468"), 1));
    EXPECT_TRUE(answerDialogs(clockIn).isEmpty());
    EXPECT_TRUE(clockIn.value());
    // This controller was built without opening a page, and without the fourth argument the action
    // opens none either. The typed PIN is cleared, ready for the next person.
    EXPECT_TRUE(navigator()->routeNames().isEmpty());
    EXPECT_TRUE(controller->state().pin().isEmpty());
    const Json opened = rows(QStringLiteral("SELECT type, syncStatus, startMachine, startTime FROM "
                                            "gy_attendance WHERE personCode = '") +
                             *person.personCode + QStringLiteral("'"));
    ASSERT_EQ(opened.size(), 1u) << opened.dump();
    EXPECT_EQ(opened[0]["type"].get<int>(), 1);
    EXPECT_EQ(opened[0]["syncStatus"].get<int>(), 1);
    EXPECT_EQ(opened[0]["startMachine"].get<std::string>(), "TILL-1");
    // Local time with milliseconds, no zone.
    EXPECT_EQ(opened[0]["startTime"].get<std::string>(), "2024-03-01T10:00:00.000");

    // The grid now shows the person at work, and a break closes with it.
    PersonAttendance listed;
    // The next action needs the person as the refreshed list shows them, with the clocked-in mark,
    // since the object used so far still describes the state before it.
    for (const PersonAttendance &p : controller->state().quickUsers())
        if (p.personCode == person.personCode)
            listed = p;
    ASSERT_TRUE(listed.clockedIn);
    for (const PersonAttendance &p : controller->state().quickUsers())
        EXPECT_FALSE(p.attendancePwd.has_value());
    // A minute passes between the actions, so that start and end times differ.
    m_clock->advance(60 * 1000);
    TaskProbe<bool> startBreak(controller->attendance(listed, QStringLiteral("2468"), 2));
    EXPECT_TRUE(answerDialogs(startBreak).isEmpty());
    for (const PersonAttendance &p : controller->state().quickUsers())
        if (p.personCode == person.personCode)
            listed = p;
    ASSERT_TRUE(listed.onBreak);
    m_clock->advance(60 * 1000);
    TaskProbe<bool> clockOut(controller->attendance(listed, QStringLiteral("2468"), 3));
    EXPECT_TRUE(answerDialogs(clockOut).isEmpty());
    // An open row has a null or an empty end time, so both are counted. Clocking out during a
    // break has to close the break as well as the working time; closing just one would leave 1
    // here.
    const Json open = rows(QStringLiteral(
        "SELECT count(*) AS n FROM gy_attendance WHERE endTime IS NULL OR endTime = ''"));
    EXPECT_EQ(open[0]["n"].get<int>(), 0)
        << rows(QStringLiteral("SELECT * FROM gy_attendance")).dump();
}

// With the fourth argument true, clocking out the person who is signed in also ends the session
// and returns to the login. Clocking the same person in changes neither the session nor the route.
TEST_F(LoginAreaTest, OnTheAttendanceScreenTheSignedInUsersClockOutSignsOut)
{
    pullPeople();
    const PersonAttendance person = withAttendanceCode(dbFile(), QStringLiteral("2468"));
    InfrastructureAuthSettings &auth = infraOptions().authSettings;
    auth.logined = true;
    // The session is given the code of the very person who clocks in and out, which is what makes
    // this the signed-in user's own action.
    auth.userCode = *person.userCode;
    auto controller = std::make_shared<LoginController>(navigator());
    controller->state().setUserFilter(1);

    // Clocking in keeps the screen.
    TaskProbe<bool> clockIn(controller->attendance(person, QStringLiteral("2468"), 1, true));
    EXPECT_TRUE(answerDialogs(clockIn).isEmpty());
    EXPECT_TRUE(clockIn.value());
    EXPECT_TRUE(auth.logined);
    EXPECT_TRUE(navigator()->routeNames().isEmpty());

    PersonAttendance listed;
    for (const PersonAttendance &p : controller->state().quickUsers())
        if (p.personCode == person.personCode)
            listed = p;
    ASSERT_TRUE(listed.clockedIn);
    m_clock->advance(60 * 1000);
    TaskProbe<bool> clockOut(controller->attendance(listed, QStringLiteral("2468"), 3, true));
    EXPECT_TRUE(answerDialogs(clockOut).isEmpty());
    EXPECT_TRUE(clockOut.value());
    EXPECT_FALSE(auth.logined);
    EXPECT_EQ(navigator()->routeNames(), QStringList{QStringLiteral("/login")});
}

// An empty user list starts a poll that must not run for ever. It ends by itself once the limit is
// reached, or at once when the user touches the screen.
TEST_F(LoginAreaTest, TheEmptyListPollEndsAtTheLatestAfterAMinute)
{
    m_config->attendanceEnabled = true;
    // A department that doesn't exist keeps the list empty, so the poll can't end early by finding
    // users.
    m_config->deptCode = QStringLiteral("NO-SUCH-DEPT");
    LoginController controller(navigator());
    controller.onInit();
    TaskProbe<bool> reset([](LoginController *c) -> QCoro::Task<bool> {
        co_await c->resetAttendanceState();
        co_return true;
    }(&controller));
    ASSERT_TRUE(spinUntil([&] { return reset.done(); }));
    EXPECT_EQ(controller.state().userFilter(), 0);
    EXPECT_TRUE(controller.isAttendancePollActive());
    // The clock moves in poll-sized steps so that each tick is handled in turn. The comparison
    // includes the limit, which makes one step more than the limit divided by the interval and
    // carries the time past it.
    for (qint64 waited = 0; waited <= LoginController::attendancePollLimitMs;
         waited += LoginController::attendancePollMs) {
        m_clock->advance(LoginController::attendancePollMs);
        spinUntil([&] { return true; }, 50);
    }
    spinUntil([&] { return !controller.isAttendancePollActive(); });
    EXPECT_FALSE(controller.isAttendancePollActive());

    // The poll can be started again after it ran out, and this second run shows the other way to
    // end it.
    TaskProbe<bool> again([](LoginController *c) -> QCoro::Task<bool> {
        co_await c->resetAttendanceState();
        co_return true;
    }(&controller));
    ASSERT_TRUE(spinUntil([&] { return again.done(); }));
    ASSERT_TRUE(controller.isAttendancePollActive());
    controller.touched();
    EXPECT_FALSE(controller.isAttendancePollActive());
}

// Verifying asks for a user's credentials without signing that user in. Incomplete input or
// configuration is refused on the till, a wrong password keeps the dialog open, and closing yields
// either the user or nothing.
TEST_F(LoginAreaTest, VerificationGivesTheUserOrNothingAndSendsNoIncompleteRequest)
{
    const auto verifyRequests = [] {
        int count = 0;
        for (const Json &entry :
             CloudSimProcess::instance().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).endsWith(QStringLiteral("auth/user-verify")))
                ++count;
        return count;
    };
    VerifyController controller;
    // The outer optional tells whether the dialog was closed at all, the inner one whether it gave
    // a user. A single optional couldn't tell a cancelled dialog from one that is still open.
    std::optional<std::optional<LoginResp>> closed;
    controller.closeWith = [&closed](std::optional<LoginResp> user) { closed = std::move(user); };

    struct Case {
        const char *name;
        QString user;
        QString password;
        std::function<void(ConfigXService &)> change;
        QString expected;
    };
    const Case cases[] = {
        {"both empty", {}, {}, {}, tr("user_name_empty")},
        {"no password", QStringLiteral("manager"), {}, {}, tr("password_empty")},
        {"no cloud address", QStringLiteral("manager"), QStringLiteral("x"),
         [](ConfigXService &c) { c.cloudServerAddress.clear(); }, tr("config_not_completed")},
        {"no merchant", QStringLiteral("manager"), QStringLiteral("x"),
         [](ConfigXService &c) { c.merchantID.clear(); }, tr("config_not_completed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString address = m_config->cloudServerAddress;
        const QString merchant = m_config->merchantID;
        if (c.change)
            c.change(*m_config);
        // The name and the password are taken by value, so the coroutine owns copies that last
        // through its suspensions.
        TaskProbe<bool> probe([](VerifyController *v, QString u, QString p) -> QCoro::Task<bool> {
            co_await v->verifyUser(u, p);
            co_return true;
        }(&controller, c.user, c.password));
        EXPECT_EQ(answerDialogs(probe), QStringList{c.expected});
        m_config->cloudServerAddress = address;
        m_config->merchantID = merchant;
    }
    // Four refusals and still no request: the checks run before anything is sent.
    EXPECT_EQ(verifyRequests(), 0);
    EXPECT_FALSE(closed.has_value());

    TaskProbe<bool> refused([](VerifyController *v) -> QCoro::Task<bool> {
        co_await v->verifyUser(QStringLiteral("manager"), QStringLiteral("not-it"));
        co_return true;
    }(&controller));
    EXPECT_EQ(answerDialogs(refused).size(), 1);
    EXPECT_FALSE(closed.has_value());

    TaskProbe<bool> accepted([](VerifyController *v, QString p) -> QCoro::Task<bool> {
        co_await v->verifyUser(QStringLiteral("manager"), p);
        co_return true;
    }(&controller, password(QStringLiteral("manager"))));
    EXPECT_TRUE(answerDialogs(accepted).isEmpty());
    ASSERT_TRUE(closed.has_value() && closed->has_value());
    EXPECT_EQ((*closed)->userCode, QStringLiteral("manager"));
    // The user was confirmed, yet the session stays signed out: verification hands over a result
    // and leaves the sign-in settings alone.
    EXPECT_FALSE(infraOptions().authSettings.logined);
    // One request for the wrong password and one for the right one; the four incomplete cases add
    // none.
    EXPECT_EQ(verifyRequests(), 2);

    // Emptied first, so that the value seen afterwards can come from back() alone.
    closed.reset();
    controller.back();
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(closed->has_value());
}

// Login checks the database before it goes on. With a column missing it shows the restart message,
// asks for the process to end with a code other than zero, and reports failure.
TEST_F(LoginAreaTest, AFailedDatabaseCheckEndsTheProcessWithAFailureCode)
{
    awaitTask(DbDataProvider::instance().executeSql(
        QStringLiteral("ALTER TABLE gy_customer DROP COLUMN notes")));
    std::optional<int> exitCode;
    // The hook records the code instead of ending the process, which would take the whole test run
    // with it.
    LoginController::setExitProcess([&exitCode](int code) { exitCode = code; });
    LoginController controller(navigator());
    TaskProbe<bool> probe(controller.login(QStringLiteral("manager"), QStringLiteral("x"), 0));
    const QStringList messages = answerDialogs(probe);
    // Removed before the checks, because the hook refers to a local variable and a failed ASSERT
    // would leave the function at once.
    LoginController::setExitProcess(nullptr);
    EXPECT_EQ(messages, QStringList{tr("app_restart_message")});
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(*exitCode, 0);
    EXPECT_FALSE(probe.value());
}

// A maintenance pass gets a blocking message just when it is still running after the delay. The
// first part lets the pass finish in time; the second holds it up with a lock from another
// connection.
TEST_F(LoginAreaTest, OnlyAMaintenancePassLongerThanThreeSecondsBlocksTheScreenUntilItEnds)
{
    const auto blockingTexts = [this] {
        QStringList texts;
        FakeClock::drainEvents();
        // isVisibleTo asks whether the label would show if the window did, so the check works even
        // when the window itself isn't on screen.
        for (QLabel *label : m_window->findChildren<QLabel *>(QStringLiteral("blockingMessage")))
            if (label->isVisibleTo(m_window.get()))
                texts << label->text();
        return texts;
    };
    // Waits for the check to return, not for the pass to finish: in the second part the pass is
    // still running when this comes back.
    const auto checkOnce = [](LoginController &controller) {
        TaskProbe<bool> started([](LoginController *c) -> QCoro::Task<bool> {
            co_await c->checkDBCompress();
            co_return true;
        }(&controller));
        EXPECT_TRUE(spinUntil([&] { return started.done(); }));
    };

    // A short pass: over before the three seconds are up.
    {
        LoginController controller(navigator());
        checkOnce(controller);
        // The pass has to be over before the clock moves, so that the delay ends with nothing left
        // to wait for.
        ASSERT_TRUE(spinUntil([] { return !DataBaseInitService::isVacuumRunning(); }));
        m_clock->advance(LoginController::compressDialogDelayMs);
        EXPECT_TRUE(blockingTexts().isEmpty());
        EXPECT_FALSE(controller.compressDialogShown);
    }

    // Another connection holds the write lock, so the pass waits on it.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LoginController controller(navigator());
    checkOnce(controller);
    ASSERT_TRUE(spinUntil([] { return DataBaseInitService::isVacuumRunning(); }));
    m_clock->advance(LoginController::compressDialogDelayMs);
    EXPECT_EQ(blockingTexts(), QStringList{tr("db_compress_tips")});
    EXPECT_TRUE(controller.compressDialogShown);
    // Still running at the next poll: the dialog stays.
    m_clock->advance(LoginController::compressPollMs);
    EXPECT_EQ(blockingTexts().size(), 1);

    // Ending the transaction frees the lock, and the waiting pass can finish.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(spinUntil([] { return !DataBaseInitService::isVacuumRunning(); }));
    // The end of the pass doesn't remove the message by itself; the next poll notices it, so the
    // clock has to move one more interval.
    m_clock->advance(LoginController::compressPollMs);
    EXPECT_TRUE(blockingTexts().isEmpty());
    EXPECT_FALSE(controller.compressDialogShown);
}

// The count ranges from 3 on a narrow upright window to 10 on a wide one. 1300 by 500 gives the
// same 10 as 1920 by 1080, so a low window doesn't lose columns, while 1194 by 834 gives 6.
TEST(LoginGridTest, ColumnsFollowTheWindowSize)
{
    const std::pair<QSize, int> cases[] = {{QSize(1920, 1080), 10},
                                           {QSize(1194, 834), 6},
                                           {QSize(400, 800), 3},
                                           {QSize(1300, 500), 10}};
    for (const auto &[size, columns] : cases)
        EXPECT_EQ(LoginController::calGridAxisCount(size), columns)
            << size.width() << "x" << size.height();
}

// Changing the language has three effects to check: the texts switch at once, the second screen is
// told along with the department name, and the choice is stored for later.
TEST_F(LoginAreaTest, ALanguageChangeIsStoredSentAndRenamesTheTabs)
{
    LoginController controller(navigator());
    controller.onInit();
    controller.state().setDeptName(QStringLiteral("City"));
    // Kept from before the change. Comparing with the new texts alone would also pass if both
    // languages read the same.
    const QStringList english = controller.tabNames();
    TaskProbe<bool> changed([](LoginController *c) -> QCoro::Task<bool> {
        co_await c->changeLocale(QStringLiteral("zh"));
        co_return true;
    }(&controller));
    ASSERT_TRUE(spinUntil([&] { return changed.done(); }));
    EXPECT_EQ(Texts::currentLocale(), QStringLiteral("zh"));
    EXPECT_EQ(controller.tabNames(), (QStringList{tr("active_users"), tr("all_users")}));
    EXPECT_NE(controller.tabNames(), english);
    const SecondSendService::Sent &sent = SecondSendService::instance().sent().last();
    EXPECT_EQ(sent.code, QStringLiteral("profile"));
    EXPECT_EQ(sent.data.at("deptName"), "City");
    EXPECT_EQ(sent.data.at("locale"), "zh");
    TaskProbe<QString> stored(LocalStorageService::getLocaleSetting());
    spinUntil([&] { return stored.done(); });
    EXPECT_EQ(stored.value(), QStringLiteral("zh"));
    // The text locale is shared by the whole process, and other tests compare against English
    // wording, so it has to go back.
    Texts::setCurrentLocale(QStringLiteral("en"));
}

// The create-PIN pad: a refused PIN keeps it open, the next one is stored.
struct CreatePinProbe {
    QStringList titles;
    // Unset means that the try was never reached, which differs from a try that returned false.
    std::optional<bool> firstTry;
    std::optional<bool> secondTry;

    // The pad is taken by value, so it lives in the coroutine's frame and its callback stays valid
    // across both waits.
    QCoro::Task<> open(LoginController::CreatePinPad pad)
    {
        titles << pad.title;
        // A count of 1 refuses the first request and lets the next one through, so the same PIN
        // fails once and is then accepted.
        CloudSimProcess::instance().admin(
            "POST", QStringLiteral("faults"),
            Json{{"path", "data/user-passcode"}, {"effect", "refusal"}, {"count", 1}});
        firstTry = co_await pad.onPinConfirmed(QStringLiteral("4321"));
        secondTry = co_await pad.onPinConfirmed(QStringLiteral("4321"));
    }
};

// A user without a passcode who signs in by password is offered the PIN pad in the middle of the
// sign-in. The sign-in then carries on to the initial load after the pad is done.
TEST_F(LoginAreaTest, ALocalUserWithoutPasscodeIsOfferedANewPinThenSignsIn)
{
    // The row key joins the user code and the department with a bar, written as %7C because it is
    // part of a path.
    sim().admin("PATCH", QStringLiteral("rows/user-secrets/manager%7CD001"),
                Json{{"hasPasscode", false}});
    CreatePinProbe pad;
    LoginController::setCreatePinPadOpener(
        [&pad](LoginController::CreatePinPad offered) { return pad.open(std::move(offered)); });
    navigator()->offAll(AppRoutes::login);
    auto controller = ServiceLocator::get<LoginController>();
    TaskProbe<bool> probe(
        controller->login(QStringLiteral("manager"), password(QStringLiteral("manager")), 0));
    const QStringList messages = answerDialogs(probe);
    // Taken out before the first ASSERT, since the opener refers to the local pad and must not
    // outlive this test.
    LoginController::setCreatePinPadOpener(nullptr);
    ASSERT_TRUE(probe.value());
    EXPECT_EQ(messages.size(), 1);
    ASSERT_EQ(pad.titles.size(), 1);
    // The title is put together from a greeting, a middle part and the request for a new PIN,
    // parted by commas; the two ends are checked here.
    EXPECT_TRUE(pad.titles[0].startsWith(tr("hi") + QStringLiteral(", ")));
    EXPECT_TRUE(pad.titles[0].endsWith(QStringLiteral(", ") + tr("enter_new_pin_title")));
    EXPECT_EQ(pad.firstTry, false);
    EXPECT_EQ(pad.secondTry, true);
    EXPECT_EQ(navigator()->currentRoute(), QStringLiteral("/initial"));
    int passcodeRequests = 0;
    for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
        if (PosJson::toQString(entry.at("path")).endsWith(QStringLiteral("data/user-passcode")))
            ++passcodeRequests;
    // Both tries reached the cloud, the refused one and the stored one, so the refusal came from
    // there and not from a check on the till.
    EXPECT_EQ(passcodeRequests, 2);
}

} // namespace login_controller_test
} // namespace
