#include "pub_sync_data_service.h"

#include "common/logging/log_util.h"
#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<QList<PosSupportsBrief>>>
PubSyncDataService::cloudPosPushRequestList(QString deptCode, QString machineID)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.listAllAsync<PosSupportsBrief>(
            QStringLiteral("pub/pos-supports-pull/") + deptCode + QLatin1Char('/') + machineID,
            RecordReader<PosSupportsBrief>(&PosSupportsBrief::fromJson));
        co_return co_await task;
    } catch (const std::exception &e) {
        logD(QStringLiteral("Push cloudPosPushRequestList error.") + exceptionText(e));
        co_return ApiResponse<QList<PosSupportsBrief>>::failure(e);
    }
}

QCoro::Task<ApiResponse<BooleanResult>>
PubSyncDataService::posPushMarkComplete(PosSupportsBrief request)
{
    try {
        const RestfulDataProvider provider(ProviderTypes::config);
        auto task = provider.addOneAsync<BooleanResult>(
            QStringLiteral("pub/pos-push-complete"), request,
            RecordReader<BooleanResult>(&BooleanResult::fromJson));
        co_return co_await task;
    } catch (const std::exception &e) {
        logD(QStringLiteral("Push posPushMarkComplete error.") + exceptionText(e));
        co_return ApiResponse<BooleanResult>::failure(e);
    }
}
