#pragma once

#include "coupon_item.h"
#include "data/common/record_fields.h"

#include <QList>
#include <QString>

#include <optional>

// How points pay: "basePoint" points are worth "redeemAmount".
class RedeemRuleDTO : public JsonRecord<RedeemRuleDTO> {
public:
    std::optional<double> basePoint;
    std::optional<double> redeemAmount;
    std::optional<double> minUsePoint;
    std::optional<double> maxUsePoint;
    // Points are redeemed only while at least this much is left to pay.
    std::optional<double> payAmountLimit;

    static const RecordSchema<RedeemRuleDTO> &schema();
};

// How an order earns points: "rewardPoint" per "incomeAmount" of eligible sales.
class PointRewardRuleDTO : public JsonRecord<PointRewardRuleDTO> {
public:
    std::optional<QString> gradeCode;
    std::optional<double> incomeAmount;
    std::optional<double> rewardPoint;

    static const RecordSchema<PointRewardRuleDTO> &schema();
};

// What a member may use on one order: the coupons offered, the points and
// stored value held, and the rules for spending and earning points.
class ValidCouponDTO : public JsonRecord<ValidCouponDTO> {
public:
    std::optional<QString> customerId;
    std::optional<QString> merchantId;
    std::optional<qint64> maxPrivilege;
    // Stored value in cents.
    std::optional<qint64> deposit;
    std::optional<double> point;
    std::optional<qint64> pointModeType;
    std::optional<QList<CouponItem>> couponList;
    // Held as the backend sent them: the terminal reads no element.
    std::optional<QList<Json>> exchangeRules;
    std::optional<RedeemRuleDTO> redeemRule;
    std::optional<PointRewardRuleDTO> rewardRule;

    static const RecordSchema<ValidCouponDTO> &schema();
};

extern template class RecordSchema<RedeemRuleDTO>;
extern template class RecordSchema<PointRewardRuleDTO>;
extern template class RecordSchema<ValidCouponDTO>;
