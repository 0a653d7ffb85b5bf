#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One dimension entry of a product.
class MaterialDimensionsBrief : public StoredRecord<MaterialDimensionsBrief> {
public:
    std::optional<QString> materialCode;
    std::optional<qint64> dimensionsType;
    std::optional<double> length;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> weight;
    bool stopFlag = false;

    static const RecordSchema<MaterialDimensionsBrief> &schema();
};

// A dimension entry as document lines carry it; made from a brief by reading
// the brief's JSON form.
class MaterialDimensionsDTO : public JsonRecord<MaterialDimensionsDTO> {
public:
    std::optional<qint64> dimensionsType;
    std::optional<double> length;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> weight;

    static const RecordSchema<MaterialDimensionsDTO> &schema();
};

extern template class RecordSchema<MaterialDimensionsBrief>;
extern template class RecordSchema<MaterialDimensionsDTO>;
