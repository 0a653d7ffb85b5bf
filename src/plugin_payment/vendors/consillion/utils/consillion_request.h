#pragma once

#include "common/error_entity.h"
#include "common/json.h"
#include "common/payment_http_client.h"
#include "common/pos_error.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace payment::consillion {

// A call to the cash machine that did not succeed; the reply it got, if any,
// goes with it.
class RequestFailure : public PosError {
public:
    RequestFailure(const QString &message, PaymentHttpReply reply)
        : PosError(message)
        , m_reply(std::move(reply))
    {
    }
    const PaymentHttpReply &reply() const { return m_reply; }
    // A reply came, with a status: the machine saw the request.
    bool answered() const { return m_reply.statusCode.has_value(); }
    // The machine's "errorDescription" when the reply's body names one.
    std::optional<QString> errorDescription() const;

private:
    PaymentHttpReply m_reply;
};

// The one HTTP client of the cash machine: its JSON calls below "/api/v1/",
// the bearer token once there is one, its own cookies. The machine's
// certificate is checked against the authorities NetworkAccess trusts (a
// configured CA among them) or, when a pin is set, against that fingerprint.
class Request {
public:
    static constexpr qint64 connectTimeoutMs = 30'000;
    static constexpr qint64 receiveTimeoutMs = 50'000;
    using Query = QList<std::pair<QString, QString>>;

    static Request &instance();
    static void resetForTests();

    // "https://" and the host; empty until the provider sets it.
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    const QString &baseUrl() const { return m_baseUrl; }
    void setPeerPin(std::optional<QString> pin) { m_peerPin = std::move(pin); }

    // The decoded body; a failure is logged and thrown as RequestFailure.
    QCoro::Task<Json> get(QString path);
    QCoro::Task<Json> post(QString path, Json body, Query query = {});

    // The headers every call carries; "Authorization" only with a token.
    QCoro::Task<HttpHeaders> preRequestOptions();

private:
    Request();
    QCoro::Task<Json> send(QByteArray method, QString path, Json body, Query query);

    QString m_baseUrl;
    std::optional<QString> m_peerPin;
    PaymentHttpClient m_client;
};

} // namespace payment::consillion
