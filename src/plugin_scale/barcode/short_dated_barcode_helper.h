#pragma once

#include "barcode/scale_scan_result.h"

// Reduced-price labels: "944", the product code, the price in cents, six
// characters not read, and a check digit.
class ShortDatedBarcodeHelper {
public:
    static std::optional<ScaleScanResult> parse(const QString &text);
    // Weights 1, 3, 1, 3 … from the left; the empty text when a character is
    // no digit, which matches no check digit.
    static QString _calculateCheckDigit(const QString &digits);
};
