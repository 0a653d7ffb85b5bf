#pragma once

#include "utils/decimal.h"

#include <QStringView>

#include <optional>

// Numbers in the fields of peer and device bytes, read by one rule: ASCII
// digits, a sign or a decimal point only where the field's protocol has one,
// blanks only around the number where the field pads with them. Exponents,
// and blanks, NULs or any other character inside, make the field unreadable:
// a lenient reader would turn "0002e0000" or "1e-400" into a plausible value.
namespace StrictNumber {

struct Rule {
    bool sign = false;   // one leading "+" or "-"
    bool point = false;  // one "." among the digits
    bool padded = false; // blanks (U+0020 only) before and after
    int scale = 0;       // implied decimals: the value is the digits ÷ 10^scale (cents: 2)
};

// At most this many digits, so every value fits a qint64.
constexpr int kMaxDigits = 18;

// The field's value, or nothing when the text breaks the rule or holds no digit.
std::optional<Decimal> read(QStringView text, Rule rule = {});
// The same for a whole number: a point is refused whatever the rule says.
std::optional<qint64> readInteger(QStringView text, Rule rule = {});
// Whether the text is one or more ASCII digits and nothing else, of any length
// (codes whose digits are read as text).
bool digitsOnly(QStringView text);

// A number a person typed into a field: white space around it is dropped,
// then digits and at most one point, and a leading sign only where the field
// takes one. "1e3", "NaN" or "inf" are no number here, as in device bytes.
std::optional<Decimal> readTyped(QStringView text, bool sign = false);
// The same for the fields that hold a double: 0 when the text is no number.
double typedOrZero(QStringView text, bool sign = false);

} // namespace StrictNumber
