#pragma once

#include "data/application/service/lenient_list_reader.h"
#include "data/application/service/pending_upload.h"
#include "data/business/bill_latest_search.h"
#include "data/business/sales_order_local.h"
#include "data/business/sales_order_qc.h"
#include "data/business/sales_payment_bill_local.h"
#include "data/business/sales_payment_qc.h"

// The sales orders' and their payments' upload, each in the document envelope.
class SalesOrderSyncDataService {
public:
    explicit SalesOrderSyncDataService(DbDataProvider &db);

    // Rows of the query's department (when given) and sync status (when
    // given) that are not on hold. Failures answer "1001".
    [[nodiscard]] QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>>>
    listWaitToPushSalesOrders(SalesOrderQC query);

    // The converter and the envelope; an order without lines answers
    // "ignore" and is not sent.
    [[nodiscard]] static QCoro::Task<ApiResponse<Json>>
    _pushSalesOrdersToCloud(SalesOrderMainDTO order);

    // Payments of the query's department in its status; for 1 also those in
    // 3 whose pendingSyncTime has passed, compared as instants.
    [[nodiscard]] QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>>>
    listLocalPayments(SalesPaymentQc query);

    // One page of the orders changed in the cloud, read leniently; failures
    // answer "1001".
    [[nodiscard]] static QCoro::Task<ApiResponse<LenientListReader::Result<SalesOrderMainDTO>>>
    cloudListSyncSalesOrders(BillLatestSearch search);
    // The local rows holding one of the ids or one of the order codes, in
    // one query; no row is success with an empty list.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SalesOrderLocal>>>
    listLocalOrderByClientMainIDs(QStringList clientOrderMainIDs, QStringList orderCodes);

private:
    DbDataProvider &m_db;
};
