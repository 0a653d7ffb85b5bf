#pragma once

#include "data/business/sales_payment_bill_req.h"
#include "data/common/record_fields.h"
#include "data/common/record_result.h"

#include <optional>

// One payment event stored on the terminal: a row of `xs_payment_activity`
// with the whole SalesPaymentBillReq in `jsonContent`.
class SalesPaymentLocal : public StoredRecord<SalesPaymentLocal> {
public:
    std::optional<QString> requestID;
    std::optional<QString> needBillCode;
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    // Empty text for payments of receivable bills.
    std::optional<QString> clientOrderMainID;
    std::optional<QString> jsonContent;
    // Pay amounts of the cash lines (kinds 1, 2, 3) and of the cash-out lines (kind 4).
    std::optional<JsonNumber> cashAmount;
    std::optional<JsonNumber> cashOutAmount;
    std::optional<qint64> buzType;
    // 1 waiting, 3 held back until pendingSyncTime, 2 pushed.
    std::optional<qint64> syncStatus;
    // Local time of writing, ISO 8601 without zone.
    std::optional<QString> operateAt;
    // UTC, ISO 8601 with "Z".
    std::optional<QString> pendingSyncTime;

    // A new row of `request`; operateAt is now on the process clock.
    static SalesPaymentLocal fromRequest(std::optional<QString> deptCode,
                                         std::optional<QString> clientOrderMainID,
                                         std::optional<qint64> syncStatus,
                                         const SalesPaymentBillReq &request);
    // The stored request, its sales facts tied to this row's order with the
    // down payment deducted. A row without a readable request gives a failure
    // naming the row's key.
    RecordResult<SalesPaymentBillReq> toRequest() const;

    static const RecordSchema<SalesPaymentLocal> &schema();
};

extern template class RecordSchema<SalesPaymentLocal>;
