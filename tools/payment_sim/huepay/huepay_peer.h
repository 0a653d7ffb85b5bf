#pragma once

#include <functional>

#include "sim_fault_plan.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>

#include <deque>
#include <memory>

// A QR-payment gateway on loopback, over HTTPS. Every call needs the secret
// key and the access code, and every call but the token's a token of its
// own: each token serves one request. Creates must carry "X-Signature", the
// MD5 of the bytes received followed by the secret key. Scan pay answers
// SUCCEED, PENDING or 403; the pay-code way answers a link for the customer
// to scan, or 400. A second create for an order that is pending or paid is
// refused. Status queries answer PENDING a set number of times, then the
// final state; refunds likewise.
class HuePayPeer final : public QAbstractHttpServer {
public:
    struct SeenRequest {
        QString method;
        QString path;
        QString kind; // "token", "purchase", "status", "refund", "refundStatus", ""
        QString orderId;
        QByteArray clientId;
        bool tokenOk = false;
        bool signatureOk = false;
        bool signed_ = false;
        Json body;
        // The expiry a create asked for, as the gateway read it.
        QDateTime expireTime;
        Json toJson() const;
    };

    HuePayPeer();
    ~HuePayPeer() override;

    // 127.0.0.1 only; 0 picks a free port.
    bool listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void setCredentials(const QByteArray &secretKey, const QByteArray &accessCode)
    {
        m_secretKey = secretKey;
        m_accessCode = accessCode;
    }
    // Scan pay answers PENDING and settles after this many status queries.
    void setScanPending(int queries) { m_scanPending = queries; }
    // A scanned pay code settles after this many status queries.
    void setPayCodePending(int queries) { m_payCodePending = queries; }
    // A refund answers PENDING and settles after this many status queries.
    void setRefundPending(int queries) { m_refundPending = queries; }
    // approve pays, decline ends FAILED, offline refuses the create (403 for
    // scan pay, 400 without a link for the pay-code way).
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    SimFaultPlan &faults() { return m_faults; }
    // Rewrites every payment record the gateway answers, as a mutated answer.
    void setPaymentRewrite(std::function<void(Json &)> rewrite) { m_rewrite = std::move(rewrite); }

    // The customer scans a shown code: the order behind the link (or the
    // order id itself) is paid. False for an unknown or settled order.
    bool customerScans(const QString &linkOrOrder);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    // Creates and queries received and not yet answered, at most, at once.
    int maxStatusInFlight() const { return m_maxStatusInFlight; }
    int statusInFlight() const { return m_statusInFlight; }
    bool busy() const;
    void reset();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Exchange;
    struct Payment;
    struct RefundRecord;

    void createPayment(const std::shared_ptr<Exchange> &exchange, const Json &body,
                       SeenRequest &seen);
    void answerPayment(const std::shared_ptr<Exchange> &exchange, const QString &orderId);
    void createRefund(const std::shared_ptr<Exchange> &exchange, const Json &body);
    void answerRefund(const std::shared_ptr<Exchange> &exchange, const QString &originalId);
    void settle(Payment &payment);
    void settle(RefundRecord &refund);
    std::shared_ptr<Payment> paymentOf(const QString &orderId) const;
    Json record(const Payment &payment) const;
    Json record(const RefundRecord &refund) const;
    SimOutcome nextOutcome();

    void reply(const std::shared_ptr<Exchange> &exchange, int status, const Json &body);
    void replyBytes(const std::shared_ptr<Exchange> &exchange, int status, const QByteArray &body);

    quint16 m_port = 0;
    QByteArray m_secretKey;
    QByteArray m_accessCode;
    int m_scanPending = 0;
    int m_payCodePending = 0;
    int m_refundPending = 0;
    std::deque<SimOutcome> m_outcomes;
    SimFaultPlan m_faults;
    QSet<QString> m_tokens;
    qint64 m_nextToken = 1;
    qint64 m_nextId = 1;
    QList<std::shared_ptr<Payment>> m_payments;
    std::function<void(Json &)> m_rewrite;
    QList<std::shared_ptr<RefundRecord>> m_refunds;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    int m_statusInFlight = 0;
    int m_maxStatusInFlight = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
