#include "coupon_info_dto.h"

#include "member_coupon_fields.h"

template class RecordSchema<TimeLimitDTO>;
template class RecordSchema<WeekLimitDTO>;
template class RecordSchema<TargetLimitDTO>;
template class RecordSchema<CouponInfoDTO>;

const RecordSchema<TimeLimitDTO> &TimeLimitDTO::schema()
{
    using F = Fields<TimeLimitDTO>;
    using R = TimeLimitDTO;
    static const RecordSchema<R> s{QStringLiteral("TimeLimitDTO"),
                                   {
                                       F::integer("startHour", &R::startHour),
                                       F::integer("startMinute", &R::startMinute),
                                       F::integer("endHour", &R::endHour),
                                       F::integer("endMinute", &R::endMinute),
                                   }};
    return s;
}

const RecordSchema<WeekLimitDTO> &WeekLimitDTO::schema()
{
    using F = Fields<WeekLimitDTO>;
    using R = WeekLimitDTO;
    static const RecordSchema<R> s{QStringLiteral("WeekLimitDTO"),
                                   {
                                       F::integer("dayOfWeek", &R::dayOfWeek),
                                   }};
    return s;
}

const RecordSchema<TargetLimitDTO> &TargetLimitDTO::schema()
{
    using F = Fields<TargetLimitDTO>;
    using R = TargetLimitDTO;
    static const RecordSchema<R> s{
        QStringLiteral("TargetLimitDTO"),
        F::spliced({
            MemberCouponFields::capitalReadText<R>("targetType", &R::targetType),
            MemberCouponFields::capitalReadText<R>("targetCode", &R::targetCode),
            MemberCouponFields::capitalReadText<R>("targetName", &R::targetName),
        })};
    return s;
}

std::optional<double> CouponInfoDTO::moneyOff() const
{
    if (!isMoneyOff() || !discountVolume)
        return std::nullopt;
    return double(*discountVolume) / 100.0;
}

std::optional<qint64> CouponInfoDTO::percentOff() const
{
    if (isMoneyOff())
        return std::nullopt;
    return discountVolume;
}

const RecordSchema<CouponInfoDTO> &CouponInfoDTO::schema()
{
    using F = Fields<CouponInfoDTO>;
    using R = CouponInfoDTO;
    static const RecordSchema<R> s{
        QStringLiteral("CouponInfoDTO"),
        {
            F::text("couponId", &R::couponId),
            F::text("merchantId", &R::merchantId),
            F::text("couponName", &R::couponName),
            F::integer("couponType", &R::couponType),
            F::integer("minConsumeAmount", &R::minConsumeAmount),
            F::integer("discountVolume", &R::discountVolume),
            F::integer("couponStatus", &R::couponStatus),
            F::text("couponDesc", &R::couponDesc),
            F::text("availablePeriod", &R::availablePeriod),
            F::integer("availableDays", &R::availableDays),
            MemberCouponFields::millisTime<R>("availStartTime", &R::availStartTime),
            MemberCouponFields::millisTime<R>("availEndTime", &R::availEndTime),
            F::recordList("targetList", &R::targetList).whenPresent(),
            F::recordList("timeList", &R::timeList).whenPresent(),
            F::recordList("weekList", &R::weekList).whenPresent(),
            F::text("couponAvailableDesc", &R::couponAvailableDesc),
        }};
    return s;
}

namespace {
// Built at start-up, as every record is.
[[maybe_unused]] const auto &s_timeLimitSchema = TimeLimitDTO::schema();
[[maybe_unused]] const auto &s_weekLimitSchema = WeekLimitDTO::schema();
[[maybe_unused]] const auto &s_targetLimitSchema = TargetLimitDTO::schema();
[[maybe_unused]] const auto &s_couponInfoSchema = CouponInfoDTO::schema();
} // namespace
