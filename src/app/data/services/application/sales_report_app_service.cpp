/*
 * Queries the daily summary over REST and turns a thrown std::exception into a failed ApiResponse.
 */
#include "sales_report_app_service.h"

#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<DailySummaryDTO>>
SalesReportAppService::cloudGetDailySummary(DailySummaryQc query)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.queryOneAsync<DailySummaryDTO>(QStringLiteral("sales-report/daily-summary"),
                                                         query, &DailySummaryDTO::fromJson);
        // Awaiting inside the try keeps cloud alive until the task ends and lets the catch see its
        // exceptions.
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        co_return ApiResponse<DailySummaryDTO>::failure(e);
    }
}
