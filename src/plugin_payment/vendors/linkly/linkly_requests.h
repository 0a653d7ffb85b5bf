#pragma once

#include "linkly_codes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace payment::linkly {

// What the builder frames; the kind picks the body.
struct EftRequest {
    virtual ~EftRequest() = default;
    virtual QString kindName() const = 0;
};

struct TxnRequest final : EftRequest {
    QString txnType = QStringLiteral("P");
    QString txnType2 = QStringLiteral(" ");
    QString currencyCode = QStringLiteral("AUD");
    double amtCash = 0;
    double amtPurchase = 0;
    QString txnRef;
    QString receiptPrintMode = code(ReceiptPrintModeType::POSPrinter);
    QString receiptCutMode = code(ReceiptCutModeType::DontCut);
    QString panSource = code(PanSource::Default);
    QString accountType = code(AccountType::Default);
    QString application = QStringLiteral("00");

    QString kindName() const override { return QStringLiteral("TxnRequest"); }
};

struct LastTxnRequest final : EftRequest {
    QString txnRef;
    QString application = QStringLiteral("00");
    QString subCode = QStringLiteral("00");

    QString kindName() const override { return QStringLiteral("LastTxnRequest"); }
};

class RequestBuilder {
public:
    // The whole frame: "#", the total length in four digits, the body.
    // Throws ArgumentError for an amount that does not fit its field.
    static QString requestToString(const EftRequest &request);

    // Acknowledges one receipt message.
    static inline const QString receiptAck = QStringLiteral("#00073 ");

private:
    static QString _buildRequest(const EftRequest &request);
    static QString _buildTransactionRequest(const TxnRequest &request);
    static QString _buildGetLastTransactionRequest(const LastTxnRequest &request);
};

// Cuts the byte stream into whole frames by "#" and the length field, so a
// frame split across reads or joined to the next one still arrives whole.
// Bytes that do not start a frame are skipped up to the next "#"; they are
// counted and logged at most once a second on the process clock, so a noisy
// line costs the day log a line a second, not one a read. The buffer never
// holds more than maxBuffered bytes, and the work is linear in the bytes read.
class FrameReassembler {
public:
    static constexpr qsizetype maxBuffered = 64 * 1024;
    static constexpr int minFrameLength = 7;
    static constexpr qint64 skipLogIntervalMs = 1000;

    // The whole frames completed by these bytes, in order.
    QList<QByteArray> feed(const QByteArray &bytes);
    // Also logs the skipped bytes not logged yet.
    void clear();
    qsizetype buffered() const { return m_buffer.size(); }

    // A frame's text; invalid UTF-8 becomes U+FFFD with one log line.
    static QString decode(const QByteArray &frame);

private:
    // Appends the whole frames of the buffer and keeps the rest; answers
    // how many bytes were skipped.
    qsizetype frameBuffered(QList<QByteArray> &frames);
    void logSkipped(bool due);

    QByteArray m_buffer;
    // Skipped since the last line, and when that line was written.
    qsizetype m_unlogged = 0;
    std::optional<qint64> m_loggedAtMs;
};

} // namespace payment::linkly
