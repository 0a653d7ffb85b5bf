#include "scale_frame_decoder.h"

#include "utils/strict_number.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr char kAck = 0x06;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kCr = 0x0D;
constexpr char kRs = 0x1E;

// A decoding failure (a position beyond the text, a number that does not
// parse): the buffer is emptied and the chunk counts as no weight.
struct ScaleFrameFailure {};

Decimal thousandthsOrFail(QStringView text)
{
    const std::optional<Decimal> weight = ScaleFrameDecoder::thousandths(text);
    if (!weight)
        throw ScaleFrameFailure{};
    return *weight;
}

QChar charAtOrFail(const QString &text, qsizetype index)
{
    if (index >= text.size())
        throw ScaleFrameFailure{};
    return text.at(index);
}

} // namespace

QString ScaleFrameDecoder::bytesToHexString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

std::optional<QByteArray> ScaleFrameDecoder::hexToBytes(const QString &hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        const uint value = QStringView(hex).mid(i, 2).toUInt(&ok, 16);
        // toUInt takes a sign or a space; a pair is two hex digits only.
        if (!ok || !isxdigit(hex.at(i).toLatin1()) || !isxdigit(hex.at(i + 1).toLatin1()))
            return std::nullopt;
        bytes.append(char(value));
    }
    return bytes;
}

QString ScaleFrameDecoder::utf8OrEmpty(const QByteArray &bytes)
{
    // Scales send ASCII: the decoder is only needed past it.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

QString ScaleFrameDecoder::hexStringToString(const QString &hex)
{
    const std::optional<QByteArray> bytes = hexToBytes(hex);
    return bytes ? utf8OrEmpty(*bytes) : QString();
}

std::optional<Decimal> ScaleFrameDecoder::thousandths(QStringView text)
{
    return StrictNumber::read(text, {.sign = true, .padded = true, .scale = 3});
}

std::optional<QByteArray> ScaleFrameDecoder::takeFrame(char terminator)
{
    const qsizetype at = m_buffer.indexOf(terminator);
    if (at < 0)
        return std::nullopt;
    QByteArray frame = m_buffer.left(at);
    m_buffer.remove(0, at + 1);
    return frame;
}

ScaleDecodeResult ScaleFrameDecoder::feed(const QByteArray &chunk)
{
    // Only the newest bytes count, and a large read never grows the buffer past the cap.
    if (chunk.size() >= kBufferCap) {
        m_buffer = chunk.right(kBufferCap);
    } else {
        m_buffer.append(chunk);
        if (m_buffer.size() > kBufferCap)
            m_buffer.remove(0, m_buffer.size() - kBufferCap);
    }

    ScaleDecodeResult result;
    try {
        switch (m_type) {
        case 0:
        case 5:
            decodeWholeBuffer(result);
            break;
        case 4:
            decodeType4(result);
            break;
        case 7:
            decodeType7(result);
            break;
        case 8:
            decodeType8(result);
            break;
        case 10:
            decodeType10(result);
            break;
        default:
            break;
        }
    } catch (const ScaleFrameFailure &) {
        m_buffer.clear();
        result.weight.reset();
        if (m_type == 10)
            result.stableWeight = Decimal();
    }
    return result;
}

void ScaleFrameDecoder::decodeWholeBuffer(ScaleDecodeResult &result)
{
    if (m_buffer.size() == 1 && m_buffer.at(0) == kAck) {
        m_buffer.clear();
        result.reply = QStringLiteral("11");
        result.handshake = true;
        return;
    }
    const QString text = utf8OrEmpty(m_buffer);
    if (text.size() != 15 || text.at(3) != QLatin1Char(' '))
        return;
    m_buffer.clear();
    const std::optional<Decimal> weight = StrictNumber::read(
        QStringView(text).mid(4, 6), {.sign = true, .point = true, .padded = true});
    if (!weight)
        throw ScaleFrameFailure{};
    result.weight = weight;
}

void ScaleFrameDecoder::decodeType4(ScaleDecodeResult &result)
{
    const std::optional<QByteArray> frame = takeFrame(kCr);
    if (!frame || frame->size() != 6 || frame->at(0) != kStx || frame->at(1) == 'c')
        return;
    result.weight = thousandthsOrFail(utf8OrEmpty(frame->mid(1)));
    result.reply = QStringLiteral("0D");
}

void ScaleFrameDecoder::decodeType7(ScaleDecodeResult &result)
{
    const std::optional<QByteArray> frame = takeFrame(kEtx);
    if (!frame || frame->isEmpty())
        return;
    const QString text = utf8OrEmpty(*frame);
    if (text.startsWith(QLatin1String("13"))) {
        const QChar status = charAtOrFail(text, 6);
        if (status == QLatin1Char('3')) {
            result.zeroStatus = true;
            return;
        }
        if (status == QLatin1Char('4')) {
            result.reply = QStringLiteral("31310303");
            result.handshake = true;
            return;
        }
    }
    if (text.startsWith(QLatin1String("08"))) {
        result.barcodes.append(text.mid(2));
        return;
    }
    if (text.startsWith(QLatin1String("11")))
        result.weight = thousandthsOrFail(QStringView(text).mid(2));
}

void ScaleFrameDecoder::decodeType8(ScaleDecodeResult &result)
{
    const std::optional<QByteArray> frame = takeFrame(kCr);
    if (!frame || frame->isEmpty())
        return;
    const QString text = utf8OrEmpty(*frame);
    if (text.startsWith(QLatin1String("S08"))) {
        result.barcodes.append(text.mid(3));
        return;
    }
    if (text.startsWith(QLatin1String("S144")))
        result.weight = thousandthsOrFail(QStringView(text).mid(4));
}

void ScaleFrameDecoder::decodeType10(ScaleDecodeResult &result)
{
    // Every complete frame in order, so a streaming scale's backlog never
    // leaves an old weight as the latest one; empty frames are dropped.
    std::optional<Decimal> latest;
    while (const std::optional<QByteArray> frame = takeFrame(kRs)) {
        if (frame->isEmpty())
            continue;
        const QString text = utf8OrEmpty(*frame);
        latest = text.startsWith(QLatin1Char('S')) ? thousandthsOrFail(QStringView(text).mid(1))
                                                   : Decimal();
    }
    result.stableWeight = latest.value_or(Decimal());
}
