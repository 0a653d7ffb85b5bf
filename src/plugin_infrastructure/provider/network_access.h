#pragma once

#include "common/json.h"
#include "config/infrastructure_remote_access_settings.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One HTTP request as the providers hand it to the network.
struct HttpRequestSpec {
    QByteArray method;
    QUrl url;
    RequestHeaders headers;
    std::optional<Json> body;
    // Zero waits for ever.
    qint64 timeoutMs = 0;
    // Set for requests to the shop's server node: the SHA-256 fingerprint
    // (lower-case hex, over DER) that its certificate must show. Such a
    // request goes over https only; an empty pin refuses every peer.
    std::optional<QString> peerPin = std::nullopt;
};

// A reply before any envelope is read from it. Without a reply at all there
// is no status code and statusText describes the failure.
struct RawHttpReply {
    std::optional<int> statusCode;
    QString statusText;
    std::optional<QByteArray> bodyText;
    // The reply's Content-Type, for a body in another character set.
    QByteArray contentType;
};

// The one HTTP access of the process: every provider sends through the same
// QNetworkAccessManager, so open connections to a peer are reused. It also
// holds the request time-out and the trust settings of TLS peers.
class NetworkAccess {
public:
    static constexpr qint64 defaultRequestTimeoutMs = 120'000;

    NetworkAccess() = default;
    ~NetworkAccess();
    NetworkAccess(const NetworkAccess &) = delete;
    NetworkAccess &operator=(const NetworkAccess &) = delete;

    // The instance of the service locator, registered at first use; tests
    // may put their own. Requests in flight keep the one they started with.
    static std::shared_ptr<NetworkAccess> shared();

    // No complete reply within this time ends the request as a transport
    // failure.
    qint64 requestTimeoutMs() const { return m_requestTimeoutMs; }
    void setRequestTimeoutMs(qint64 ms) { m_requestTimeoutMs = ms; }

    // Certificate authorities trusted beside the system's own.
    void addTrustedCertificates(const QList<QSslCertificate> &certificates);
    QList<QSslCertificate> trustedCertificates() const { return m_trusted; }

    // Sends one request and waits for its end. Never throws for a transport
    // failure: refused, unresolved, broken TLS or timed out, the reply comes
    // back without a status code.
    [[nodiscard]] QCoro::Task<RawHttpReply> send(HttpRequestSpec spec);

private:
    QNetworkAccessManager &manager();
    void applyTls(QNetworkRequest &request, bool pinned) const;
    // The one place where a TLS peer is judged; errors left unignored fail
    // the request. Verification is never switched off: a pinned peer's
    // errors are ignored only when its certificate is the pinned one. Gives
    // the reason of a refusal.
    std::optional<QString> checkPeer(QNetworkReply &reply, const QList<QSslError> &errors,
                                     const std::optional<QString> &pin) const;

    qint64 m_requestTimeoutMs = defaultRequestTimeoutMs;
    QList<QSslCertificate> m_trusted;
    // Owned under the application object and deleted before it, so it never
    // outlives the loop nor the TLS layer.
    QPointer<QNetworkAccessManager> m_manager;
};
