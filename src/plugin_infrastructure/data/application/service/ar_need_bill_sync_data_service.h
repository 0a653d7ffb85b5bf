#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/ar_need_bill_local.h"
#include "data/business/ar_need_sync_qc.h"
#include "data/business/bill_latest_search.h"

// The receivable bills' upload in the document envelope.
class ArNeedBillSyncDataService {
public:
    explicit ArNeedBillSyncDataService(DbDataProvider &db);

    // Rows of the filter's department (when given) and status (when given).
    [[nodiscard]] QCoro::Task<ApiResponse<PendingUpload::WaitingList<ArNeedBillLocal>>>
    listWaitToPushArNeedBills(ArNeedSyncQC filter);

    // The converter and the envelope; a bill without lines answers "ignore"
    // and is not sent.
    [[nodiscard]] static QCoro::Task<ApiResponse<Json>> _pushInvoicesToCloud(ArNeedBillDTO bill);

    // One page of the bills changed in the cloud, read leniently; failures
    // answer "1001".
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<ArNeedBillDTO>>>
    cloudListSyncArNeeds(BillLatestSearch search);
    // The local rows holding one of the ids or one of the bill codes, in one
    // query; no row is success with an empty list.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArNeedBillLocal>>>
    listPushedLocalNeedByClientNeedIDs(QStringList clientNeedBillIDs, QStringList needBillCodes);

private:
    DbDataProvider &m_db;
};
