#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A query of the finalised takings of a till.
class TakingRecordQuery : public JsonRecord<TakingRecordQuery> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    // Bounds of localBillTime, both inclusive.
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    // The creator's user code, under the JSON key "operator" (a C++ keyword).
    std::optional<QString> operatorCode;

    static const RecordSchema<TakingRecordQuery> &schema();
};

extern template class RecordSchema<TakingRecordQuery>;
