#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Identifies one text template by identity code and type.
class TextTemplateQuery : public JsonRecord<TextTemplateQuery> {
public:
    std::optional<QString> identityCode;
    qint64 templateType = 0;

    static const RecordSchema<TextTemplateQuery> &schema();
};

extern template class RecordSchema<TextTemplateQuery>;
