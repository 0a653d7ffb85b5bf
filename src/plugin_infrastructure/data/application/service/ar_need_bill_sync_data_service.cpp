/*
 * Reads the receivable bills waiting for upload from the local database and sends one bill at a
 * time in the document envelope. The two steps share no state: the sending is static and works
 * only from the bill it is given.
 */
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
    PendingUpload::Filter where;
    where.equal(QStringLiteral("deptCode"), filter.deptCode);
    where.equal(QStringLiteral("syncStatus"), filter.syncStatus);
    return PendingUpload::readWaiting<ArNeedBillLocal>(m_db, where.sql(), where.args);
}

QCoro::Task<ApiResponse<Json>> ArNeedBillSyncDataService::_pushInvoicesToCloud(ArNeedBillDTO bill)
{
    if (!bill.items || bill.items->isEmpty())
        co_return ApiResponse<Json>::failure(QStringLiteral("ignore"));
    // Conversion and sending both sit in the try, so a bill that cannot be converted gives a
    // failure answer, not an exception.
    try {
        const ArNeedReq request = bill.generateArNeedReq();
        auto task = PendingUpload::sendDocument(LocalDataTemporaryReq::receivableBill,
                                                request.requestID, request.toJson());
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}
