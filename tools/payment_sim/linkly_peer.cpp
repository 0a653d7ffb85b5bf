/*
 * Plays the terminal's side of a card dialogue over TCP: bytes are cut into frames per connection,
 * each request is recorded, and the faults struck for its kind decide whether it is lost, answered
 * or answered badly. A transaction waits in m_running until a timer on the process clock books it
 * into m_ledger and m_last; then the receipts go out one acknowledgement at a time, and the result
 * last. Only m_connections keeps a connection alive between events. Callbacks and the running
 * transaction hold it weakly, so a transaction can finish after its socket is gone.
 */
#include "linkly_peer.h"

#include "common/clock.h"

namespace {

QByteArray receiptText(const QString &copy, const QString &ref, qint64 cents, bool sign)
{
    // The remainder is padded to two digits, so 1205 cents print as 12.05 and not as 12.5.
    QString text = QStringLiteral("      SIM TERMINAL\n     ") + copy + QStringLiteral("\nREF ") +
                   ref + QStringLiteral("\nTOTAL AUD ") + QString::number(cents / 100) +
                   QLatin1Char('.') +
                   QString::number(cents % 100).rightJustified(2, QLatin1Char('0')) +
                   // Printed as a real terminal does, the number masked but its last four.
                   QStringLiteral("\nCARD ************1111\n");
    if (sign)
        text += QStringLiteral("SIGN: ____________\n");
    return linkly_wire::receiptTextBody(text);
}

// The purchase-analysis data of a surcharge: the length of what follows in
// three digits, then "SUR", the value's length in three digits and the cents.
QString surchargeAnalysis(qint64 cents)
{
    // For 16 cents the value is "16", the tag "SUR00216" and, with its own length of 8 in front,
    // the whole "008SUR00216".
    const QString value = QString::number(cents);
    const QString tag =
        QStringLiteral("SUR") + QString::number(value.size()).rightJustified(3, u'0') + value;
    return QString::number(tag.size()).rightJustified(3, u'0') + tag;
}

} // namespace

qint64 LinklyPeer::surchargeCents(qint64 purchaseCents) const
{
    // The rate is in hundredths of a percent, so 10000 is the whole amount and adding 5000 rounds
    // half up. At 1.5 % (150), 1050 cents give 157500 + 5000 = 162500, which divides down to 16.
    return (purchaseCents * m_surchargeBasisPoints + 5000) / 10000;
}

Json LinklyPeer::SeenRequest::toJson() const
{
    return Json{{"kind", kind},
                {"txnRef", txnRef},
                {"cents", cents},
                {"frame", QString::fromUtf8(frame)},
                {"processed", processed}};
}

LinklyPeer::LinklyPeer(QObject *parent)
    : QObject(parent)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, this, &LinklyPeer::onConnection);
}

// The callbacks set up in startTransaction hold m_alive weakly, because a timer on the process
// clock can fire after the peer is gone.
LinklyPeer::~LinklyPeer()
{
    *m_alive = false;
}

bool LinklyPeer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

// Drops a running transaction without a ledger entry or a last result. Open connections, the
// processing time, the surcharge rate and m_nextPeerRef are kept, so peer references go on
// counting instead of starting again at 1.
void LinklyPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_running.reset();
    m_last.reset();
    m_ledger.clear();
    m_requests.clear();
    m_acks = 0;
}

// Replaces only what a status query reports. The ledger is untouched, and fields not set here keep
// the defaults of linkly_wire::Result.
void LinklyPeer::setLastTransaction(const QString &txnRef, QChar type, qint64 cents, bool approved)
{
    Last last;
    last.result.success = approved;
    last.result.lastTransactionSuccess = approved;
    last.result.txnType = type;
    last.result.txnRef = txnRef;
    last.result.purchaseCents = cents;
    last.approved = approved;
    m_last = last;
}

void LinklyPeer::onConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.append(connection);
        // A strong pointer in the lambdas would keep the connection alive as long as the socket's
        // signal connections, even after it left m_connections.
        std::weak_ptr<Connection> weak = connection;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
            if (auto c = weak.lock())
                onData(c);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, weak, socket] {
            // The socket is still emitting its own signal here, so it may only be deleted once
            // control is back in the event loop.
            socket->deleteLater();
            if (auto c = weak.lock())
                m_connections.removeAll(c);
        });
    }
}

void LinklyPeer::onData(const std::shared_ptr<Connection> &connection)
{
    if (!connection->socket)
        return;
    connection->buffer += connection->socket->readAll();
    QByteArray &buffer = connection->buffer;
    // TCP keeps no message borders: one read may hold half a frame or several. Complete frames are
    // handled in turn, and an incomplete one stays in the buffer until the next readyRead.
    while (!buffer.isEmpty()) {
        // Bytes before the next '#' cannot begin a frame and are dropped; without any '#' the
        // whole buffer goes.
        if (buffer.at(0) != '#') {
            const qsizetype next = buffer.indexOf('#');
            buffer.remove(0, next < 0 ? buffer.size() : next);
            continue;
        }
        if (buffer.size() < 5)
            return;
        bool ok = false;
        const int length = buffer.mid(1, 4).toInt(&ok);
        // The length counts the '#' and its own four digits, so 7 leaves a body of two characters.
        // A smaller or unreadable length drops just this '#', and the search resumes behind it.
        // Accepting 0 would remove nothing and loop forever.
        if (!ok || length < 7) {
            buffer.remove(0, 1);
            continue;
        }
        if (buffer.size() < length)
            return;
        const QByteArray frame = buffer.left(length);
        buffer.remove(0, length);
        handleFrame(connection, frame);
    }
}

void LinklyPeer::handleFrame(const std::shared_ptr<Connection> &connection, const QByteArray &frame)
{
    const linkly_wire::Request request = linkly_wire::parseRequest(frame);
    SeenRequest seen{QStringLiteral("unknown"), request.txnRef, request.purchaseCents, frame,
                     false};
    // Each acknowledgement is counted, but only an awaited one releases the next frame, so a stray
    // one sends nothing.
    if (request.command == QLatin1Char('3')) {
        seen.kind = QStringLiteral("ack");
        seen.processed = true;
        m_requests.append(seen);
        ++m_acks;
        if (connection->waitingAck) {
            connection->waitingAck = false;
            sendNext(connection);
        }
        return;
    }
    if (request.command == QLatin1Char('M') && request.wellFormed &&
        (request.txnType == QLatin1Char('P') || request.txnType == QLatin1Char('R'))) {
        const ExchangeKind kind =
            request.txnType == QLatin1Char('P') ? ExchangeKind::purchase : ExchangeKind::refund;
        seen.kind = exchangeKindName(kind);
        // Faults are struck before the busy check, so a request that is then refused as busy has
        // met its faults too.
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
        // The refusal goes out at once and without receipts. It leaves m_running, m_last, the
        // ledger and the queued outcomes as they were.
        if (m_running) {
            linkly_wire::Result busy;
            busy.txnType = request.txnType;
            busy.txnRef = request.txnRef;
            busy.purchaseCents = request.purchaseCents;
            busy.responseCode = QStringLiteral("TB");
            busy.responseText = QStringLiteral("TERMINAL BUSY");
            connection->result = linkly_wire::frame(linkly_wire::transactionBody(busy));
            connection->resultFaults = {};
            sendResult(connection, {});
            return;
        }
        startTransaction(connection, request, std::move(faults));
        return;
    }
    if (request.command == QLatin1Char('N')) {
        seen.kind = exchangeKindName(ExchangeKind::statusQuery);
        const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
        if (faults.has(SimFault::lostRequest)) {
            m_requests.append(seen);
            return;
        }
        seen.processed = true;
        m_requests.append(seen);
        // With the reply lost the query still counts as processed, unlike a lost request, which is
        // recorded with processed false.
        if (!faults.has(SimFault::lostReply))
            answerStatus(connection, faults);
        return;
    }
    // Other commands and malformed transactions end here: recorded as "unknown" and left
    // unanswered.
    m_requests.append(seen);
}

void LinklyPeer::startTransaction(const std::shared_ptr<Connection> &connection,
                                  const linkly_wire::Request &request, StruckFaults faults)
{
    Running running;
    running.txnRef = request.txnRef;
    running.type = request.txnType;
    running.cashCents = request.cashCents;
    running.purchaseCents = request.purchaseCents;
    // With no outcome queued, the default in Running applies and the transaction is approved.
    if (!m_outcomes.empty()) {
        running.outcome = m_outcomes.front();
        m_outcomes.pop_front();
    }
    running.connection = connection;
    running.faults = faults;
    m_running = running;

    // This notice goes out straight away; the declined result with code X0 still follows when the
    // processing time is over.
    if (running.outcome == SimOutcome::offline)
        write(connection, linkly_wire::frame("S0PINpad Offline"));
    const std::weak_ptr<bool> alive = m_alive;
    // The connection is cut halfway, at 1500 ms of the default 3000, while the second timer still
    // runs to the end. The client is left not knowing the outcome and has to ask for the last
    // transaction.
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

void LinklyPeer::finishTransaction()
{
    if (!m_running)
        return;
    // Works on a copy, since m_running must be empty before anything is sent: from here on a
    // status query gets the finished transaction instead of "in progress".
    const Running running = *m_running;
    m_running.reset();
    const bool approved =
        running.outcome == SimOutcome::approve || running.outcome == SimOutcome::signature;
    linkly_wire::Result result;
    result.success = approved;
    result.lastTransactionSuccess = approved;
    result.txnType = running.type;
    result.txnRef = running.txnRef;
    result.cashCents = running.cashCents;
    result.purchaseCents = running.purchaseCents;
    // The same number serves as trace number, as part of the authorisation code and in the ledger
    // reference: 1 gives 100001 and L000001. Declined transactions use one up too, so ledger
    // references can have gaps.
    result.stan = m_nextPeerRef;
    result.authCode = 100000 + m_nextPeerRef;
    const qint64 surcharge =
        approved && running.type == QLatin1Char('P') ? surchargeCents(running.purchaseCents) : 0;
    if (surcharge > 0)
        result.purchaseAnalysisData = surchargeAnalysis(surcharge);
    // purchaseCents in the result stays without the surcharge; the ledger and the receipts carry
    // the sum. At 1.5 %, 1000 cents are booked as 1015.
    const qint64 charged = running.purchaseCents + surcharge;
    if (!approved) {
        result.responseCode =
            running.outcome == SimOutcome::offline ? QStringLiteral("X0") : QStringLiteral("05");
        result.responseText = running.outcome == SimOutcome::offline
                                  ? QStringLiteral("PINPAD OFFLINE")
                                  : QStringLiteral("DECLINED");
    }
    if (approved) {
        m_ledger.append({QStringLiteral("linkly"),
                         running.type == QLatin1Char('P') ? QStringLiteral("purchase")
                                                          : QStringLiteral("refund"),
                         QStringLiteral("L%1").arg(m_nextPeerRef, 6, 10, QLatin1Char('0')),
                         running.txnRef, charged});
    }
    ++m_nextPeerRef;
    m_last = Last{result, approved};

    // The ledger and m_last are already written, so a missing client or a lost reply stops only
    // the sending, not the booking.
    const std::shared_ptr<Connection> connection = running.connection.lock();
    if (!connection || !connection->socket ||
        connection->socket->state() != QAbstractSocket::ConnectedState ||
        running.faults.has(SimFault::lostReply))
        return;
    // A signature outcome also approves a refund, but the line to sign appears only on the
    // merchant copy of a purchase.
    const bool sign = running.outcome == SimOutcome::signature && running.type == QLatin1Char('P');
    // Receipts left over from an earlier transaction would otherwise go out ahead of these.
    connection->queue.clear();
    connection->queue.push_back(linkly_wire::frame(linkly_wire::receiptHeaderBody('C')));
    connection->queue.push_back(linkly_wire::frame(
        receiptText(QStringLiteral("CUSTOMER COPY"), running.txnRef, charged, false)));
    connection->queue.push_back(linkly_wire::frame(linkly_wire::receiptHeaderBody('M')));
    connection->queue.push_back(linkly_wire::frame(
        receiptText(QStringLiteral("MERCHANT COPY"), running.txnRef, charged, sign)));
    connection->result = linkly_wire::frame(linkly_wire::transactionBody(result));
    connection->resultFaults = running.faults;
    sendNext(connection);
}

// Answers with whatever the terminal ran last, without comparing the reference asked for, so the
// client must check txnRef in the answer itself.
void LinklyPeer::answerStatus(const std::shared_ptr<Connection> &connection,
                              const StruckFaults &faults)
{
    linkly_wire::Result answer;
    if (m_running) {
        answer.success = false;
        answer.responseCode = QStringLiteral("TI");
        answer.responseText = QStringLiteral("IN PROGRESS");
        answer.txnType = m_running->type;
        answer.txnRef = m_running->txnRef;
    } else if (m_last) {
        answer = m_last->result;
        // Here success means that the query was answered; whether the transaction was approved is
        // told by lastTransactionSuccess alone.
        answer.success = true;
        answer.lastTransactionSuccess = m_last->approved;
    } else {
        answer.responseCode = QStringLiteral("NT");
        answer.responseText = QStringLiteral("NO TRANSACTION");
    }
    connection->result = linkly_wire::frame(linkly_wire::lastTransactionBody(answer));
    connection->resultFaults = faults;
    sendResult(connection, {});
}

void LinklyPeer::sendNext(const std::shared_ptr<Connection> &connection)
{
    if (connection->queue.empty()) {
        sendResult(connection, {});
        return;
    }
    const QByteArray frame = connection->queue.front();
    connection->queue.pop_front();
    // The last receipt and the result leave in one write, without waiting for an acknowledgement.
    // One that arrives later finds waitingAck false and is only counted.
    if (connection->queue.empty() && connection->resultFaults.has(SimFault::joinedReply)) {
        sendResult(connection, frame);
        return;
    }
    connection->waitingAck = true;
    write(connection, frame);
}

void LinklyPeer::sendResult(const std::shared_ptr<Connection> &connection, QByteArray prefix)
{
    // Result and faults are taken out of the connection before writing, so they apply to this one
    // answer.
    const StruckFaults faults = connection->resultFaults;
    QByteArray bytes = prefix;
    // The junk sits between a joined receipt and the result. It contains no '#', so a reader that
    // looks for the next '#' can find the frame again.
    if (faults.has(SimFault::garbage))
        bytes += QByteArray("\x02\x7f"
                            "JUNK\xff\r\n",
                            9);
    bytes += connection->result;
    if (faults.has(SimFault::duplicateReply))
        bytes += connection->result;
    connection->result.clear();
    connection->resultFaults = {};
    const std::weak_ptr<Connection> weak = connection;
    writeWithFaults(faults, bytes, m_alive, [this, weak](const QByteArray &part) {
        if (auto c = weak.lock())
            write(c, part);
    });
}

void LinklyPeer::write(const std::shared_ptr<Connection> &connection, const QByteArray &bytes)
{
    // Parts of an answer may be written after the client has left; the QPointer is null once the
    // socket is deleted.
    if (!connection->socket || connection->socket->state() != QAbstractSocket::ConnectedState)
        return;
    connection->socket->write(bytes);
    connection->socket->flush();
}
