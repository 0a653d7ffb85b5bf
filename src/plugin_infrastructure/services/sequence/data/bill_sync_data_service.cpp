/*
 * Asks the cloud's datasync/bill endpoint for numbering rules matching a search, and turns a
 * std::exception thrown on the way into a failed response for the caller.
 */
#include "bill_sync_data_service.h"

#include "provider/restful_data_provider.h"

QCoro::Task<ApiResponse<LenientListReader::Result<BillBrief>>>
BillSyncDataService::cloudListSyncBills(LatestSearch search)
{
    try {
        auto task = LenientListReader::listQuery<BillBrief>(
            RestfulDataProvider(ProviderTypes::cloud), QStringLiteral("datasync/bill"),
            search.toJson(), &BillBrief::fromJson);
        // The await must stay inside the try, because the task's exceptions are rethrown here.
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<LenientListReader::Result<BillBrief>>::failure(e);
    }
}
