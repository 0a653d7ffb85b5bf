#include "ar_need_bill_sync_data_service.h"

#include "data/business/ar_need_req.h"
#include "data/business/local_data_temporary_req.h"

ArNeedBillSyncDataService::ArNeedBillSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<PendingUpload::WaitingList<ArNeedBillLocal>>>
ArNeedBillSyncDataService::listWaitToPushArNeedBills(ArNeedSyncQC filter)
{
    using Answer = ApiResponse<PendingUpload::WaitingList<ArNeedBillLocal>>;
    try {
        QStringList where;
        SqlArgs args;
        if (filter.deptCode && !filter.deptCode->isEmpty()) {
            where.append(QStringLiteral("deptCode = ?"));
            args.append(Json(*filter.deptCode));
        }
        if (filter.syncStatus) {
            where.append(QStringLiteral("syncStatus = ?"));
            args.append(Json(*filter.syncStatus));
        }
        auto task = PendingUpload::list<ArNeedBillLocal>(m_db, where.join(QStringLiteral(" AND ")),
                                                         std::move(args));
        co_return Answer::success(co_await task);
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<PendingUpload::Waiting<ArNeedBillLocal>>>
ArNeedBillSyncDataService::updateArNeedBillCusCode(ArNeedBillDTO bill,
                                                   PendingUpload::Waiting<ArNeedBillLocal> row)
{
    using Answer = ApiResponse<PendingUpload::Waiting<ArNeedBillLocal>>;
    try {
        Json values = Json::object();
        values["jsonContent"] = PosJson::dump(bill.toJson());
        values["cusCode"] = bill.cusCode ? Json(*bill.cusCode) : Json();
        auto task = PendingUpload::setIfUnchanged<ArNeedBillLocal>(m_db, row.stored, values);
        std::optional<Json> stored = co_await task;
        if (!stored)
            co_return Answer::failure(QStringLiteral("the bill changed meanwhile"));
        row.stored = std::move(*stored);
        co_return Answer::success(std::move(row));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<ApiResponse<Json>> ArNeedBillSyncDataService::_pushInvoicesToCloud(ArNeedBillDTO bill)
{
    if (!bill.items || bill.items->isEmpty())
        co_return ApiResponse<Json>::failure(QStringLiteral("ignore"));
    try {
        const ArNeedReq request = bill.generateArNeedReq();
        auto task = PendingUpload::sendDocument(LocalDataTemporaryReq::receivableBill,
                                                request.requestID, request.toJson());
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}

QCoro::Task<ApiResponse<Json>>
ArNeedBillSyncDataService::syncInvoiceToCloud(ArNeedBillDTO bill,
                                              PendingUpload::Waiting<ArNeedBillLocal> row)
{
    try {
        auto push = _pushInvoicesToCloud(std::move(bill));
        const ApiResponse<Json> reply = co_await push;
        if (reply.isSuccess()) {
            auto mark = PendingUpload::setIfUnchanged<ArNeedBillLocal>(
                m_db, std::move(row.stored), PendingUpload::pushedColumns());
            co_await mark;
        }
        co_return reply;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}
