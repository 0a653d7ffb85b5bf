#include "common/payment_http_client.h"

#include "api_server/node_identity.h"
#include "common/clock.h"
#include "provider/network_access.h"
#include "utils/logger.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslConfiguration>

#include <qcoro/qcorosignal.h>

namespace payment {

namespace {

// Deleted at the start of the application object's destructor, so that no
// manager's TLS sockets outlive the TLS layer (as for NetworkAccess).
QObject *paymentManagerOwner()
{
    static QPointer<QObject> s_owner;
    if (!s_owner && QCoreApplication::instance()) {
        s_owner = new QObject(QCoreApplication::instance());
        qAddPostRoutine([] { delete s_owner.data(); });
    }
    return s_owner;
}

QString shownUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

void applyTrust(QNetworkRequest &request, bool pinned)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> trusted = NetworkAccess::shared()->trustedCertificates();
    if (pinned)
        tls.setCaCertificates({});
    else if (!trusted.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + trusted);
    request.setSslConfiguration(tls);
}


QHttpMultiPart *multipartOf(const QList<FormField> &fields)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const FormField &field : fields) {
        QHttpPart part;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
        if (!field.fileName.isEmpty())
            disposition += QStringLiteral("; filename=\"%1\"").arg(field.fileName);
        part.setRawHeader("Content-Disposition", disposition.toUtf8());
        if (!field.contentType.isEmpty())
            part.setRawHeader("Content-Type", field.contentType);
        part.setBody(field.value);
        multipart->append(part);
    }
    return multipart;
}

} // namespace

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
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

PaymentHttpClient::PaymentHttpClient() = default;

PaymentHttpClient::~PaymentHttpClient()
{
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
    QNetworkRequest network(request.url);
    for (const auto &[name, value] : std::as_const(request.headers))
        network.setRawHeader(name, value);
    applyTrust(network, request.peerPin.has_value());

    QNetworkReply *raw = nullptr;
    if (request.form) {
        QHttpMultiPart *multipart = multipartOf(*request.form);
        raw = manager().sendCustomRequest(network, request.method, multipart);
        multipart->setParent(raw);
    } else if (request.body.isEmpty()) {
        // Without data: Qt reports requestSent only for this form or a body.
        raw = manager().sendCustomRequest(network, request.method);
    } else {
        raw = manager().sendCustomRequest(network, request.method, request.body);
    }
    const auto release = qScopeGuard([raw] { raw->deleteLater(); });
    const qint64 receiveTimeoutMs = m_receiveTimeoutMs;
    const QString shown = shownUrl(request.url);

    const std::optional<QString> pin = request.peerPin;
    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [shown, pin, raw](const QList<QSslError> &errors) {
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
    const auto expire = [&timedOut, live] {
        timedOut = true;
        if (live)
            live->abort();
    };
    if (m_connectTimeoutMs > 0)
        deadline.start(m_connectTimeoutMs, expire);
    const QMetaObject::Connection sent = QObject::connect(raw, &QNetworkReply::requestSent, raw,
                     [&deadline, expire, receiveTimeoutMs, call] {
                         call->m_sent = true;
                         deadline.stop();
                         if (receiveTimeoutMs > 0)
                             deadline.start(receiveTimeoutMs, expire);
                     });
    call->m_abort = [live] {
        if (live)
            live->abort();
    };
    const auto forget = qScopeGuard([&call] { call->m_abort = nullptr; });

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
        reply.errorText =
            QStringLiteral("The certificate of %1 does not match its pinned fingerprint").arg(shown);
    } else if (!status.isValid()) {
        reply.errorText = raw->errorString();
    } else {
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
