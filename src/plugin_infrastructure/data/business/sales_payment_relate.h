#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The sales facts of a payment of a sales order.
class SalesPaymentRelate : public JsonRecord<SalesPaymentRelate> {
public:
    bool shippingLater = false;
    std::optional<QString> expireDate;
    bool isDownPayment = false;
    std::optional<QString> payConCode;
    // 1, or 3 when a minimum payment percentage below 100 applies; 2 and 3 are down payments.
    std::optional<qint64> paymentNoteType;
    bool deductDownPayment = false;
    std::optional<QString> clientOrderMainID;
    bool isCreditNotes = false;

    static const RecordSchema<SalesPaymentRelate> &schema();
};

extern template class RecordSchema<SalesPaymentRelate>;
