#pragma once

#include "common/payment_http_client.h"
#include "vendors/adyen/adyen_settings.h"

#include <qcoro/qcorotask.h>

namespace payment::adyen {

// A failed reply as one line: its status and the start of its body, or the
// transport's error.
QString replyErrorText(const PaymentHttpReply &reply);

// The maker's payment-record backend: a record of each payment and the
// branch's terminals. Every call is signed with an MD5 "Sign" over the
// sorted body, the token, the time stamp and the environment's system key;
// the system key itself is never sent.
class AdyenBackendClient {
public:
    static constexpr qint64 timeoutMs = 30'000;

    struct NewPayment {
        QString reference;
        QString currency;
        double amount = 0;
        double tip = 0;
        double cashback = 0;
    };
    struct FinalAmounts {
        double amount = 0;
        double surcharge = 0;
        double tip = 0;
        double cashback = 0;
    };
    struct TerminalsAndBalanceAccount {
        QString balanceAccountId;
        QStringList terminalIds;
    };

    AdyenBackendClient();

    // "dev" and "grey" have their own hosts; every other name is production.
    void setEnvironment(const QString &env, const AdyenEndpoints &endpoints);
    const QString &environment() const { return m_env; }
    const QString &baseUrl() const { return m_baseUrl; }

    // The text the signature digests, and the six headers in order.
    QString signText(const Json &body, const QString &token, const QString &timestamp) const;
    HttpHeaders headers(const Json &body, const Settings &settings) const;

    // Each throws PosError for a transport failure, a status outside 2xx or
    // a "data" of the wrong kind.
    QCoro::Task<QString> createPayment(Settings settings, NewPayment payment);
    QCoro::Task<> updatePayment(Settings settings, QString recordId, FinalAmounts amounts);
    QCoro::Task<TerminalsAndBalanceAccount> fetchTerminalsAndBalanceAccount(Settings settings);

    // The decimal text of an amount: 10, 10.5, 0.
    static QString amountText(double value);

private:
    QString systemKey() const;
    QCoro::Task<Json> call(QByteArray method, QString path, Json body, Settings settings);

    QString m_env;
    QString m_baseUrl;
    PaymentHttpClient m_client;
};

} // namespace payment::adyen
