/*
 * Asks the cloud for the application's published information and posts the machine record; both
 * turn exceptions into failure answers instead of letting them out.
 */
#include "custom_pub_data_service.h"

#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<AppInfo>> CustomPubDataService::cloudGetAppInfo()
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.getOneAsync<AppInfo>(QStringLiteral("pub/app-info"), appId,
                                               &AppInfo::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<AppInfo>::failure(e);
    }
}

QCoro::Task<ApiResponse<QString>> CustomPubDataService::setWindowsInfo(MachineBrief machine)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        // The reply's data may be text or any other JSON. A string is taken without its quotes; an
        // object such as {"id":7} is handed on as its JSON text, so the caller gets a QString
        // either way.
        const RecordReader<QString> asText = [](const Json &data) {
            return data.is_string() ? data.get<QString>() : PosJson::dump(data);
        };
        auto task = cloud.addOneAsync<QString>(QStringLiteral("machine/auto-fix-deviceid"),
                                               machine, asText);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<QString>::failure(e);
    }
}
