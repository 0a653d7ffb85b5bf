#pragma once

#include "sim_fault_plan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>

class QHttpServer;
class QWebSocket;
class QWebSocketServer;

// The makers' hosted payment pages on loopback, our own: the SPI page at
// "/eftpos/spi" and the Worldline page at "/payment/worldline/index.html",
// both over HTTP. Each page speaks the plug-in's bridge and reaches the
// simulated terminal behind it over a WebSocket to this peer, which runs
// the transactions on the process clock and keeps the ledger. Faults strike
// the page's side: the report lost, late, twice, after garbage, the socket
// dropped (the page reloads), or a look-up answering another reference.
class HostedPagesPeer final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 defaultProcessingMs = 3000;

    struct SeenRequest {
        QString vendor;
        QString kind; // "purchase", "refund", "status", "init", "prepare", "config"
        QString txnRef;
        Json body;
        Json toJson() const;
    };

    HostedPagesPeer();
    ~HostedPagesPeer() override;

    // 127.0.0.1 only; 0 picks free ports (the pages' and the terminal's).
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void setProcessingMs(qint64 ms) { m_processingMs = ms; }
    SimFaultPlan &faults() { return m_faults; }
    void pushOutcome(SimOutcome outcome) { m_outcomes.push_back(outcome); }
    // Results report an empty reference and zero amounts, as some pages do.
    void setBareReports(bool bare) { m_bare = bare; }
    // The settings the SPI page hands back when it is configured.
    void setPairing(Json settings) { m_pairing = std::move(settings); }
    // The vendor's last transaction, as a terminal that ran it before.
    void setLastTransaction(const QString &vendor, const QString &txnRef, bool refund,
                            qint64 cents, bool approved);

    const QList<SimCharge> &ledger() const { return m_ledger; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    // Page loads by path, and the sockets the pages opened.
    int pageLoads(const QString &vendor) const { return m_loads.value(vendor); }
    int connections() const { return m_connections; }
    bool busy() const;
    void reset();

private:
    struct Transaction;

    void accept();
    void onText(QWebSocket *socket, const QString &text);
    void start(QWebSocket *socket, const QString &vendor, const QString &kind, const Json &body);
    void finish(const std::shared_ptr<Transaction> &transaction);
    void answerLast(QWebSocket *socket, const QString &vendor);
    void send(QWebSocket *socket, const Json &message);
    Json resultOf(const Transaction &transaction) const;
    QByteArray page(const QString &vendor) const;

    std::unique_ptr<QHttpServer> m_http;
    std::unique_ptr<QWebSocketServer> m_sockets;
    quint16 m_port = 0;
    qint64 m_processingMs = defaultProcessingMs;
    SimFaultPlan m_faults;
    std::deque<SimOutcome> m_outcomes;
    Json m_pairing;
    bool m_bare = false;
    QList<std::shared_ptr<Transaction>> m_transactions;
    QHash<QString, Json> m_last; // by vendor: the look-up's answer
    QList<SimCharge> m_ledger;
    QList<SeenRequest> m_requests;
    QHash<QString, int> m_loads;
    int m_connections = 0;
    qint64 m_nextRef = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
