#pragma once

#include "data/common/json_number.h"
#include "data/common/record_fields.h"

#include <optional>

// One advert image of the customer display.
class ImageInfoEntity : public JsonRecord<ImageInfoEntity> {
public:
    std::optional<QString> metaId;
    // The image's kind, kept in the form it came in.
    std::optional<JsonNumber> metaType;

    static const RecordSchema<ImageInfoEntity> &schema();
};

extern template class RecordSchema<ImageInfoEntity>;
