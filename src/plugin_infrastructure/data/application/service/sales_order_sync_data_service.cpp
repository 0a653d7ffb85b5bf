#include "sales_order_sync_data_service.h"

#include "data/business/local_data_temporary_req.h"
#include "data/business/sales_order_req.h"
#include "utils/time/time_text.h"

SalesOrderSyncDataService::SalesOrderSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>>>
SalesOrderSyncDataService::listWaitToPushSalesOrders(SalesOrderQC query)
{
    PendingUpload::Filter filter{{QStringLiteral("holdOrderFlag = 0")}, {}};
    filter.equal(QStringLiteral("deptCode"), query.deptCode);
    filter.equal(QStringLiteral("syncStatus"), query.syncStatus);
    return PendingUpload::readWaiting<SalesOrderLocal>(m_db, filter.sql(), filter.args);
}

QCoro::Task<ApiResponse<Json>>
SalesOrderSyncDataService::_pushSalesOrdersToCloud(SalesOrderMainDTO order)
{
    if (!order.items || order.items->isEmpty())
        co_return ApiResponse<Json>::failure(QStringLiteral("ignore"));
    try {
        const SalesOrderReq request = SalesOrderToSalesOrderReqConverter().convert(order);
        auto task = PendingUpload::sendDocument(LocalDataTemporaryReq::salesOrder,
                                                request.clientOrderMainID, request.toJson());
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}

QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>>>
SalesOrderSyncDataService::listLocalPayments(SalesPaymentQc query)
{
    PendingUpload::Filter filter;
    filter.equal(QStringLiteral("deptCode"), query.deptCode);
    if (query.syncStatus && *query.syncStatus == 1) {
        // Parsed instants: a time with "+00:00" or without milliseconds is due alike.
        filter.add(QStringLiteral("(syncStatus = 1 OR (syncStatus = 3 AND pendingSyncTime IS NOT "
                                  "NULL AND julianday(pendingSyncTime) <= julianday(?)))"),
                   Json(TimeText::nowUtcText()));
    } else {
        filter.equal(QStringLiteral("syncStatus"), query.syncStatus);
    }
    return PendingUpload::readWaiting<SalesPaymentLocal>(m_db, filter.sql(), filter.args);
}
