#include "scale_scan_result.h"

namespace ScaleLabelDigits {

std::optional<Decimal> read(const QString &text, int from, int to, int scale)
{
    if (from < 1 || to < from || to > text.size())
        return std::nullopt;
    qint64 value = 0;
    for (int i = from - 1; i < to; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return Decimal::fromMantissa(value, scale);
}

} // namespace ScaleLabelDigits
