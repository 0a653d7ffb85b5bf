/*
 * Uploads the waiting custom menu groups one after another, then passes the count and the version
 * row to dealSyncResponse.
 */
#include "local_data_push_service.h"

#include "data/services/custom_menu_group_service.h"

LocalDataPushService::LocalDataPushService(DbDataProvider &db)
    : BasePushService(db)
{
}

QCoro::Task<ApiResponse<int>> LocalDataPushService::syncCustomMenuGroupToCloud(DbVersion version)
{
    CustomMenuGroupService groups;
    auto list = groups.listLocalToSync();
    QList<CustomMenuGroupDTO> waiting = co_await list;
    int pushed = 0;
    for (CustomMenuGroupDTO &group : waiting) {
        auto push = groups.syncCustomGroupToCloud(std::move(group));
        const ApiResponse<BooleanResult> answer = co_await push;
        // A refused group is simply not counted: with 3 waiting and 1 refused, the result is a
        // success carrying 2.
        if (answer.isSuccess())
            ++pushed;
    }
    const ApiResponse<int> result = ApiResponse<int>::success(pushed);
    auto deal = dealSyncResponse(result, std::move(version));
    (void)co_await deal;
    co_return result;
}
