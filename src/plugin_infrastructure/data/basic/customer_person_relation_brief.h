#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Links a customer to a staff person of a department.
class CustomerPersonRelationBrief : public StoredRecord<CustomerPersonRelationBrief> {
public:
    std::optional<QString> clientCusPersonRelationID;
    std::optional<QString> deptCode;
    std::optional<QString> personCode;
    std::optional<QString> cusCode;

    static const RecordSchema<CustomerPersonRelationBrief> &schema();
};

extern template class RecordSchema<CustomerPersonRelationBrief>;
