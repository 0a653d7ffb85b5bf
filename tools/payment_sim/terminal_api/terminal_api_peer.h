#pragma once

#include "sim_fault_plan.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>

#include <deque>
#include <memory>

class QHttpServerResponder;

// A cloud terminal API on loopback, over HTTPS. It checks "x-API-key",
// answers "/async" with a plain "ok" (the result is then asked for on
// "/sync"), and answers payments, status queries,
// reversals and aborts in the published message shapes: the header after
// the body, members a reader must pass over, lower-case escapes, service
// ids with leading zeros. A payment runs processingMs on the process clock;
// an abort while it runs ends it unpaid. A request it cannot read gets the
// reject event instead of an answer.
class TerminalApiPeer final : public QAbstractHttpServer {
public:
    static constexpr qint64 defaultProcessingMs = 3000;

    struct SeenRequest {
        QString path;
        QString category; // "Payment", "TransactionStatus", "Reversal", "Abort", "" unreadable
        QString serviceId;
        QString saleTransactionId;
        QByteArray apiKey;
        Json body;
        Json toJson() const;
    };

    TerminalApiPeer();
    ~TerminalApiPeer() override;

    // 127.0.0.1 only; 0 picks a free port.
    bool listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void setApiKey(const QByteArray &key) { m_apiKey = key; }
    void setProcessingMs(qint64 ms) { m_processingMs = ms; }
    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    // Added to every approved answer until reset: pairs for its additional response
    // ("gratuityAmount=abc") and one line for its receipts.
    void setApprovedExtras(const QString &additional, const QString &receiptLine)
    {
        m_extraAdditional = additional;
        m_extraReceiptLine = receiptLine;
    }

    // The next answers of a kind (payment or status query) are these
    // messages as written, with "{{ServiceID}}", "{{SaleID}}", "{{POIID}}",
    // "{{SaleTransactionID}}" and "{{PSPReference}}" filled in from the
    // request (a status query: "{{AskedServiceID}}" and the asked payment's).
    // A scripted payment charges what its Result and AuthorizedAmount say.
    void scriptAnswer(ExchangeKind kind, const QByteArray &message, int times = 1);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    bool busy() const;
    void reset();

    // The answers, for readers' tests.
    static Json paymentAnswerShape();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Exchange;
    struct Payment {
        QString serviceId;
        QString saleId;
        QString poiId;
        QString saleTransactionId;
        QString currency;
        qint64 cents = 0;
        qint64 tipCents = 0;
        QString poiTransactionId;
        QString pspReference;
        QDateTime time;
        bool running = true;
        bool approved = false;
        bool aborted = false;
        bool refunded = false;
        bool signature = false;
        Json answer; // the PaymentResponse body once it ended
        std::shared_ptr<Exchange> waiting;
        StruckFaults faults;
        // The duplicate fault: the answer waits for a status query's.
        bool holdForStatus = false;
        QByteArray heldAnswer;
        QByteArray scripted; // the answer as written, filled in
    };

    void serve(const std::shared_ptr<Exchange> &exchange, const Json &body, const QString &path);
    void startPayment(const std::shared_ptr<Exchange> &exchange, const Json &header,
                      const Json &request, bool async);
    void finishPayment(const std::shared_ptr<Payment> &payment);
    void releaseHeld(const std::shared_ptr<Payment> &payment);
    std::shared_ptr<Payment> paymentOf(const QString &serviceId) const;
    void answerStatus(const std::shared_ptr<Exchange> &exchange, const Json &header,
                      const Json &request);
    void answerReversal(const std::shared_ptr<Exchange> &exchange, const Json &header,
                        const Json &request, bool async);
    std::optional<QByteArray> takeScript(ExchangeKind kind);
    static QByteArray filledIn(QByteArray message, const QHash<QString, QString> &values);
    void answerAbort(const std::shared_ptr<Exchange> &exchange, const Json &request);
    void reject(const std::shared_ptr<Exchange> &exchange, const QString &why);
    void reply(const std::shared_ptr<Exchange> &exchange, int status, const QByteArray &body,
               const StruckFaults &faults = {});

    Json responseHeader(const Json &requestHeader) const;
    Json paymentBody(const Payment &payment) const;

    quint16 m_port = 0;
    QByteArray m_apiKey;
    qint64 m_processingMs = defaultProcessingMs;
    SimFaultPlan m_faults;
    std::deque<SimOutcome> m_outcomes;
    QList<std::shared_ptr<Payment>> m_payments;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    qint64 m_nextRef = 1;
    QString m_extraAdditional;
    QString m_extraReceiptLine;
    QHash<QString, QByteArray> m_reversalAnswers;
    std::deque<std::pair<ExchangeKind, QByteArray>> m_scripts;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
