/*
 * Lays out receipt rows by character count and decodes form text strictly. The row functions share
 * characterCount(), so a character outside the basic plane takes one column rather than two. The
 * decoder gathers raw bytes first and checks them as UTF-8 at the end.
 */
#include "utils/string_helper.h"

#include "common/pos_error.h"

#include <QStringDecoder>

namespace payment::StringHelper {

namespace {
namespace string_helper {

// Cuts between code points, so a surrogate pair is never split.
QString firstCharacters(const QString &text, qsizetype count)
{
    const QList<uint> points = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                             std::min(count, points.size()));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace string_helper
} // namespace

qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair counts once, through its high half.
        if (!text.at(i).isLowSurrogate())
            ++count;
    }
    return count;
}

QString centerLine(const QString &text)
{
    const qsizetype length = characterCount(text);
    if (length >= lineWidth - 1)
        return text;
    // Ten characters get 15 blanks; nine also get 15, as the odd blank is dropped.
    return QString((lineWidth - length) / 2, QLatin1Char(' ')) + text;
}

QString formatLine(const QString &name, const QString &value)
{
    // A value of 5 characters leaves 33 for the name: 33 + 2 + 5 = 40. The floor of 3 keeps room
    // for "...", so a value of 36 characters or more makes the row longer than 40.
    const qsizetype width = std::max<qsizetype>(lineWidth - 2 - characterCount(value), 3);
    QString left = name;
    if (characterCount(left) > width)
        left = string_helper::firstCharacters(left, width - 3) + QStringLiteral("...");
    const qsizetype pad = width - characterCount(left);
    return left + QString(pad, QLatin1Char(' ')) + QStringLiteral("  ") + value;
}

QString strictFormDecode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const QByteArray source = text.toUtf8();
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char c = source.at(i);
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text, so "%4" at the end counts as broken.
            const int high = i + 2 < source.size() ? string_helper::hexValue(source.at(i + 1)) : -1;
            const int low = high >= 0 ? string_helper::hexValue(source.at(i + 2)) : -1;
            if (low < 0)
                throw PosError(QStringLiteral("A broken percent escape in ") + text);
            bytes.append(char(high * 16 + low));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    // Stateless makes a sequence cut off at the end an error instead of a state kept for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the QString is made, so hasError() has to come after it.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        throw PosError(QStringLiteral("Escapes that are not UTF-8 in ") + text);
    return decoded;
}

} // namespace payment::StringHelper
