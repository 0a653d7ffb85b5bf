#pragma once

#include "common/json.h"

#include <QtGlobal>

#include <optional>

// A JSON number in the form it arrived in: 12 stays the integer 12, 12.0 the
// real 12.0, and each is written back the same way. Integers are exact 64-bit
// values. Arithmetic keeps an integer result when both sides are integers
// (and it fits), as the documents' own sums and sign flips do.
class JsonNumber {
public:
    constexpr JsonNumber() = default;
    constexpr JsonNumber(int value)
        : m_integer(value)
    {
    }
    constexpr JsonNumber(qint64 value)
        : m_integer(value)
    {
    }
    constexpr JsonNumber(double value)
        : m_isInteger(false)
        , m_real(value)
    {
    }

    // Any JSON number; nullopt for every other kind, and for an unsigned
    // integer beyond 64 bits.
    static std::optional<JsonNumber> fromJson(const Json &value);
    Json toJson() const;

    bool isInteger() const { return m_isInteger; }
    qint64 integer() const { return m_integer; }
    double toDouble() const { return m_isInteger ? double(m_integer) : m_real; }

    JsonNumber operator-() const;
    friend JsonNumber operator+(const JsonNumber &a, const JsonNumber &b);
    friend JsonNumber operator-(const JsonNumber &a, const JsonNumber &b);
    friend JsonNumber operator*(const JsonNumber &a, const JsonNumber &b);
    // By value: 10 equals 10.0.
    friend bool operator==(const JsonNumber &a, const JsonNumber &b);

private:
    bool m_isInteger = true;
    qint64 m_integer = 0;
    double m_real = 0;
};

namespace JsonNumbers {
// The value as a real, nothing when empty (for the number helpers).
std::optional<double> toDouble(const std::optional<JsonNumber> &value);
// The value as a real, 0 when empty.
double orZero(const std::optional<JsonNumber> &value);
} // namespace JsonNumbers
