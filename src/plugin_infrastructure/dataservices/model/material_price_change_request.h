#pragma once

#include "data/common/record_fields.h"
#include "data/products/material_unit_price_brief.h"

#include <optional>

// The unit prices a user changed, sent to the cloud before they are written locally.
class MaterialPriceChangeRequest : public JsonRecord<MaterialPriceChangeRequest> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> matInCode;
    std::optional<QString> deptCode;
    std::optional<QString> operateUserCode;
    QList<MaterialUnitPriceRequest> items;

    static const RecordSchema<MaterialPriceChangeRequest> &schema();
};

extern template class RecordSchema<MaterialPriceChangeRequest>;
