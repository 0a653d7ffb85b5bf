#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The categories the product grid shows, for the terminal's sales channels.
class MaterialSortFilter : public JsonRecord<MaterialSortFilter> {
public:
    std::optional<QString> deptCode;
    // Absent: the point-of-sale channel identity.
    std::optional<QStringList> salesChannels;

    static const RecordSchema<MaterialSortFilter> &schema();
};

extern template class RecordSchema<MaterialSortFilter>;
