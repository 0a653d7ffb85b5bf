#pragma once

#include "dataservices/model/loyalty/coupon_info_dto.h"

#include <QString>

#include <optional>

// The member account's values as the detail panel writes them.
namespace MemberDisplay {

// Type 1 is an amount in cents ("5.50" for 550); any other a percentage ("15%").
QString couponValue(const CouponInfoDTO &coupon);
// Cents as money; empty without a balance.
QString depositBalance(std::optional<qint64> cents);
// The fraction as a whole percentage ("10%"); none counts as 0.
QString discount(std::optional<double> fraction);

} // namespace MemberDisplay
