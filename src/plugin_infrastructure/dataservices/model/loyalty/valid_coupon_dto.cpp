#include "valid_coupon_dto.h"

template class RecordSchema<RedeemRuleDTO>;
template class RecordSchema<PointRewardRuleDTO>;
template class RecordSchema<ValidCouponDTO>;

const RecordSchema<RedeemRuleDTO> &RedeemRuleDTO::schema()
{
    using F = Fields<RedeemRuleDTO>;
    using R = RedeemRuleDTO;
    static const RecordSchema<R> s{QStringLiteral("RedeemRuleDTO"),
                                   {
                                       F::number("basePoint", &R::basePoint),
                                       F::number("redeemAmount", &R::redeemAmount),
                                       F::number("minUsePoint", &R::minUsePoint),
                                       F::number("maxUsePoint", &R::maxUsePoint),
                                       F::number("payAmountLimit", &R::payAmountLimit),
                                   }};
    return s;
}

const RecordSchema<PointRewardRuleDTO> &PointRewardRuleDTO::schema()
{
    using F = Fields<PointRewardRuleDTO>;
    using R = PointRewardRuleDTO;
    static const RecordSchema<R> s{QStringLiteral("PointRewardRuleDTO"),
                                   {
                                       F::text("gradeCode", &R::gradeCode),
                                       F::number("incomeAmount", &R::incomeAmount),
                                       F::number("rewardPoint", &R::rewardPoint),
                                   }};
    return s;
}

const RecordSchema<ValidCouponDTO> &ValidCouponDTO::schema()
{
    using F = Fields<ValidCouponDTO>;
    using R = ValidCouponDTO;
    static const RecordSchema<R> s{
        QStringLiteral("ValidCouponDTO"),
        {
            F::text("customerId", &R::customerId),
            F::text("merchantId", &R::merchantId),
            F::integer("maxPrivilege", &R::maxPrivilege),
            F::integer("deposit", &R::deposit),
            F::number("point", &R::point),
            F::integer("pointModeType", &R::pointModeType),
            F::recordList("couponList", &R::couponList).whenPresent(),
            F::valueList("exchangeRules", &R::exchangeRules).whenPresent(),
            F::record("redeemRule", &R::redeemRule).whenPresent(),
            F::record("rewardRule", &R::rewardRule).whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_redeemRuleSchema = RedeemRuleDTO::schema();
[[maybe_unused]] const auto &s_rewardRuleSchema = PointRewardRuleDTO::schema();
[[maybe_unused]] const auto &s_validCouponSchema = ValidCouponDTO::schema();
} // namespace
