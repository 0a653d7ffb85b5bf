#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A bill number drawn for a client's bill.
class BillNumberResult : public JsonRecord<BillNumberResult> {
public:
    std::optional<qint64> billId;
    std::optional<QString> billNumberCode;
    // The client's request id; the wire name is kept.
    std::optional<QString> clientID;

    static const RecordSchema<BillNumberResult> &schema();
};

extern template class RecordSchema<BillNumberResult>;
