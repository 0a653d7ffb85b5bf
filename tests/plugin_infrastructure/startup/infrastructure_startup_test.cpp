/*
 * Brings the infrastructure up as the application does and checks what start-up leaves behind: the
 * database file, the registered services, the scheduled tasks and the first data pull. Most tests
 * go through bringUp, which ends by putting a fake synchronisation engine into the service
 * locator, and then read the results back through the locator and the global accessors. Time comes
 * from a fake clock, so a pull or a scheduled task moves on only when a test advances it. The
 * locator, the database provider, the currency hook and the log folder outlive a single test, so
 * the fixture resets them.
 */
#include "startup/infrastructure_startup.h"

#include "common/logging/logger_manager.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "dataservices/data_service_manager.h"
#include "dataservices/db_version_data_service.h"
#include "event_bus/event_bus_util.h"
#include "event_bus/infrastructure_events.h"
#include "provider/db_data_provider.h"
#include "schedule_task/schedule_task_x_service.h"
#include "services/print/print_x_service.h"
#include "services/print_job/print_job_processor.h"
#include "services/print_job/print_job_x_service.h"
#include "startup/infra_global.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/sqlite_cli.h"
#include "support/temp_folder_fixture.h"
#include "utils/number_extensions.h"

#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands for the synchronisation engine: records the start-up pulls and
// finishes each one only after a while on the fake clock.
class FakeDataBaseSync : public DataBaseSyncXService {
public:
    // Tests advance the clock by exactly this much to finish a pull; until then a start that
    // awaits the pull must stay unfinished.
    static constexpr qint64 pullMs = 100;

    // Grows when a pull is called, while finishedPulls grows only after the delay. The gap between
    // the two tells a pull that was merely begun from one that was awaited.
    QStringList pulledDepartments;
    int finishedPulls = 0;

    QCoro::Task<ApiResponse<int>> pullStartupData(QString deptCode) override
    {
        pulledDepartments.append(deptCode);
        co_await clockDelay(pullMs);
        ++finishedPulls;
        co_return ApiResponse<int>::success(2);
    }

    // One entry per call, each with the tables of that call, so one comparison checks both the
    // number of pushes and their tables.
    QList<QStringList> pushedTables;
    int businessPushes = 0;

    QCoro::Task<ApiResponse<int>> pushCustomData(QStringList tableNames) override
    {
        pushedTables.append(tableNames);
        co_return ApiResponse<int>::success(0);
    }

    QCoro::Task<ApiResponse<int>> pushDefaultBusinessData(bool) override
    {
        ++businessPushes;
        co_return ApiResponse<int>::success(0);
    }
};

// Compared as a whole list, so the order counts as well as the names. A local terminal without a
// department lacks "pullBasicData" and "pushBusinessData".
const QStringList s_allTasks{"pullStartingData", "pushAttendanceData", "pushDbAndLog",
                             "clearLocalData",   "pullBasicData",      "pushBusinessData",
                             "printJob"};

class InfrastructureStartupTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
    }

    void TearDown() override
    {
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        // The hook and the log folder are set through free functions, so they are put back by
        // hand. Otherwise the "shop-logs" folder of one test would still be set in the next.
        setCurrencyHook({});
        setLogFileFolder(QStringLiteral("tesvar"));
        TempFolderFixture::TearDown();
    }

    // The application's order: init, the database, the services, then a
    // fake engine in place of the registered one.
    void bringUp(ProviderTypes providerType, const QString &deptCode)
    {
        // The callback captures the parameters by reference, so it has to run before bringUp
        // returns.
        InfrastructureStartup::init([&](InfrastructureOptions &options) {
            options.configDbAndFileSettings([](InfrastructureDbAndFileSettings &settings) {
                settings.dbName = QStringLiteral("tesvar");
                settings.fileFolder = QStringLiteral("tesvar");
            });
            options.providerType = providerType;
            // An empty code leaves the default of the options untouched.
            if (!deptCode.isEmpty())
                options.deptCode = deptCode;
        });
        awaitTask(InfrastructureStartup::initDatabase(false, {}));
        InfrastructureStartup::registerServices({});
        // Has to follow registerServices, which would otherwise put its own engine over the fake
        // one.
        ServiceLocator::put<DataBaseSyncXService>(m_sync);
    }

    // Built from the fileFolder and the dbName that bringUp sets; the three have to change
    // together.
    QString dbFile() const
    {
        return AppFolders::join(localAppData(), QStringLiteral("tesvar/Database/tesvar.db"));
    }

    static QStringList scheduled()
    {
        return ServiceLocator::get<ScheduleTaskXService>()->scheduledTaskNames();
    }

    // As a member it is in place before SetUp runs and still there during TearDown, so no step of
    // a test sees the real time.
    ScopedFakeClock m_clock;
    // Shared with the locator, so a test can read the records while the scheduled tasks write
    // them.
    std::shared_ptr<FakeDataBaseSync> m_sync = std::make_shared<FakeDataBaseSync>();
};

TEST_F(InfrastructureStartupTest, StartUpMakesTheDatabaseAndRegistersTheLongLivedServices)
{
    bringUp(ProviderTypes::local, QStringLiteral("D1"));

    ASSERT_TRUE(QFileInfo::exists(dbFile()));
    EXPECT_EQ(
        sqliteCli(dbFile(),
                  QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'gy_dbversion'")),
        (Json::array({Json{{"name", "gy_dbversion"}}})));

    EXPECT_NE(ServiceLocator::find<DataSyncMonitorXService>(), nullptr);
    EXPECT_NE(ServiceLocator::find<ScheduleTaskXService>(), nullptr);
    // Addresses are compared, because the accessors must hand out the registered object itself and
    // not an equal copy.
    EXPECT_EQ(&printXService(), ServiceLocator::find<PrintXService>().get());
    EXPECT_EQ(&printJobXService(), ServiceLocator::find<PrintJobXService>().get());
    EXPECT_EQ(&infraOptions(), ServiceLocator::find<InfrastructureOptions>().get());
    EXPECT_EQ(infraOptions().deptCode, QStringLiteral("D1"));
    // The cast gives null for a missing service as well as for one of another type, so this one
    // check covers both. The key is written with a hyphen, the table above with an underscore.
    EXPECT_NE(std::dynamic_pointer_cast<DbVersionDataService>(
                  dataServiceManager().getRegisteredDataService(QStringLiteral("gy-dbversion"))),
              nullptr);
    EXPECT_EQ(logFileFolder(), QStringLiteral("tesvar"));
}

TEST_F(InfrastructureStartupTest, StartSchedulesTheTasksOfTheTerminalAndAwaitsTheStartUpPull)
{
    // An empty pulled list means that start makes no pull. A list holding one empty text means one
    // pull without a department, so finishedPulls must then reach 1.
    struct Case {
        const char *name;
        ProviderTypes providerType;
        QString deptCode;
        QStringList tasks;
        QStringList pulled;
    };
    const std::vector<Case> cases{
        {"own copy with a department", ProviderTypes::local, "D1", s_allTasks, {"D1"}},
        {"own copy without department",
         ProviderTypes::local,
         "",
         {"pullStartingData", "pushAttendanceData", "pushDbAndLog", "clearLocalData", "printJob"},
         {""}},
        {"through a server node", ProviderTypes::remote, "D1", {"printJob"}, {}},
        {"through the cloud", ProviderTypes::cloud, "D1", {"printJob"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing, with a new engine whose records hold this case only. The
        // engine has to be replaced before bringUp, which registers it.
        ServiceLocator::reset();
        DbDataProvider::resetForTests();
        m_sync = std::make_shared<FakeDataBaseSync>();
        bringUp(c.providerType, c.deptCode);

        auto start = InfrastructureStartup::start();
        // Runs the queued work without moving the clock: the pull has begun but cannot have ended.
        FakeClock::drainEvents();
        EXPECT_EQ(scheduled(), c.tasks);
        EXPECT_EQ(m_sync->pulledDepartments, c.pulled);
        // The pull is awaited: start ends only when it has.
        EXPECT_EQ(start.isReady(), c.pulled.isEmpty());
        m_clock->advance(FakeDataBaseSync::pullMs);
        EXPECT_TRUE(start.isReady());
        EXPECT_EQ(m_sync->finishedPulls, c.pulled.size());
    }
}

TEST_F(InfrastructureStartupTest, TwoStartsTogetherLeaveEachTaskScheduledOnce)
{
    bringUp(ProviderTypes::local, QStringLiteral("D1"));
    auto first = InfrastructureStartup::start();
    // Begins while the first start still waits for its pull. Both pull, so the department appears
    // twice, yet the task list must hold seven names and not fourteen.
    auto second = InfrastructureStartup::start();
    FakeClock::drainEvents();
    m_clock->advance(FakeDataBaseSync::pullMs);
    ASSERT_TRUE(first.isReady());
    ASSERT_TRUE(second.isReady());
    EXPECT_EQ(scheduled(), s_allTasks);
    EXPECT_EQ(m_sync->pulledDepartments, (QStringList{"D1", "D1"}));

    // A later start replaces the tasks instead of adding to them.
    infraOptions().providerType = ProviderTypes::remote;
    // A remote terminal pulls nothing, so this start ends without any advance of the clock, and
    // the list shrinks from seven names to one.
    auto third = InfrastructureStartup::start();
    FakeClock::drainEvents();
    ASSERT_TRUE(third.isReady());
    EXPECT_THAT(scheduled(), ElementsAre("printJob"));
}

TEST_F(InfrastructureStartupTest, TheScheduledTasksRunTheRegisteredEngine)
{
    bringUp(ProviderTypes::local, QStringLiteral("D7"));
    AccInformationSetting account;
    account.attendanceEnabled = true;
    infraOptions().parameterSettings.accInformation = [account] {
        return std::optional<AccInformationSetting>(account);
    };
    // Must exist before start is called, or the begin line would be missed.
    const LogCapture log;
    auto start = InfrastructureStartup::start();
    m_clock->advance(FakeDataBaseSync::pullMs);
    ASSERT_TRUE(start.isReady());
    const QStringList infos = log.texts(LogLevel::info);
    EXPECT_LT(infos.indexOf(QStringLiteral("logI :: Infrastructure start begin...")),
              infos.indexOf(QStringLiteral("logI :: Infrastructure start end...")));
    // indexOf gives -1 for a missing text, and -1 would pass the comparison above as being before
    // the end line. This check rules that out.
    EXPECT_GE(infos.indexOf(QStringLiteral("logI :: Infrastructure start begin...")), 0);
    // Drops the pull made by start itself. finishedPulls is not reset, which is why it ends at 2:
    // one from start and one from second 59.
    m_sync->pulledDepartments.clear();

    // At second 20 the attendance push runs without a login; the business
    // push, which needs one, does not.
    m_clock->advanceTo(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 20), Qt::UTC));
    EXPECT_EQ(m_sync->pushedTables, QList<QStringList>{QStringList{"gy_attendance"}});
    EXPECT_EQ(m_sync->businessPushes, 0);
    // Set after the start and still obeyed at second 40, so the login is asked for when the task
    // runs and not when it is scheduled.
    infraOptions().authSettings.loginCheck = [] { return true; };
    m_clock->advanceTo(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 40), Qt::UTC));
    EXPECT_EQ(m_sync->businessPushes, 1);

    // "pullStartingData" runs at second 0 and 59 of every even minute.
    m_clock->advanceTo(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 58), Qt::UTC));
    EXPECT_THAT(m_sync->pulledDepartments, IsEmpty());
    m_clock->advanceTo(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 59), Qt::UTC));
    // The pull begun at second 59 counts as finished only after its own delay.
    m_clock->advance(FakeDataBaseSync::pullMs);
    EXPECT_EQ(m_sync->pulledDepartments, QStringList{"D7"});
    EXPECT_EQ(m_sync->finishedPulls, 2);
}

TEST_F(InfrastructureStartupTest, PushedRowsRaiseTheMonitorsWaitingCount)
{
    bringUp(ProviderTypes::local, QStringLiteral("D1"));
    const auto monitor = ServiceLocator::get<DataSyncMonitorXService>();
    monitor->increaseToPushDataRows(2);
    // A completed push shows 100 until rows wait again.
    ASSERT_TRUE(monitor->startPushToCloud(true));
    monitor->completePushToCloud(2);
    ASSERT_EQ(monitor->pushProcess(), 100);

    // Sets the event apart in time from the first increase, so that lastChangeTime can match only
    // if the event updated it.
    m_clock->advance(1500);
    EventBusUtil::fire(PushDataChangedEvent(5));
    FakeClock::drainEvents();
    // 2 rows from before plus 5 from the event: completing a push does not lower this count by
    // itself.
    EXPECT_EQ(monitor->toPushDataRows(), 7);
    EXPECT_EQ(monitor->pushProcess(), 0);
    EXPECT_EQ(monitor->lastChangeTime(), m_clock->nowUtc());

    // Registering again replaces the subscription: rows are counted once.
    InfrastructureStartup::registerServices({});
    // The monitor has to be fetched again, since the pointer above still holds the earlier one.
    // The new one starts at zero, so 5 means one subscription, while 10 would mean that the event
    // was counted twice.
    const auto fresh = ServiceLocator::get<DataSyncMonitorXService>();
    EventBusUtil::fire(PushDataChangedEvent(5));
    FakeClock::drainEvents();
    EXPECT_EQ(fresh->toPushDataRows(), 5);
}

TEST_F(InfrastructureStartupTest, NumberTextsFollowTheAccountCurrencyOfTheOptions)
{
    bringUp(ProviderTypes::local, QStringLiteral("D1"));
    EXPECT_EQ(NumberDisplay::toMoneyString(12.5), QStringLiteral("$12.50"));
    AccInformationSetting account;
    account.currency = 1;
    account.currencyFormat = 3;
    infraOptions().parameterSettings.accInformation = [account] {
        return std::optional<AccInformationSetting>(account);
    };
    // The options were changed after bringUp and the text follows at once, so the currency is
    // looked up at formatting time.
    EXPECT_EQ(NumberDisplay::toMoneyString(12.5), QStringLiteral("12.50 \uFFE5"));
}

TEST_F(InfrastructureStartupTest, TheLogFolderIsTheOptionsFileFolder)
{
    // No database and no services are brought up here: init alone sets the log folder.
    InfrastructureStartup::init([](InfrastructureOptions &options) {
        options.dbAndFileSettings.fileFolder = QStringLiteral("shop-logs");
    });
    EXPECT_EQ(logFileFolder(), QStringLiteral("shop-logs"));
}

TEST_F(InfrastructureStartupTest, AccessorsBeforeRegistrationAreTheCallersError)
{
    // The reset in SetUp makes sure that no options are left from an earlier test, so the accessor
    // must throw and not return a reference to nothing.
    EXPECT_THROW(infraOptions(), PosError);
    EXPECT_THROW(printXService(), PosError);
    // An empty callback is accepted and leaves the defaults, under which a terminal is remote.
    InfrastructureStartup::init({});
    EXPECT_EQ(infraOptions().providerType, ProviderTypes::remote);
}

TEST_F(InfrastructureStartupTest, TheDefaultServicesSayWhatIsMissing)
{
    // The base class itself and not the fake: without an override, a pull succeeds with 0 rows,
    // whereas the print processor below reports a failure.
    DataBaseSyncXService sync;
    const auto empty = awaitTask(sync.pullStartupData(QString()));
    EXPECT_TRUE(empty.isSuccess());
    EXPECT_EQ(empty.data, 0);

    PrintJobProcessor processor;
    EXPECT_EQ(awaitTask(processor.printData()).code, ApiCodes::failure);
}

} // namespace
