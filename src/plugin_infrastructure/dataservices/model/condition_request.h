#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the condition reads (query-list, query-one).
class ConditionRequest : public JsonRecord<ConditionRequest> {
public:
    std::optional<QString> whereSql;
    // Columns to read; empty reads all.
    std::optional<QStringList> columns;
    // Bound in order to the "?" of whereSql.
    std::optional<QList<Json>> whereArgs;

    static const RecordSchema<ConditionRequest> &schema();
};

extern template class RecordSchema<ConditionRequest>;
