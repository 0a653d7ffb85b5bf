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

    // The converter and the envelope; a bill without lines answers "ignore"
    // and is not sent.
    static QCoro::Task<ApiResponse<Json>> _pushInvoicesToCloud(ArNeedBillDTO bill);

private:
    DbDataProvider &m_db;
};
