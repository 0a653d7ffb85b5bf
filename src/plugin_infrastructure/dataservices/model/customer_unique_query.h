#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Identifies one customer; the fields that are not empty must all match.
class CustomerUniqueQuery : public JsonRecord<CustomerUniqueQuery> {
public:
    std::optional<QString> cusCode;
    std::optional<QString> clientCusID;
    std::optional<QString> identityCode;
    std::optional<QString> memberCode;

    static const RecordSchema<CustomerUniqueQuery> &schema();
};

extern template class RecordSchema<CustomerUniqueQuery>;
