/*
 * Checks which role a launch gets and in what order start-up runs for each role, including a
 * failed load, rejected settings and a change of department. AppStartup is driven through
 * replaceable parts that append their names to one list, so a test compares that list with the
 * expected sequence. Some parts also look into the ServiceLocator at the moment they are called,
 * which pins down when services get registered. The database is a real file in the test's folder
 * and is read back with SQL. The locator, the data provider and the header hook are process-wide,
 * so they are reset around each test.
 */
#include "app/startup/recording_startup_config.h"
#include "common/app_folders.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/infrastructure/use_infrastructure.h"
#include "dataservices/application/auth_app_service.h"
#include "provider/db_data_provider.h"
#include "provider/data_header.h"
#include "startup/app_role.h"
#include "startup/app_startup.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/log_capture.h"
#include "support/sqlite_cli.h"
#include "support/temp_folder_fixture.h"

#include <QFileInfo>
#include <QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
namespace app_startup_test {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(AppRoleTest, TheRouteIsTestedBeforeTheFirstArgument)
{
    struct Case {
        const char *route;
        QStringList arguments;
        AppRole role;
    };
    const Case cases[] = {
        {"/", {}, AppRole::cashier},
        {"/", {"--verbose"}, AppRole::cashier},
        {"presentation", {}, AppRole::customerDisplay},
        {"presentation", {"something-else"}, AppRole::customerDisplay},
        {"/", {"multi_window"}, AppRole::customerDisplay},
        {"/login", {"multi_window", "2"}, AppRole::customerDisplay},
        // Only the first argument counts.
        {"/", {"--verbose", "multi_window"}, AppRole::cashier},
    };
    // A route other than "presentation" leaves the choice to the first argument: "/login" with
    // "multi_window" gives the customer display, while "/" with "--verbose" first stays the
    // cashier.
    for (const Case &c : cases)
        EXPECT_EQ(chooseAppRole(QString::fromLatin1(c.route), c.arguments), c.role)
            << c.route << " " << c.arguments.join(' ').toStdString();
}

class AppStartupTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        DataHeader::beforeBuildHeaders = nullptr;
        m_config = std::make_shared<RecordingStartupConfig>();
        // The configuration writes into the same list as the parts, so its own steps appear in
        // sequence with theirs.
        m_config->steps = &m_steps;
        m_config->values.merchantID = QStringLiteral("M-1");
        m_config->values.deptCode = QStringLiteral("D001");
        // No cloud and no tables of its own: a reset pulls nothing.
        m_config->values.providerType = ProviderTypes::remote;
    }

    void TearDown() override
    {
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        DataHeader::beforeBuildHeaders = nullptr;
        TempFolderFixture::TearDown();
    }

    // The parts capture the fixture and write to its list, so an AppStartup built from them must
    // not outlive the test. Each test keeps it as a local, which is destroyed before TearDown.
    StartupParts parts()
    {
        StartupParts p;
        // Makes a callback for a part that returns nothing; parts that are awaited use recorded()
        // instead. Only the pointer to the name is kept, so pass string literals.
        const auto step = [this](const char *name) {
            return [this, name] { m_steps.append(QString::fromLatin1(name)); };
        };
        p.installHttpOverrides = step("httpOverrides");
        p.loadLocalFlavor = [this] { return recorded("loadLocalFlavor"); };
        p.showDisplayRoot = step("displayRoot");
        p.installSecretStore = [this] {
            // The secret store has to be in place before the database step registers its options.
            EXPECT_FALSE(ServiceLocator::find<InfrastructureOptions>());
            return recorded("secretStore");
        };
        p.createConfig = [this] {
            // The database is open; the data layer's services come after the configuration.
            EXPECT_TRUE(ServiceLocator::find<InfrastructureOptions>());
            EXPECT_FALSE(ServiceLocator::find<DataBaseSyncXService>());
            m_steps.append(QStringLiteral("ConfigXService"));
            return m_config;
        };
        p.initPayment = [this] {
            EXPECT_TRUE(ServiceLocator::find<DataBaseSyncXService>());
            return recorded("PluginPayment");
        };
        p.registerSecondSend = [this] {
            m_steps.append(QStringLiteral("SecondSendService"));
            // Together with the check in registerPageService this brackets the application
            // services: absent here, present by the time the page service is registered.
            EXPECT_FALSE(ServiceLocator::find<AuthAppService>());
        };
        p.registerPageService = [this](std::shared_ptr<StartupConfig> config) {
            EXPECT_EQ(config, m_config);
            EXPECT_TRUE(ServiceLocator::find<AuthAppService>());
            m_steps.append(QStringLiteral("PageService"));
        };
        p.registerKeyboards = step("keyboards");
        p.setFullScreen = step("fullScreen");
        p.initFlavor = [this] { return recorded("initFlavor"); };
        p.showRoot = [this](std::shared_ptr<StartupConfig>) { m_steps.append("root"); };
        p.showSettingsProblem = [this](QString text) { m_steps.append("problem:" + text); };
        return p;
    }

    // Stands in for an awaited step that succeeds. A QCoro task starts running when called, so the
    // name is noted at the call and not when the result is awaited.
    QCoro::Task<> recorded(const char *name)
    {
        m_steps.append(QString::fromLatin1(name));
        co_return;
    }

    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    QStringList tables() const
    {
        QStringList names;
        for (const Json &row :
             sqliteCli(dbFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                "'table' ORDER BY name")))
            names.append(PosJson::toQString(row.at("name")));
        return names;
    }

    std::shared_ptr<RecordingStartupConfig> m_config;
    QStringList m_steps;
};

TEST_F(AppStartupTest, ANormalStartOpensTheDatabaseThenTheServicesInOrderThenTheRoot)
{
    AppStartup startup(parts());
    awaitTask(startup.run(AppRole::cashier));
    // The root is waited for separately, so the test does not depend on it being shown by the time
    // run() finishes.
    ASSERT_TRUE(spinUntil([this] { return m_steps.contains("root"); }));

    // ElementsAre compares the whole list, so an extra, missing or swapped step fails. "initLoad"
    // is not among the parts; it comes from the configuration through its steps pointer.
    EXPECT_THAT(m_steps, ElementsAre("httpOverrides", "secretStore", "ConfigXService", "initLoad",
                                     "PluginPayment", "SecondSendService", "PageService",
                                     "keyboards", "fullScreen", "initFlavor", "root"));
    EXPECT_EQ(startup.errorWindow(), nullptr);
    ASSERT_TRUE(QFileInfo::exists(dbFile()));
    const QStringList names = tables();
    EXPECT_THAT(names, Contains("gy_custommenugroup"));
    EXPECT_THAT(names, Contains("gy_custommenuitem"));
    EXPECT_THAT(names, Contains(FinaliseTakingBillBrief::tableName()));
    EXPECT_TRUE(ServiceLocator::find<DataBaseSyncXService>());
    // SetUp cleared this hook, so finding it set shows that the start installed it.
    EXPECT_TRUE(bool(DataHeader::beforeBuildHeaders));

    // The first load's change callback asked for one reset, which copies the
    // configuration.
    ASSERT_TRUE(spinUntil([&] { return startup.infrastructure()->resets().finishedRuns() == 1; }));
    const auto options = ServiceLocator::get<InfrastructureOptions>();
    EXPECT_EQ(options->merchantID, "M-1");
    EXPECT_EQ(options->deptCode, "D001");
    EXPECT_EQ(options->dbAndFileSettings.dbName, "tesvar");
    EXPECT_EQ(options->dbAndFileSettings.fileFolder, "tesvar");
    // At start-up the department was not set before: nothing is re-created.
    EXPECT_FALSE(m_config->initialDataLoaded.has_value());
}

TEST_F(AppStartupTest, UnreadableSettingsShowTheirMessageOnceTheRootShows)
{
    m_config->loadOutcome.rejectedSettings = QStringLiteral("settings kept beside the store");
    AppStartup startup(parts());
    awaitTask(startup.run(AppRole::cashier));
    // Waits until something has followed the root. The size test comes first because last() must
    // not be called on an empty list.
    ASSERT_TRUE(spinUntil([this] { return m_steps.size() >= 2 && m_steps.last() != "root" &&
                                          m_steps.contains("root"); }));
    EXPECT_EQ(m_steps.last(), "problem:settings kept beside the store");
}

TEST_F(AppStartupTest, AFailedAwaitedStepIsLoggedShownAndEndsTheSequence)
{
    LogCapture log;
    m_config->loadFailure = QStringLiteral("preferences file locked");
    AppStartup startup(parts());
    awaitTask(startup.run(AppRole::cashier));

    EXPECT_THAT(log.texts(LogLevel::error).join('\n').toStdString(), HasSubstr("catch error=preferences file locked"));
    // The list stops at the load that failed: neither payment, the later services nor the root was
    // reached.
    EXPECT_THAT(m_steps, ElementsAre("httpOverrides", "secretStore", "ConfigXService", "initLoad"));
    QWidget *window = startup.errorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const auto *text = window->findChild<QLabel *>(QStringLiteral("startupErrorText"));
    ASSERT_NE(text, nullptr);
    EXPECT_THAT(text->text().toStdString(), HasSubstr("preferences file locked"));
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("startupErrorExit")), nullptr);
    window->close();
}

TEST_F(AppStartupTest, TheCustomerDisplayOpensNoDatabaseAndRegistersNoServices)
{
    AppStartup startup(parts());
    awaitTask(startup.run(AppRole::customerDisplay));
    ASSERT_TRUE(spinUntil([this] { return m_steps.contains("displayRoot"); }));
    // This role loads the local flavor and shows its display, and none of the cashier's steps may
    // appear in the list.
    EXPECT_THAT(m_steps, ElementsAre("httpOverrides", "loadLocalFlavor", "displayRoot"));
    EXPECT_FALSE(QFileInfo::exists(dbFile()));
    EXPECT_FALSE(ServiceLocator::find<InfrastructureOptions>());
    EXPECT_FALSE(ServiceLocator::find<AuthAppService>());
}

TEST_F(AppStartupTest, ADepartmentChangeRecreatesTheTablesOnlyOnATerminalThatKeepsThem)
{
    struct Case {
        bool keepsTables;
        qint64 rowsLeft;
        bool reinitLeft;
    };
    // With tables kept, the inserted row is gone after the change (0 left) and the reinit flag is
    // cleared. Without them the row survives (1 left) and the flag stays set.
    const Case cases[] = {{true, 0, false}, {false, 1, true}};
    for (const Case &c : cases) {
        // SetUp runs once for both rounds, so the shared state is cleared again here. dbFile()
        // names the same file each time; the second round can expect exactly one row because the
        // first left none.
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        AppStartup startup(parts());
        // The steps are called one by one instead of through run(), so that the row and the flags
        // can be set between the services and initDataBase().
        awaitTask(startup.startupInitDb());
        awaitTask(startup.initServices());
        sqliteCli(dbFile(), QStringLiteral("INSERT INTO gy_custommenugroup (clientGroupID) "
                                           "VALUES ('kept-or-not')"));
        m_config->reinit = true;
        m_config->syncInitialData = c.keepsTables;
        // Set to true beforehand, so that reading false afterwards proves initDataBase() wrote it.
        m_config->initialDataLoaded = true;
        awaitTask(startup.initDataBase());
        EXPECT_EQ(sqliteCount(dbFile(), QStringLiteral("gy_custommenugroup")), c.rowsLeft);
        EXPECT_EQ(m_config->reinit, c.reinitLeft);
        EXPECT_EQ(m_config->initialDataLoaded, false);
        // A reset may still be running; it must end before this round's startup is destroyed and
        // the next round clears the locator.
        ASSERT_TRUE(
            spinUntil([&] { return !startup.infrastructure()->resets().isRunning(); }));
    }
}

} // namespace app_startup_test
} // namespace
