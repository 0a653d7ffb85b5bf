#include "hex_color.h"

#include "common/pos_error.h"

#include <cctype>

HexColor HexColor::fromHex(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString digits = text;
    if (digits.size() == 6 || digits.size() == 7)
        digits.prepend(QLatin1String("ff"));
    const qsizetype hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        digits.remove(hash, 1);

    // Digits only: toULongLong alone would also take "0x", blanks and a sign.
    bool ok = !digits.isEmpty() && digits.size() <= 16;
    for (const QChar c : digits)
        ok = ok && c.unicode() < 128 && std::isxdigit(c.unicode());
    const qulonglong number = ok ? digits.toULongLong(&ok, 16) : 0;
    if (!ok)
        throw PosError(QStringLiteral("Invalid colour text: ") + text);
    // A colour value keeps its low 32 bits.
    const auto value = quint32(number & 0xFFFFFFFFu);
    return HexColor{quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)};
}
