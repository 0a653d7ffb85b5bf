#include "general_data_sync_schedule.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/data_base_sync_x_service.h"
#include "startup/infra_global.h"

namespace {

using Coordinator = std::shared_ptr<DataBaseSyncXService>;

QCoro::Task<> pullBasicData(Coordinator coordinator)
{
    auto pull = coordinator->pullDefaultBasicData();
    (void)co_await pull;
}

QCoro::Task<> pushBusinessData(Coordinator coordinator)
{
    auto push = coordinator->pushDefaultBusinessData();
    (void)co_await push;
}

} // namespace

GeneralDataSyncSchedule::GeneralDataSyncSchedule(std::shared_ptr<DataBaseSyncXService> coordinator)
    : m_coordinator(coordinator ? std::move(coordinator)
                                : ServiceLocator::get<DataBaseSyncXService>())
{
}

ScheduleTaskList GeneralDataSyncSchedule::listScheduleTasks()
{
    const InfrastructureOptions &options = infraOptions();
    if (!options.dbCacheEnabled() || options.deptCode.value_or(QString()).isEmpty())
        return {};
    if (m_tasks.empty()) {
        const Coordinator coordinator = m_coordinator;
        m_tasks = {
            makeScheduleTask(QStringLiteral("pullBasicData"), QStringLiteral("*/30 */2 * * * *"),
                             true, [coordinator] { return pullBasicData(coordinator); }),
            makeScheduleTask(QStringLiteral("pushBusinessData"), QStringLiteral("*/20 * * * * *"),
                             true, [coordinator] { return pushBusinessData(coordinator); }),
        };
    }
    return m_tasks;
}
