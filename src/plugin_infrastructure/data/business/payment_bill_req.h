#pragma once

#include "data/business/payment_activity_dto.h"
#include "data/common/record_fields.h"

#include <QList>

#include <optional>

// One payment event: its header and its payment lines.
class PaymentBillReq : public JsonRecord<PaymentBillReq> {
public:
    std::optional<QString> billDate;
    std::optional<QString> localBillTime;
    std::optional<QString> requestID;
    std::optional<QString> deptCode;
    std::optional<QString> cusCode;
    std::optional<QString> clientCusID;
    std::optional<QString> machineID;
    std::optional<qint64> buzType;
    std::optional<QString> needBillCode;
    std::optional<QString> operateUserCode;
    std::optional<QString> cctvID;
    std::optional<QList<PaymentActivityDTO>> paymentItems;
    std::optional<JsonNumber> timePoint;
    std::optional<JsonNumber> pointUsed;
    std::optional<JsonNumber> pointReward;
    // 1 on a new record; a read takes what the JSON holds.
    std::optional<qint64> syncStatus = 1;

    // Sums over the lines, unrounded, empty values as 0; 0 without lines.
    double getTotalPaidAmount() const;
    double getTotalSurchargeAmount() const;
    double getTotalSpecialChargeAmount() const;
    // payAmount of the lines whose paymentFlag is one of the given kinds.
    double getTotalPayment(qint64 flag, std::optional<qint64> flag2 = std::nullopt,
                           std::optional<qint64> flag3 = std::nullopt) const;

    static const RecordSchema<PaymentBillReq> &schema();
};

extern template class RecordSchema<PaymentBillReq>;
