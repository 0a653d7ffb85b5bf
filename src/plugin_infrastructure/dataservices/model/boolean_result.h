#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Yes-or-no outcome of a service operation.
class BooleanResult : public JsonRecord<BooleanResult> {
public:
    std::optional<bool> result;
    std::optional<QString> message;

    static const RecordSchema<BooleanResult> &schema();
};

extern template class RecordSchema<BooleanResult>;
