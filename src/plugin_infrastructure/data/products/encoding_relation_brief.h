#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A further code that leads to a product (and optionally one of its variants
// and units), for one department or (an empty deptCode) for all.
class EncodingRelationBrief : public StoredRecord<EncodingRelationBrief> {
public:
    std::optional<qint64> pid;
    // Scanned or typed; the lookups ignore its case.
    std::optional<QString> relationCode;
    std::optional<qint64> encodingType;
    std::optional<QString> materialCode;
    std::optional<QString> matInCode;
    std::optional<QString> unitCode;
    std::optional<QString> supplierCode;
    std::optional<QString> deptCode;
    std::optional<QString> updateAt;
    // Rows stored before the column existed hold null; the lookups count them valid.
    bool stopFlag = false;

    static const RecordSchema<EncodingRelationBrief> &schema();
};

extern template class RecordSchema<EncodingRelationBrief>;
