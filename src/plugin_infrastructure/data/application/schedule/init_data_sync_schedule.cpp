#include "init_data_sync_schedule.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "data/application/data_sync/sync_business_data_service.h"
#include "data/application/service/pos_supports_sync_data_service.h"
#include "data/business/attendance_brief.h"
#include "startup/infra_global.h"

namespace {

using Coordinator = std::shared_ptr<DataBaseSyncXService>;

QCoro::Task<> pullStartingData(Coordinator coordinator)
{
    auto pull = coordinator->pullStartupData(infraOptions().deptCode.value_or(QString()));
    (void)co_await pull;
}

QCoro::Task<> pushAttendanceData(Coordinator coordinator)
{
    try {
        // Read at every run: the account settings may switch it meanwhile.
        if (infraOptions().parameterSettings.getAttendanceEnabled()) {
            auto push = coordinator->pushCustomData({AttendanceBrief::tableName()});
            (void)co_await push;
        }
    } catch (const std::exception &e) {
        logD(QStringLiteral("sync business data task error.") + exceptionText(e));
    }
}

QCoro::Task<> pushDbAndLog()
{
    PosSupportsSyncDataService service;
    auto push = service.processPosPush();
    (void)co_await push;
}

QCoro::Task<> clearLocalData()
{
    SyncBusinessDataService service(dbDataProvider());
    auto clear = service.clearLocalBusinessData();
    co_await clear;
}

} // namespace

InitDataSyncSchedule::InitDataSyncSchedule(std::shared_ptr<DataBaseSyncXService> coordinator)
    : m_coordinator(coordinator ? std::move(coordinator)
                                : ServiceLocator::get<DataBaseSyncXService>())
{
}

ScheduleTaskList InitDataSyncSchedule::listScheduleTasks()
{
    if (!infraOptions().dbCacheEnabled())
        return {};
    if (m_tasks.empty()) {
        const Coordinator coordinator = m_coordinator;
        m_tasks = {
            makeScheduleTask(QStringLiteral("pullStartingData"), QStringLiteral("*/59 */2 * * * *"),
                             false, [coordinator] { return pullStartingData(coordinator); }),
            makeScheduleTask(QStringLiteral("pushAttendanceData"), QStringLiteral("*/20 * * * * *"),
                             false, [coordinator] { return pushAttendanceData(coordinator); }),
            makeScheduleTask(QStringLiteral("pushDbAndLog"), QStringLiteral("*/59 */5 * * * *"),
                             false, &pushDbAndLog),
            makeScheduleTask(QStringLiteral("clearLocalData"), QStringLiteral("0 10 */3 * * *"),
                             false, &clearLocalData),
        };
    }
    return m_tasks;
}
