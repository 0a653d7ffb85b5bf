/*
 * Drives the about and what's-new screens over the application's routes with real clicks and key
 * presses, against the cloud simulator. SetUp signs cashier1 in by writing the auth settings
 * directly. The helpers find widgets by object name on the navigator's current page, so a screen
 * has to be pushed and the events drained before they are used. The written deployment is state
 * that the tests share, so it is set before a screen is pushed. The PIN test goes from the change
 * button through the verification dialog and the pad to the cloud and the stored password.
 */
#include "app/modules/framework/dialog_probe.h"
#include "app/modules/framework/login_area_fixture.h"

#include "config/deployment_config.h"
#include "global_widgets/buttons/app_button.h"
#include "global_widgets/input/app_input_field.h"
#include "global_widgets/pin/app_pin.h"
#include "global_widgets/pin/screen_lock.h"
#include "modules/framework/about/about_controller.h"
#include "modules/framework/about/about_page.h"
#include "modules/framework/weblink/web_page_view.h"
#include "modules/framework/whatsnew/whatsnew_controller.h"
#include "modules/framework/whatsnew/whatsnew_page.h"
#include "routes/app_routes.h"
#include "support/log_capture.h"
#include "utils/text_tables.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
namespace whatsnew_screen_test {

// "/about" and "/whatsnew" over the application's routes, signed in as the
// demo's first cashier, against the cloud simulator.
class WhatsnewScreenTest : public LoginAreaFixture {
protected:
    void SetUp() override
    {
        LoginAreaFixture::SetUp();
        pullPeople();
        InfrastructureAuthSettings &auth = m_options->authSettings;
        // Written straight into the settings, so no login has to run and the name and time on the
        // screens are known in advance.
        auth.logined = true;
        auth.userCode = QStringLiteral("cashier1");
        auth.userName = QStringLiteral("Cashier One");
        // Stored in UTC, so a screen that showed the hour without converting it would fail the
        // check.
        auth.loginTime = QDateTime(QDate(2026, 12, 21), QTime(7, 5), Qt::UTC);
        // An empty page lies under the tested screens, so back() has somewhere to return to.
        navigator()->pushPage(QStringLiteral("/under"), new QWidget);
        FakeClock::drainEvents();
    }

    // Gives null when there is no current page or no child of that name and type, so tests can
    // also check that something is absent.
    template<typename W = QWidget> W *find(const QString &name)
    {
        QWidget *page = navigator()->currentPage();
        return page ? page->findChild<W *>(name) : nullptr;
    }
    QString text(const QString &name)
    {
        return find<QLabel>(name) ? find<QLabel>(name)->text() : QStringLiteral("<none>");
    }
    void tap(const QString &name)
    {
        QWidget *widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        FakeClock::drainEvents();
    }
    OverlayEntry *topmost() const { return m_window->overlays()->topmost(); }
    OverlayEntry *awaitDialog(const QString &name)
    {
        return DialogProbe::awaitDialog(m_window->overlays(), name);
    }
    static QString messageOf(const OverlayEntry *dialog) { return DialogProbe::messageOf(dialog); }
    // Fills the verification dialog with the user's password and presses "ok".
    void verifyAs(const QString &user)
    {
        OverlayEntry *verify = awaitDialog(QStringLiteral("verifyDialog"));
        ASSERT_NE(verify, nullptr);
        QTest::keyClicks(verify->findChild<AppInputField *>(QStringLiteral("verifyUser"))->edit(),
                         user);
        QTest::keyClicks(
            verify->findChild<AppInputField *>(QStringLiteral("verifyPassword"))->edit(),
            password(user));
        // Returns without waiting for the outcome, because it differs: another user leads to a
        // message, the signed-in one to the pad. The caller waits for the one it expects.
        QTest::mouseClick(verify->findChild<AppButton *>(QStringLiteral("ok")), Qt::LeftButton);
    }
    // Null while no lock page is open. It is asked for again on each use, so no pointer to a
    // closed pad is kept.
    ScreenLock *pad() const
    {
        ScreenLockPage *open = AppPin::current();
        return open ? open->pad() : nullptr;
    }
    void enter(const QString &digits)
    {
        for (const QChar digit : digits) {
            // The key's name is built from the character, so '4' presses "digit4"; a character
            // without such a key fails the assertion below.
            KeyPadButton *key = pad()->key(QStringLiteral("digit") + digit);
            ASSERT_NE(key, nullptr);
            QTest::mouseClick(key, Qt::LeftButton);
            FakeClock::drainEvents();
        }
    }
    // Counts in the simulator's own list of requests, so a try that the cloud refused is included.
    qint64 passcodeRequests()
    {
        qint64 found = 0;
        for (const Json &entry : sim().admin("GET", QStringLiteral("requests")))
            if (PosJson::toQString(entry.at("path")).endsWith(QStringLiteral("data/user-passcode")))
                ++found;
        return found;
    }
    QString storedPassword() const
    {
        // Reads the password in its stored, encoded form. A missing row and a NULL password both
        // come back as an empty string.
        const Json row = rows(QStringLiteral(
            "SELECT password FROM gy_deptuser WHERE userCode = 'cashier1' AND deptCode = 'D001'"));
        return row.empty() || row[0].at("password").is_null()
                   ? QString()
                   : PosJson::toQString(row[0].at("password"));
    }
    // The flag goes into the written deployment, which a later ConfigXService::initLoad() picks
    // up, and also straight into m_config, so no reload is needed. An empty address leaves the
    // deployment's own default in place.
    void deploy(bool testEnvironment, const QString &testAddress)
    {
        DeploymentConfig deployment;
        deployment.testEnvironment = testEnvironment;
        if (!testAddress.isEmpty())
            deployment.developerTestAddress = testAddress;
        DeploymentConfig::write(deployment);
        m_config->isTestEnvironment = testEnvironment;
    }
};

TEST_F(WhatsnewScreenTest, BothScreensShowTheVersionBuildAndTheSignedInUser)
{
    m_config->version = QStringLiteral("2.4.0.7");
    // Both screens use the same object names for the version and user panel, so one body checks
    // both.
    for (const auto &route : {AppRoutes::about.name, AppRoutes::whatsnew.name}) {
        SCOPED_TRACE(route);
        RouteSettings settings;
        settings.name = QString::fromLatin1(route);
        navigator()->pushNamed(std::move(settings));
        FakeClock::drainEvents();
        // A registered AboutController means that the about screen is open; otherwise the build
        // number comes from the WhatsnewController.
        const QString build = ServiceLocator::find<AboutController>()
                                  ? ServiceLocator::find<AboutController>()->buildNumber.value()
                                  : ServiceLocator::find<WhatsnewController>()->buildNumber.value();
        EXPECT_FALSE(build.isEmpty());
        EXPECT_EQ(text(QStringLiteral("aboutVersion")),
                  QStringLiteral("Version 2.4.0.7 (%1)").arg(build));
        EXPECT_EQ(text(QStringLiteral("aboutUserName")), QStringLiteral("Cashier One"));
        // 07:05 UTC is 08:05 in Berlin in December.
        EXPECT_EQ(text(QStringLiteral("aboutLoginTime")), QStringLiteral("21/12/2026 08:05"));
        EXPECT_NE(find(QStringLiteral("aboutChangePin")), nullptr);
        // This test deploys no test environment and no test address, so the button has to stay
        // away.
        EXPECT_EQ(find(QStringLiteral("whatsnewTest")), nullptr);
        navigator()->back();
        FakeClock::drainEvents();
    }
    // Nobody signed in: the rows stay, empty.
    m_options->authSettings.userName.reset();
    m_options->authSettings.loginTime.reset();
    // Built without a route, so its labels are looked up in the panel itself and not through
    // find().
    AboutScreenWidget panel(std::make_shared<AboutController>());
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("aboutUserName"))->text(), QString());
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("aboutLoginTime"))->text(), QString());
}

// The demo's deployment names the simulator's page: the notes half shows it.
TEST_F(WhatsnewScreenTest, TheReleaseNotesOfTheSimulatorShowBesideThePanel)
{
    DeploymentConfig deployment;
    deployment.releaseNotesUrl = sim().baseUrl() + QStringLiteral("/support/release-notes");
    DeploymentConfig::write(deployment);
    navigator()->push(AppRoutes::whatsnew, NoArguments{});
    FakeClock::drainEvents();
    auto *page = qobject_cast<WhatsnewPage *>(navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    WebPageView *notes = page->body()->notes();
    ASSERT_NE(notes, nullptr);
    // The title is that of the simulator's page, so it appears only once the notes have loaded.
    EXPECT_TRUE(spinUntil([notes] { return notes->pageTitle() == QLatin1String("Release notes"); }, 60000))
        << notes->pageTitle().toStdString();
    navigator()->back();
    FakeClock::drainEvents();
    // Writes a default deployment back, so the address of this simulator does not stay behind in
    // it.
    DeploymentConfig::write(DeploymentConfig());
}

TEST_F(WhatsnewScreenTest, TheDeveloperTestShowsOnlyOnATestTerminalWithATestAddress)
{
    const struct {
        bool testEnvironment;
        const char *address;
        bool shown;
    } cases[] = {
        {false, "", false},
        {false, "http://127.0.0.1", false},
        {true, "", false},
        {true, "http://127.0.0.1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        SCOPED_TRACE(c.testEnvironment);
        // Deployed before the push, so each row is judged on a newly opened screen.
        deploy(c.testEnvironment, QString::fromLatin1(c.address));
        navigator()->push(AppRoutes::whatsnew, NoArguments{});
        FakeClock::drainEvents();
        EXPECT_EQ(find(QStringLiteral("whatsnewTest")) != nullptr, c.shown);
        navigator()->back();
        FakeClock::drainEvents();
    }
    // The flag is the deployment's.
    deploy(true, QStringLiteral("http://127.0.0.1"));
    // deploy() set the flag in m_config by hand, so only another service that loads the deployment
    // itself can show that the flag is read from there.
    ConfigXService fresh;
    awaitTask(fresh.initLoad());
    EXPECT_TRUE(fresh.isTestEnvironment);
    DeploymentConfig::write(DeploymentConfig());
    // Loading the same object again shows that initLoad() also takes the flag back, not just sets
    // it.
    awaitTask(fresh.initLoad());
    EXPECT_FALSE(fresh.isTestEnvironment);
}

TEST_F(WhatsnewScreenTest, TheDeveloperTestSaysWhichStepFailed)
{
    QHttpServer testServer;
    // The route captures this by reference, so the test can switch the answer from 500 to 200
    // while the server is running.
    int status = 500;
    testServer.route(QStringLiteral("/Status/Version"), [&status] {
        return QHttpServerResponse(QByteArray("{}"), QHttpServerResponse::StatusCode(status));
    });
    // The listener is a child of the server and is deleted with it. Its port is read after
    // listen(), when the system has assigned one.
    auto *listener = new QTcpServer(&testServer);
    ASSERT_TRUE(listener->listen(QHostAddress::LocalHost));
    testServer.bind(listener);
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(listener->serverPort());
    deploy(true, address);
    // An address without a port gets 19527. The test server's address names its own port, so this
    // rule is checked on the function alone.
    EXPECT_EQ(WhatsnewController::testStatusUrl(QStringLiteral("http://10.0.0.5")).toString(),
              QStringLiteral("http://10.0.0.5:19527/Status/Version"));
    navigator()->push(AppRoutes::whatsnew, NoArguments{});
    FakeClock::drainEvents();

    tap(QStringLiteral("whatsnewTest"));
    OverlayEntry *failed = awaitDialog(QStringLiteral("messageDialog"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(messageOf(failed), QStringLiteral("Test Failed: test fail."));
    // The first dialog has to be gone before the second round, or awaitDialog() could find it
    // again.
    failed->finish();
    FakeClock::drainEvents();

    // The status answers; the payment methods then come from a node this terminal has not got.
    status = 200;
    // Nothing is expected to listen on port 1, so the step after the status check fails.
    m_options->serverNodeAddress = QStringLiteral("http://127.0.0.1:1");
    tap(QStringLiteral("whatsnewTest"));
    OverlayEntry *later = awaitDialog(QStringLiteral("messageDialog"));
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(messageOf(later).startsWith(QStringLiteral("Test Failed: ")))
        << messageOf(later).toStdString();
    // The text must differ from that of the failed status check, which shows that the test got
    // past that step this time.
    EXPECT_NE(messageOf(later), QStringLiteral("Test Failed: test fail."));
    later->finish();
}

TEST_F(WhatsnewScreenTest, APinChangeVerifiesTheSameUserFirstAndLogsNoSecret)
{
    // Starts before any password or PIN is typed, so the search at the end covers every step.
    LogCapture log;
    navigator()->push(AppRoutes::about, NoArguments{});
    FakeClock::drainEvents();
    const QString before = storedPassword();

    // Another user's verification opens no pad.
    tap(QStringLiteral("aboutChangePin"));
    // The manager's own password is typed, so it is the other user that is turned down and not a
    // wrong password.
    verifyAs(QStringLiteral("manager"));
    OverlayEntry *other = awaitDialog(QStringLiteral("messageDialog"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(messageOf(other), Texts::lookup("pin_change_other_user"));
    other->finish();
    FakeClock::drainEvents();
    EXPECT_EQ(AppPin::current(), nullptr);

    tap(QStringLiteral("aboutChangePin"));
    verifyAs(QStringLiteral("cashier1"));
    // The pad opens only after the verification has been answered, so it has to be awaited.
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    EXPECT_EQ(pad()->heading()->text(), AboutController::pinPadTitle());
    // The cloud refuses the first try: the pad stays for another.
    sim().admin("POST", QStringLiteral("faults"),
                Json{{"path", "data/user-passcode"},
                     {"effect", "refusal"},
                     {"message", "passcode refused"}});
    // The pad wants the new PIN twice before it sends a request.
    enter(QStringLiteral("4826"));
    enter(QStringLiteral("4826"));
    OverlayEntry *refused = awaitDialog(QStringLiteral("messageDialog"));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(messageOf(refused), QStringLiteral("passcode refused"));
    refused->finish();
    FakeClock::drainEvents();
    EXPECT_NE(AppPin::current(), nullptr);
    // The local row is still the old one, as a refused change must not leave terminal and cloud
    // with different passwords.
    EXPECT_EQ(storedPassword(), before);

    AppPin::close();
    // Closing may take a moment. The wait keeps the later check for an open pad from finding this
    // one.
    ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));
    tap(QStringLiteral("aboutChangePin"));
    verifyAs(QStringLiteral("cashier1"));
    ASSERT_TRUE(spinUntil([&] { return pad() != nullptr; }));
    // The refusal set up above applied to one request only, so the same PIN goes through now.
    enter(QStringLiteral("4826"));
    enter(QStringLiteral("4826"));
    ASSERT_TRUE(spinUntil([&] { return AppPin::current() == nullptr; }));
    // One request was refused and one accepted; the attempt with the manager sent none.
    EXPECT_EQ(passcodeRequests(), 2);
    // The user code goes into the encoding together with the PIN, so the expected value is
    // computed for cashier1.
    EXPECT_EQ(storedPassword(), DeptUserDataService::encodePassword(QStringLiteral("cashier1"),
                                                                    QStringLiteral("4826")));

    // A developer test against a server that is not there.
    deploy(true, QStringLiteral("http://127.0.0.1:1"));
    // Runs while the log is still being captured, so the messages of a failed developer test are
    // searched too.
    WhatsnewController developer;
    const ApiResponse<QString> tested = awaitTask(developer.testData());
    EXPECT_FALSE(tested.isSuccess());

    const std::string logged = log.text();
    // Besides the PIN and the two passwords, the quoted field names are searched for. They would
    // give away a logged request body even if its values had been replaced.
    for (const QString &secret : {QStringLiteral("4826"), password(QStringLiteral("cashier1")),
                                  password(QStringLiteral("manager")),
                                  QStringLiteral("\"passcode\""), QStringLiteral("\"password\"")})
        EXPECT_EQ(logged.find(secret.toStdString()), std::string::npos) << secret.toStdString();
}

} // namespace whatsnew_screen_test
} // namespace
