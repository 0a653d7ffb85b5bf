#pragma once

#include <QString>

// A colour read from stored hexadecimal text, held as 8-bit sRGB channels.
// Screens turn it into a QColor with QColor::fromRgba(argb()).
struct HexColor {
    quint8 alpha = 0;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;

    quint32 argb() const
    {
        return quint32(alpha) << 24 | quint32(red) << 16 | quint32(green) << 8 | blue;
    }
    double alphaF() const { return alpha / 255.0; }
    double redF() const { return red / 255.0; }
    double greenF() const { return green / 255.0; }
    double blueF() const { return blue / 255.0; }
    bool operator==(const HexColor &) const = default;

    // "#1E88E5" and "1E88E5" are opaque, "801E88E5" is half transparent, the
    // empty text is transparent. Only six- and seven-character texts get an
    // opaque alpha, so "#FFF" is the number FFF: transparent. Text that is not
    // hexadecimal throws PosError.
    static HexColor fromHex(const QString &text);
};
