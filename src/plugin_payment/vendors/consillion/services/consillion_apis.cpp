/*
 * Turns the cash machine's endpoints into coroutines with typed results. Each call goes through
 * the shared Request, which has already thrown if the transport, the status or the JSON failed, so
 * what is left here is the shape of the answer. Starts are reduced to a yes or no by the
 * transaction id, single records pass through one reading helper, and the login and the alert list
 * check their answers themselves.
 */
#include "vendors/consillion/services/consillion_apis.h"

#include "utils/logger.h"
#include "vendors/consillion/utils/consillion_request.h"

namespace payment::consillion {

namespace {
namespace consillion_apis {

// A missing id and an explicit null both count as no transaction; other values are not looked
// into, so an id of 0 gives true.
bool hasTransactionId(const Json &reply)
{
    // Request hands back a null Json for an empty body. That ends here as an exception, not as
    // false, so a caller can tell "refused" from "not understood".
    if (!reply.is_object())
        throw PosError(QStringLiteral("The cash machine's answer is not a JSON object"));
    const auto it = reply.find("transactionId");
    return it != reply.end() && !it->is_null();
}

// The record, or a failure logged like the client's own.
template<typename R> R readRecord(const Json &reply, const QString &what)
{
    // By now Request has logged the response as a success, so a record that can't be read would
    // leave no error in the log without this handler.
    try {
        if (!reply.is_object())
            throw PosError(QStringLiteral("not a JSON object"));
        return R::fromJson(reply);
    } catch (const std::exception &error) {
        LogHelper::instance().error(what + QStringLiteral(" answer not read"),
                                    QString::fromUtf8(error.what()));
        // Rethrown as it is, so the caller still sees the type that fromJson threw.
        throw;
    }
}

} // namespace consillion_apis
} // namespace

using consillion_apis::hasTransactionId;
using consillion_apis::readRecord;

QCoro::Task<std::optional<QString>> AuthApi::getToken(QString appId, QString username)
{
    const Json body{{"appId", appId}, {"username", username}};
    const Json reply = co_await Request::instance().post(QStringLiteral("/api/v1/Auth/login"), body);
    // An answer of the wrong shape is treated like one without a token. Only failures inside
    // Request throw from this call.
    if (!reply.is_object())
        co_return std::nullopt;
    const auto token = reply.find("token");
    if (token == reply.end() || !token->is_string())
        co_return std::nullopt;
    co_return token->get<QString>();
}

QCoro::Task<bool> PaymentApi::start(QString transactionRef, double amount, QString currency)
{
    const Json body{{"amount", amount}, {"currency", currency}, {"partialChangeAllowed", false}};
    // The reference travels in the URL's query, while the amount and currency go in the JSON body.
    const Request::Query query{{QStringLiteral("transactionRef"), transactionRef}};
    const Json reply = co_await Request::instance().post(
        QStringLiteral("/api/v1/operation/Payment/start"), body, query);
    co_return hasTransactionId(reply);
}

QCoro::Task<PaymentOperationStatus> PaymentApi::status()
{
    const Json reply =
        co_await Request::instance().get(QStringLiteral("/api/v1/operation/Payment/status"));
    co_return readRecord<PaymentOperationStatus>(reply, QStringLiteral("Consillion payment status"));
}

QCoro::Task<> PaymentApi::end()
{
    // The body asks for a rollback each time, so this call can't close a payment while keeping it.
    // A failed request still throws.
    const Json body{{"rollback", true}};
    co_await Request::instance().post(QStringLiteral("/api/v1/operation/Payment/end"), body);
}

QCoro::Task<bool> WithdrawAPI::startByCurrencyAmount(QString transactionRef, double amount,
                                                     QString currency)
{
    const Json body{{"amount", amount}, {"currency", currency}};
    const Request::Query query{{QStringLiteral("transactionRef"), transactionRef}};
    const Json reply = co_await Request::instance().post(
        QStringLiteral("/api/v1/operation/Withdrawal/startByCurrencyAmount"), body, query);
    co_return hasTransactionId(reply);
}

QCoro::Task<WithdrawOperationStatus> WithdrawAPI::status()
{
    const Json reply =
        co_await Request::instance().get(QStringLiteral("/api/v1/operation/Withdrawal/status"));
    co_return readRecord<WithdrawOperationStatus>(reply,
                                                  QStringLiteral("Consillion withdrawal status"));
}

QCoro::Task<DeviceStatusResponse> StatusApi::retrieve()
{
    const Json reply = co_await Request::instance().get(QStringLiteral("/api/v1/Status"));
    co_return readRecord<DeviceStatusResponse>(reply, QStringLiteral("Consillion device status"));
}

QCoro::Task<DeviceContentResponse> ContentApi::retrieve()
{
    const Json reply = co_await Request::instance().get(QStringLiteral("/api/v1/Content"));
    co_return readRecord<DeviceContentResponse>(reply, QStringLiteral("Consillion content"));
}

QCoro::Task<QList<ContentAlert>> ContentApi::alerts()
{
    const Json reply = co_await Request::instance().get(QStringLiteral("/api/v1/Content/alerts"));
    // The list is checked here because readRecord accepts only objects. An empty array is fine and
    // gives an empty list; an empty body arrives as null and throws.
    if (!reply.is_array()) {
        LogHelper::instance().error(QStringLiteral("Consillion content alerts are not a list"));
        throw PosError(QStringLiteral("The cash machine's alerts are not a list"));
    }
    QList<ContentAlert> alerts;
    // One unreadable element fails the whole call, so callers get either the full list or none of
    // it.
    for (const Json &element : reply)
        alerts.append(readRecord<ContentAlert>(element, QStringLiteral("Consillion content alert")));
    co_return alerts;
}

} // namespace payment::consillion
