/*
 * Builds, signs and sends the requests to the HuePay gateway and sorts what comes back. The public
 * calls pick a path, a body and the error statuses whose body is still worth reading; send() does
 * the rest: it checks the credentials, fetches a token, signs a body if there is one, sends, and
 * parses the answer. The resulting GatewayExchange tells how far the call got, so that a caller
 * can tell a request that stayed here from one whose outcome is unknown. recordOf() then reads the
 * order or refund record out of an agreed answer.
 */
#include "vendors/huePay/huepay_client.h"

#include "common/clock.h"
#include "common/logging/log_redaction.h"
#include "common/pos_error.h"
#include "common/secret_store.h"
#include "utils/logger.h"
#include "utils/md5.h"

#include <QUrl>
#include <QUuid>

#include <cmath>

namespace payment::huepay {
namespace {
namespace huepay_client {

QString secret(const QString &name)
{
    // A name without a stored value reads as an empty text, which send() and postHeaders() test
    // for.
    return SecretStore::instance().read(name).value_or(QString());
}

QString pathSegment(const QString &text)
{
    // Keeps an id one path segment whatever it contains: "A/1" becomes "A%2F1", where a plain
    // slash would change the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace huepay_client
} // namespace

HuePayClient::HuePayClient()
{
    // Both limits hold for the token request and for the call after it separately, so one call can
    // use them up twice.
    m_state->http.setConnectTimeoutMs(timeoutMs);
    m_state->http.setReceiveTimeoutMs(timeoutMs);
}

QString HuePayClient::generateMd5Hex(const QString &text)
{
    if (text.isEmpty())
        throw PosError(QStringLiteral("原始签名字符串不能为空"));
    return generateMd5(text);
}

qint64 HuePayClient::toCents(double amount)
{
    // Rounds instead of cutting off, because a double can lie just below the cent: 19.99 * 100 is
    // 1998.9999999999998 and must still give 1999. Halves go away from zero.
    return qint64(std::llround(amount * 100));
}

QString HuePayClient::expireTimeText(const QDateTime &nowLocal)
{
    const QDateTime expiry = nowLocal.addSecs(expirySeconds);
    // Taken from the expiry and not from now, so that an expiry beyond a clock change carries the
    // offset valid at that time.
    const int offset = expiry.offsetFromUtc();
    // The sign is dropped here and written separately, as dividing a negative offset would give
    // two negative parts. An offset of -12600 seconds makes 210 minutes and ends as "-0330".
    const int minutes = std::abs(offset) / 60;
    return expiry.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

HttpHeaders HuePayClient::defaultHeaders()
{
    // Read anew for each set of headers and not kept in the client, so a replaced credential
    // counts from the next request on.
    return {{"X-SecretKey", huepay_client::secret(HuePaySecrets::secretKey()).toUtf8()},
            {"X-AccessCode", huepay_client::secret(HuePaySecrets::accessCode()).toUtf8()}};
}

HttpHeaders HuePayClient::queryHeaders(const QString &token, const QString &clientId)
{
    HttpHeaders headers = defaultHeaders();
    headers.append({"Authorization", "Bearer " + token.toUtf8()});
    headers.append({"X-ClientId", clientId.toUtf8()});
    return headers;
}

HttpHeaders HuePayClient::postHeaders(const QString &token, const QString &clientId,
                                      const QByteArray &body)
{
    const QString key = huepay_client::secret(HuePaySecrets::secretKey());
    // Without the key the body alone would still hash to a well-formed signature, so the missing
    // key has to be caught here.
    if (key.isEmpty())
        throw PosError(QStringLiteral("HuePay secret key is not set"));
    // The key follows the body text directly, with no separator. The body must be valid UTF-8,
    // since it passes through a QString and broken bytes would be replaced before the hash is
    // taken.
    const QString signature = generateMd5Hex(QString::fromUtf8(body) + key);
    HttpHeaders headers = queryHeaders(token, clientId);
    headers.prepend({"Content-Type", "application/json"});
    headers.append({"X-Signature", signature.toUtf8()});
    return headers;
}

Json HuePayClient::paymentBody(const PaymentBody &payment, bool scanPay) const
{
    Json body = Json::object();
    // Repeating a create with an empty id makes a new request to the gateway; what stays the same
    // between attempts is the order reference.
    body["requestId"] = payment.requestId.isEmpty() ? huepay_client::newRequestId()
                                                    : payment.requestId;
    body["transactionOrderId"] = payment.orderRef;
    // Amounts go out as whole cents: 12.5 is sent as 1250.
    body["amount"] = toCents(payment.amount);
    body["currency"] = payment.currency;
    body["customerBearFeeFlag"] = "N";
    if (!scanPay)
        body["returnUrl"] = payment.returnUrl;
    body["notificationUrl"] = m_state->endpoints.notificationUrl();
    // The 30 minutes count from here, before send() fetches the token.
    body["expireTime"] = expireTimeText(Clock::instance().nowLocal());
    Json method = Json::object();
    method["methodType"] = payment.methodType;
    if (scanPay)
        method["scanpay"] = Json{{"payerCode", payment.payerCode}};
    body["paymentMethod"] = method;
    Json products = Json::array();
    for (const Json &item : payment.products)
        products.push_back(item);
    body["products"] = products;
    return body;
}

Json HuePayClient::refundBody(const QString &requestId, const QString &refundOrderId,
                              const QString &originalTransactionId, double amount) const
{
    Json body = Json::object();
    body["requestId"] = requestId.isEmpty() ? huepay_client::newRequestId() : requestId;
    body["refundOrderId"] = refundOrderId;
    body["originalTransactionId"] = originalTransactionId;
    body["amount"] = toCents(amount);
    body["refundReason"] = "";
    body["notificationUrl"] = m_state->endpoints.notificationUrl();
    return body;
}

QCoro::Task<std::optional<QString>> HuePayClient::getToken()
{
    return fetchToken(m_state);
}

QCoro::Task<std::optional<QString>> HuePayClient::fetchToken(std::shared_ptr<State> state)
{
    PaymentHttpRequest request;
    request.method = "GET";
    request.url = QUrl(state->endpoints.gateway + QStringLiteral("/authorize"));
    request.headers = defaultHeaders();
    const PaymentHttpReply reply = co_await state->http.send(std::move(request));
    if (!reply.isSuccess()) {
        LogHelper::instance().error(
            QStringLiteral("HuePay token error ") +
            (reply.statusCode ? QStringLiteral("HTTP %1").arg(*reply.statusCode) : reply.errorText));
        co_return std::nullopt;
    }
    const std::optional<Json> json = PosJson::tryParse(reply.body);
    // A good HTTP status is not enough: "code" must be the success text. Its type is checked first
    // because get<QString>() throws on a number or null.
    const bool agreed = json && json->is_object() && json->contains("code") &&
                        (*json)["code"].is_string() &&
                        (*json)["code"].get<QString>() == successCode;
    if (!agreed) {
        LogHelper::instance().error(QStringLiteral("HuePay getToken code:") +
                                    QString::fromUtf8(LogRedaction::redactBody(reply.body)));
        co_return std::nullopt;
    }
    try {
        // A missing "data" arrives here as null. Whatever reading it throws is logged and ends as
        // no token.
        co_return HuePayTokenBean::fromJson(json->value("data", Json())).token;
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("HuePay token error ") + exceptionText(error));
    }
    co_return std::nullopt;
}

// Runs one call from the credentials to the parsed answer and reports the expected failures in the
// exchange. With 403 in readStatuses, a 403 carrying a JSON object ends as answered, while a 500
// ends as noAnswer. The parameters are taken by value because a coroutine outlives the caller's
// variables once it waits.
QCoro::Task<GatewayExchange> HuePayClient::send(std::shared_ptr<State> state, QByteArray method,
                                                QString path, std::optional<Json> body,
                                                QString clientId, QList<int> readStatuses,
                                                std::shared_ptr<PaymentHttpCall> call)
{
    GatewayExchange exchange;
    if (huepay_client::secret(HuePaySecrets::secretKey()).isEmpty() ||
        huepay_client::secret(HuePaySecrets::accessCode()).isEmpty()) {
        // Nothing can be signed or authorised: nothing goes out.
        exchange.signingFailed = true;
        exchange.logText = QStringLiteral("HuePay credentials are not set");
        LogHelper::instance().error(QStringLiteral("postHeader error :") + exchange.logText);
        co_return exchange;
    }
    const std::optional<QString> token = co_await fetchToken(state);
    if (!token) {
        exchange.logText = QStringLiteral("no token");
        co_return exchange;
    }
    // The call can be cancelled while the token is being fetched. Checking here keeps the request
    // from going out and leaves the reach at unsent.
    if (call && call->isCancelled()) {
        exchange.logText = QStringLiteral("cancelled");
        co_return exchange;
    }
    PaymentHttpRequest request;
    request.method = method;
    request.url = QUrl(state->endpoints.gateway + path);
    if (body) {
        // The signature covers exactly these bytes.
        request.body = PosJson::dumpUtf8(*body);
        try {
            request.headers = postHeaders(*token, clientId, request.body);
        } catch (const std::exception &error) {
            exchange.signingFailed = true;
            exchange.logText = exceptionText(error);
            LogHelper::instance().error(QStringLiteral("postHeader error :") + exchange.logText);
            co_return exchange;
        }
    } else {
        request.headers = queryHeaders(*token, clientId);
    }
    // Set before the wait: from here on the gateway may have acted even if nothing comes back, so
    // a create has to be looked up and not simply counted as failed.
    exchange.reach = GatewayExchange::Reach::noAnswer;
    const PaymentHttpReply reply = co_await state->http.send(std::move(request), call);
    if (!reply.statusCode) {
        exchange.logText = reply.errorText;
        co_return exchange;
    }
    const int status = *reply.statusCode;
    if (!reply.isSuccess() && !readStatuses.contains(status)) {
        exchange.logText = QStringLiteral("HTTP %1").arg(status);
        co_return exchange;
    }
    exchange.logText = QString::fromUtf8(LogRedaction::redactBody(reply.body));
    const std::optional<Json> json = PosJson::tryParse(reply.body);
    if (!json || !json->is_object()) {
        exchange.logText = QStringLiteral("HTTP %1, not JSON").arg(status);
        co_return exchange;
    }
    exchange.reach = GatewayExchange::Reach::answered;
    // A "code" that is absent or not a text leaves ok false but the exchange answered, so callers
    // take it as a refusal and not as a lost request.
    const auto code = json->find("code");
    exchange.ok = code != json->end() && code->is_string() && code->get<QString>() == successCode;
    const auto msg = json->find("msg");
    exchange.msg = msg != json->end() && msg->is_string() ? msg->get<QString>() : QString();
    exchange.data = json->value("data", Json());
    co_return exchange;
}

QCoro::Task<GatewayExchange> HuePayClient::statusQuery(const QString &what, const QString &id,
                                                       QString clientId,
                                                       std::shared_ptr<PaymentHttpCall> call)
{
    // This is no coroutine: the path is built at once, while the references are valid, and the
    // task of send() is handed back.
    const QString path = QStringLiteral("/api/acquire/") + what + QLatin1Char('/') +
                         huepay_client::pathSegment(id) + QStringLiteral("/get");
    const QList<int> statuses{403};
    return send(m_state, "GET", path, std::nullopt, std::move(clientId), statuses,
                std::move(call));
}

QCoro::Task<GatewayExchange> HuePayClient::createPayment(Json body, QString clientId, bool scanPay)
{
    // On the pay-code way a 400 is an answer too, so payCode() sees a refusal and skips the
    // look-up it makes after a lost create. For scan pay a 400 counts as no answer; scanPay() asks
    // for the status in both cases.
    const QList<int> statuses = scanPay ? QList<int>{403} : QList<int>{400, 403};
    // No call object is passed, so a create cannot be cancelled once it has started.
    return send(m_state, "POST", QStringLiteral("/api/acquire/payment/create"), std::move(body),
                std::move(clientId), statuses, nullptr);
}

QCoro::Task<GatewayExchange> HuePayClient::paymentStatus(QString orderRef, QString clientId,
                                                         std::shared_ptr<PaymentHttpCall> call)
{
    return statusQuery(QStringLiteral("payment"), orderRef, std::move(clientId), std::move(call));
}

QCoro::Task<GatewayExchange> HuePayClient::createRefund(Json body, QString clientId)
{
    const QList<int> statuses{403};
    return send(m_state, "POST", QStringLiteral("/api/acquire/refund/create"), std::move(body),
                std::move(clientId), statuses, nullptr);
}

QCoro::Task<GatewayExchange> HuePayClient::refundStatus(QString originalTxnId, QString clientId,
                                                        std::shared_ptr<PaymentHttpCall> call)
{
    return statusQuery(QStringLiteral("refund"), originalTxnId, std::move(clientId),
                       std::move(call));
}

std::optional<HuePayOrderResponse> HuePayClient::recordOf(const GatewayExchange &exchange)
{
    // The record is not matched to an order or refund here; the provider compares the references
    // in orderRecord() and refundRecord().
    if (!exchange.answered() || !exchange.ok || !exchange.data.is_object())
        return std::nullopt;
    try {
        return HuePayOrderResponse::fromJson(exchange.data);
    } catch (const std::exception &error) {
        LogHelper::instance().error(QStringLiteral("HuePay record unreadable: ") +
                                    exceptionText(error));
    }
    return std::nullopt;
}

} // namespace payment::huepay
