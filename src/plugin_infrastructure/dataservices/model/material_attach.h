#pragma once

#include "data/common/record_fields.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_extend.h"
#include "data/products/material_unit_brief.h"

#include <optional>

// Which product's attachment to gather.
class MaterialAttachQuery : public JsonRecord<MaterialAttachQuery> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> deptCode;

    static const RecordSchema<MaterialAttachQuery> &schema();
};

// What the sales screen needs of a product put on an order: its variants,
// dimensions and units. Each list is written only when present.
class MaterialAttach : public JsonRecord<MaterialAttach> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> deptCode;
    std::optional<QList<MaterialBrief>> materials;
    std::optional<MaterialInfoExtend> materialInfoExtend;
    std::optional<QList<MaterialDimensionsBrief>> materialDimensions;
    std::optional<QList<MaterialUnitBrief>> materialUnits;

    // The variants that are not stopped, in their order; nothing without a
    // variant list.
    std::optional<QList<MaterialBrief>> getValidMaterial() const;

    static const RecordSchema<MaterialAttach> &schema();
};

extern template class RecordSchema<MaterialAttachQuery>;
extern template class RecordSchema<MaterialAttach>;
