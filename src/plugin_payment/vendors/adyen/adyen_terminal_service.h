#pragma once

#include "common/one_shot_result.h"
#include "common/payment_http_client.h"
#include "vendors/adyen/adyen_factories.h"

#include <memory>

namespace payment::adyen {

// A request on its way: its service id at once, its answer later.
template<typename Answer> struct TerminalServiceResponse {
    QString serviceId;
    OneShotResult<Answer> pending;
};

// Posts one message to the terminal API per call and reads the answer. The
// API key goes in "x-API-key": the test key for the test endpoint, the live
// key for any other domain, both from the SecretStore.
class AdyenTerminalService {
public:
    static constexpr qint64 timeoutMs = 180'000;
    static inline const QByteArray apiKeyHeader = QByteArrayLiteral("x-API-key");

    AdyenTerminalService(Settings settings, QString testEndpoint);
    ~AdyenTerminalService();

    const Settings &settings() const { return m_settings; }
    // "/async" for a stored asyncMode, else "/sync", below the domain. A
    // status query always goes to "/sync": its answer is needed in the reply.
    QUrl endpoint(bool answerInReply = false) const;

    TerminalServiceResponse<MakePaymentResponse>
    requestPayment(const QString &currency, const QString &saleTransactionId, double amount,
                   double cashBackAmount, double tipAmount);
    TerminalServiceResponse<FetchTransactionStatusResponse> requestStatus(const QString &serviceId);
    TerminalServiceResponse<ReferencedRefundResponse>
    refundByReference(double amount, const QString &currency, const POIData &original,
                      const QString &saleTransactionId);
    // The reply is not read.
    TerminalServiceResponse<bool> abortPaymentRequest(const QString &serviceId);

private:
    template<typename Answer, typename Request>
    TerminalServiceResponse<Answer> post(const Request &request, const QString &what,
                                         bool answerInReply = false);
    QCoro::Task<> send(Json body, QString what, QUrl url, std::function<void(QByteArray)> answered,
                       std::function<void(std::exception_ptr)> failed);

    Settings m_settings;
    QString m_testEndpoint;
    std::unique_ptr<PaymentHttpClient> m_client;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace payment::adyen
