#include "linkly_requests.h"

#include "extensions/field_extensions.h"
#include "utils/logger.h"

#include <QStringDecoder>

namespace payment::linkly {

QString RequestBuilder::requestToString(const EftRequest &request)
{
    const QString body = _buildRequest(request);
    return QStringLiteral("#") + IntegerExtension::padLeft(body.size() + 5, 4) + body;
}

QString RequestBuilder::_buildRequest(const EftRequest &request)
{
    if (const auto *txn = dynamic_cast<const TxnRequest *>(&request))
        return _buildTransactionRequest(*txn);
    if (const auto *last = dynamic_cast<const LastTxnRequest *>(&request))
        return _buildGetLastTransactionRequest(*last);
    // The kind is named in the log; the message stays the fixed text.
    LogHelper::instance().error(QStringLiteral("Unknown EFTRequest type: ") + request.kindName());
    throw ArgumentError(QStringLiteral("Unknown EFTRequest type"));
}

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
    if (!request.txnRef.isEmpty())
        body += StringExt::padRightAndCut(request.txnRef, 16);
    return body;
}

QList<QByteArray> FrameReassembler::feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    QList<QByteArray> frames;
    while (!m_buffer.isEmpty()) {
        if (m_buffer.at(0) != '#') {
            skipToNextStart(0, "bytes before a frame");
            continue;
        }
        if (m_buffer.size() < 5)
            break;
        int length = 0;
        bool digits = true;
        for (int i = 1; i < 5; ++i) {
            const char c = m_buffer.at(i);
            digits = digits && c >= '0' && c <= '9';
            length = length * 10 + (c - '0');
        }
        if (!digits || length < minFrameLength) {
            skipToNextStart(1, "an unreadable frame length");
            continue;
        }
        if (m_buffer.size() < length)
            break;
        frames.append(m_buffer.left(length));
        m_buffer.remove(0, length);
    }
    if (m_buffer.size() > maxBuffered) {
        LogHelper::instance().error(
            QStringLiteral("Linkly: dropped %1 buffered bytes without a whole frame")
                .arg(m_buffer.size()));
        m_buffer.clear();
    }
    return frames;
}

void FrameReassembler::skipToNextStart(qsizetype from, const char *why)
{
    const qsizetype next = m_buffer.indexOf('#', from);
    const qsizetype skipped = next < 0 ? m_buffer.size() : next;
    LogHelper::instance().error(
        QStringLiteral("Linkly: skipped %1 bytes after %2").arg(skipped).arg(QLatin1String(why)));
    m_buffer.remove(0, skipped);
}

QString FrameReassembler::decode(const QByteArray &frame)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(frame);
    if (decoder.hasError())
        LogHelper::instance().info(
            QStringLiteral("Linkly: invalid UTF-8 in a frame replaced by U+FFFD"));
    return text;
}

} // namespace payment::linkly
