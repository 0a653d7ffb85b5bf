#pragma once

#include "data/common/record_fields.h"

#include <optional>
#include <vector>

// One payment line (tender) of a payment. A line is built by setting the
// fields of a default one.
class PaymentActivityDTO : public JsonRecord<PaymentActivityDTO> {
public:
    std::optional<qint64> payActivityID;
    std::optional<QString> ssCode;
    std::optional<QString> ssName;
    std::optional<QString> cusCode;
    std::optional<JsonNumber> payAmount;
    std::optional<JsonNumber> surcharge;
    std::optional<JsonNumber> specialCharge;
    std::optional<JsonNumber> tips;
    std::optional<JsonNumber> cashOut;
    std::optional<QString> handNumber;
    std::optional<qint64> referRefundNeedBillID;
    std::optional<QString> referRefundNeedBillCode;
    // The payment method's kind: 1, 2 and 3 are cash kinds, 4 is cash out.
    std::optional<qint64> paymentFlag;
    std::optional<qint64> linkDeviceFlag;
    std::optional<JsonNumber> curTotalPoints;
    std::optional<JsonNumber> usePoints;
    std::optional<QString> machineID;
    std::optional<JsonNumber> change;
    std::optional<JsonNumber> refundAmount;
    std::optional<qint64> referPayActivityID;
    std::optional<QString> buzTrxID;
    std::optional<QString> thirdSessionID;

    // In memory only, no JSON form.
    std::optional<bool> isPending;
    std::optional<JsonNumber> roundingAmount;
    std::optional<std::vector<PaymentActivityDTO>> subActivities;

    static const RecordSchema<PaymentActivityDTO> &schema();
};

extern template class RecordSchema<PaymentActivityDTO>;
