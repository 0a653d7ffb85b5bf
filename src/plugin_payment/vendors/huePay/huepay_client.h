#pragma once

#include "common/payment_http_client.h"
#include "vendors/huePay/model/huepay_order_response.h"
#include "vendors/huePay/model/huepay_settings.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace payment::huepay {

// One request to the gateway and how far it got.
struct GatewayExchange {
    enum class Reach {
        // Nothing went out: no token, or the body could not be signed.
        unsent,
        // It went out and no readable answer came: lost, cut, timed out,
        // a status outside the request's list, a body that is not JSON.
        noAnswer,
        // The gateway answered; "code" tells whether it agreed.
        answered,
    };
    Reach reach = Reach::unsent;
    bool signingFailed = false;
    // "code" "00000000".
    bool ok = false;
    QString msg;
    Json data;
    // The whole answer, masked, or the transport's error, for the log.
    QString logText;

    bool answered() const { return reach == Reach::answered; }
};

// The gateway's calls. Every call fetches a token of its own first; the
// secret key and the access code come from the SecretStore and go out only
// as headers. A create body is signed over the exact bytes sent.
class HuePayClient {
public:
    static constexpr qint64 timeoutMs = 30'000;
    static constexpr qint64 expirySeconds = 1800;
    static inline const QString successCode = QStringLiteral("00000000");

    HuePayClient();

    void setEndpoints(const HuePayEndpoints &endpoints) { m_state->endpoints = endpoints; }
    const HuePayEndpoints &endpoints() const { return m_state->endpoints; }

    // Throws PosError("原始签名字符串不能为空") for an empty text.
    static QString generateMd5Hex(const QString &text);
    // The amount in whole cents, to the nearest cent.
    static qint64 toCents(double amount);
    // Local time plus 30 minutes with the terminal's own offset:
    // "2026-12-28T18:30:00+0100".
    static QString expireTimeText(const QDateTime &nowLocal);

    // The token text, or nothing (logged).
    QCoro::Task<std::optional<QString>> getToken();
    static HttpHeaders queryHeaders(const QString &token, const QString &clientId);
    // Throws PosError when the body cannot be signed.
    static HttpHeaders postHeaders(const QString &token, const QString &clientId,
                                   const QByteArray &body);

    struct PaymentBody {
        QString requestId;
        QString orderRef;
        double amount = 0;
        QString currency;
        QString methodType;
        // Scan pay only.
        QString payerCode;
        // Pay code only.
        QString returnUrl;
        QList<Json> products;
    };
    // The keys in the gateway's order; scan pay carries the payer code, the
    // pay-code way the return address.
    Json paymentBody(const PaymentBody &payment, bool scanPay) const;
    Json refundBody(const QString &requestId, const QString &refundOrderId,
                    const QString &originalTransactionId, double amount) const;

    QCoro::Task<GatewayExchange> createPayment(Json body, QString clientId, bool scanPay);
    QCoro::Task<GatewayExchange> paymentStatus(QString orderRef, QString clientId,
                                               std::shared_ptr<PaymentHttpCall> call = nullptr);
    QCoro::Task<GatewayExchange> createRefund(Json body, QString clientId);
    QCoro::Task<GatewayExchange> refundStatus(QString originalTxnId, QString clientId,
                                              std::shared_ptr<PaymentHttpCall> call = nullptr);

    // The record in an agreed answer's "data", or nothing when it is absent
    // or unreadable (logged).
    static std::optional<HuePayOrderResponse> recordOf(const GatewayExchange &exchange);

private:
    // Kept by every request until it ends, so that a provider going away
    // mid-request never takes the connection from under it.
    struct State {
        HuePayEndpoints endpoints;
        PaymentHttpClient http;
    };

    static HttpHeaders defaultHeaders();
    // GET "/api/acquire/<what>/<id>/get".
    QCoro::Task<GatewayExchange> statusQuery(const QString &what, const QString &id,
                                             QString clientId,
                                             std::shared_ptr<PaymentHttpCall> call);
    static QCoro::Task<std::optional<QString>> fetchToken(std::shared_ptr<State> state);
    static QCoro::Task<GatewayExchange> send(std::shared_ptr<State> state, QByteArray method,
                                             QString path, std::optional<Json> body,
                                             QString clientId, QList<int> readStatuses,
                                             std::shared_ptr<PaymentHttpCall> call);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace payment::huepay
