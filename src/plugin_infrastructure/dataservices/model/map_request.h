#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of partial updates (map: the column values; whereSql and whereArgs
// select the rows) and of named actions (map: the action's request).
class MapRequest : public JsonRecord<MapRequest> {
public:
    std::optional<QString> whereSql;
    std::optional<QList<Json>> whereArgs;
    std::optional<Json> map;

    static const RecordSchema<MapRequest> &schema();
};

extern template class RecordSchema<MapRequest>;
