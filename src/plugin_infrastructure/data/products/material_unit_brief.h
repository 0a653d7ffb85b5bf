#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One unit of a product, with its own barcode and ratio. Unlike the other
// product records its flags stay empty when absent and are written as null.
class MaterialUnitBrief : public StoredRecord<MaterialUnitBrief> {
public:
    std::optional<QString> materialCode;
    std::optional<QString> unitCode;
    std::optional<QString> unitName;
    std::optional<QString> barCode;
    std::optional<QString> subModel;
    // Size in a base common to the product's units.
    std::optional<double> unitRatio;
    std::optional<bool> isHSUnit;
    std::optional<bool> isMinUnit;
    std::optional<bool> isSerialUnit;
    // Not stored.
    std::optional<bool> isUse;
    std::optional<bool> stopFlag;

    static const RecordSchema<MaterialUnitBrief> &schema();
};

extern template class RecordSchema<MaterialUnitBrief>;
