#include "common/infra_global.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/data_sync_monitor_x_service.h"
#include "data/application/schedule/general_data_sync_schedule.h"
#include "data/application/schedule/init_data_sync_schedule.h"
#include "schedule_task/schedule_task_x_service.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"
#include "utils/time_text.h"

#include <gtest/gtest.h>

namespace {

// Records when the schedules call the coordinator.
class RecordingSync : public DataBaseSyncXService {
public:
    QMap<QString, QStringList> calls;

    void record(const QString &name)
    {
        calls[name].append(TimeText::utcText(Clock::instance().nowUtc()).mid(11, 8));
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
    QCoro::Task<ApiResponse<int>> pushCustomData(QStringList) override
    {
        record(QStringLiteral("pushAttendanceData"));
        co_return ApiResponse<int>::success(0);
    }
};

struct ScheduleCase {
    const char *name;
    bool loggedIn;
    QMap<QString, QStringList> expected;
};

class DataSyncSchedulesTest : public TempFolderFixture,
                              public ::testing::WithParamInterface<ScheduleCase> {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        ServiceLocator::reset();
        auto options =
            ServiceLocator::put<InfrastructureOptions>(std::make_shared<InfrastructureOptions>());
        options->providerType = ProviderTypes::local;
        options->deptCode = QStringLiteral("D001");
        ServiceLocator::put<DataSyncMonitorXService>(std::make_shared<DataSyncMonitorXService>());
        ServiceLocator::put<DataBaseSyncXService>(m_sync);
    }
    void TearDown() override
    {
        ServiceLocator::reset();
        TempFolderFixture::TearDown();
    }

    ScopedFakeClock m_clock{QDateTime(QDate(2026, 12, 21), QTime(10, 1, 50), Qt::UTC)};
    std::shared_ptr<RecordingSync> m_sync = std::make_shared<RecordingSync>();
};

const QStringList kEvery20s{"10:02:00", "10:02:20", "10:02:40", "10:03:00", "10:03:20",
                            "10:03:40", "10:04:00", "10:04:20", "10:04:40", "10:05:00"};
const QStringList kStarting{"10:02:00", "10:02:59", "10:04:00", "10:04:59"};

TEST_P(DataSyncSchedulesTest, TheTasksFireAtTheirSecondsAndOnlyWhenAllowed)
{
    const ScheduleCase &c = GetParam();
    ScheduleTaskXService scheduler({[] { return InitDataSyncSchedule().listScheduleTasks(); },
                                    [] { return GeneralDataSyncSchedule().listScheduleTasks(); }},
                                   [&c] { return c.loggedIn; });
    awaitTask(scheduler.schedule());
    const QStringList names = scheduler.scheduledTaskNames();
    for (const char *name : {"pullStartingData", "pushAttendanceData", "pushDbAndLog",
                             "clearLocalData", "pullBasicData", "pushBusinessData"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    m_clock->advanceTo(QDateTime(QDate(2026, 12, 21), QTime(10, 5, 0), Qt::UTC));
    // Attendance is off: the attendance task fires and pushes nothing.
    EXPECT_EQ(m_sync->calls, c.expected);
    awaitTask(scheduler.cancelSchedule());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataSyncSchedulesTest,
    ::testing::Values(ScheduleCase{"LoggedIn",
                                   true,
                                   {{"pullStartingData", kStarting},
                                    {"pullBasicData",
                                     {"10:02:00", "10:02:30", "10:04:00", "10:04:30"}},
                                    {"pushBusinessData", kEvery20s}}},
                      ScheduleCase{"NobodyLoggedIn", false, {{"pullStartingData", kStarting}}}),
    [](const auto &info) { return std::string(info.param.name); });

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
    EXPECT_EQ(init.listScheduleTasks().size(), 4u);
    infraOptions().providerType = ProviderTypes::remote;
    EXPECT_TRUE(InitDataSyncSchedule().listScheduleTasks().empty());
}

} // namespace
