#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The unit prices of a product, or of one of its variants, for a department.
class MaterialSkuUnitPriceQuery : public JsonRecord<MaterialSkuUnitPriceQuery> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> materialCode;
    // Empty when the product itself is meant.
    std::optional<QString> matInCode;

    static const RecordSchema<MaterialSkuUnitPriceQuery> &schema();
};

extern template class RecordSchema<MaterialSkuUnitPriceQuery>;
