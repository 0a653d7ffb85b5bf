#pragma once

#include "barcode/scale_scan_result.h"

// Takes a scanned code apart by the department's two label format families
// (0 or absent: the family is not used). The families check no check digit:
// the scanner has checked the symbol.
class ScaleBarcodeScan {
public:
    ScaleBarcodeScan(std::optional<qint64> scaleScanMethod,
                     std::optional<qint64> customScaleScanMethod)
        : m_first(scaleScanMethod.value_or(0)), m_second(customScaleScanMethod.value_or(0))
    {
    }

    ScaleScanResult startScanBarcode(const QString &text) const;

private:
    static std::optional<ScaleScanResult> firstFamily(const QString &text, qint64 format);
    static std::optional<ScaleScanResult> secondFamily(const QString &text, qint64 format);

    qint64 m_first;
    qint64 m_second;
};
