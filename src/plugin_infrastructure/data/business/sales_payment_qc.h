/*
 * Carries the filters for looking up stored payments; each is optional, so an unset filter stays
 * distinct from an empty text or a syncStatus of 0.
 */
#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The query of stored payments.
class SalesPaymentQc : public JsonRecord<SalesPaymentQc> {
public:
    std::optional<QString> deptCode;
    std::optional<QString> clientOrderMainID;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<qint64> syncStatus;

    static const RecordSchema<SalesPaymentQc> &schema();
};

extern template class RecordSchema<SalesPaymentQc>;
