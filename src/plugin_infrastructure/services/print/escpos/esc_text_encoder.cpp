/*
 * Converts text to printer bytes one code point at a time through two ICU converters, windows-1252
 * and GBK. encode tries the first charset before the second and switches the printer's Chinese
 * mode only when the charset changes, while encodeGbk writes no mode commands. Converting alters
 * the converters' internal state even in const methods, so one encoder must not be used from two
 * threads at once.
 */
#include "services/print/escpos/esc_text_encoder.h"

#include "common/pos_error.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace {

UConverter *openStrictConverter(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name, &status);
    if (U_FAILURE(status) || !converter)
        throw PosError(QStringLiteral("Cannot open the %1 converter: %2")
                           .arg(QLatin1String(name), QLatin1String(u_errorName(status))));
    // A character the charset lacks must fail instead of becoming its substitute.
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

constexpr char kChineseOn[] = "\x1c\x26";
constexpr char kChineseOff[] = "\x1c\x2e";

} // namespace

void EscTextEncoder::ConverterClose::operator()(UConverter *converter) const
{
    ucnv_close(converter);
}

// Throws PosError when a converter cannot be opened. If the second one fails, the first is closed
// by its handle.
EscTextEncoder::EscTextEncoder()
    : m_latin(openStrictConverter("windows-1252"))
    , m_gbk(openStrictConverter("GBK"))
{
}

EscTextEncoder::~EscTextEncoder() = default;

QByteArray EscTextEncoder::encodeOne(UConverter *converter, char32_t ch)
{
    UChar units[2];
    int32_t length = 0;
    // ICU takes UTF-16, so a code point above U+FFFF is split into a surrogate pair: U+1F600
    // becomes D83D DE00.
    if (ch > 0xFFFF) {
        units[0] = UChar(0xD7C0 + (ch >> 10));
        units[1] = UChar(0xDC00 | (ch & 0x3FF));
        length = 2;
    } else {
        units[0] = UChar(ch);
        length = 1;
    }
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t written = ucnv_fromUChars(converter, out, sizeof out, units, length, &status);
    // An unmappable character arrives here as a failure, because the converters stop instead of
    // substituting. The empty result lets the caller try the next charset or write a question
    // mark.
    if (U_FAILURE(status) || written <= 0)
        return {};
    return QByteArray(out, written);
}

// The mode is changed lazily, so a run of Chinese text, even with ASCII inside, needs one pair of
// switches: "中a文" gives 1C 26 D6 D0 61 CE C4 1C 2E. A character windows-1252 has, such as "é",
// first leaves the mode, since its single byte would be read as half of a pair there.
QByteArray EscTextEncoder::encode(const QString &text) const
{
    QByteArray bytes;
    bytes.reserve(text.size() + 8);
    bool chinese = false;
    for (const char32_t ch : text.toUcs4()) {
        if (ch < 0x80) {
            // ASCII is the same byte in both modes.
            bytes.append(char(ch));
            continue;
        }
        QByteArray one = encodeOne(m_latin.get(), ch);
        if (!one.isEmpty()) {
            if (chinese) {
                bytes.append(kChineseOff, 2);
                chinese = false;
            }
            bytes.append(one);
            continue;
        }
        one = encodeOne(m_gbk.get(), ch);
        if (one.isEmpty()) {
            bytes.append('?');
            continue;
        }
        if (!chinese) {
            bytes.append(kChineseOn, 2);
            chinese = true;
        }
        bytes.append(one);
    }
    if (chinese)
        bytes.append(kChineseOff, 2);
    return bytes;
}

QByteArray EscTextEncoder::encodeGbk(const QString &text) const
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const char32_t ch : text.toUcs4()) {
        const QByteArray one = ch < 0x80 ? QByteArray(1, char(ch)) : encodeOne(m_gbk.get(), ch);
        bytes.append(one.isEmpty() ? QByteArray("?") : one);
    }
    return bytes;
}

int EscTextEncoder::displayWidth(QStringView text)
{
    int width = 0;
    for (const char32_t ch : text.toUcs4())
        width += displayWidth(ch);
    return width;
}
