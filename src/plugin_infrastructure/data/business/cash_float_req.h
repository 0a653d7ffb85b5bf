#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One movement of cash into or out of a till's drawer that is not a sale:
// a row of `gy_cashfloat`. Exactly one of cashIn and cashOut carries the amount.
class CashFloatReq : public StoredRecord<CashFloatReq> {
public:
    std::optional<QString> requestID;
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    // Local time, ISO 8601 without zone.
    std::optional<QString> opDate;
    std::optional<JsonNumber> cashIn;
    std::optional<JsonNumber> cashOut;
    std::optional<QString> opUser;
    std::optional<QString> remark;
    std::optional<qint64> syncStatus;

    static const RecordSchema<CashFloatReq> &schema();
};

extern template class RecordSchema<CashFloatReq>;
