/*
 * Sets up a configured terminal against the simulated cloud and a window with the application's
 * routes for each login test. The configuration is one shared object, held by the test, the
 * service locator and the check behind the routes, so a test can change it while the window is in
 * use. Helpers run coroutines to their end on the real event loop, while the clock is a fake one
 * that the tests move. The window is created last and destroyed first, as it relies on everything
 * set up before it.
 */
#pragma once

#include "app/startup/app_infrastructure_fixture.h"

#include "common/secret_store.h"
#include "config/config_x_service.h"
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "core/main_window.h"
#include "core/navigator.h"
#include "core/overlay_layer.h"
#include "data/basic/person_attendance.h"
#include "data/basic/person_secrets.h"
#include "provider/db_data_provider.h"
#include "dataservices/dept_user_data_service.h"
#include "modules/framework/login/login_controller.h"
#include "routes/app_pages.h"
#include "config/shell_settings.h"
#include "startup/infra_global.h"

#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <QLabel>

#include <gtest/gtest.h>

// The department D001 of the demo, its users pulled, a cashier window with
// the application's routes.
class LoginAreaFixture : public AppInfrastructureFixture {
protected:
    void SetUp() override
    {
        AppInfrastructureFixture::SetUp();
        // Storage is emptied before the limiter: a wait kept in storage survives a reset of the
        // limiter alone and would reach the next test.
        Storage::resetForTests();
        PinAttemptLimiter::resetForTests();
        // The PIN form of the pulled user rows is salted as the cloud's.
        SecretStore::instance().write(QString(DeptUserDataService::passwordSaltKey),
                                      sim().passwordSalt());
        m_config = std::make_shared<ConfigXService>();
        m_config->cloudServerAddress = sim().baseUrl();
        m_config->merchantID = sim().merchant();
        m_config->machineSimpleFlag = QStringLiteral("M1");
        m_config->machineID = QStringLiteral("TILL-1");
        m_config->deptCode = QStringLiteral("D001");
        m_config->deptName = QStringLiteral("City");
        m_config->providerType = ProviderTypes::local;
        ServiceLocator::put<ConfigXService>(m_config);
        // The routes' guard reads the same configuration.
        auto shell = std::make_shared<ShellSettings>();
        // The lambda holds the configuration by shared pointer and not through the fixture. It
        // builds the set of fields anew at each call, so a field that a test clears later counts
        // at the next question.
        shell->configured = [config = m_config] {
            return TerminalSetUp{.merchantID = config->merchantID,
                                 .machineSimpleFlag = config->machineSimpleFlag,
                                 .cloudServerAddress = config->cloudServerAddress,
                                 .connectToServerNode =
                                     infraOptions().deviceSettings.connectToServerNode,
                                 .serverNodeAddress = config->serverNodeAddress,
                                 .deptCode = config->deptCode}
                .complete();
        };
        ServiceLocator::put<ShellSettings>(shell);
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1194, 834);
        m_window->navigator()->setTransitionDuration(0);
        // Only the routes are set here. No page is opened and the window is not shown; that is
        // left to the test.
        m_window->navigator()->setRoutes(AppPages::routes());
    }

    void TearDown() override
    {
        // Closing the overlays ends whatever waits for them, and draining runs what follows, both
        // while the window still exists.
        m_window->overlays()->closeAll();
        FakeClock::drainEvents();
        // Destroyed here and not with the members, so that the window is gone before the base
        // takes its infrastructure down.
        m_window.reset();
        PinAttemptLimiter::resetForTests();
        AppInfrastructureFixture::TearDown();
    }

    Navigator *navigator() { return m_window->navigator(); }

    // Runs the task to its end over the real loop, closing each message
    // dialog it opens; answers the messages in order.
    template<typename T> QStringList answerDialogs(TaskProbe<T> &probe)
    {
        QStringList messages;
        // A dialog that was told to finish may still be on top at the next poll. Without the
        // isFinished() test its text would be listed twice.
        spinUntil([&] {
            if (OverlayEntry *top = m_window->overlays()->topmost();
                top && top->objectName() == QStringLiteral("messageDialog") && !top->isFinished()) {
                if (auto *label = top->findChild<QLabel *>(QStringLiteral("message")))
                    messages << label->text();
                top->finish();
            }
            return probe.done();
        });
        return messages;
    }

    // Reads the plain password from the demo data of department D001, so tests need not repeat it.
    QString password(const QString &user) const
    {
        return PosJson::toQString(demoUser(QStringLiteral("D001"), user).at("password"));
    }
    QString pin(const QString &user) const
    {
        return PosJson::toQString(demoUser(QStringLiteral("D001"), user).at("pin"));
    }

    void pullPeople()
    {
        // The controller is declared before the probe and so outlives it, and the wait below keeps
        // it in place while the task runs.
        LoginController controller(navigator());
        // The lambda captures nothing and gets the controller as an argument. Captures would die
        // with the temporary lambda while the coroutine is suspended; arguments are copied into
        // its frame.
        TaskProbe<bool> done([](LoginController *c) -> QCoro::Task<bool> {
            co_await c->refreshQuickUser(-1, true);
            co_return true;
        }(&controller));
        ASSERT_TRUE(spinUntil([&] { return done.done(); }));
    }

    Json demoUser(const QString &dept, const QString &user) const
    {
        // The base's function is not const, but password() and pin() are, hence the cast. The
        // class name in front is needed too: without it the call would find this function again
        // and never end.
        return const_cast<LoginAreaFixture *>(this)->CloudSimFixture::demoUser(dept, user);
    }

    // Declared first, so the fake clock is in place before SetUp() and is destroyed after the
    // window and the configuration.
    ScopedFakeClock m_clock;
    std::shared_ptr<ConfigXService> m_config;
    std::unique_ptr<MainWindow> m_window;
};


// The first demo person gets an attendance code of its own.
inline PersonAttendance withAttendanceCode(const QString &dbFileName, const QString &code)
{
    // The order by code makes the choice the same on each run. At least one person of D001 has to
    // be in the database already, as the first row is read unchecked.
    const Json persons = sqliteCli(
        dbFileName, QStringLiteral("SELECT personCode, personName, userCode FROM gy_person "
                                   "WHERE deptCode = 'D001' ORDER BY personCode LIMIT 1"));
    PersonAttendance person;
    person.personCode = PosJson::toQString(persons[0].at("personCode"));
    person.personName = PosJson::toQString(persons[0].at("personName"));
    person.userCode = PosJson::toQString(persons[0].at("userCode"));
    const QString protectedCode = PersonSecrets::protect(code);
    // The values stand in the order of the question marks: first the protected code, then the
    // person it belongs to.
    const SqlArgs values = {Json(protectedCode), Json(*person.personCode)};
    awaitTask(DbDataProvider::instance().executeSql(
        QStringLiteral("UPDATE gy_person SET attendancePwd = ? WHERE personCode = ?"), values));
    // The person carries the codes and the name but not the attendance code, which is only in the
    // database row.
    return person;
}

