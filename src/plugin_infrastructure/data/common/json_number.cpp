/*
 * Does arithmetic on JSON numbers while keeping integers and reals apart, so that whole numbers
 * stay whole. The three binary operators go through `combine`, which falls back to a real when a
 * side is real or the integer result overflows.
 */
#include "json_number.h"

namespace {

template<typename Op, typename Checked>
JsonNumber combine(const JsonNumber &a, const JsonNumber &b, Op op, Checked checked)
{
    if (a.isInteger() && b.isInteger()) {
        // The checked operations return true on overflow. 2 + 3 stays the integer 5, while the
        // largest qint64 plus 1 is worked out again in doubles and loses exactness.
        qint64 result = 0;
        if (!checked(a.integer(), b.integer(), &result))
            return JsonNumber(result);
    }
    // A real side, or an integer result beyond 64 bits.
    return JsonNumber(op(a.toDouble(), b.toDouble()));
}

} // namespace

std::optional<JsonNumber> JsonNumber::fromJson(const Json &value)
{
    // Floats are tested first so that 3.0 stays a real and does not turn into the integer 3.
    if (value.is_number_float())
        return JsonNumber(value.get<double>());
    if (const std::optional<qint64> i = PosJson::toInt64(value))
        return JsonNumber(*i);
    return std::nullopt;
}

Json JsonNumber::toJson() const
{
    return m_isInteger ? Json(m_integer) : Json(m_real);
}

JsonNumber JsonNumber::operator-() const
{
    // The smallest qint64 has no positive counterpart, so its negation overflows and becomes a
    // real.
    return JsonNumber(-1) * *this;
}

JsonNumber operator+(const JsonNumber &a, const JsonNumber &b)
{
    return combine(
        a, b, [](double x, double y) { return x + y; },
        [](qint64 x, qint64 y, qint64 *r) { return __builtin_add_overflow(x, y, r); });
}

JsonNumber operator-(const JsonNumber &a, const JsonNumber &b)
{
    return combine(
        a, b, [](double x, double y) { return x - y; },
        [](qint64 x, qint64 y, qint64 *r) { return __builtin_sub_overflow(x, y, r); });
}

JsonNumber operator*(const JsonNumber &a, const JsonNumber &b)
{
    return combine(
        a, b, [](double x, double y) { return x * y; },
        [](qint64 x, qint64 y, qint64 *r) { return __builtin_mul_overflow(x, y, r); });
}

bool operator==(const JsonNumber &a, const JsonNumber &b)
{
    // Large integers must not be compared as doubles: 9007199254740993 and 9007199254740992 differ
    // but round to the same double. A mixed pair such as 3 and 3.0 is equal.
    if (a.isInteger() && b.isInteger())
        return a.integer() == b.integer();
    return a.toDouble() == b.toDouble();
}

namespace JsonNumbers {

std::optional<double> toDouble(const std::optional<JsonNumber> &value)
{
    if (!value)
        return std::nullopt;
    return value->toDouble();
}

double orZero(const std::optional<JsonNumber> &value)
{
    return value ? value->toDouble() : 0.0;
}

} // namespace JsonNumbers
