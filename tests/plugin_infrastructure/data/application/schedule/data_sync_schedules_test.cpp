/*
 * Drives the data sync schedules on a fake clock and compares what fires, and what each firing
 * calls, with fixed lists of local times. The fixtures register options and a recording
 * coordinator in the service locator. A scheduler then collects tasks from the schedule objects,
 * and moving the clock makes them fire. Two records stay apart: the scheduler's log shows each
 * firing, while the coordinator shows only the actions that got past their conditions. The last
 * fixture replaces the second record with a row count in a real database, where a purge has to be
 * waited for.
 */
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/schedule/general_data_sync_schedule.h"
#include "data/application/schedule/init_data_sync_schedule.h"
#include "data/basic/acc_information_setting.h"
#include "plugin_infrastructure/data/application/data_sync/local_data_retention_fixture.h"
#include "schedule_task/schedule_task_x_service.h"
#include "startup/infra_global.h"
#include "support/await_task.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/time/time_text.h"

#include <gtest/gtest.h>

namespace {

// Records when the schedules call the coordinator.
class RecordingSync : public DataBaseSyncXService {
public:
    // Local call times under the name given to record(). A task that never reached the coordinator
    // has no key at all, so comparing whole maps also catches unexpected calls.
    QMap<QString, QStringList> calls;

    void record(const QString &name)
    {
        calls[name].append(Clock::instance().nowLocal().toString(QStringLiteral("HH:mm:ss")));
    }
    QCoro::Task<ApiResponse<int>> pullDefaultBasicData(PullDefaultBasicDataOptions) override
    {
        record(QStringLiteral("pullBasicData"));
        co_return ApiResponse<int>::success(0);
    }
    QCoro::Task<ApiResponse<int>> pushDefaultBusinessData(bool) override
    {
        record(QStringLiteral("pushBusinessData"));
        co_return ApiResponse<int>::success(0);
    }
    QCoro::Task<ApiResponse<int>> pullStartupData(QString) override
    {
        record(QStringLiteral("pullStartingData"));
        co_return ApiResponse<int>::success(0);
    }
    QCoro::Task<ApiResponse<int>> pushCustomData(QStringList tables) override
    {
        // Any other push than the attendance one shows under its tables.
        record(tables == QStringList{"gy_attendance"} ? QStringLiteral("pushAttendanceData")
                                                      : tables.join(QLatin1Char(',')));
        co_return ApiResponse<int>::success(0);
    }
};

// The account settings with attendance switched on or off.
void setAttendance(bool enabled)
{
    // The provider outlives this function, so it captures the flag by value. Calling again
    // replaces the provider, which is how a test flips the switch while a scheduler is running.
    // The options must already be registered, so call this after SetUp.
    infraOptions().parameterSettings.accInformation =
        [enabled]() -> std::optional<AccInformationSetting> {
        AccInformationSetting setting;
        setting.attendanceEnabled = enabled;
        return setting;
    };
}

// The scheduler's log lines: when each task fired, whether or not its action
// then ran, and how many of its runs have ended.
struct Firings {
    QMap<QString, QStringList> times;
    QMap<QString, qsizetype> finished;
    // The returned sink keeps a pointer to this object, so declare the Firings before the
    // scheduler that logs into it; locals are destroyed in reverse order. The format is chosen by
    // the caller because a run past midnight needs the date as well.
    ScheduleTaskXService::LogSink sink(const QString &timeFormat)
    {
        return [this, timeFormat](ScheduleLogLevel, const QString &text) {
            static const QString start = QStringLiteral("schedule start:");
            static const QString end = QStringLiteral("schedule finished:");
            // What follows the prefix is the task name, used as the key: "schedule
            // start:pullBasicData" adds a time under pullBasicData. Lines with neither prefix are
            // ignored.
            if (text.startsWith(start))
                times[text.mid(start.size())].append(
                    Clock::instance().nowLocal().toString(timeFormat));
            if (text.startsWith(end))
                ++finished[text.mid(end.size())];
        };
    }
};

struct ScheduleCase {
    const char *name;
    bool loggedIn;
    bool attendance;
    // The coordinator's calls, by task.
    QMap<QString, QStringList> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const ScheduleCase &c, std::ostream *os)
{
    *os << c.name;
}

class DataSyncSchedulesTest : public TempFolderFixture,
                              public ::testing::WithParamInterface<ScheduleCase> {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        auto options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        // Both values are preconditions for a full task list: a remote provider leaves the
        // start-up schedule empty, and a missing department leaves the general one empty.
        options->providerType = ProviderTypes::local;
        options->deptCode = QStringLiteral("D001");
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
        // Registered under the base type, while the fixture keeps its own pointer so that the
        // tests can read the recorded calls.
        ServiceLocator::put<DataBaseSyncXService>(m_sync);
    }
    void TearDown() override
    {
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    // Built with the fixture, before SetUp runs, so the services registered there already see the
    // fake time. 10:01:50 UTC is ten seconds before the first expected firing.
    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(10, 1, 50), Qt::UTC)};
    std::shared_ptr<RecordingSync> m_sync = std::make_shared<RecordingSync>();
};

// Local times (Europe/Berlin, UTC+1 in December) from 11:01:50 to 11:05:00.
const QStringList kEvery20s{"11:02:00", "11:02:20", "11:02:40", "11:03:00", "11:03:20",
                            "11:03:40", "11:04:00", "11:04:20", "11:04:40", "11:05:00"};
// Seconds 0 and 59 of every even minute. Minute 11:03 has no entry, which tells this apart from a
// task firing each minute.
const QStringList kStarting{"11:02:00", "11:02:59", "11:04:00", "11:04:59"};
const QStringList kPullBasic{"11:02:00", "11:02:30", "11:04:00", "11:04:30"};

TEST_P(DataSyncSchedulesTest, TheTasksFireAtTheirSecondsAndActOnlyWhenAllowed)
{
    const ScheduleCase &c = GetParam();
    setAttendance(c.attendance);
    Firings fired;
    ScheduleTaskXService scheduler(
        {[] { return InitDataSyncSchedule().listScheduleTasks(); },
         [] { return GeneralDataSyncSchedule().listScheduleTasks(); }},
        [&c] { return c.loggedIn; }, fired.sink(QStringLiteral("HH:mm:ss")));
    // Scheduling has to finish before the clock moves. The names come out in provider order: four
    // start-up tasks, then the two general ones.
    awaitTask(scheduler.schedule());
    EXPECT_EQ(scheduler.scheduledTaskNames(),
              (QStringList{"pullStartingData", "pushAttendanceData", "pushDbAndLog",
                           "clearLocalData", "pullBasicData", "pushBusinessData"}));
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 21), QTime(10, 5, 0), Qt::UTC));
    // Every task fires at its seconds in every case; clearLocalData's next
    // time (12:10) lies beyond the window.
    const QMap<QString, QStringList> firings{{"pullStartingData", kStarting},
                                             {"pushAttendanceData", kEvery20s},
                                             {"pushDbAndLog", {"11:05:00"}},
                                             {"pullBasicData", kPullBasic},
                                             {"pushBusinessData", kEvery20s}};
    // The firings are the same for all cases, so login and attendance can only show in the calls
    // compared next. pushDbAndLog fires at 11:05:00 yet appears in no expected call list.
    EXPECT_EQ(fired.times, firings);
    EXPECT_EQ(m_sync->calls, c.expected);
    awaitTask(scheduler.cancelSchedule());
}

// The four cases cover every combination of the two flags. Login decides over pullBasicData and
// pushBusinessData, attendance over pushAttendanceData alone, and pullStartingData runs
// regardless. The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSyncSchedulesTest,
    ::testing::Values(
        ScheduleCase{"LoggedIn",
                     true,
                     false,
                     {{"pullStartingData", kStarting},
                      {"pullBasicData", kPullBasic},
                      {"pushBusinessData", kEvery20s}}},
        ScheduleCase{"NobodyLoggedIn", false, false, {{"pullStartingData", kStarting}}},
        // The attendance push and the default push fire together; each is
        // its own call.
        ScheduleCase{"LoggedInWithAttendance",
                     true,
                     true,
                     {{"pullStartingData", kStarting},
                      {"pushAttendanceData", kEvery20s},
                      {"pullBasicData", kPullBasic},
                      {"pushBusinessData", kEvery20s}}},
        ScheduleCase{"NobodyLoggedInWithAttendance",
                     false,
                     true,
                     {{"pullStartingData", kStarting}, {"pushAttendanceData", kEvery20s}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterised fixture has no parameter, so GetParam() must not be used
// here.
TEST_F(DataSyncSchedulesTest, TheAttendanceSwitchIsReadAtEveryFiring)
{
    setAttendance(false);
    ScheduleTaskXService scheduler({[] { return InitDataSyncSchedule().listScheduleTasks(); }});
    awaitTask(scheduler.schedule());
    // With the switch off, the firings at 11:02:00 and 11:02:20 leave no call. Switching it on
    // without rescheduling is enough for 11:02:40 and 11:03:00 to push.
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 21), QTime(10, 2, 20), Qt::UTC));
    setAttendance(true);
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 21), QTime(10, 3, 0), Qt::UTC));
    EXPECT_EQ(m_sync->calls.value(QStringLiteral("pushAttendanceData")),
              (QStringList{"11:02:40", "11:03:00"}));
    awaitTask(scheduler.cancelSchedule());
}

TEST_F(DataSyncSchedulesTest, WithoutADepartmentOnlyTheFourStartUpTasksAreGiven)
{
    infraOptions().deptCode.reset();
    EXPECT_TRUE(GeneralDataSyncSchedule().listScheduleTasks().empty());
    InitDataSyncSchedule init;
    const ScheduleTaskList tasks = init.listScheduleTasks();
    QStringList names;
    for (const ScheduleTaskDefine &task : tasks)
        names.append(task.name);
    EXPECT_EQ(names, (QStringList{"pullStartingData", "pushAttendanceData", "pushDbAndLog",
                                  "clearLocalData"}));
    // Asking the same object a second time must again give four tasks, so the list may not grow
    // from call to call.
    EXPECT_EQ(init.listScheduleTasks().size(), 4u);
    infraOptions().providerType = ProviderTypes::remote;
    EXPECT_TRUE(InitDataSyncSchedule().listScheduleTasks().empty());
}

// The purge task on a real database, whose print logs it empties.
class ClearLocalDataScheduleTest : public LocalDataRetentionFixture {
protected:
    // 23:05 local time on the 21st.
    ClearLocalDataScheduleTest()
        : LocalDataRetentionFixture(QDateTime(QDate(2026, 12, 21), QTime(22, 5, 0), Qt::UTC))
    {
    }

    void SetUp() override
    {
        // The base set-up goes first, then the recording coordinator is registered, so the other
        // start-up tasks that come due while the clock crosses several hours reach it.
        LocalDataRetentionFixture::SetUp();
        ServiceLocator::put<DataBaseSyncXService>(m_sync);
    }

    qint64 syncedPrintLogs() const { return count(PrintLogBrief::tableDefine()); }

    std::shared_ptr<RecordingSync> m_sync = std::make_shared<RecordingSync>();
};

// One clock move, with whether the print log present at its start must be gone at its end.
struct PurgeStep {
    // Local time on the 22nd the clock is moved to.
    QTime until;
    bool purgedByThen;
};

TEST_F(ClearLocalDataScheduleTest, TheLocalDataIsPurgedAtMinuteTenOfEveryThirdLocalHour)
{
    Firings fired;
    ScheduleTaskXService scheduler({[] { return InitDataSyncSchedule().listScheduleTasks(); }}, {},
                                   fired.sink(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    awaitTask(scheduler.schedule());
    // A synced print log is purged at the next run; each step starts with one.
    const PurgeStep steps[] = {{QTime(0, 9, 59), false}, {QTime(0, 10, 0), true},
                               {QTime(2, 10, 0), false}, {QTime(3, 9, 59), false},
                               {QTime(3, 10, 0), true},  {QTime(5, 59, 59), false}};
    // Steps build on each other. The row inserted for 00:09:59 survives and is the one purged at
    // 00:10:00; a new one then lasts through 02:10:00 and 03:09:59 until 03:10:00. Inserting only
    // into an empty table keeps the expected count at 0 or 1.
    for (const PurgeStep &step : steps) {
        if (syncedPrintLogs() == 0)
            insert(PrintLogBrief::tableDefine(), Json{{"syncStatus", 2}});
        // Without a time spec QDateTime means local time, unlike the UTC values in the other
        // tests.
        m_clock->advanceTo(QDateTime(QDate(2026, 12, 22), step.until));
        // The purge's statements run on the database worker.
        ASSERT_TRUE(spinUntil([&] {
            return fired.finished.value(QStringLiteral("clearLocalData")) ==
                   fired.times.value(QStringLiteral("clearLocalData")).size();
        }));
        EXPECT_EQ(syncedPrintLogs(), step.purgedByThen ? 0 : 1)
            << step.until.toString().toStdString();
    }
    EXPECT_EQ(fired.times.value(QStringLiteral("clearLocalData")),
              (QStringList{"2026-12-22 00:10:00", "2026-12-22 03:10:00"}));
    awaitTask(scheduler.cancelSchedule());
}

} // namespace
