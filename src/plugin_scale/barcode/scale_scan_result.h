#pragma once

#include "utils/decimal.h"

#include <QString>

#include <optional>

// A scale-label or short-dated barcode taken apart.
struct ScaleScanResult {
    std::optional<QString> code;
    // Money.
    std::optional<Decimal> price;
    // A weight, or 1 for labels that fix it.
    std::optional<Decimal> quantity;

    bool operator==(const ScaleScanResult &) const = default;
};

namespace ScaleLabelDigits {
// Characters from..to (counted from 1, both included) as an integer, divided
// by 10^scale; absent past the end or on anything but ASCII digits (the
// strict number rule, without sign, point or blanks).
std::optional<Decimal> read(const QString &text, int from, int to, int scale);
} // namespace ScaleLabelDigits
