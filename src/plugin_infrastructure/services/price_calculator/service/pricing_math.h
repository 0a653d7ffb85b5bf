#pragma once

#include "utils/decimal.h"
#include "utils/number_extensions.h"

// The pricing arithmetic on the numbers' decimal values, rounded only
// through the number helpers.
namespace PricingMath {

inline Decimal dec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

inline double money(const Decimal &value)
{
    return NumberRounding::toMoney(value.toDouble());
}

inline double price(const Decimal &value)
{
    return NumberRounding::toPrice(value.toDouble());
}

inline double price(double value)
{
    return NumberRounding::toPrice(value);
}

} // namespace PricingMath
