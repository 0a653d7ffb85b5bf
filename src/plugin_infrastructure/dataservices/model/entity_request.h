#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the add route: one record of the table's type.
template<typename T> class EntityRequest : public JsonRecord<EntityRequest<T>> {
public:
    std::optional<T> entity;
    bool abortWhenExists = false;

    // Reads the entity with the table's registered reader.
    static EntityRequest fromJson(const Json &json, RecordReader<T> reader)
    {
        return schema().read(json, ReadContext::withReader<T>(std::move(reader)));
    }
    static EntityRequest fromJson(const Json &json) { return schema().read(json); }

    static const RecordSchema<EntityRequest> &schema()
    {
        using F = Fields<EntityRequest>;
        // Written as 1/0; read leniently, a text reads as false.
        static const RecordSchema<EntityRequest> s{
            QStringLiteral("EntityRequest"),
            {
                F::record("entity", &EntityRequest::entity).whenPresent(),
                F::flag("abortWhenExists", &EntityRequest::abortWhenExists,
                        FlagRead::trueOrOneElseFalse),
            }};
        return s;
    }
};
