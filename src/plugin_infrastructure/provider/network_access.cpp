#include "network_access.h"

#include "common/clock.h"
#include "common/io_timings.h"
#include "common/logging/log_util.h"
#include "common/service_locator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslConfiguration>

#include <qcoro/qcorosignal.h>

namespace {

struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

// Errors of the connection itself (refused, closed, TLS, cancelled); codes
// from 100 on are proxy, content and protocol errors that come with a reply.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

// The parent of the managers, deleted at the start of the application
// object's destructor. As plain children of the application the managers
// would go only after qApp is gone and the TLS backends are unregistered, and
// their HTTP thread would then close its TLS sockets against that
// half-dismantled TLS layer while the process exits.
QObject *managerOwner()
{
    static QPointer<QObject> s_owner;
    if (!s_owner && QCoreApplication::instance()) {
        s_owner = new QObject(QCoreApplication::instance());
        qAddPostRoutine([] { delete s_owner.data(); });
    }
    return s_owner;
}

QString fingerprintOf(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return QString();
    return QString::fromLatin1(
        QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

QString shownUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// Why a request to the server node is not sent at all.
std::optional<QString> nodeRequestRefusal(const HttpRequestSpec &spec)
{
    if (!spec.peerPin)
        return std::nullopt;
    if (spec.url.scheme() != QLatin1String("https"))
        return QStringLiteral("The server node is reached over https only; the request to %1 "
                              "was not sent")
            .arg(shownUrl(spec.url));
    if (spec.peerPin->isEmpty())
        return QStringLiteral("No certificate pin of the server node is configured; import the "
                              "node's access text first");
    return std::nullopt;
}

} // namespace

NetworkAccess::~NetworkAccess()
{
    if (m_manager)
        m_manager->deleteLater();
}

std::shared_ptr<NetworkAccess> NetworkAccess::shared()
{
    if (auto access = ServiceLocator::find<NetworkAccess>())
        return access;
    return ServiceLocator::put<NetworkAccess>(std::make_shared<NetworkAccess>());
}

void NetworkAccess::addTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    m_trusted += certificates;
}

QNetworkAccessManager &NetworkAccess::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(managerOwner());
    return *m_manager;
}

void NetworkAccess::applyTls(QNetworkRequest &request, bool pinned) const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (pinned) {
        // No authority vouches for the node: only the pin does, so that a
        // certificate any CA signed is still judged by its fingerprint.
        tls.setCaCertificates({});
    } else if (!m_trusted.isEmpty()) {
        // Adding to the default list would stop the on-demand loading of the
        // system's roots, so the full list is given.
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_trusted);
    }
    request.setSslConfiguration(tls);
}

std::optional<QString> NetworkAccess::checkPeer(QNetworkReply &reply,
                                                const QList<QSslError> &errors,
                                                const std::optional<QString> &pin) const
{
    if (pin) {
        const QString shown = fingerprintOf(reply.sslConfiguration().peerCertificate());
        if (!shown.isEmpty() && shown == *pin) {
            reply.ignoreSslErrors(errors);
            return std::nullopt;
        }
        const QString reason =
            QStringLiteral("The certificate of the server node at %1 does not match the pinned "
                           "fingerprint (it shows %2); the node is refused")
                .arg(shownUrl(reply.url()), shown.isEmpty() ? QStringLiteral("none") : shown);
        logI(reason);
        return reason;
    }
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    logI(QStringLiteral("TLS peer of %1 refused: %2")
             .arg(shownUrl(reply.url()), texts.join(QStringLiteral("; "))));
    return std::nullopt;
}

QCoro::Task<RawHttpReply> NetworkAccess::send(HttpRequestSpec spec)
{
    if (const std::optional<QString> refusal = nodeRequestRefusal(spec)) {
        logI(*refusal);
        RawHttpReply refused;
        refused.statusText = *refusal;
        co_return refused;
    }
    QNetworkRequest request(spec.url);
    for (const auto &[name, value] : std::as_const(spec.headers))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    applyTls(request, spec.peerPin.has_value());

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        spec.body ? manager().sendCustomRequest(request, spec.method, PosJson::dumpUtf8(*spec.body))
                  : manager().sendCustomRequest(request, spec.method));
    IoTimings::requestStarted();
    std::optional<QString> peerRefusal;
    const QMetaObject::Connection peerCheck = QObject::connect(
        reply.get(), &QNetworkReply::sslErrors, reply.get(),
        [this, &peerRefusal, pin = spec.peerPin, target = reply.get()](
            const QList<QSslError> &errors) { peerRefusal = checkPeer(*target, errors, pin); });
    // The reply is deleted only later, and a time-out can end the wait while
    // a certificate check from the network thread is still queued: that check
    // must not write into this finished frame.
    const auto endPeerCheck = qScopeGuard([&peerCheck] { QObject::disconnect(peerCheck); });

    bool timedOut = false;
    ClockTimer deadline;
    if (spec.timeoutMs > 0) {
        deadline.start(spec.timeoutMs, [&timedOut, target = reply.get()] {
            timedOut = true;
            target->abort();
        });
    }
    // A manager that goes (with the access that made it) deletes its replies
    // without finishing them: this frame then waits for ever, and its
    // time-out, stopped here, never reaches the deleted reply.
    const QMetaObject::Connection replyGone =
        QObject::connect(reply.get(), &QObject::destroyed, [&deadline] { deadline.stop(); });
    const auto endReplyGone = qScopeGuard([&replyGone] { QObject::disconnect(replyGone); });
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    deadline.stop();
    IoTimings::requestFinished(reply->bytesAvailable());

    RawHttpReply raw;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection opened earlier is reused without a new handshake, so the
    // pin is checked again on the certificate the reply came over.
    if (!peerRefusal && spec.peerPin && reply->error() == QNetworkReply::NoError &&
        fingerprintOf(reply->sslConfiguration().peerCertificate()) != *spec.peerPin)
        peerRefusal = QStringLiteral("The certificate of the server node at %1 does not match the "
                                     "pinned fingerprint; the reply is dropped")
                          .arg(shownUrl(spec.url));
    if (peerRefusal) {
        raw.statusText = *peerRefusal;
    } else if (timedOut) {
        raw.statusText = QStringLiteral("No reply within %1 ms").arg(spec.timeoutMs);
    } else if (!status.isValid() || isTransportError(reply->error())) {
        raw.statusText = reply->errorString();
    } else {
        raw.statusCode = status.toInt();
        raw.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        raw.contentType = reply->rawHeader("Content-Type");
        QByteArray body = reply->readAll();
        if (!body.isEmpty())
            raw.bodyText = std::move(body);
    }
    co_return raw;
}
