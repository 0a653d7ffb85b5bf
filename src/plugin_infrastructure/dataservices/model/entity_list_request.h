#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the list add and of clear-and-add: the records, and the condition
// of the rows to delete first.
template<typename T> class EntityListRequest : public JsonRecord<EntityListRequest<T>> {
public:
    std::optional<QList<T>> entityList;
    std::optional<QString> whereSql;
    std::optional<QList<Json>> whereArgs;

    static EntityListRequest fromJson(const Json &json, RecordReader<T> reader)
    {
        return schema().read(json, ReadContext::withReader<T>(std::move(reader)));
    }
    static EntityListRequest fromJson(const Json &json) { return schema().read(json); }

    static const RecordSchema<EntityListRequest> &schema()
    {
        using F = Fields<EntityListRequest>;
        static const RecordSchema<EntityListRequest> s{
            QStringLiteral("EntityListRequest"),
            {
                F::recordList("entityList", &EntityListRequest::entityList).whenPresent(),
                F::text("whereSql", &EntityListRequest::whereSql),
                F::valueList("whereArgs", &EntityListRequest::whereArgs),
            }};
        return s;
    }
};
