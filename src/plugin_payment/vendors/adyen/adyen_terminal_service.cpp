/*
 * Each public request becomes one HTTP POST whose answer arrives later through a OneShotResult.
 * The request methods only build a message with RequestFactory and pass it to post(), which picks
 * the URL, starts send() and returns at once with the service id. The coroutine send() reads the
 * API key, waits for the HTTP reply and calls back into post()'s lambdas, which deliver a parsed
 * answer or a failure. Because the object can be destroyed during that wait, send() tests m_alive
 * before it goes on.
 */
#include "vendors/adyen/adyen_terminal_service.h"

#include "common/secret_store.h"
#include "vendors/adyen/adyen_backend_client.h"
#include "utils/logger.h"

namespace payment::adyen {

AdyenTerminalService::AdyenTerminalService(Settings settings, QString testEndpoint)
    : m_settings(std::move(settings))
    , m_testEndpoint(std::move(testEndpoint))
    , m_client(std::make_unique<PaymentHttpClient>())
{
    // 180,000 ms is three minutes. On "/sync" the HTTP reply itself carries the terminal's answer,
    // so the wait has to cover the time spent at the terminal.
    m_client->setConnectTimeoutMs(timeoutMs);
    m_client->setReceiveTimeoutMs(timeoutMs);
}

AdyenTerminalService::~AdyenTerminalService()
{
    *m_alive = false;
}

QUrl AdyenTerminalService::endpoint(bool answerInReply) const
{
    // All trailing slashes go, so "host//" gives "host/sync" and not "host///sync".
    QString base = m_settings.domain;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const bool async = m_settings.asyncMode && !answerInReply;
    return QUrl(base + (async ? QStringLiteral("/async") : QStringLiteral("/sync")));
}

template<typename Answer, typename Request>
TerminalServiceResponse<Answer> AdyenTerminalService::post(const Request &request,
                                                           const QString &what, bool answerInReply)
{
    // The service id comes from the request just built, so the caller can use it for a status
    // query or an abort before any answer exists.
    TerminalServiceResponse<Answer> response{request.saleToPoiRequest.messageHeader.serviceId,
                                             OneShotResult<Answer>(what)};
    // Both callbacks hold this handle by value, since they may run after this method and its
    // locals are gone.
    OneShotResult<Answer> pending = response.pending;
    const QUrl url = endpoint(answerInReply);
    // Taken from the finished URL, so a status query counts as synchronous even when asyncMode is
    // stored.
    const bool async = url.path().endsWith(QLatin1String("/async"));
    (void)send(
        request.toJson(), what, url,
        [pending, async](QByteArray body) mutable {
            try {
                if constexpr (std::is_same_v<Answer, bool>) {
                    pending.deliver(true);
                } else {
                    // This test comes before the JSON parse because a bare "ok" is not JSON. The
                    // delivered answer has only its accepted flag set, so callers must look at
                    // that flag before the rest.
                    if (async && body.trimmed() == "ok") {
                        pending.deliver(Answer{Answer::acceptedOnly()});
                        return;
                    }
                    const std::optional<Json> json = PosJson::tryParse(body);
                    if (!json)
                        throw PosError(QStringLiteral("The terminal's answer is not JSON"));
                    pending.deliver(Answer::fromJson(*json));
                }
            } catch (...) {
                // An unreadable answer ends up in the pending result and does not escape into
                // send().
                pending.fail(std::current_exception());
            }
        },
        [pending](std::exception_ptr error) mutable { pending.fail(std::move(error)); });
    return response;
}

QCoro::Task<> AdyenTerminalService::send(Json body, QString what, QUrl url,
                                         std::function<void(QByteArray)> answered,
                                         std::function<void(std::exception_ptr)> failed)
{
    // Taken before the first suspension, while the object surely exists. After the co_await no
    // member may be touched until this has been checked.
    const std::weak_ptr<bool> alive = m_alive;
    PaymentHttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.body = PosJson::dumpUtf8(body);
    // The match is exact and uses the domain as stored, before endpoint() trims its slashes.
    const bool test = !m_testEndpoint.isEmpty() && m_settings.domain == m_testEndpoint;
    const std::optional<QString> key = SecretStore::instance().read(
        test ? AdyenSecrets::apiKeyTest() : AdyenSecrets::apiKeyLive());
    // Nothing has been suspended yet, so with no key the result has already failed when post()
    // returns it.
    if (!key || key->isEmpty()) {
        LogHelper::instance().error(what + QStringLiteral(" not sent: no API key is configured"));
        failed(std::make_exception_ptr(PosError(QStringLiteral("No Adyen API key is configured"))));
        co_return;
    }
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {apiKeyHeader, key->toUtf8()}};
    // The body is logged but the headers are not, which keeps the key out of this entry.
    LogHelper::instance().info(what + QStringLiteral(" Request: ") + PosJson::dump(body));
    const PaymentHttpReply reply = co_await m_client->send(std::move(request));
    if (alive.expired()) {
        failed(std::make_exception_ptr(PosError(QStringLiteral("The terminal service is gone"))));
        co_return;
    }
    if (!reply.isSuccess()) {
        const QString error = replyErrorText(reply);
        LogHelper::instance().error(what + QStringLiteral(" failed"), error);
        failed(std::make_exception_ptr(PosError(error)));
        co_return;
    }
    // Logged before parsing, so an answer that cannot be read can still be found in the log.
    LogHelper::instance().info(what + QStringLiteral(" Response: ") +
                               QString::fromUtf8(reply.body));
    answered(reply.body);
}

TerminalServiceResponse<MakePaymentResponse>
AdyenTerminalService::requestPayment(const QString &currency, const QString &saleTransactionId,
                                     double amount, double cashBackAmount, double tipAmount)
{
    return post<MakePaymentResponse>(
        RequestFactory::createPaymentRequest(m_settings, currency, saleTransactionId, amount,
                                             cashBackAmount, tipAmount),
        QStringLiteral("Adyen Payment"));
}

TerminalServiceResponse<FetchTransactionStatusResponse>
AdyenTerminalService::requestStatus(const QString &serviceId)
{
    return post<FetchTransactionStatusResponse>(
        RequestFactory::createTransactionStatusRequest(m_settings, serviceId),
        QStringLiteral("Adyen TransactionStatus"), true);
}

TerminalServiceResponse<ReferencedRefundResponse>
AdyenTerminalService::refundByReference(double amount, const QString &currency,
                                        const POIData &original, const QString &saleTransactionId)
{
    // The original is a POIData, the same record a PaymentResponse carries, so a payment's answer
    // supplies what its refund needs.
    return post<ReferencedRefundResponse>(
        RequestFactory::createReferencedRefundRequest(m_settings, amount, currency, original,
                                                      saleTransactionId),
        QStringLiteral("Adyen Reversal"));
}

TerminalServiceResponse<bool> AdyenTerminalService::abortPaymentRequest(const QString &serviceId)
{
    return post<bool>(RequestFactory::createAbortPaymentRequest(m_settings, serviceId),
                      QStringLiteral("Adyen Abort"));
}

} // namespace payment::adyen
