#pragma once

#include "models/trans_response.h"

#include <variant>

// The answer to a look-up of a past transaction.
class GetTxnResponse : public JsonRecord<GetTxnResponse> {
public:
    // None, the raw value as read from JSON, or the result a vendor built.
    using Payload = std::variant<std::monostate, Json, PurchaseResponse, RefundResponse>;

    QString txnRef;
    // "purchase", "refund", "other" or empty.
    QString type;
    // The look-up's own flag; the channel does not read it.
    bool success = false;
    Payload payload;

    // The payload when it is a purchase or refund result, else null.
    const TransResultFields *result() const;

    static const RecordSchema<GetTxnResponse> &schema();
};

extern template class RecordSchema<GetTxnResponse>;
