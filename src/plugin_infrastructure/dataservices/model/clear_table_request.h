#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the clear route: the rows to delete (empty condition: all).
class ClearTableRequest : public JsonRecord<ClearTableRequest> {
public:
    std::optional<QString> whereSql;
    std::optional<QList<Json>> whereArgs;

    static const RecordSchema<ClearTableRequest> &schema();
};

extern template class RecordSchema<ClearTableRequest>;
