#pragma once

#include <QString>

namespace Pinyin {

// Whether a name files under its pinyin: "〇", or a name holding a common
// Han character (U+4E00 to U+9FA5).
bool isChinese(const QString &name);

// The upper-cased first letter of the pinyin of the name's first character
// (traditional characters read as simplified, tone marks dropped); the
// character itself upper-cased when it has no reading. Each character is
// converted once per thread.
QString firstLetter(const QString &name);

} // namespace Pinyin
