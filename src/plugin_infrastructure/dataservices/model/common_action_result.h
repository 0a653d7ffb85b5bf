#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Outcome of an action or a cloud post.
class CommonActionResult : public JsonRecord<CommonActionResult> {
public:
    std::optional<QString> message;
    std::optional<bool> isSuccessful;

    static const RecordSchema<CommonActionResult> &schema();
};

extern template class RecordSchema<CommonActionResult>;
