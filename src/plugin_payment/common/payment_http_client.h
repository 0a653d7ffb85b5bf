#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace payment {

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One field of a multipart form body; a file name makes it a file part.
struct FormField {
    QString name;
    QByteArray value;
    QString fileName = QString();
    QByteArray contentType = QByteArray();
};

struct PaymentHttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    // Sent as it is, for any method.
    QByteArray body;
    // When set, the body is these fields as multipart/form-data, in order.
    std::optional<QList<FormField>> form = std::nullopt;
    // A peer no authority vouches for: the SHA-256 fingerprint (lower-case
    // hex, over DER) its certificate must show; any other is refused.
    std::optional<QString> peerPin = std::nullopt;
};

struct PaymentHttpReply {
    // Absent when no reply came: refused, TLS refused, timed out, cancelled.
    std::optional<int> statusCode;
    HttpHeaders headers;
    QByteArray body;
    QString errorText;
    bool timedOut = false;
    bool cancelled = false;
    // The request went out on a connection, so a time-out waited on the reply.
    bool requestSent = false;

    bool isSuccess() const { return statusCode && *statusCode >= 200 && *statusCode < 300; }
    QByteArray header(const QByteArray &name) const;
};

// Given to send; cancel ends that request with a cancelled reply.
class PaymentHttpCall {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // True once the request has gone out on a connection; the receive
    // time-out runs from then.
    bool requestSent() const { return m_sent; }

private:
    friend class PaymentHttpClient;
    bool m_cancelled = false;
    bool m_sent = false;
    std::function<void()> m_abort;
};

// The HTTP client of the vendors' clouds and gateways: raw bytes in and out,
// its own cookies, and the process's TLS trust. Certificates are always
// verified: by the system's authorities and those NetworkAccess trusts, or
// for a pinned peer by its fingerprint alone. Time-outs run on the injected
// clock.
class PaymentHttpClient {
public:
    static constexpr qint64 defaultConnectTimeoutMs = 10'000;
    static constexpr qint64 defaultReceiveTimeoutMs = 30'000;

    PaymentHttpClient();
    ~PaymentHttpClient();
    PaymentHttpClient(const PaymentHttpClient &) = delete;
    PaymentHttpClient &operator=(const PaymentHttpClient &) = delete;

    // Until the request is written; zero waits for ever.
    void setConnectTimeoutMs(qint64 ms) { m_connectTimeoutMs = ms; }
    // From the written request to the whole reply; zero waits for ever.
    void setReceiveTimeoutMs(qint64 ms) { m_receiveTimeoutMs = ms; }

    // Never throws for a transport failure; the reply says what happened.
    [[nodiscard]] QCoro::Task<PaymentHttpReply>
    send(PaymentHttpRequest request, std::shared_ptr<PaymentHttpCall> call = nullptr);

    QNetworkCookieJar &cookieJar();

private:
    QNetworkAccessManager &manager();

    qint64 m_connectTimeoutMs = defaultConnectTimeoutMs;
    qint64 m_receiveTimeoutMs = defaultReceiveTimeoutMs;
    // One manager per client, so that each keeps its own cookies.
    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace payment
