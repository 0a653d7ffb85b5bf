#include "network_access.h"

#include "common/clock.h"
#include "common/service_locator.h"
#include "utils/log_util.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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
        m_manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *m_manager;
}

void NetworkAccess::applyTls(QNetworkRequest &request) const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Adding to the default list would stop the on-demand loading of the
    // system's roots, so the full list is given.
    if (!m_trusted.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_trusted);
    request.setSslConfiguration(tls);
}

void NetworkAccess::checkPeer(QNetworkReply &reply, const QList<QSslError> &errors) const
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    logI(QStringLiteral("TLS peer of %1 refused: %2")
             .arg(reply.url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                  texts.join(QStringLiteral("; "))));
}

QCoro::Task<RawHttpReply> NetworkAccess::send(HttpRequestSpec spec)
{
    QNetworkRequest request(spec.url);
    for (const auto &[name, value] : std::as_const(spec.headers))
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    applyTls(request);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        spec.body ? manager().sendCustomRequest(request, spec.method, PosJson::dumpUtf8(*spec.body))
                  : manager().sendCustomRequest(request, spec.method));
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
                     [this, target = reply.get()](const QList<QSslError> &errors) {
                         checkPeer(*target, errors);
                     });

    bool timedOut = false;
    ClockTimer deadline;
    if (spec.timeoutMs > 0) {
        deadline.start(spec.timeoutMs, [&timedOut, target = reply.get()] {
            timedOut = true;
            target->abort();
        });
    }
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    deadline.stop();

    RawHttpReply raw;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        raw.statusText = QStringLiteral("No reply within %1 ms").arg(spec.timeoutMs);
    } else if (!status.isValid() || isTransportError(reply->error())) {
        raw.statusText = reply->errorString();
    } else {
        raw.statusCode = status.toInt();
        raw.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QByteArray body = reply->readAll();
        if (!body.isEmpty())
            raw.bodyText = std::move(body);
    }
    co_return raw;
}
