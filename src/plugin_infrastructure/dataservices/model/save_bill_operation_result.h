#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Outcome of saving a bill, with its number and number code.
class SaveBillOperationResult : public JsonRecord<SaveBillOperationResult> {
public:
    std::optional<QString> message;
    std::optional<bool> isSuccessful;
    std::optional<qint64> billId;
    std::optional<QString> billNumberCode;

    static const RecordSchema<SaveBillOperationResult> &schema();
};

extern template class RecordSchema<SaveBillOperationResult>;
