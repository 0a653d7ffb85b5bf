#pragma once

#include <QString>

namespace payment {

// Rows of a 40-column receipt printer. Lengths count characters (code
// points), not UTF-16 units.
namespace StringHelper {

inline constexpr int lineWidth = 40;

qsizetype characterCount(const QString &text);
// Blanks on the left only; a text of 39 characters or more is unchanged.
QString centerLine(const QString &text);
// The name on the left, cut with "..." when it does not fit, and the value
// on the right after two blanks.
QString formatLine(const QString &name, const QString &value);
// "+" as a blank and percent escapes as UTF-8; a broken escape or bytes
// that are not UTF-8 throw PosError.
QString strictFormDecode(const QString &text);

} // namespace StringHelper
} // namespace payment
