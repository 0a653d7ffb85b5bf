#include "fiserv_peer.h"

#include "common/clock.h"

namespace {

QByteArray lineOf(const Json &value)
{
    return PosJson::dumpUtf8(value) + '\n';
}

QString amountText(const char *word, qint64 cents)
{
    return QLatin1String(word) + QLatin1Char(' ') + QString::number(cents);
}

} // namespace

Json FiservPeer::SeenRequest::toJson() const
{
    return Json{{"kind", kind},       {"txnRef", txnRef},
                {"invoiceNo", invoiceNo}, {"cents", cents},
                {"tipCents", tipCents}, {"line", QString::fromUtf8(line)},
                {"processed", processed}};
}

FiservPeer::FiservPeer(QObject *parent)
    : QObject(parent)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, &FiservPeer::onConnection);
}

FiservPeer::~FiservPeer()
{
    *m_alive = false;
}

bool FiservPeer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FiservPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_running.reset();
    m_last.reset();
    m_ledger.clear();
    m_requests.clear();
}

void FiservPeer::setLastTransaction(const QString &txnRef, QChar type, qint64 cents, bool approved)
{
    Transaction last;
    last.uid = txnRef;
    last.type = type;
    last.cents = cents;
    last.approved = approved;
    last.refNo = QStringLiteral("F-EARLIER");
    m_last = last;
}

void FiservPeer::sendRaw(const QByteArray &bytes)
{
    for (const auto &connection : m_connections)
        write(connection, bytes);
}

void FiservPeer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.append(connection);
        std::weak_ptr<Connection> weak = connection;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (auto c = weak.lock())
                onData(c);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, weak, socket] {
            socket->deleteLater();
            if (auto c = weak.lock())
                m_connections.removeAll(c);
        });
    }
}

void FiservPeer::onData(const std::shared_ptr<Connection> &connection)
{
    if (!connection->socket)
        return;
    connection->buffer += connection->socket->readAll();
    for (qsizetype at = connection->buffer.indexOf('\n'); at >= 0;
         at = connection->buffer.indexOf('\n')) {
        const QByteArray line = connection->buffer.left(at);
        connection->buffer.remove(0, at + 1);
        handleLine(connection, line);
    }
}

void FiservPeer::handleLine(const std::shared_ptr<Connection> &connection, const QByteArray &line)
{
    SeenRequest seen{QStringLiteral("unknown"), {}, {}, 0, 0, line, false};
    Json request;
    Json card;
    try {
        request = Json::parse(line.toStdString());
        card = Json::parse(request.at("cardRequest").get<std::string>());
        seen.txnRef = QString::fromStdString(card.at("uid").get<std::string>());
        seen.invoiceNo = QString::fromStdString(card.at("invoiceNo").get<std::string>());
        seen.cents = card.at("amount").get<qint64>();
        seen.tipCents = card.at("tipAmount").get<qint64>();
    } catch (const std::exception &) {
        m_requests.append(seen);
        return;
    }
    const std::string type = request.value("cardRequestType", std::string());
    if (type == "get_transaction") {
        seen.kind = exchangeKindName(ExchangeKind::statusQuery);
        const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
        if (faults.has(SimFault::lostRequest)) {
            m_requests.append(seen);
            return;
        }
        seen.processed = true;
        m_requests.append(seen);
        if (faults.has(SimFault::lostReply))
            return;
        if (m_running) {
            answer(connection,
                   Json{{"rspCode", 1}, {"rspMsg", "IN PROGRESS"}, {"signData", ""}}, faults);
        } else if (m_last) {
            answer(connection, answerOf(*m_last, true), faults);
        } else {
            answer(connection,
                   Json{{"rspCode", 25}, {"rspMsg", "NO TRANSACTION"}, {"signData", ""}}, faults);
        }
        return;
    }
    if (type != "sale" && type != "refund") {
        m_requests.append(seen);
        return;
    }
    const ExchangeKind kind = type == "sale" ? ExchangeKind::purchase : ExchangeKind::refund;
    seen.kind = exchangeKindName(kind);
    StruckFaults faults = m_faults.strike(kind);
    if (faults.has(SimFault::staleLast)) {
        // The request never arrived and the terminal still shows the
        // previous customer's sale.
        setLastTransaction(QStringLiteral("OTHER-SALE-0001"), QLatin1Char('P'), 999, true);
        m_requests.append(seen);
        return;
    }
    if (faults.has(SimFault::lostRequest)) {
        m_requests.append(seen);
        return;
    }
    seen.processed = true;
    m_requests.append(seen);
    if (m_running) {
        answer(connection, Json{{"rspCode", 91}, {"rspMsg", "TERMINAL BUSY"}, {"uid", seen.txnRef}},
               {});
        return;
    }
    Running running;
    running.txn.uid = seen.txnRef;
    running.txn.type = kind == ExchangeKind::purchase ? QLatin1Char('P') : QLatin1Char('R');
    running.txn.cents = seen.cents;
    running.txn.tipCents = seen.tipCents;
    if (!m_outcomes.empty()) {
        running.outcome = m_outcomes.front();
        m_outcomes.pop_front();
    }
    running.connection = connection;
    running.faults = faults;
    m_running = running;
    const std::weak_ptr<bool> alive = m_alive;
    if (faults.has(SimFault::disconnect)) {
        const std::weak_ptr<Connection> weak = connection;
        Clock::instance().startTimer(m_processingMs / 2, [alive, weak] {
            if (alive.expired())
                return;
            if (auto c = weak.lock(); c && c->socket)
                c->socket->abort();
        });
    }
    Clock::instance().startTimer(m_processingMs, [this, alive] {
        if (!alive.expired())
            finishTransaction();
    });
}

void FiservPeer::finishTransaction()
{
    if (!m_running)
        return;
    Running running = *m_running;
    m_running.reset();
    Transaction &txn = running.txn;
    txn.approved =
        running.outcome == SimOutcome::approve || running.outcome == SimOutcome::signature;
    txn.refNo = QStringLiteral("F%1").arg(m_nextPeerRef++, 6, 10, QLatin1Char('0'));
    if (txn.approved) {
        m_ledger.append({QStringLiteral("fiserv"),
                         txn.type == QLatin1Char('P') ? QStringLiteral("purchase") : QStringLiteral("refund"),
                         txn.refNo, txn.uid, txn.cents});
    }
    m_last = txn;
    const std::shared_ptr<Connection> connection = running.connection.lock();
    if (!connection || running.faults.has(SimFault::lostReply))
        return;
    answer(connection, answerOf(txn, false), running.faults);
}

Json FiservPeer::answerOf(const Transaction &txn, bool query) const
{
    Json value{{"rspCode", txn.approved ? 0 : 5},
               {"rspMsg", txn.approved ? "APPROVED" : "DECLINED"}};
    if (txn.approved) {
        value["amount"] = amountText("AMT", txn.cents + txn.tipCents);
        value["tipAmount"] = amountText("TIP", txn.tipCents);
        value["refNo"] = txn.refNo;
        value["issuerName"] = "VISA";
        value["app"] = "VISA CREDIT";
        value["cardNo"] = testPan;
        value["cardholderName"] = "TEST CARD";
        value["pan"] = testPan;
        value["track2"] = testTrack2;
        value["dateExpiry"] = "2512";
    }
    value["uid"] = txn.uid;
    if (query) {
        value["signData"] = QStringLiteral("Transaction Type = ") +
                            (txn.type == QLatin1Char('P')   ? QStringLiteral("SALE")
                             : txn.type == QLatin1Char('R') ? QStringLiteral("REFUND")
                                                            : QStringLiteral("VOID")) +
                            QStringLiteral("<br/>Amount = ") + QString::number(txn.cents) +
                            QStringLiteral("<br/>no pair here<br/>");
    }
    return value;
}

void FiservPeer::answer(const std::shared_ptr<Connection> &connection, const Json &value,
                        const StruckFaults &faults)
{
    QByteArray bytes;
    if (faults.has(SimFault::joinedReply))
        bytes += lineOf(Json{{"event", "progress"}});
    if (faults.has(SimFault::garbage))
        bytes += QByteArray("\x02\x7fJUNK\xff{\n", 9);
    bytes += lineOf(value);
    if (faults.has(SimFault::duplicateReply))
        bytes += lineOf(value);
    const std::weak_ptr<Connection> weak = connection;
    writeWithFaults(faults, bytes, m_alive, [this, weak](const QByteArray &part) {
        if (auto c = weak.lock())
            write(c, part);
    });
}

void FiservPeer::write(const std::shared_ptr<Connection> &connection, const QByteArray &bytes)
{
    if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState)
        return;
    connection->socket->write(bytes);
    connection->socket->flush();
}
