/*
 * Builds the text frames sent to the terminal and cuts the incoming byte stream back into frames.
 * Outgoing, the request's dynamic type picks a body of fixed-width fields, and the length prefix
 * is added last because it depends on the finished body. Incoming, bytes pass through a bounded
 * buffer that keeps an unfinished frame for the next read, and a whole frame is decoded to text
 * only after it has been cut out. Skipped noise is counted across reads and logged at a limited
 * rate.
 */
#include "linkly_requests.h"

#include "common/clock.h"
#include "extensions/field_extensions.h"
#include "utils/logger.h"
#include "utils/strict_number.h"

#include <QStringDecoder>

#include <algorithm>

namespace payment::linkly {

QString RequestBuilder::requestToString(const EftRequest &request)
{
    const QString body = _buildRequest(request);
    // The 5 stands for the "#" and the four length digits, which the length itself includes. A
    // body of two characters gives 0007, as in receiptAck.
    return QStringLiteral("#") + IntegerExtension::padLeft(body.size() + 5, 4) + body;
}

QString RequestBuilder::_buildRequest(const EftRequest &request)
{
    // Both request types are final, so at most one cast succeeds and their order does not matter.
    // A new request type needs its own branch here or it ends in the throw below.
    if (const auto *txn = dynamic_cast<const TxnRequest *>(&request))
        return _buildTransactionRequest(*txn);
    if (const auto *last = dynamic_cast<const LastTxnRequest *>(&request))
        return _buildGetLastTransactionRequest(*last);
    // The kind is named in the log; the message stays the fixed text.
    LogHelper::instance().error(QStringLiteral("Unknown EFTRequest type: ") + request.kindName());
    throw ArgumentError(QStringLiteral("Unknown EFTRequest type"));
}

// Fields have no separators, so the terminal finds each by its offset alone. Adding, dropping or
// resizing one shifts all that follow; unused fields are therefore sent as blanks or zeros of
// their full width.
QString RequestBuilder::_buildTransactionRequest(const TxnRequest &request)
{
    const bool pinAuth =
        request.txnType == QLatin1String("K") || request.txnType == QLatin1String("X");
    QString body;
    body += code(pinAuth ? RequestCommandCode::PINAuth : RequestCommandCode::Transaction);
    body += QStringLiteral("0");
    body += QStringLiteral("00");
    body += request.txnType;
    body += QStringLiteral("0");
    body += QStringLiteral("0");
    body += NumberExtension::padLeftAsInt(request.amtCash, 9);
    body += NumberExtension::padLeftAsInt(request.amtPurchase, 9);
    body += IntegerExtension::padLeft(0, 6);
    // Longer references are cut to 16 characters, so two that differ only after the sixteenth look
    // the same to the terminal.
    body += StringExt::padRightAndCut(request.txnRef, 16);
    body += request.receiptPrintMode;
    body += request.receiptCutMode;
    body += request.panSource;
    body += QString(20, QLatin1Char(' '));
    body += QString(4, QLatin1Char(' '));
    body += QString(40, QLatin1Char(' '));
    body += request.accountType;
    body += request.application;
    body += QString(12, QLatin1Char(' '));
    // The PIN form ends here with a three-digit zero; the currency, the second type and the blanks
    // below belong to the transaction form alone.
    if (pinAuth) {
        body += IntegerExtension::padLeft(0, 3);
        return body;
    }
    body += StringExt::padRightAndCut(request.currencyCode, 3);
    body += request.txnType2;
    body += QString(6, QLatin1Char(' '));
    body += QString(6, QLatin1Char(' '));
    body += QString(8, QLatin1Char(' '));
    // No purchase-analysis data follows.
    body += QStringLiteral("000");
    return body;
}

QString RequestBuilder::_buildGetLastTransactionRequest(const LastTxnRequest &request)
{
    QString body = code(RequestCommandCode::GetLastTransaction) + QStringLiteral("0") +
                   request.subCode + QStringLiteral("00");
    // An empty reference leaves the field out altogether instead of sending 16 blanks.
    if (!request.txnRef.isEmpty())
        body += StringExt::padRightAndCut(request.txnRef, 16);
    return body;
}

QList<QByteArray> FrameReassembler::feed(const QByteArray &bytes)
{
    QList<QByteArray> frames;
    qsizetype skipped = 0;
    // A large read is framed in pieces no larger than the cap, so the
    // buffer never holds more than that even within one read.
    for (qsizetype at = 0; at < bytes.size();) {
        // Always at least 1, since frameBuffered leaves the buffer below maxBuffered; a piece of 0
        // would loop forever. With an empty buffer, a read of 70,000 bytes goes in as 65,536 and
        // then 4,464.
        const qsizetype piece = std::min(maxBuffered - m_buffer.size(), bytes.size() - at);
        m_buffer.append(bytes.constData() + at, piece);
        at += piece;
        skipped += frameBuffered(frames);
    }
    m_unlogged += skipped;
    logSkipped(false);
    return frames;
}

// Drops an unfinished frame as well, without counting its bytes as skipped.
void FrameReassembler::clear()
{
    m_buffer.clear();
    logSkipped(true);
}

void FrameReassembler::logSkipped(bool due)
{
    if (m_unlogged == 0)
        return;
    const qint64 now = Clock::instance().nowMsecsSinceEpoch();
    // The first skip is logged at once because no time is stored yet. If 5 more bytes are skipped
    // 400 ms later, they stay in m_unlogged and go out with the first feed at least a second after
    // that line, even if that feed skips nothing.
    if (!due && m_loggedAtMs && now - *m_loggedAtMs < skipLogIntervalMs)
        return;
    LogHelper::instance().error(
        QStringLiteral("Linkly: skipped %1 bytes that start no frame").arg(m_unlogged));
    m_unlogged = 0;
    m_loggedAtMs = now;
}

qsizetype FrameReassembler::frameBuffered(QList<QByteArray> &frames)
{
    // One pass with a read position and one removal at the end: dropping
    // noise byte by byte from the front would cost the square of its size.
    qsizetype pos = 0;
    qsizetype skipped = 0;
    // Moves to the next "#" at or after from, or to the end of the buffer, and counts everything
    // passed over, including a "#" that proved to start no frame.
    const auto skipTo = [&](qsizetype from) {
        const qsizetype next = m_buffer.indexOf('#', from);
        const qsizetype to = next < 0 ? m_buffer.size() : next;
        skipped += to - pos;
        pos = to;
    };
    while (pos < m_buffer.size()) {
        if (m_buffer.at(pos) != '#') {
            skipTo(pos);
            continue;
        }
        // The header is not complete yet; the bytes stay buffered until the next read.
        if (m_buffer.size() - pos < 5)
            break;
        // Latin-1 maps each byte to exactly one character, so stray bytes in the header make the
        // number unreadable but cannot shift it.
        const std::optional<qint64> length =
            StrictNumber::readInteger(QString::fromLatin1(m_buffer.constData() + pos + 1, 4));
        // The lower bound also keeps the loop moving: a length of 0 would add an empty frame and
        // leave pos where it is.
        if (!length || *length < minFrameLength) {
            // Resumes one byte on, not after the four digits, so a real frame start inside a false
            // header is found. In "#0#00073 " the first two bytes are skipped and the seven-byte
            // frame behind them is kept.
            skipTo(pos + 1);
            continue;
        }
        // Four digits cap a frame at 9,999 bytes, so the rest kept here is at most 9,998.
        if (m_buffer.size() - pos < *length)
            break;
        frames.append(m_buffer.mid(pos, *length));
        pos += *length;
    }
    m_buffer.remove(0, pos);
    // What is left is less than one frame; the check keeps room for the next piece.
    if (m_buffer.size() >= maxBuffered) {
        skipped += m_buffer.size();
        m_buffer.clear();
    }
    return skipped;
}

QString FrameReassembler::decode(const QByteArray &frame)
{
    // A new decoder for each frame keeps an error in one from affecting the next. Since frames are
    // cut as bytes first, a character split between two reads is whole again by now.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(frame);
    if (decoder.hasError())
        LogHelper::instance().info(
            QStringLiteral("Linkly: invalid UTF-8 in a frame replaced by U+FFFD"));
    return text;
}

} // namespace payment::linkly
