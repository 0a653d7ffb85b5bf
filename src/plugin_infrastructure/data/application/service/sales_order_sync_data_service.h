#pragma once

#include "data/application/service/pending_upload.h"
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
    QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesOrderLocal>>>
    listWaitToPushSalesOrders(SalesOrderQC query);

    // The converter and the envelope; an order without lines answers
    // "ignore" and is not sent.
    static QCoro::Task<ApiResponse<Json>> _pushSalesOrdersToCloud(SalesOrderMainDTO order);

    // Payments of the query's department in its status; for 1 also those in
    // 3 whose pendingSyncTime has passed, compared as instants.
    QCoro::Task<ApiResponse<PendingUpload::WaitingList<SalesPaymentLocal>>>
    listLocalPayments(SalesPaymentQc query);

private:
    DbDataProvider &m_db;
};
