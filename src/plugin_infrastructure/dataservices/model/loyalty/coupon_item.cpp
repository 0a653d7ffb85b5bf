#include "coupon_item.h"

template class RecordSchema<CouponTargetLimitDTO>;
template class RecordSchema<CouponItem>;

const RecordSchema<CouponTargetLimitDTO> &CouponTargetLimitDTO::schema()
{
    using F = Fields<CouponTargetLimitDTO>;
    using R = CouponTargetLimitDTO;
    static const RecordSchema<R> s{QStringLiteral("CouponTargetLimitDTO"),
                                   {
                                       F::text("targetType", &R::targetType),
                                       F::text("targetCode", &R::targetCode),
                                       F::text("targetName1", &R::targetName1),
                                       F::text("targetName2", &R::targetName2),
                                       F::integer("privilegeAmount", &R::privilegeAmount),
                                   }};
    return s;
}

const RecordSchema<CouponItem> &CouponItem::schema()
{
    using F = Fields<CouponItem>;
    using R = CouponItem;
    static const RecordSchema<R> s{
        QStringLiteral("CouponItem"),
        {
            F::text("couponId", &R::couponId),
            F::text("couponName1", &R::couponName1),
            F::text("couponName2", &R::couponName2),
            F::integer("couponType", &R::couponType),
            F::number("couponValue", &R::couponValue),
            F::integer("availableStartTime", &R::availableStartTime),
            F::integer("availableEndTime", &R::availableEndTime),
            F::integer("privilegeAmount", &R::privilegeAmount),
            F::integer("minConsumeAmount", &R::minConsumeAmount),
            F::text("couponAvailableDesc", &R::couponAvailableDesc),
            F::text("couponAvailableDesc1", &R::couponAvailableDesc1),
            F::text("couponAvailableDesc2", &R::couponAvailableDesc2),
            F::integer("createdAt", &R::createdAt),
            F::recordList("targetList", &R::targetList),
            F::recordList("targetScopeList", &R::targetScopeList).whenPresent(),
        }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_couponTargetSchema = CouponTargetLimitDTO::schema();
[[maybe_unused]] const auto &s_couponItemSchema = CouponItem::schema();
} // namespace
