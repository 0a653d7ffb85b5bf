#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The receivable query of the bill lists, the refund screens and the
// takings. Of its 27 keys seven are always null and "onlyHasBalance" always
// 0: the cloud expects them, the terminal never sets them.
class ArNeedQC : public JsonRecord<ArNeedQC> {
public:
    // ISO 8601; the end is exclusive.
    std::optional<QString> billDateStart;
    std::optional<QString> billDateEnd;
    std::optional<QString> needBillCode;
    // Read by the cloud only.
    std::optional<QString> cusCode;
    std::optional<QString> clientCusID;
    std::optional<QString> deptCode;
    std::optional<QString> referMainCode;
    std::optional<QString> referBillCode;
    std::optional<qint64> checkState;
    std::optional<QString> serialNo;
    // A product's identity code.
    std::optional<QString> itemCode;
    std::optional<JsonNumber> priceMin;
    std::optional<JsonNumber> priceMax;
    // A payment method code.
    std::optional<QString> settlementCode;
    // Read by the cloud only.
    bool creditNotes = false;
    std::optional<QString> cusName;
    bool withPayments = false;
    std::optional<QString> machineID;
    // Bounds localBillTime instead of billDate.
    std::optional<bool> byLocalTime;

    static const RecordSchema<ArNeedQC> &schema();
};

extern template class RecordSchema<ArNeedQC>;
