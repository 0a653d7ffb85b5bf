#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

#include "data/business/ar_pay_activity_brief.h"
#include "data/business/payment_cash_summary.h"
#include "data/business/sales_payment_bill_local.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/ar/ar_pay_activity_qc.h"
#include "dataservices/model/common_action_result.h"
#include "provider/sqlite_connection.h"

#include <QList>
#include <QString>

// The data service of the stored payment rows: one row per payment bill of a
// sale or a receivable bill, the bill itself kept as JSON text.
class ArPayActivityService : public GenericDataProvider<SalesPaymentLocal> {
public:
    // The activities of the query's document: from the cloud, or built from
    // the stored rows of its department (newest first, credit-sale rows left
    // out). Success without data when no row is stored.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<ArPayActivityBrief>>>
    queryPaymentActivities(ArPayActivityQC query, bool isFromCloud = false);

    // The department's rows, of one document unless its code is empty, newest
    // first and without credit-sale rows. A failed read or no row answers
    // success without data.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>>
    querySalesPaymentLocal(QString deptCode, QString needBillCode);

    // The activities of many documents of the department, one read per 5,000, by
    // document code, each document's newest first, credit-sale rows left out.
    [[nodiscard]] QCoro::Task<QHash<QString, QList<ArPayActivityBrief>>>
    queryPaymentActivitiesOfBills(QString deptCode, QStringList needBillCodes);

    // A bill by department and code.
    using BillKey = std::pair<QString, QString>;
    struct StoredItems {
        // Each bill's activities, its newest payment first, credit-sale rows
        // and items of no amount left out; each activity holds the item's
        // code, name, amount and flag, and its payment's request id.
        QHash<BillKey, QList<ArPayActivityBrief>> activities;
        // Bills with an item to be read from its payment's document: their
        // activities are not in `activities`.
        QSet<BillKey> fromDocuments;
    };
    // The stored payment items of the bills that `bills` picks (a SELECT of
    // their deptCode and needBillCode), from the items' own table in one
    // statement, on the connection of the caller's job.
    static StoredItems storedItemsOfBills(SqliteConnection &connection, const SqlStatement &bills);
    // The same through this service's provider (a server node's client); a
    // failed read throws.
    [[nodiscard]] QCoro::Task<StoredItems> queryStoredItemsOfBills(SqlStatement bills);

    // Records a refund against the payment item holding the activity's hand
    // number, in every row of the document that holds one: the item's refund
    // becomes the activity's (as a positive amount) and its hand number the
    // new one. The rows keep their other columns, their sync status included.
    [[nodiscard]] QCoro::Task<ApiResponse<CommonActionResult>>
    updatePaymentByHandNumber(QString needBillCode, QString handNumber,
                              ArPayActivityBrief activity);

    // Cash taken (net of change, without rounding) and cash paid out by the
    // rows written from start (inclusive) to end (exclusive), of one machine
    // unless its id is empty.
    [[nodiscard]] QCoro::Task<ApiResponse<PaymentCashSummaryDTO>>
    getPaymentCashSummary(QString startTime, QString endTime, QString machineID);

    // The rows that summary reads: every payment the till took in the span,
    // of sales, refunds, receivable bills and top-ups alike.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SalesPaymentLocal>>>
    queryPaymentsOfPeriod(QString startTime, QString endTime, QString machineID);

    // A row's activities as a document's read has them: none for a
    // credit-sale row, items of no amount left out.
    static QList<ArPayActivityBrief> activitiesOf(const SalesPaymentLocal &row);

    // Whether a payment row of that request id is stored; for the repeat
    // checks of the writers, on their connection and inside their transaction.
    static bool isBooked(SqliteConnection &connection, const QString &requestID);

protected:
    static QList<ArPayActivityBrief> _buildPaymentActivityList(const PaymentBillReq &payment);
};
