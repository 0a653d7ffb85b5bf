#include "pos_supports_sync_data_service.h"

QCoro::Task<ApiResponse<bool>> PosSupportsSyncDataService::processPosPush()
{
    co_return ApiResponse<bool>::failure(
        QStringLiteral("PosSupportsSyncDataService.processPosPush is not available: the support "
                       "upload is not part of this build yet."));
}
