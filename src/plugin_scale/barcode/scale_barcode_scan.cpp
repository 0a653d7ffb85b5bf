/*
 * Turns a scanned text into a product code with a price, a quantity, both or neither.
 * startScanBarcode() tries the reduced-price label first, then the two configured families, and
 * the first parser that recognises the shape ends the search, even when its result is empty. The
 * two families accept different shapes, so a text taken by one could not have matched the other.
 * Positions given to read() count from 1, those given to mid() from 0.
 */
#include "scale_barcode_scan.h"

#include "barcode/short_dated_barcode_helper.h"
#include "utils/strict_number.h"

namespace {

using ScaleLabelDigits::read;

Decimal oneQuantity()
{
    return Decimal::fromMantissa(1, 0);
}

} // namespace

ScaleScanResult ScaleBarcodeScan::startScanBarcode(const QString &text) const
{
    // A text that fails the short-dated check digit is not refused here; it goes on to the
    // families.
    if (text.size() >= 16
        && (text.startsWith(QLatin1String("944")) || text.startsWith(QLatin1String("0944")))) {
        if (std::optional<ScaleScanResult> shortDated = ShortDatedBarcodeHelper::parse(text))
            return *shortDated;
    }
    if (m_first > 0) {
        if (std::optional<ScaleScanResult> result = firstFamily(text, m_first))
            return *result;
    }
    if (m_second > 0) {
        if (std::optional<ScaleScanResult> result = secondFamily(text, m_second))
            return *result;
    }
    return {};
}

std::optional<ScaleScanResult> ScaleBarcodeScan::firstFamily(const QString &text, qint64 format)
{
    QString code;
    ScaleScanResult result;
    if (text.size() == 13 && text.startsWith(QLatin1String("02"))) {
        code = text;
    } else if (text.size() == 12 && text.startsWith(QLatin1Char('2'))) {
        // The added zero lines a 12-digit label up with the 13-digit one: 212345006789 becomes
        // 0212345006789, with code 12345 and 00678 at positions 8 to 12, which is 0.678 in format
        // 1 and 6.78 in format 5.
        code = QLatin1Char('0') + text;
    } else if (text.size() == 18) {
        code = text;
    } else {
        return std::nullopt;
    }
    // A label of the right shape with anything but digits in it is a misread:
    // it names no product and carries no price.
    if (!StrictNumber::digitsOnly(code))
        return result;
    // The 13-digit form keeps leading zeros in the code; the 18-digit form goes through a number,
    // so 0012345 becomes 12345.
    if (code.size() == 13) {
        result.code = code.mid(2, 5);
    } else if (const std::optional<Decimal> number = read(code, 2, 8, 0)) {
        result.code = number->toString();
    }

    switch (format) {
    case 1:
        result.quantity = read(code, 8, 12, 3);
        break;
    case 2:
    case 6:
        result.price = read(code, 9, 12, 2);
        break;
    case 3:
        result.price = read(code, 9, 13, 2);
        break;
    case 4:
        result.price = read(code, 8, 11, 2);
        break;
    case 5:
        result.price = read(code, 8, 12, 2);
        break;
    case 7:
        // Only the 18-digit form reaches position 17; for a 13-digit code read() leaves the
        // quantity absent.
        result.quantity = read(code, 13, 17, 3);
        break;
    case 8:
        result.price = read(code, 9, 12, 2);
        result.quantity = oneQuantity();
        break;
    case 9:
        result.price = read(code, 9, 13, 2);
        result.quantity = oneQuantity();
        break;
    case 10:
        result.price = read(code, 8, 11, 2);
        result.quantity = oneQuantity();
        break;
    case 11:
    case 12:
        result.price = read(code, 8, 12, 2);
        result.quantity = oneQuantity();
        break;
    default:
        break;
    }
    return result;
}

std::optional<ScaleScanResult> ScaleBarcodeScan::secondFamily(const QString &text, qint64 format)
{
    if (text.size() != 13 || !text.startsWith(QLatin1Char('2')))
        return std::nullopt;
    if (!StrictNumber::digitsOnly(text))
        return ScaleScanResult();
    struct Layout {
        int codeFrom;
        int valueFrom;
        int valueTo;
        bool quantity;
    };
    static const Layout layouts[] = {
        {2, 8, 12, false}, {2, 8, 12, true}, {3, 8, 12, false}, {3, 8, 12, true},
        {3, 9, 13, false}, {3, 9, 13, true}, {2, 7, 12, false}, {2, 7, 12, true},
    };
    ScaleScanResult result;
    // Also guards the table index below. An unknown format yields no code here, while
    // firstFamily() still returns one.
    if (format < 1 || format > 8)
        return result;
    // For 2123450067892, format 1 gives code 12345 and price 67.89; format 2 reads the same digits
    // as quantity 6.789.
    const Layout &layout = layouts[format - 1];
    result.code = text.mid(layout.codeFrom - 1, 5);
    if (layout.quantity)
        result.quantity = read(text, layout.valueFrom, layout.valueTo, 3);
    else
        result.price = read(text, layout.valueFrom, layout.valueTo, 2);
    return result;
}
