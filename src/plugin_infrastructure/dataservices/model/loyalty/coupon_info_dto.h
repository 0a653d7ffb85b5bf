#pragma once

#include "data/common/record_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A daily window in which a held coupon applies.
class TimeLimitDTO : public JsonRecord<TimeLimitDTO> {
public:
    std::optional<qint64> startHour;
    std::optional<qint64> startMinute;
    std::optional<qint64> endHour;
    std::optional<qint64> endMinute;

    static const RecordSchema<TimeLimitDTO> &schema();
};

// A day of the week, as the loyalty backend numbers it, on which a held
// coupon applies.
class WeekLimitDTO : public JsonRecord<WeekLimitDTO> {
public:
    std::optional<qint64> dayOfWeek;

    static const RecordSchema<WeekLimitDTO> &schema();
};

// What a held coupon applies to. The backend sends its keys with capital
// initials and takes them back with small ones, so a written target does not
// read back.
class TargetLimitDTO : public JsonRecord<TargetLimitDTO> {
public:
    std::optional<QString> targetType;
    std::optional<QString> targetCode;
    std::optional<QString> targetName;

    static const RecordSchema<TargetLimitDTO> &schema();
};

// A coupon that a member holds, as the member detail lists it.
class CouponInfoDTO : public JsonRecord<CouponInfoDTO> {
public:
    std::optional<QString> couponId;
    std::optional<QString> merchantId;
    std::optional<QString> couponName;
    // 1 is money off; any other type takes a percentage.
    std::optional<qint64> couponType;
    std::optional<qint64> minConsumeAmount;
    // Cents for a money-off coupon, otherwise a percentage (10 is 10 %).
    std::optional<qint64> discountVolume;
    std::optional<qint64> couponStatus;
    std::optional<QString> couponDesc;
    std::optional<QString> availablePeriod;
    std::optional<qint64> availableDays;
    // Local times.
    std::optional<QDateTime> availStartTime;
    std::optional<QDateTime> availEndTime;
    std::optional<QList<TargetLimitDTO>> targetList;
    std::optional<QList<TimeLimitDTO>> timeList;
    std::optional<QList<WeekLimitDTO>> weekList;
    std::optional<QString> couponAvailableDesc;

    bool isMoneyOff() const { return couponType == 1; }
    // The money off in currency units, for a money-off coupon.
    std::optional<double> moneyOff() const;
    // The percentage off, for any other coupon.
    std::optional<qint64> percentOff() const;

    static const RecordSchema<CouponInfoDTO> &schema();
};

extern template class RecordSchema<TimeLimitDTO>;
extern template class RecordSchema<WeekLimitDTO>;
extern template class RecordSchema<TargetLimitDTO>;
extern template class RecordSchema<CouponInfoDTO>;
