#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The open bills of a customer in a department.
class ArOutstandingQC : public JsonRecord<ArOutstandingQC> {
public:
    std::optional<QString> cusCode;
    std::optional<QString> deptCode;
    // 1 invoices, 3 credit notes, 0 both.
    qint64 searchNeedType = 0;

    static const RecordSchema<ArOutstandingQC> &schema();
};

extern template class RecordSchema<ArOutstandingQC>;
