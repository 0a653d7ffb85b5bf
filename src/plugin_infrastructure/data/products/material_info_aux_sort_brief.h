#pragma once

#include "data/common/record_fields.h"

#include <optional>

// One auxiliary category of a product.
class MaterialInfoAuxSortBrief : public StoredRecord<MaterialInfoAuxSortBrief> {
public:
    // The cloud's id of the row; the key column refuses a row without it.
    std::optional<qint64> pid;
    std::optional<QString> materialCode;
    std::optional<QString> auxSortCode;

    static const RecordSchema<MaterialInfoAuxSortBrief> &schema();
};

extern template class RecordSchema<MaterialInfoAuxSortBrief>;
