#include "data_base_sync_x_service.h"

namespace {

ApiResponse<int> notBuilt(const QString &operation)
{
    return ApiResponse<int>::failure(QStringLiteral("DataBaseSyncXService.") + operation +
                                     QStringLiteral(" is not available: the synchronisation "
                                                    "engine is not part of this build yet."));
}

} // namespace

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pullStartupData(QString deptCode)
{
    if (deptCode.isEmpty())
        co_return ApiResponse<int>::success(0);
    co_return notBuilt(QStringLiteral("pullStartupData"));
}

QCoro::Task<ApiResponse<int>>
DataBaseSyncXService::pullDefaultBasicData(PullDefaultBasicDataOptions)
{
    co_return notBuilt(QStringLiteral("pullDefaultBasicData"));
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pushDefaultBusinessData(bool)
{
    co_return notBuilt(QStringLiteral("pushDefaultBusinessData"));
}

QCoro::Task<ApiResponse<int>> DataBaseSyncXService::pushCustomData(QStringList tableNames)
{
    if (tableNames.isEmpty())
        co_return ApiResponse<int>::success(0);
    co_return notBuilt(QStringLiteral("pushCustomData"));
}
