#pragma once

#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// A target of a coupon offered for an order, with the discount on it.
class CouponTargetLimitDTO : public JsonRecord<CouponTargetLimitDTO> {
public:
    std::optional<QString> targetType;
    std::optional<QString> targetCode;
    std::optional<QString> targetName1;
    std::optional<QString> targetName2;
    std::optional<qint64> privilegeAmount;

    static const RecordSchema<CouponTargetLimitDTO> &schema();
};

// One coupon the loyalty backend offers a member for an order.
class CouponItem : public JsonRecord<CouponItem> {
public:
    std::optional<QString> couponId;
    std::optional<QString> couponName1;
    std::optional<QString> couponName2;
    std::optional<qint64> couponType;
    // Kept as it came, whole or with a fraction.
    std::optional<JsonNumber> couponValue;
    std::optional<qint64> availableStartTime;
    std::optional<qint64> availableEndTime;
    std::optional<qint64> privilegeAmount;
    std::optional<qint64> minConsumeAmount;
    std::optional<QString> couponAvailableDesc;
    std::optional<QString> couponAvailableDesc1;
    std::optional<QString> couponAvailableDesc2;
    std::optional<qint64> createdAt;
    std::optional<QList<CouponTargetLimitDTO>> targetList;
    std::optional<QList<CouponTargetLimitDTO>> targetScopeList;

    static const RecordSchema<CouponItem> &schema();
};

extern template class RecordSchema<CouponTargetLimitDTO>;
extern template class RecordSchema<CouponItem>;
