#pragma once

#include "sim_fault_plan.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QSslKey>

#include <deque>
#include <memory>
#include <optional>

class QHttpServerResponder;

// The cloud of the card terminal on loopback. It reads every multipart body
// itself and refuses one whose call fields are out of order or that lacks
// the five register fields after them; it serves the pairing, the log-on
// and "/Transaction", whose answer's "PollingUrl" points at its own
// address. A poll says "IN_PROGRESS" until the terminal has finished
// (processingMs on the process clock) and it has been asked pollsInProgress
// times, then "COMPLETED" with the outcome. A pairing sets a session cookie. The charge is made when the
// terminal finishes, polled or not.
class CorvessaCloudPeer final : public QAbstractHttpServer {
public:
    struct Field {
        QString name;
        QString value;
    };
    struct SeenRequest {
        QString method;
        QString path;
        QList<Field> fields;
        // The call's own fields came in order, then the five register fields.
        bool wellFormed = false;
        QString transactionType;
        QByteArray cookie;
        QString value(const QString &name) const;
        QStringList names() const;
        Json toJson() const;
    };
    // What the terminal answers: "TransactionResult", "Result" and, unless
    // absent, "ResultText".
    struct Outcome {
        QString transactionResult;
        QString result;
        std::optional<QString> resultText;
    };

    static inline const QString defaultPairingCode = QStringLiteral("246810");

    CorvessaCloudPeer();
    ~CorvessaCloudPeer() override;

    // 127.0.0.1 only; 0 picks a free port. Without a certificate, plain HTTP.
    bool listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // The origin; the client's base address is this with "/pos" behind it.
    QString origin() const;

    void setPairingCode(const QString &code) { m_pairingCode = code; }
    // A register that paired earlier.
    void addRegister(const QString &id) { m_registers.insert(id); }
    bool paired(const QString &id) const { return m_registers.contains(id); }
    void setProcessingMs(qint64 ms) { m_processingMs = ms; }
    void setPollsInProgress(int polls) { m_pollsInProgress = polls; }
    // Where "PollingUrl" points; this peer's own origin when empty.
    void setPollOrigin(const QString &origin) { m_pollOrigin = origin; }
    // The next create answers without "PollingUrl".
    void omitNextPollingUrl() { m_omitPollingUrl = true; }
    // Tip and surcharge in cents added to the next approvals; 0 leaves a key out.
    void setExtras(qint64 tipCents, qint64 surchargeCents)
    {
        m_tipCents = tipCents;
        m_surchargeCents = surchargeCents;
    }

    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome);
    void pushOutcome(Outcome outcome) { m_outcomes.push_back(std::move(outcome)); }

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    int seen(const QString &transactionType) const;
    int polls() const;
    // Polls whose answer is still to be written.
    int pollsInFlight() const { return m_pollsInFlight; }
    int mostPollsInFlight() const { return m_mostPollsInFlight; }
    bool busy() const;
    void reset();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Exchange;
    struct Transaction {
        QString id;
        QString type;
        QString registerId;
        qint64 cents = 0;
        qint64 cashCents = 0;
        QString created;
        bool finished = false;
        int polled = 0;
        Outcome outcome;
        QString acquirerRef;
        qint64 tipCents = 0;
        qint64 surchargeCents = 0;
        bool withoutPollingUrl = false;
    };

    void serveTransaction(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen);
    void servePoll(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen,
                   const QString &id);
    void finish(const std::shared_ptr<Transaction> &transaction);
    Json transactionAnswer(const Transaction &transaction, const SeenRequest &seen) const;
    Json pollAnswer(const Transaction &transaction, const SeenRequest &seen) const;
    void reply(const std::shared_ptr<Exchange> &exchange, int status, const QByteArray &body,
               const StruckFaults &faults = {}, const QByteArray &setCookie = {});

    quint16 m_port = 0;
    bool m_tls = false;
    QString m_pairingCode = defaultPairingCode;
    QSet<QString> m_registers;
    qint64 m_processingMs = 3000;
    int m_pollsInProgress = 1;
    QString m_pollOrigin;
    bool m_omitPollingUrl = false;
    qint64 m_tipCents = 0;
    qint64 m_surchargeCents = 0;
    SimFaultPlan m_faults;
    std::deque<Outcome> m_outcomes;
    QList<std::shared_ptr<Transaction>> m_transactions;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    qint64 m_nextRef = 1;
    int m_pollsInFlight = 0;
    int m_mostPollsInFlight = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
