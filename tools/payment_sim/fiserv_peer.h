#pragma once

#include "sim_fault_plan.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <memory>

// A Fiserv terminal on loopback: one JSON object per line each way. A
// transaction received runs to its end on the process clock even when the
// connection drops, and becomes the last transaction; while one runs,
// get_transaction answers "in progress" (success false) and a second
// transaction is declined as busy.
class FiservPeer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultProcessingMs = 3000;
    static inline const QString testPan = QStringLiteral("4111111111111111");
    static inline const QString testTrack2 = QStringLiteral("4111111111111111=2512101123456789");

    struct SeenRequest {
        QString kind; // "purchase", "refund", "status", "unknown"
        QString txnRef;
        QString invoiceNo;
        qint64 cents = 0;
        qint64 tipCents = 0;
        QByteArray line;
        bool processed = false;
        Json toJson() const;
    };

    explicit FiservPeer(QObject *parent = nullptr);
    ~FiservPeer() override;

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    void setProcessingMs(qint64 ms) { m_processingMs = ms; }
    // The last transaction, as if an earlier sale had run before; 'P' a
    // sale, 'R' a refund.
    void setLastTransaction(const QString &txnRef, QChar type, qint64 cents, bool approved);
    // Sends this text to every open connection as it is.
    void sendRaw(const QByteArray &bytes);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    bool busy() const { return m_running.has_value(); }
    void reset();

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };
    struct Transaction {
        QString uid;
        // 'P' a sale, 'R' a refund, anything else another kind.
        QChar type = QLatin1Char('P');
        qint64 cents = 0;
        qint64 tipCents = 0;
        bool approved = false;
        QString refNo;
    };
    struct Running {
        Transaction txn;
        SimOutcome outcome = SimOutcome::approve;
        std::weak_ptr<Connection> connection;
        StruckFaults faults;
    };

    void onConnection();
    void onData(const std::shared_ptr<Connection> &connection);
    void handleLine(const std::shared_ptr<Connection> &connection, const QByteArray &line);
    void finishTransaction();
    Json answerOf(const Transaction &txn, bool query) const;
    void answer(const std::shared_ptr<Connection> &connection, const Json &value,
                const StruckFaults &faults);
    void write(const std::shared_ptr<Connection> &connection, const QByteArray &bytes);

    QTcpServer m_server;
    QList<std::shared_ptr<Connection>> m_connections;
    SimFaultPlan m_faults;
    std::deque<SimOutcome> m_outcomes;
    qint64 m_processingMs = defaultProcessingMs;
    std::optional<Running> m_running;
    std::optional<Transaction> m_last;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    qint64 m_nextPeerRef = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
