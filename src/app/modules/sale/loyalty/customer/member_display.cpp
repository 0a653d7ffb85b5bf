/*
 * Turns the raw numbers of a member account into display text, with a rule for each missing value.
 */
#include "member_display.h"

#include "utils/decimal.h"
#include "utils/number_extensions.h"

QString MemberDisplay::couponValue(const CouponInfoDTO &coupon)
{
    // A missing volume counts as 0.
    const qint64 volume = coupon.discountVolume.value_or(0);
    if (coupon.couponType == 1)
        return Decimal(volume, 2).toFixedString(2);
    return QString::number(volume) + QLatin1Char('%');
}

QString MemberDisplay::depositBalance(std::optional<qint64> cents)
{
    // Only a missing balance is blank; 0 cents is still written as money.
    if (!cents)
        return {};
    return DoubleDisplay::toMoneyString(Decimal(*cents, 2).toDouble());
}

QString MemberDisplay::discount(std::optional<double> fraction)
{
    // 0.1 becomes 10 here.
    const Decimal percent = Decimal::fromDouble(fraction.value_or(0.0)) * Decimal(qint64(100));
    return percent.rounded(0).toString() + QLatin1Char('%');
}
