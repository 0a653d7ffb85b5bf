#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A till's cash float in a span of time. The local query uses the first
// four fields; "pageItems" is never given and always written as null.
class CashFloatQuery : public JsonRecord<CashFloatQuery> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> machineID;
    // Both bounds are exclusive.
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<qint64> pageIndex;

    static const RecordSchema<CashFloatQuery> &schema();
};

extern template class RecordSchema<CashFloatQuery>;
