#include "data/application/service/generic_pull.h"
#include "data/application/service/sales_order_sync_data_service.h"

QCoro::Task<ApiResponse<LenientListReader::Result<SalesOrderMainDTO>>>
SalesOrderSyncDataService::cloudListSyncSalesOrders(BillLatestSearch search)
{
    auto task = GenericPull::fetch<SalesOrderMainDTO>(QStringLiteral("datasync/sales-orders"),
                                                      search.toJson());
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<SalesOrderLocal>>>
SalesOrderSyncDataService::listLocalOrderByClientMainIDs(QStringList clientOrderMainIDs,
                                                         QStringList orderCodes)
{
    using Answer = ApiResponse<QList<SalesOrderLocal>>;
    if (clientOrderMainIDs.isEmpty() && orderCodes.isEmpty())
        co_return Answer::success(QList<SalesOrderLocal>());
    try {
        // Two bound JSON arrays, whatever the page's size.
        auto read = m_db.queryListAsync<SalesOrderLocal>(
            {.whereArgs = {Json(PosJson::dump(Json(clientOrderMainIDs))),
                           Json(PosJson::dump(Json(orderCodes)))},
             .whereSql = QStringLiteral("clientOrderMainID IN (SELECT value FROM json_each(?)) OR "
                                        "orderCode IN (SELECT value FROM json_each(?))")});
        co_return Answer::success(co_await read);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
