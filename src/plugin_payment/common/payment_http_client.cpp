/*
 * Sends one HTTP request as a coroutine and turns each outcome it tells apart, whether cancel,
 * time-out, broken pin, transport error or HTTP status, into a PaymentHttpReply. send builds the
 * Qt request, sets its TLS trust, picks a body form that Qt may or may not repeat, then waits for
 * finished. A single deadline covers first the connection and then the answer. Cancel and time-out
 * both abort the reply after setting a flag, and the flags, read in a fixed order afterwards,
 * decide what is reported. The client's manager is made on first use and holds its cookies.
 */
#include "common/payment_http_client.h"

#include "api_server/node_identity.h"
#include "common/clock.h"
#include "provider/network_access.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSslConfiguration>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cstring>

namespace payment {

namespace {

// Deleted at the start of the application object's destructor, so that no
// manager's TLS sockets outlive the TLS layer (as for NetworkAccess).
QObject *paymentManagerOwner()
{
    // A QPointer, so it turns null when the owner is deleted and a later application object gets a
    // new owner. Without an application the result is null and the manager has no parent.
    static QPointer<QObject> s_owner;
    if (!s_owner && QCoreApplication::instance()) {
        s_owner = new QObject(QCoreApplication::instance());
        qAddPostRoutine([] { delete s_owner.data(); });
    }
    return s_owner;
}

// For logs and error texts: user info and query are cut, since either can carry credentials.
QString shownUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

void applyTrust(QNetworkRequest &request, bool pinned)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // setCaCertificates replaces the whole list. A pinned peer gets an empty one, so its chain
    // fails to verify and the sslErrors handler in send compares the fingerprint. Otherwise the
    // extra certificates are added to the system's, because alone they would shut out ordinary
    // servers.
    const QList<QSslCertificate> trusted = NetworkAccess::shared()->trustedCertificates();
    if (pinned)
        tls.setCaCertificates({});
    else if (!trusted.isEmpty()) {
        // Read once: the system's authorities are parsed from disk, which a
        // gateway polled once a second would otherwise do on every request.
        static const QList<QSslCertificate> s_system = QSslConfiguration::systemCaCertificates();
        tls.setCaCertificates(s_system + trusted);
    }
    request.setSslConfiguration(tls);
}


// The fields as multipart/form-data, in order.
QByteArray multipartBody(const QList<FormField> &fields, const QByteArray &boundary)
{
    // With boundary B, a field a of value 1 becomes "--B", its Content-Disposition line, an empty
    // line and "1", each ended by CRLF; "--B--" closes the body. The empty line separates part
    // headers from the value and is needed even without a content type.
    QByteArray body;
    for (const FormField &field : fields) {
        body += "--" + boundary + "\r\n";
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
        if (!field.fileName.isEmpty())
            disposition += QStringLiteral("; filename=\"%1\"").arg(field.fileName);
        body += "Content-Disposition: " + disposition.toUtf8() + "\r\n";
        if (!field.contentType.isEmpty())
            body += "Content-Type: " + field.contentType + "\r\n";
        body += "\r\n" + field.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray newBoundary()
{
    // Four 32-bit numbers are 16 bytes, so 32 hex digits follow the prefix. The fields are not
    // searched for the boundary; its randomness is what keeps it from occurring in them.
    quint32 random[4];
    QRandomGenerator::global()->fillRange(random);
    return "boundary_" + QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
}

// A body that can be read once. Qt sends a request again by itself when its
// connection closes before the answer; a charge sent twice is charged twice.
// It cannot rewind this body, so the request fails instead, and the caller's
// look-up decides what happened.
class OneShotBody final : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject *parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    // Sequential and without a working reset(), so Qt has no way to go back to the first byte for
    // a second sending.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        // The base class may have read ahead into its own buffer. If 60 of 100 bytes were handed
        // over and 10 of them still wait there, 40 + 10 = 50 are available.
        return m_bytes.size() - m_at + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_at >= m_bytes.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_at >= m_bytes.size())
            return -1;
        // With 10 bytes, 8 already read and room for 4, this copies 2; the next call returns -1,
        // which tells Qt the data has ended, where 0 would mean none for now.
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// Decides whether Qt may repeat a request by itself. The comparison is exact, so PUT, DELETE or a
// lower-case "get" count as not repeatable.
bool isIdempotent(const QByteArray &method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

} // namespace

// The first header of that name wins, whatever its case. A missing header and an empty one both
// give an empty array.
QByteArray PaymentHttpReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

void PaymentHttpCall::cancel()
{
    // Set before the abort, because aborting finishes the reply and send then reads this flag. A
    // call cancelled before send has no m_abort yet; send sees the flag and returns without
    // touching the network.
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

PaymentHttpClient::PaymentHttpClient() = default;

PaymentHttpClient::~PaymentHttpClient()
{
    // Null if the application's shutdown has already deleted the manager through its owner.
    // Otherwise deletion waits for the event loop, as the client may be destroyed from within one
    // of the manager's signals.
    if (m_manager)
        m_manager->deleteLater();
}

QNetworkAccessManager &PaymentHttpClient::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(paymentManagerOwner());
        // Each client its own jar: one vendor's session never reaches another.
        m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    }
    return *m_manager;
}

QNetworkCookieJar &PaymentHttpClient::cookieJar()
{
    return *manager().cookieJar();
}

QCoro::Task<PaymentHttpReply> PaymentHttpClient::send(PaymentHttpRequest request,
                                                      std::shared_ptr<PaymentHttpCall> call)
{
    if (!call)
        call = std::make_shared<PaymentHttpCall>();
    PaymentHttpReply reply;
    if (call->isCancelled()) {
        reply.cancelled = true;
        reply.errorText = QStringLiteral("Cancelled");
        co_return reply;
    }
    // A repeated header name keeps its last value, and a form's Content-Type set further down
    // replaces one given by the caller.
    QNetworkRequest network(request.url);
    for (const auto &[name, value] : std::as_const(request.headers))
        network.setRawHeader(name, value);
    applyTrust(network, request.peerPin.has_value());

    QByteArray body = request.body;
    if (request.form) {
        const QByteArray boundary = newBoundary();
        body = multipartBody(*request.form, boundary);
        network.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=") + boundary);
    }
    QNetworkReply *raw = nullptr;
    if (!isIdempotent(request.method) && (request.form || !body.isEmpty())) {
        // Qt cannot ask a sequential device for its size. Without the length and the attribute
        // below it would first copy the body into a buffer of its own, which can be rewound and
        // sent again.
        network.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        network.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *once = new OneShotBody(std::move(body), nullptr);
        raw = manager().sendCustomRequest(network, request.method, once);
        // The reply reads the body while sending, so the two must be freed together.
        once->setParent(raw);
    } else if (body.isEmpty()) {
        // Without data: Qt reports requestSent only for this form or a body.
        raw = manager().sendCustomRequest(network, request.method);
    } else {
        raw = manager().sendCustomRequest(network, request.method, body);
    }
    const auto release = qScopeGuard([raw] { raw->deleteLater(); });
    const qint64 receiveTimeoutMs = m_receiveTimeoutMs;
    const QString shown = shownUrl(request.url);

    const std::optional<QString> pin = request.peerPin;
    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [shown, pin, raw](const QList<QSslError> &errors) {
                         // Pinned peers arrive here because they have no authorities. A matching
                         // fingerprint overrides all reported errors, host name and expiry
                         // included. Without a match nothing is ignored, so Qt ends the reply with
                         // an error.
                         const QString presented = NodeIdentity::fingerprint(raw->sslConfiguration().peerCertificate());
                         if (pin && !pin->isEmpty() && presented == *pin) {
                             raw->ignoreSslErrors(errors);
                             return;
                         }
                         QStringList texts;
                         for (const QSslError &error : errors)
                             texts.append(error.errorString());
                         LogHelper::instance().info(QStringLiteral("TLS peer of %1 refused: %2")
                                                        .arg(shown, texts.join(QStringLiteral("; "))));
                     });
    bool timedOut = false;
    ClockTimer deadline;
    // A client destroyed mid-request takes its replies with its manager.
    const QPointer<QNetworkReply> live(raw);
    // The flag goes up before the abort, so that the finished reply is reported as a time-out and
    // not as a plain network error.
    const auto expire = [&timedOut, live] {
        timedOut = true;
        if (live)
            live->abort();
    };
    if (m_connectTimeoutMs > 0)
        deadline.start(m_connectTimeoutMs, expire);
    const QMetaObject::Connection sent = QObject::connect(raw, &QNetworkReply::requestSent, raw,
                     [&deadline, expire, receiveTimeoutMs, call] {
                         // Replaces the connect deadline by the receive one. With the defaults, a
                         // request written after 2 s may wait 30 s more, ending at 32 s at the
                         // latest. m_sent also lets ErrorEntity::fromReply tell "Response Timeout"
                         // from "Connection Timeout".
                         call->m_sent = true;
                         deadline.stop();
                         if (receiveTimeoutMs > 0)
                             deadline.start(receiveTimeoutMs, expire);
                     });
    call->m_abort = [live] {
        if (live)
            live->abort();
    };
    // The caller may keep the call longer than the request; a later cancel() then only sets its
    // flag.
    const auto forget = qScopeGuard([&call] { call->m_abort = nullptr; });

    // A reply that has already finished does not emit the signal again, and waiting for it would
    // never end.
    if (!raw->isFinished())
        co_await qCoro(raw, &QNetworkReply::finished);
    deadline.stop();
    // The reply goes only later; nothing may reach this frame after it ends.
    QObject::disconnect(sent);

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reused connection skips the handshake: the pin is checked again on
    // the certificate this reply came over.
    const bool pinBroken = pin && raw->error() == QNetworkReply::NoError &&
                           NodeIdentity::fingerprint(raw->sslConfiguration().peerCertificate()) != *pin;
    // Order matters below: an aborted reply may already carry a status. If the headers of a 200
    // arrived and the body then stalled, timedOut is set and statusCode stays empty, so
    // isSuccess() is false.
    reply.requestSent = call->requestSent();
    if (call->isCancelled()) {
        reply.cancelled = true;
        reply.errorText = QStringLiteral("Cancelled");
    } else if (timedOut) {
        reply.timedOut = true;
        reply.errorText = call->requestSent()
                              ? QStringLiteral("No reply from %1 within %2 ms")
                                    .arg(shown)
                                    .arg(receiveTimeoutMs)
                              : QStringLiteral("No connection to %1 within %2 ms")
                                    .arg(shown)
                                    .arg(m_connectTimeoutMs);
    } else if (pinBroken) {
        // The answer arrived, but its status and body are withheld, since it came from a peer
        // other than the pinned one.
        reply.errorText =
            QStringLiteral("The certificate of %1 does not match its pinned fingerprint").arg(shown);
    } else if (!status.isValid()) {
        reply.errorText = raw->errorString();
    } else {
        // An HTTP error such as 403 lands here too: Qt reports it as an error, yet the body is
        // kept because ErrorEntity::fromReply looks for its "message".
        reply.statusCode = status.toInt();
        for (const QNetworkReply::RawHeaderPair &header : raw->rawHeaderPairs())
            reply.headers.append(header);
        reply.body = raw->readAll();
        if (raw->error() != QNetworkReply::NoError)
            reply.errorText = raw->errorString();
    }
    co_return reply;
}

} // namespace payment
