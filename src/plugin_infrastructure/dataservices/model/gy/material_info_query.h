#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The page query of a department's SKUs. The cloud is asked for its first
// page in its first sort order, without a search: "sortBy" and "pageIndex"
// are always written as 1 and the other keys as null.
class MaterialInfoQuery : public JsonRecord<MaterialInfoQuery> {
public:
    std::optional<QString> deptCode;
    qint64 sortBy = 1;
    qint64 pageIndex = 1;

    static const RecordSchema<MaterialInfoQuery> &schema();
};

extern template class RecordSchema<MaterialInfoQuery>;
