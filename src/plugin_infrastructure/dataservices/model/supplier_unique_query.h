#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Identifies the supplier that describes a department's company.
class SupplierUniqueQuery : public JsonRecord<SupplierUniqueQuery> {
public:
    std::optional<QString> linkAsDeptCode;

    static const RecordSchema<SupplierUniqueQuery> &schema();
};

extern template class RecordSchema<SupplierUniqueQuery>;
