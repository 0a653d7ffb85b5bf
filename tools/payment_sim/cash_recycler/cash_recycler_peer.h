#pragma once

#include "sim_fault_plan.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>

#include <deque>
#include <memory>

class QHttpServerResponder;

// A cash recycler on loopback, over HTTPS: the login that issues bearer
// tokens (and a session cookie), payments (start, status, end with
// rollback), withdrawals, the device status, its content and content
// alerts. An operation moves one scripted step per status query: notes go
// in, the operation runs, and it completes; or it faults after the deposit,
// or jams before it. The ledger holds every sale paid and every withdrawal
// paid out, with the cash taken in and given out.
class CashRecyclerPeer final : public QAbstractHttpServer {
public:
    enum class Script {
        complete,          // runs, then completes
        faultAfterDeposit, // faults once the deposit is done (the customer is owed change)
        jam,               // jams before the deposit is done; the cash goes back
        noTransactionId,   // the start answers without a "transactionId"
        refuse,            // the start is refused: "busy"
        completesEmpty,    // the start answers an empty body; "completed" with no cash in
    };

    struct SeenRequest {
        QString method;
        QString path;
        QString query;
        QByteArray authorization;
        bool cookie = false;
        Json body;
        Json toJson() const;
    };

    CashRecyclerPeer();
    ~CashRecyclerPeer() override;

    // 127.0.0.1 only; 0 picks a free port.
    bool listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    quint16 port() const { return m_port; }
    // What the terminal stores as its host: "127.0.0.1:<port>".
    QString host() const;

    // The scripts of the next operations; "complete" once they run out.
    void pushScript(Script script) { m_scripts.push_back(script); }
    // The admin route's outcomes: approve completes, decline jams, offline
    // refuses the start, signature completes.
    void pushOutcome(SimOutcome outcome);
    // Status queries an operation stays running before it ends (at least 1).
    void setRunningSteps(int steps) { m_runningSteps = std::max(1, steps); }
    SimFaultPlan &faults() { return m_faults; }
    // Replace what the machine reports about itself.
    void setContent(Json content) { m_content = std::move(content); }
    void setAlerts(Json alerts) { m_alerts = std::move(alerts); }
    void setDeviceStatus(Json status) { m_deviceStatus = std::move(status); }

    const QList<SimCharge> &ledger() const { return m_ledger; }
    qint64 cashInCents() const { return m_cashIn; }
    qint64 cashOutCents() const { return m_cashOut; }
    const QList<SeenRequest> &requests() const { return m_requests; }
    int requestCount(const QString &path) const;
    // The most requests of that path that were ever open at once.
    int maxInFlight(const QString &path) const { return m_maxInFlight.value(path); }
    const QStringList &issuedTokens() const { return m_tokens; }
    bool busy() const;
    void reset();

    static Script scriptFromName(const QString &name, bool *ok = nullptr);
    static Json defaultContent();
    static Json defaultDeviceStatus();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Exchange;
    struct Operation {
        bool payment = true;
        QString ref;
        QString currency;
        qint64 cents = 0;
        Script script = Script::complete;
        int step = 0;
        QString status = QStringLiteral("running");
        QString phase;
        QString error = QStringLiteral("noError");
        qint64 depositedCents = 0;
        qint64 dispensedCents = 0;
        qint64 missingCents = 0;
    };

    void serve(const std::shared_ptr<Exchange> &exchange, const QString &method,
               const QString &path, const QString &query, const Json &body);
    void login(const std::shared_ptr<Exchange> &exchange, const Json &body);
    void startOperation(const std::shared_ptr<Exchange> &exchange, bool payment,
                        const QString &ref, const Json &body);
    void answerStatus(const std::shared_ptr<Exchange> &exchange, bool payment);
    void endPayment(const std::shared_ptr<Exchange> &exchange);
    void advance(Operation &operation);
    Json paymentStatusBody() const;
    Json withdrawalStatusBody() const;
    void reply(const std::shared_ptr<Exchange> &exchange, int status, const QByteArray &body,
               const StruckFaults &faults = {}, const QByteArray &cookie = {});

    quint16 m_port = 0;
    SimFaultPlan m_faults;
    std::deque<Script> m_scripts;
    int m_runningSteps = 3;
    std::shared_ptr<Operation> m_payment;
    std::shared_ptr<Operation> m_withdrawal;
    QList<SimCharge> m_ledger;
    qint64 m_cashIn = 0;
    qint64 m_cashOut = 0;
    qint64 m_nextId = 1;
    QStringList m_tokens;
    QList<SeenRequest> m_requests;
    QHash<QString, int> m_inFlight;
    QHash<QString, int> m_maxInFlight;
    // A status answer held back until the next one of its kind went out.
    QList<std::pair<std::shared_ptr<Exchange>, QByteArray>> m_held;
    Json m_content;
    Json m_alerts = Json::array();
    Json m_deviceStatus;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
