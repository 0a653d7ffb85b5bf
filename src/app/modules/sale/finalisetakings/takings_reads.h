#pragma once

#include "common/api_response.h"
#include "data/basic/settlement_brief.h"
#include "data/business/ar_need_bill_dto.h"
#include "data/business/finalise_taking_bill_brief.h"
#include "data/business/sales_payment_bill_local.h"
#include "dataservices/model/ar/ar_need_qc.h"
#include "dataservices/model/gy/taking_record_query.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>

// What the takings screens read, one entry per query. The defaults ask the
// data services; a test replaces an entry to fail or hold that one read.
struct TakingsReads {
    std::function<QCoro::Task<ApiResponse<QList<SettlementBrief>>>()> paymentMethods;
    std::function<QCoro::Task<ApiResponse<FinaliseTakingBillBrief>>(TakingRecordQuery)> lastRecord;
    std::function<QCoro::Task<ApiResponse<QList<ArNeedBillDTO>>>(ArNeedQC)> bills;
    std::function<QCoro::Task<ApiResponse<QList<FinaliseTakingBillBrief>>>(TakingRecordQuery)>
        records;
    // The payment rows of a machine written from start to end (exclusive).
    std::function<QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>>(QString, QString, QString)>
        payments;

    static TakingsReads &current();
    static TakingsReads defaults();
};
