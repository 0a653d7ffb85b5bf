#pragma once

#include "sim_fault_plan.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>

#include <deque>
#include <memory>

// The Supay gateway's trade server on loopback, over HTTPS, under "/v1".
// It rebuilds every request's "sign" with the signing key it was given and
// refuses a wrong one. Instant pay opens a payment that waits confirmMs for
// the customer and then charges the wallet (or fails, as the next outcome
// says); the detail finds a payment by the gateway's id or by the
// terminal's id; refunds and their queries are kept by the refund id. A
// request repeated with the same ids gets the first one's answer.
class SupayPeer final : public QAbstractHttpServer {
public:
    static inline const QString partnerId = QStringLiteral("11420");

    struct SeenRequest {
        QString path;
        // The query exactly as it came.
        QByteArray query;
        QList<std::pair<QString, QString>> params;
        bool signOk = false;
        bool signLast = false;
        // The text the sign digests, as the gateway rebuilt it.
        QString signText;
        QString value(const QString &name) const;
        Json toJson() const;
    };

    SupayPeer();
    ~SupayPeer() override;

    // 127.0.0.1 only; 0 picks a free port.
    bool listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const { return m_port; }
    // "127.0.0.1:<port>", as the deployment names the host.
    QString host() const;

    void setSigningKey(const QString &key) { m_signingKey = key; }
    // How long a payment waits for the customer; 0 settles it at once.
    void setConfirmMs(qint64 ms) { m_confirmMs = ms; }
    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    // Drops the given member from every instant-pay answer until reset.
    void dropAnswerMember(const QString &name) { m_droppedMember = name; }
    // The status a payment shows from now on ("refunded" by another till).
    void setStatus(const QString &id, const QString &status);
    // A payment the terminal never sent, paid under another reference.
    void addForeignPayment(const QString &thirdPartyTrxId, qint64 cents);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    int requestsOf(const QString &path) const;
    // Detail and refund queries answered late are still counted in flight.
    int queriesInFlight() const { return m_queriesInFlight; }
    int mostQueriesInFlight() const { return m_mostQueriesInFlight; }
    bool busy() const;
    void reset();

    // The signed text of pairs as the gateway rebuilds it.
    static QString signTextOf(QList<std::pair<QString, QString>> params, const QString &key);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Exchange;
    struct Payment {
        QString trxid;
        QString thirdPartyTrxId;
        QString mchId;
        QString qrcode;
        qint64 cents = 0;
        QString money;
        // "paying", "success", "failed" or "refunded".
        QString status = QStringLiteral("paying");
        bool approve = true;
        qint64 refundedCents = 0;
        QByteArray answer;
    };
    struct RefundRecord {
        QString refundId;
        QString trxid;
        qint64 cents = 0;
        qint64 number = 0;
        QByteArray answer;
    };

    void instantPay(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen);
    void detail(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen);
    void refund(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen);
    void queryRefund(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen);
    void settle(const std::shared_ptr<Payment> &payment);
    std::shared_ptr<Payment> paymentOf(const QString &id) const;
    Json transactionOf(const Payment &payment) const;
    // The answer of a request that was carried out, under the reply faults.
    void answerCarriedOut(const std::shared_ptr<Exchange> &exchange, const QByteArray &body,
                          const StruckFaults &faults);
    void reply(const std::shared_ptr<Exchange> &exchange, const QByteArray &body,
               const StruckFaults &faults = {});

    quint16 m_port = 0;
    QString m_signingKey;
    qint64 m_confirmMs = 0;
    SimFaultPlan m_faults;
    std::deque<SimOutcome> m_outcomes;
    QList<std::shared_ptr<Payment>> m_payments;
    QList<RefundRecord> m_refunds;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    QString m_droppedMember;
    qint64 m_nextId = 1;
    int m_queriesInFlight = 0;
    int m_mostQueriesInFlight = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
