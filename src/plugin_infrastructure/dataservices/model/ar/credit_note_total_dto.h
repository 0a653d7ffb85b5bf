#pragma once

#include "data/common/record_fields.h"

#include <optional>

// A customer's open credit-note balances, summed by the cloud.
class CreditNoteTotalDTO : public JsonRecord<CreditNoteTotalDTO> {
public:
    std::optional<JsonNumber> totalAmount;

    static const RecordSchema<CreditNoteTotalDTO> &schema();
};

extern template class RecordSchema<CreditNoteTotalDTO>;
