#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The cash movements of a declaration period that change the cash expected
// in the drawer.
class WillIncrementValue : public JsonRecord<WillIncrementValue> {
public:
    // Cash float taken out, plus the cash handed out as cash out in payments.
    std::optional<JsonNumber> cashOut;
    // Cash float put in.
    std::optional<JsonNumber> cashIn;
    // Cash taken in payments, net of change.
    std::optional<JsonNumber> cashReceived;

    static const RecordSchema<WillIncrementValue> &schema();
};

extern template class RecordSchema<WillIncrementValue>;
