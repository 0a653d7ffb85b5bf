#pragma once

#include "utils/decimal.h"
#include "utils/number_extensions.h"

#include <optional>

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

// The value against zero as NumberCompare compares them, with zero read once.
inline int againstZero(std::optional<double> value)
{
    static const NumberCompare::AtFourPlaces s_zero(0.0);
    return NumberCompare::AtFourPlaces(value).compareTo(s_zero);
}

inline bool aboveZero(std::optional<double> value)
{
    return againstZero(value) > 0;
}

inline bool belowZero(std::optional<double> value)
{
    return againstZero(value) < 0;
}

} // namespace PricingMath
