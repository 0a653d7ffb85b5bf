#pragma once

#include "data/application/service/pending_upload.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/ar_need_sync_qc.h"

// The receivable bills' upload in the document envelope.
class ArNeedBillSyncDataService {
public:
    explicit ArNeedBillSyncDataService(DbDataProvider &db);

    // Rows of the filter's department (when given) and status (when given).
    QCoro::Task<ApiResponse<PendingUpload::WaitingList<ArNeedBillLocal>>>
    listWaitToPushArNeedBills(ArNeedSyncQC filter);

    // jsonContent and the cusCode column together, only while the row is as read.
    QCoro::Task<ApiResponse<PendingUpload::Waiting<ArNeedBillLocal>>>
    updateArNeedBillCusCode(ArNeedBillDTO bill, PendingUpload::Waiting<ArNeedBillLocal> row);

    // The upload; the row becomes 2 if it still holds what was sent.
    QCoro::Task<ApiResponse<Json>> syncInvoiceToCloud(ArNeedBillDTO bill,
                                                      PendingUpload::Waiting<ArNeedBillLocal> row);
    // A bill without lines answers "ignore" and is not sent.
    QCoro::Task<ApiResponse<Json>> _pushInvoicesToCloud(ArNeedBillDTO bill);

private:
    DbDataProvider &m_db;
};
