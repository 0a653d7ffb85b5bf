#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The product-button menus of a department: all its groups, or the one group
// named.
class CustomMenuQuery : public JsonRecord<CustomMenuQuery> {
public:
    std::optional<QString> deptCode;
    // Empty asks for every group.
    std::optional<QString> clientGroupID;

    static const RecordSchema<CustomMenuQuery> &schema();
};

extern template class RecordSchema<CustomMenuQuery>;
