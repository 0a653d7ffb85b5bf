#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Body of the reads by record ids or by parent ids.
class IdsRequest : public JsonRecord<IdsRequest> {
public:
    std::optional<QStringList> ids;
    // The wire name is kept; the data provider never fills it.
    std::optional<QString> parentID;

    static const RecordSchema<IdsRequest> &schema();
};

extern template class RecordSchema<IdsRequest>;
