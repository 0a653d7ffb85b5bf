/*
 * Cuts a digit field out of a label by 1-based positions and scales it: 00678 at scale 3 is 0.678.
 */
#include "scale_scan_result.h"

#include "utils/strict_number.h"

namespace ScaleLabelDigits {

std::optional<Decimal> read(const QString &text, int from, int to, int scale)
{
    if (from < 1 || to < from || to > text.size())
        return std::nullopt;
    return StrictNumber::read(QStringView(text).mid(from - 1, to - from + 1), {.scale = scale});
}

} // namespace ScaleLabelDigits
