#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The terminal's side of the Linkly frames, written apart from the plug-in
// so that a fault in the plug-in's encoder cannot hide behind a shared one.
namespace linkly_wire {

// "#", the total length in four digits, the body.
QByteArray frame(const QByteArray &body);

// A transaction result or a last-transaction answer.
struct Result {
    bool success = false;
    bool lastTransactionSuccess = false; // "N" only
    QString responseCode = QStringLiteral("00");
    QString responseText = QStringLiteral("APPROVED");
    QChar txnType = QLatin1Char('P');
    qint64 cashCents = 0;
    qint64 purchaseCents = 0;
    qint64 tipCents = 0;
    qint64 authCode = 0;
    QString txnRef;
    qint64 stan = 0;
    QString dateExpiry = QStringLiteral("2512");
    QString dateSettlement = QStringLiteral("3112");
    QString dateTime = QStringLiteral("311224235959");
    QString cardType = QStringLiteral("VISA");
    QString pan = QStringLiteral("4111111111111111");
    QString track2 = QStringLiteral("4111111111111111=2512101");
    QString rrn = QStringLiteral("000000000001");
    int cardName = 5;
    QString purchaseAnalysisData;
};

// Body of an "M" answer: 254 characters and the purchase-analysis data.
QByteArray transactionBody(const Result &result);
// Body of an "N" answer: one flag more than "M".
QByteArray lastTransactionBody(const Result &result);
// A receipt header of the type ("M", "C") and its text message.
QByteArray receiptHeaderBody(QChar type);
QByteArray receiptTextBody(const QString &text);

// What the terminal reads of a request.
struct Request {
    QChar command; // "M" transaction, "N" last transaction, "3" receipt ack
    QChar txnType; // "P" or "R"
    qint64 cashCents = 0;
    qint64 purchaseCents = 0;
    QString txnRef;          // trimmed
    bool wellFormed = false; // the length field matches and the fields are digits
};
Request parseRequest(const QByteArray &frame);

QString fixed(const QString &text, int width);
QString cents(qint64 value, int width);

} // namespace linkly_wire
