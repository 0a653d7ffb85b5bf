#pragma once

#include "common/payment_http_client.h"
#include "common/pos_error.h"
#include "vendors/corvessa/corvessa_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace payment::corvessa {

// A failed cloud call. The reply is there when the call went out; whether
// the cloud may have acted on it is what the provider's outcome rule asks.
class CorvessaCallError : public PosError {
public:
    CorvessaCallError(const QString &message, std::optional<PaymentHttpReply> reply,
                      bool requestSent)
        : PosError(message)
        , m_reply(std::move(reply))
        , m_requestSent(requestSent)
    {
    }

    const std::optional<PaymentHttpReply> &reply() const { return m_reply; }
    // The request reached the cloud's connection: it may have been acted on.
    bool requestSent() const { return m_requestSent; }
    // The answer body's "error" text, when the call got an answer carrying one.
    std::optional<QString> bodyError() const;

private:
    std::optional<PaymentHttpReply> m_reply;
    bool m_requestSent = false;
};

// The cloud's HTTP client. Every body is a multipart form: the call's own
// fields, then the five register fields. Cookies stay in memory for the
// provider's life, which is the process's.
class Request {
public:
    static constexpr qint64 connectTimeoutMs = 30'000;
    static constexpr qint64 receiveTimeoutMs = 50'000;
    static inline const QByteArray vendorName = QByteArrayLiteral("QIVTECH");
    static inline const QByteArray transactionMode = QByteArrayLiteral("ASYNC");

    Request();

    // Until called, every call fails: the register fields are missing.
    void configure(const Settings &settings);
    bool configured() const { return m_settings.has_value(); }
    QString baseUrl() const { return m_settings ? m_settings->baseUrl : QString(); }

    // POST to "/Transaction" with the fields.
    QCoro::Task<Json> post(QList<FormField> fields);
    // PUT to the path below the base address with the register fields only.
    QCoro::Task<Json> put(QString path);
    // GET of the address with the register fields only; an absolute address
    // is used unchanged when mayFollow allows it, and refused otherwise.
    QCoro::Task<Json> get(QString address);
    // Whether an address an answer names may be asked with the register's
    // fields: below the base address, or over HTTPS on the card cloud's own
    // host and port.
    bool mayFollow(const QString &address) const;

    PaymentHttpClient &http() { return m_http; }

private:
    QCoro::Task<Json> send(QByteArray method, QUrl url, QList<FormField> fields);
    QList<FormField> withRegisterFields(QList<FormField> fields) const;

    PaymentHttpClient m_http;
    std::optional<Settings> m_settings;
};

// Pairing and log-on.
class CommonApi {
public:
    // True only for an answer whose "result" is "success".
    static QCoro::Task<bool> pair(Request &request, QString pairingCode);
    static QCoro::Task<TransactionResponse> logon(Request &request);
};

// Amounts go as whole cents: the double product rounded half away from zero.
class TransactionApi {
public:
    static QString cents(double amount);
    static QList<FormField> purchaseFields(double amount, double cashOut);
    static QList<FormField> refundFields(double amount);

    static QCoro::Task<TransactionResponse> purchase(Request &request, double amount,
                                                     double cashOut);
    static QCoro::Task<TransactionResponse> refund(Request &request, double amount);
    static QCoro::Task<PollingResponse> polling(Request &request, QString address);
};

} // namespace payment::corvessa
