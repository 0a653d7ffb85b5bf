#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The data services' larger receivable query has the same name; this small
// one is the push's filter and lives apart.
namespace BusinessSync {

// Rows of one department in one sync status (either may be absent).
class ArNeedQC : public JsonRecord<ArNeedQC> {
public:
    std::optional<QString> deptCode;
    std::optional<qint64> syncStatus;

    static const RecordSchema<ArNeedQC> &schema();
};

} // namespace BusinessSync

extern template class RecordSchema<BusinessSync::ArNeedQC>;
