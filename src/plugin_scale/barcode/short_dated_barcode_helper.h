#pragma once

#include "barcode/scale_scan_result.h"

// Reduced-price labels: "944", the product code, the price in cents, six
// characters not read, and a check digit.
class ShortDatedBarcodeHelper {
public:
    static std::optional<ScaleScanResult> parse(const QString &text);
    // Weights 1, 3, 1, 3 … from the left; characters that are no digit count 0.
    static QString _calculateCheckDigit(const QString &digits);
};
