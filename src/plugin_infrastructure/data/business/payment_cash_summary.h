#pragma once

#include "data/common/record_fields.h"

// Cash taken and cash paid out as cash out, over a set of payments.
class PaymentCashSummaryDTO : public JsonRecord<PaymentCashSummaryDTO> {
public:
    JsonNumber cashAmount = 0;
    JsonNumber cashOutAmount = 0;

    static const RecordSchema<PaymentCashSummaryDTO> &schema();
};

extern template class RecordSchema<PaymentCashSummaryDTO>;
