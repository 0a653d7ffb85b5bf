#include "short_dated_barcode_helper.h"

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
    if (_calculateCheckDigit(code.left(n - 1)) != code.right(1))
        return std::nullopt;

    ScaleScanResult result;
    result.code = code.mid(3, n - 15);
    result.price = ScaleLabelDigits::read(code, n - 11, n - 7, 2).value_or(Decimal());
    result.quantity = Decimal::fromMantissa(1, 0);
    return result;
}

QString ShortDatedBarcodeHelper::_calculateCheckDigit(const QString &digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const char16_t c = digits.at(i).unicode();
        const int value = c >= u'0' && c <= u'9' ? c - u'0' : 0;
        sum += value * (i % 2 == 0 ? 1 : 3);
    }
    return QString::number((10 - sum % 10) % 10);
}
