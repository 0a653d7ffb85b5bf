#include "short_dated_barcode_helper.h"

#include "utils/strict_number.h"

std::optional<ScaleScanResult> ShortDatedBarcodeHelper::parse(const QString &text)
{
    if (text.size() < 16)
        return std::nullopt;
    QString code;
    if (text.startsWith(QLatin1String("944")))
        code = text;
    else if (text.startsWith(QLatin1String("0944")))
        code = text.mid(1);
    else
        return std::nullopt;

    const int n = int(code.size());
    // Digits only: a letter or NUL has no check-digit value, and counting it
    // as 0 would let a misread pass as a priced item.
    if (!StrictNumber::digitsOnly(code) || _calculateCheckDigit(code.left(n - 1)) != code.right(1))
        return std::nullopt;

    ScaleScanResult result;
    result.code = code.mid(3, n - 15);
    result.price = ScaleLabelDigits::read(code, n - 11, n - 7, 2);
    result.quantity = Decimal::fromMantissa(1, 0);
    return result;
}

QString ShortDatedBarcodeHelper::_calculateCheckDigit(const QString &digits)
{
    if (!digits.isEmpty() && !StrictNumber::digitsOnly(digits))
        return QString();
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digits.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    return QString::number((10 - sum % 10) % 10);
}
