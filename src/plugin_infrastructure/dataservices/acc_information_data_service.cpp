#include "acc_information_data_service.h"

#include "common/logging/log_util.h"

QCoro::Task<ApiResponse<AccInformationSetting>> AccInformationDataService::accSettings()
{
    const ApiResponse<QList<AccInformationBrief>> rows = co_await queryListAsync();
    // A failed read still gives the new-record settings, so the terminal can
    // start; the failure is only logged.
    if (!rows.isSuccess())
        logE(QStringLiteral("account settings could not be read"), rows.message);
    try {
        if (rows.data && !rows.data->isEmpty())
            co_return ApiResponse<AccInformationSetting>::success(
                AccInformationSetting::buildAccInformationSetting(rows.data));
        co_return ApiResponse<AccInformationSetting>::success(AccInformationSetting{});
    } catch (const std::exception &e) {
        co_return ApiResponse<AccInformationSetting>::failure(e);
    }
}
