#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A reason offered when a sales order is refunded.
class ReturnReasonBrief : public StoredRecord<ReturnReasonBrief> {
public:
    std::optional<QString> reasonCode;
    std::optional<QString> identityCode;
    // Empty for a reason of every department.
    std::optional<QString> deptCode;
    std::optional<QString> reason;
    // Set: the reason is no longer offered.
    std::optional<bool> stopFlag;
    std::optional<QString> updateAt;

    static const RecordSchema<ReturnReasonBrief> &schema();
};

extern template class RecordSchema<ReturnReasonBrief>;
