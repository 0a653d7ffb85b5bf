#pragma once

#include "data/common/record_fields.h"

#include <optional>

// The conversion rule of a virtual currency taken by a payment method:
// baseCurrency units are worth redeemAmount of money.
class SettlementRedeemRule : public JsonRecord<SettlementRedeemRule> {
public:
    std::optional<QString> ssCode;
    std::optional<double> baseCurrency;
    std::optional<double> redeemAmount;
    // The fewest and most units usable in one payment.
    std::optional<double> minUseCurrency;
    std::optional<double> maxUseCurrency;
    std::optional<double> payAmountLimit;
    bool stopFlag = false;

    static const RecordSchema<SettlementRedeemRule> &schema();
};

extern template class RecordSchema<SettlementRedeemRule>;
