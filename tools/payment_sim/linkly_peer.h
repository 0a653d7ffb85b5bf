#pragma once

#include "linkly_wire.h"
#include "sim_fault_plan.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <memory>

// A Linkly terminal on loopback. A transaction received runs to its end on
// the process clock even when the connection drops, and becomes the last
// transaction; while one runs a last-transaction query answers "in
// progress" and a second transaction is declined as busy. Each receipt
// message waits for its acknowledgement before the next goes out.
class LinklyPeer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultProcessingMs = 3000;

    struct SeenRequest {
        QString kind; // "purchase", "refund", "status", "ack", "unknown"
        QString txnRef;
        qint64 cents = 0;
        QByteArray frame;
        bool processed = false;
        Json toJson() const;
    };

    explicit LinklyPeer(QObject *parent = nullptr);
    ~LinklyPeer() override;

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    void setProcessingMs(qint64 ms) { m_processingMs = ms; }
    // The terminal's own surcharge on a purchase, in percent of its amount
    // (1.5 for 1.5 %): charged on top and reported under the tag "SUR" of the
    // purchase-analysis data, as a real terminal reports it. None by default.
    void setSurchargePercent(double percent) { m_surchargeBasisPoints = qRound64(percent * 100); }
    // The surcharge of a purchase of these cents, rounded half up to a cent.
    qint64 surchargeCents(qint64 purchaseCents) const;
    // The last transaction, as if an earlier sale had run before.
    void setLastTransaction(const QString &txnRef, QChar type, qint64 cents, bool approved);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    int acknowledgements() const { return m_acks; }
    bool busy() const { return m_running.has_value(); }
    void reset();

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        // Frames waiting for the previous receipt's acknowledgement.
        std::deque<QByteArray> queue;
        bool waitingAck = false;
        // What goes out after the last receipt, with its faults.
        QByteArray result;
        StruckFaults resultFaults;
    };
    struct Running {
        QString txnRef;
        QChar type;
        qint64 cashCents = 0;
        qint64 purchaseCents = 0;
        SimOutcome outcome = SimOutcome::approve;
        std::weak_ptr<Connection> connection;
        StruckFaults faults;
    };
    struct Last {
        linkly_wire::Result result;
        bool approved = false;
    };

    void onConnection();
    void onData(const std::shared_ptr<Connection> &connection);
    void handleFrame(const std::shared_ptr<Connection> &connection, const QByteArray &frame);
    void startTransaction(const std::shared_ptr<Connection> &connection,
                          const linkly_wire::Request &request, StruckFaults faults);
    void finishTransaction();
    void answerStatus(const std::shared_ptr<Connection> &connection, const StruckFaults &faults);
    void sendNext(const std::shared_ptr<Connection> &connection);
    void sendResult(const std::shared_ptr<Connection> &connection, QByteArray prefix);
    void write(const std::shared_ptr<Connection> &connection, const QByteArray &bytes);

    QTcpServer m_server;
    QList<std::shared_ptr<Connection>> m_connections;
    SimFaultPlan m_faults;
    std::deque<SimOutcome> m_outcomes;
    qint64 m_processingMs = defaultProcessingMs;
    qint64 m_surchargeBasisPoints = 0;
    std::optional<Running> m_running;
    std::optional<Last> m_last;
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    int m_acks = 0;
    qint64 m_nextPeerRef = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
