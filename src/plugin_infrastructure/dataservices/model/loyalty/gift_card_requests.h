#pragma once

#include "data/common/record_fields.h"

#include <optional>

// Activates a sold gift card.
class GiftCardActivationReq : public JsonRecord<GiftCardActivationReq> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> branchId;
    std::optional<QString> cardCode;
    // The card's sale price in currency units; sent in whole units.
    std::optional<double> saleAmount;
    // The name, not the code, of the logged-in user.
    std::optional<QString> operatedBy;

    static const RecordSchema<GiftCardActivationReq> &schema();
};

// Checks a card's payment password and the amount to pay from it. The
// password is secret: log texts mask it.
class GiftCardVerificationReq : public JsonRecord<GiftCardVerificationReq> {
public:
    std::optional<QString> merchantId;
    std::optional<QString> branchId;
    std::optional<QString> cardCode;
    // As typed; sent trimmed.
    std::optional<QString> paymentPassword;
    // In currency units; sent in cents.
    std::optional<double> paymentAmount;

    static const RecordSchema<GiftCardVerificationReq> &schema();
};

extern template class RecordSchema<GiftCardActivationReq>;
extern template class RecordSchema<GiftCardVerificationReq>;
