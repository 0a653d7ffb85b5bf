#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The receivable push's filter: rows of one department in one sync status
// (either may be absent). Not the receivable screens' larger ArNeedQC.
class ArNeedSyncQC : public JsonRecord<ArNeedSyncQC> {
public:
    std::optional<QString> deptCode;
    std::optional<qint64> syncStatus;

    static const RecordSchema<ArNeedSyncQC> &schema();
};

extern template class RecordSchema<ArNeedSyncQC>;
