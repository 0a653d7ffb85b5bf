/*
 * Builds and reads the terminal's fixed-width frames: the body functions lay fields out at set
 * positions, frame() puts the length in front, and parseRequest() picks a request's fields out by
 * offset. There are no separators, so a field of the wrong width shifts all that follow it.
 * Nothing is kept between calls.
 */
#include "linkly_wire.h"

namespace linkly_wire {

QByteArray frame(const QByteArray &body)
{
    // The 5 covers the '#' and the four digits themselves: a body of 16 bytes is sent as "#0021"
    // and the body.
    return "#" + QByteArray::number(body.size() + 5).rightJustified(4, '0') + body;
}

QString fixed(const QString &text, int width)
{
    // Cuts as well as pads, so the result is exactly width characters long whatever the text.
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString cents(qint64 value, int width)
{
    // Pads but does not cut: 1234 at width 9 becomes "000001234", while a number with more digits
    // than width would push the later fields along. Callers must keep values within the width.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

namespace {

QString commonTail(const Result &r)
{
    // The numbers at the right are zero-based offsets in the "M" body. In the "N" body each field
    // lies one further on, because of the extra flag before it.
    QString body;
    body += fixed(QStringLiteral("00"), 2);               // merchant
    body += r.txnType;                                    // 27
    body += fixed(QStringLiteral("CREDIT"), 7);           // account type
    body += cents(r.cashCents, 9);                        // 35
    body += cents(r.purchaseCents, 9);                    // 44
    body += cents(r.tipCents, 9);                         // 53
    body += cents(r.authCode, 6);                         // 62
    body += fixed(r.txnRef, 16);                          // 68
    body += cents(r.stan, 6);                             // 84
    body += fixed(QStringLiteral("SIMCAID00000001"), 15); // 90
    body += fixed(QStringLiteral("SIMTID01"), 8);         // 105
    body += fixed(r.dateExpiry, 4);                       // 113
    body += fixed(r.dateSettlement, 4);                   // 117
    body += fixed(r.dateTime, 12);                        // 121
    body += fixed(r.cardType, 20);                        // 133
    body += fixed(r.pan, 20);                             // 153
    body += fixed(r.track2, 40);                          // 173
    body += fixed(r.rrn, 12);                             // 213
    body += cents(r.cardName, 2);                         // 225
    body += fixed(QStringLiteral("00C 0   "), 8);         // 227
    body += QLatin1Char('0');                             // 235
    body += cents(0, 9);                                  // 236
    body += cents(0, 9);                                  // 245
    // Last because its length varies; the fields before it keep their places whether or not it is
    // empty.
    body += r.purchaseAnalysisData;                       // 254
    return body;
}

} // namespace

QByteArray transactionBody(const Result &r)
{
    QString body = QStringLiteral("M0");
    body += r.success ? QLatin1Char('1') : QLatin1Char('0');
    body += fixed(r.responseCode, 2);
    body += fixed(r.responseText, 20);
    body += commonTail(r);
    return body.toUtf8();
}

QByteArray lastTransactionBody(const Result &r)
{
    QString body = QStringLiteral("N0");
    body += r.success ? QLatin1Char('1') : QLatin1Char('0');
    body += r.lastTransactionSuccess ? QLatin1Char('1') : QLatin1Char('0');
    body += fixed(r.responseCode, 2);
    body += fixed(r.responseText, 20);
    body += commonTail(r);
    return body.toUtf8();
}

QByteArray receiptHeaderBody(QChar type)
{
    return QByteArray("3") + QString(type).toUtf8();
}

QByteArray receiptTextBody(const QString &text)
{
    return "3R" + text.toUtf8();
}

Request parseRequest(const QByteArray &bytes)
{
    Request request;
    const QString text = QString::fromUtf8(bytes);
    // Seven characters guarantee a body of at least two, so reading its first one below is within
    // bounds.
    if (text.size() < 7 || text.at(0) != QLatin1Char('#'))
        return request;
    bool ok = false;
    const int length = text.mid(1, 4).toInt(&ok);
    const QString body = text.mid(5);
    request.command = body.at(0);
    // The declared length is compared with the decoded text, so bytes that merge into fewer
    // characters make the frame malformed.
    request.wellFormed = ok && length == text.size();
    if (request.command == QLatin1Char('M')) {
        // The reference is the furthest field read and ends at 31 + 16 = 47; a shorter body could
        // not supply all the fields.
        if (body.size() < 47)
            return request.wellFormed = false, request;
        request.txnType = body.at(4);
        bool cashOk = false;
        bool purchaseOk = false;
        request.cashCents = body.mid(7, 9).toLongLong(&cashOk);
        request.purchaseCents = body.mid(16, 9).toLongLong(&purchaseOk);
        request.txnRef = body.mid(31, 16).trimmed();
        // A transaction body must be exactly 156 characters, a frame of 161 with its header. The
        // fields are filled in even when this fails, so callers must test wellFormed before using
        // them.
        request.wellFormed = request.wellFormed && cashOk && purchaseOk && body.size() == 156;
    } else if (request.command == QLatin1Char('N')) {
        // A body too short for the reference gives a shorter or empty one; wellFormed still
        // depends only on the length field.
        request.txnRef = body.mid(5, 16).trimmed();
    }
    return request;
}

} // namespace linkly_wire
