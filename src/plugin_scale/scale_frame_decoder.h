#pragma once

#include "utils/decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What one received chunk meant, for the request logic to act on.
struct ScaleDecodeResult {
    // A weight frame (types 0, 4, 5, 7, 8).
    std::optional<Decimal> weight;
    // Type 7's status frame that ends the request with zero.
    bool zeroStatus = false;
    // Hexadecimal text to write back at once (DC1 after ACK, CR after a type-4
    // frame, the weight request after type 7's status "4").
    QString reply;
    // The reply is a handshake: the next poll waits 1 s instead of 350 ms.
    bool handshake = false;
    // Barcodes of scanner-scales, in arrival order.
    QStringList barcodes;
    // Type 10: the latest stable weight after this chunk.
    std::optional<Decimal> stableWeight;
};

// The receive buffer and the framing of each scale type. Terminators are
// searched as bytes: a hex-text search would match across byte boundaries.
class ScaleFrameDecoder {
public:
    // Older bytes are dropped beyond this, so noise never grows the buffer.
    static constexpr qsizetype kBufferCap = 1024;

    void setType(qint64 type) { m_type = type; }
    qint64 type() const { return m_type; }

    ScaleDecodeResult feed(const QByteArray &chunk);
    void clear() { m_buffer.clear(); }
    const QByteArray &buffer() const { return m_buffer; }

    static QString bytesToHexString(const QByteArray &bytes);
    // Empty on an odd length or a pair that is not hexadecimal.
    static std::optional<QByteArray> hexToBytes(const QString &hex);
    // The bytes as UTF-8; empty when they are not hexadecimal or not UTF-8.
    static QString hexStringToString(const QString &hex);
    static QString utf8OrEmpty(const QByteArray &bytes);
    // A signed whole number of thousandths, blanks around it allowed; nullopt
    // for anything else (a point, an exponent, a character inside).
    static std::optional<Decimal> thousandths(QStringView text);

private:
    // The frame before the first terminator, removed from the buffer with it.
    std::optional<QByteArray> takeFrame(char terminator);
    void decodeWholeBuffer(ScaleDecodeResult &result);
    void decodeType4(ScaleDecodeResult &result);
    void decodeType7(ScaleDecodeResult &result);
    void decodeType8(ScaleDecodeResult &result);
    void decodeType10(ScaleDecodeResult &result);

    qint64 m_type = -1;
    QByteArray m_buffer;
};
