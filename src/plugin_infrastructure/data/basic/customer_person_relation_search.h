#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The body of the cloud pull of customer-person relations.
class CustomerPersonRelationSearch : public JsonRecord<CustomerPersonRelationSearch> {
public:
    std::optional<QString> deptCode;
    std::optional<QStringList> cusCodes;

    static const RecordSchema<CustomerPersonRelationSearch> &schema();
};

extern template class RecordSchema<CustomerPersonRelationSearch>;
