#include "sales_order_sync_data_service.h"

#include "data/business/local_data_temporary_req.h"
#include "data/business/sales_order_req.h"
#include "utils/time_text.h"

SalesOrderSyncDataService::SalesOrderSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>>>
SalesOrderSyncDataService::listWaitToPushSalesOrders(SalesOrderQC query)
{
    using Answer = ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>>;
    try {
        QStringList where{QStringLiteral("holdOrderFlag = 0")};
        SqlArgs args;
        if (query.deptCode && !query.deptCode->isEmpty()) {
            where.append(QStringLiteral("deptCode = ?"));
            args.append(Json(*query.deptCode));
        }
        if (query.syncStatus) {
            where.append(QStringLiteral("syncStatus = ?"));
            args.append(Json(*query.syncStatus));
        }
        auto task = PendingUpload::list<SalesOrderLocal>(m_db, where.join(QStringLiteral(" AND ")),
                                                         std::move(args));
        co_return Answer::success(co_await task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<PendingUpload::Waiting<SalesOrderLocal>>>
SalesOrderSyncDataService::updateSalesOrderLocalContent(SalesOrderMainDTO order,
                                                        PendingUpload::Waiting<SalesOrderLocal> row)
{
    using Answer = ApiResponse<PendingUpload::Waiting<SalesOrderLocal>>;
    try {
        // toDTO lays the column over the JSON: both must carry the code.
        Json values = Json::object();
        values["jsonContent"] = PosJson::dump(order.toJson());
        values["cusCode"] = order.cusCode ? Json(*order.cusCode) : Json();
        auto task = PendingUpload::setIfUnchanged<SalesOrderLocal>(m_db, row.stored, values);
        std::optional<Json> stored = co_await task;
        if (!stored)
            co_return Answer::failure(QStringLiteral("the order changed meanwhile"));
        row.stored = std::move(*stored);
        co_return Answer::success(std::move(row));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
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

QCoro::Task<ApiResponse<Json>>
SalesOrderSyncDataService::syncSalesOrderToCloud(SalesOrderMainDTO order,
                                                 PendingUpload::Waiting<SalesOrderLocal> row)
{
    try {
        auto push = _pushSalesOrdersToCloud(std::move(order));
        const ApiResponse<Json> reply = co_await push;
        if (reply.isSuccess()) {
            auto mark = PendingUpload::setIfUnchanged<SalesOrderLocal>(
                m_db, std::move(row.stored), PendingUpload::pushedColumns());
            co_await mark;
        }
        co_return reply;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}

QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>>>
SalesOrderSyncDataService::listLocalPayments(SalesPaymentQc query)
{
    using Answer = ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>>;
    try {
        QStringList where;
        SqlArgs args;
        if (query.deptCode && !query.deptCode->isEmpty()) {
            where.append(QStringLiteral("deptCode = ?"));
            args.append(Json(*query.deptCode));
        }
        if (query.syncStatus && *query.syncStatus == 1) {
            // Parsed instants: a time with "+00:00" or without milliseconds is due alike.
            where.append(QStringLiteral(
                "(syncStatus = 1 OR (syncStatus = 3 AND pendingSyncTime IS NOT NULL AND "
                "julianday(pendingSyncTime) <= julianday(?)))"));
            args.append(Json(TimeText::nowUtcText()));
        } else if (query.syncStatus) {
            where.append(QStringLiteral("syncStatus = ?"));
            args.append(Json(*query.syncStatus));
        }
        auto task = PendingUpload::list<SalesPaymentLocal>(
            m_db, where.join(QStringLiteral(" AND ")), std::move(args));
        co_return Answer::success(co_await task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<Json>>
SalesOrderSyncDataService::syncPaymentToCloud(PendingUpload::Waiting<SalesPaymentLocal> row,
                                              SalesPaymentBillReq payment)
{
    try {
        auto send = PendingUpload::sendDocument(LocalDataTemporaryReq::payment,
                                                row.record.requestID, payment.toJson());
        const ApiResponse<Json> reply = co_await send;
        if (reply.isSuccess()) {
            auto mark = PendingUpload::setIfUnchanged<SalesPaymentLocal>(
                m_db, std::move(row.stored), PendingUpload::pushedColumns());
            co_await mark;
        }
        co_return reply;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}
