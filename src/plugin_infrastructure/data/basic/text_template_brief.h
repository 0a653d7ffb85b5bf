#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A print layout, asked for by identity code and type.
class TextTemplateBrief : public StoredRecord<TextTemplateBrief> {
public:
    std::optional<QString> templateCode;
    // Such as "pos-invoice-ticket", "pos-hold-ticket" or "pos-cash-in-out".
    std::optional<QString> identityCode;
    std::optional<QString> templateName;
    // The template itself, of any length.
    std::optional<QString> templateText;
    bool isInitialized = false;
    // 1 a Liquid template, 4 a ticket and 5 a job list in the JSON form of
    // printer commands.
    std::optional<qint64> templateType;
    std::optional<QString> updateAt;

    static const RecordSchema<TextTemplateBrief> &schema();
};

extern template class RecordSchema<TextTemplateBrief>;
