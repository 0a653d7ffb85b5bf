#include "custom_pub_data_service.h"

#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<MachineBrief>> CustomPubDataService::setWindowsInfo(MachineBrief machine)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<MachineBrief>(QStringLiteral("machine/auto-fix-deviceid"),
                                                    machine, &MachineBrief::fromJson);
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<MachineBrief>::failure(e);
    }
}
