#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the raw reads: one statement and its bound values.
class SqlStatementRequest : public JsonRecord<SqlStatementRequest> {
public:
    std::optional<QString> sql;
    std::optional<QList<Json>> whereArgs;

    static const RecordSchema<SqlStatementRequest> &schema();
};

extern template class RecordSchema<SqlStatementRequest>;
