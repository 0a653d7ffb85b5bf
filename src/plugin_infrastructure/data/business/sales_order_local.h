#pragma once

#include "data/business/sales_order_dto.h"
#include "data/common/record_fields.h"
#include "data/common/record_result.h"

#include <optional>

// A sales order as stored on the terminal: one row of `xs_order`, with the
// header columns queries need and the whole order in `jsonContent`.
class SalesOrderLocal : public StoredRecord<SalesOrderLocal> {
public:
    std::optional<QString> clientOrderMainID;
    std::optional<QString> billCode;
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> orderCode;
    std::optional<QString> deptCode;
    std::optional<QString> referBillCode;
    std::optional<QString> referMainCode;
    std::optional<qint64> referMainID;
    std::optional<QString> cusCode;
    std::optional<QString> checker;
    std::optional<QString> clientCusID;
    bool cancelFlag = false;
    std::optional<qint64> sourceType;
    std::optional<qint64> orderType;
    std::optional<qint64> holdOrderFlag;
    std::optional<QString> expireDate;
    std::optional<QString> payConCode;
    // The row's own upload state, never taken from the order.
    std::optional<qint64> syncStatus;
    std::optional<JsonNumber> initPaidAmount;
    std::optional<JsonNumber> totalFAmount;
    std::optional<qint64> eAccountedCount;
    std::optional<JsonNumber> eAccountedAmount;
    std::optional<JsonNumber> eDownPaymentAmount;
    std::optional<JsonNumber> ePayAmount;
    std::optional<qint64> closedownFlag;
    std::optional<QString> jsonContent;
    std::optional<JsonNumber> orderDiscount;
    std::optional<JsonNumber> orderDiscountRate;
    bool isRefund = false;

    // The header fields from the order, jsonContent its JSON text; syncStatus
    // is left to the caller.
    static SalesOrderLocal fromDTO(const SalesOrderMainDTO &order);
    // The order in jsonContent with the header columns laid over it, empty
    // ones included; the order keeps the syncStatus inside its JSON. A row
    // without a readable order gives a failure naming the row's key.
    RecordResult<SalesOrderMainDTO> toDTO() const;

    static const RecordSchema<SalesOrderLocal> &schema();
};

extern template class RecordSchema<SalesOrderLocal>;
