#include "corvessa/corvessa_cloud_peer.h"

#include "common/clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <utility>

struct CorvessaCloudPeer::Exchange {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
    bool answered = false;
    bool poll = false;

    void drop()
    {
        answered = true;
        if (socket)
            socket->abort();
    }
};

namespace {
namespace corvessa_cloud_peer {

const QStringList registerFields{"POSRegisterID", "POSRegisterName", "POSBusinessName",
                                 "POSVendorName", "TransactionMode"};

QByteArray boundaryOf(const QByteArray &contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    if (const qsizetype end = boundary.indexOf(';'); end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    return boundary;
}

// The parts of a multipart/form-data body in order; nothing when it is none.
std::optional<QList<CorvessaCloudPeer::Field>> parseForm(const QByteArray &contentType,
                                                         const QByteArray &body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (!contentType.startsWith("multipart/form-data") || boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    QList<CorvessaCloudPeer::Field> fields;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return fields;
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (headersEnd < 0 || next < 0 || headersEnd > next)
            return std::nullopt;
        const QByteArray headers = body.mid(at, headersEnd - at);
        const qsizetype nameAt = headers.indexOf("name=\"");
        if (nameAt < 0)
            return std::nullopt;
        const qsizetype nameEnd = headers.indexOf('"', nameAt + 6);
        CorvessaCloudPeer::Field field;
        field.name = QString::fromUtf8(headers.mid(nameAt + 6, nameEnd - nameAt - 6));
        field.value = QString::fromUtf8(body.mid(headersEnd + 4, next - headersEnd - 4));
        fields.append(field);
        at = next + 2;
    }
}

// The call's own fields, in order, by transaction type.
QStringList callFieldsOf(const QString &type)
{
    if (type == QLatin1String("Acquirer.Logon"))
        return {"TransactionType"};
    if (type == QLatin1String("Card.PurchasePlusCash"))
        return {"TransactionType", "AmountTotal", "AmountCash"};
    if (type == QLatin1String("Card.Purchase") || type == QLatin1String("Card.Refund"))
        return {"TransactionType", "AmountTotal"};
    return {};
}

bool wellFormed(const CorvessaCloudPeer::SeenRequest &seen, const QStringList &callFields)
{
    if (seen.names() != callFields + registerFields)
        return false;
    return !seen.value("POSRegisterID").isEmpty() && seen.value("POSVendorName") == QLatin1String("QIVTECH") &&
           seen.value("TransactionMode") == QLatin1String("ASYNC");
}

qint64 centsOf(const QString &text)
{
    bool ok = false;
    const qint64 cents = text.toLongLong(&ok);
    return ok ? cents : -1;
}

QString timeText()
{
    return Clock::instance().nowUtc().toString(Qt::ISODateWithMs);
}

} // namespace corvessa_cloud_peer
} // namespace

using namespace corvessa_cloud_peer;

QString CorvessaCloudPeer::SeenRequest::value(const QString &name) const
{
    for (const Field &field : fields) {
        if (field.name == name)
            return field.value;
    }
    return {};
}

QStringList CorvessaCloudPeer::SeenRequest::names() const
{
    QStringList names;
    for (const Field &field : fields)
        names.append(field.name);
    return names;
}

Json CorvessaCloudPeer::SeenRequest::toJson() const
{
    Json form = Json::array();
    for (const Field &field : fields)
        form.push_back(Json{{"name", field.name}, {"value", field.value}});
    return Json{{"method", method},
                {"path", path},
                {"transactionType", transactionType},
                {"wellFormed", wellFormed},
                {"cookieGiven", !cookie.isEmpty()},
                {"fields", form}};
}

CorvessaCloudPeer::CorvessaCloudPeer() = default;

CorvessaCloudPeer::~CorvessaCloudPeer()
{
    *m_alive = false;
}

bool CorvessaCloudPeer::listen(const QSslCertificate &certificate, const QSslKey &key,
                               quint16 port)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    if (!server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = server->serverPort();
    m_tls = true;
    sslSetup(tls);
    bind(server.release());
    return true;
}

bool CorvessaCloudPeer::listen(quint16 port)
{
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = server->serverPort();
    m_tls = false;
    bind(server.release());
    return true;
}

QString CorvessaCloudPeer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_port);
}

void CorvessaCloudPeer::pushOutcome(SimOutcome outcome)
{
    switch (outcome) {
    case SimOutcome::approve:
    case SimOutcome::signature:
        m_outcomes.push_back({"OK-ACCEPTED", "00", QStringLiteral("APPROVED")});
        break;
    case SimOutcome::decline:
        m_outcomes.push_back({"OK-DECLINED", "51", QStringLiteral("DECLINED")});
        break;
    case SimOutcome::offline:
        m_outcomes.push_back({"FAILED-INTERFACE", "91", std::nullopt});
        break;
    }
}

int CorvessaCloudPeer::seen(const QString &transactionType) const
{
    int n = 0;
    for (const SeenRequest &request : m_requests)
        n += request.transactionType == transactionType ? 1 : 0;
    return n;
}

int CorvessaCloudPeer::polls() const
{
    int n = 0;
    for (const SeenRequest &request : m_requests)
        n += request.path.startsWith(QLatin1String("/pos/Poll/")) ? 1 : 0;
    return n;
}

bool CorvessaCloudPeer::busy() const
{
    for (const auto &transaction : m_transactions) {
        if (!transaction->finished)
            return true;
    }
    return false;
}

void CorvessaCloudPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_transactions.clear();
    m_ledger.clear();
    m_requests.clear();
    m_omitPollingUrl = false;
    m_tipCents = m_surchargeCents = 0;
    m_mostPollsInFlight = m_pollsInFlight;
}

bool CorvessaCloudPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->socket = socket;
    exchange->responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    SeenRequest seen;
    seen.path = request.url().path();
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        seen.method = QStringLiteral("GET");
        break;
    case QHttpServerRequest::Method::Put:
        seen.method = QStringLiteral("PUT");
        break;
    case QHttpServerRequest::Method::Post:
        seen.method = QStringLiteral("POST");
        break;
    default:
        seen.method = QStringLiteral("OTHER");
        break;
    }
    const std::optional<QList<Field>> form = parseForm(request.value("Content-Type"), request.body());
    seen.fields = form.value_or(QList<Field>());
    seen.transactionType = seen.value(QStringLiteral("TransactionType"));
    seen.cookie = request.value("Cookie");
    const bool isTransaction = seen.method == QLatin1String("POST") && seen.path == QLatin1String("/pos/Transaction");
    const bool isPairing = seen.method == QLatin1String("PUT") && seen.path.startsWith(QLatin1String("/pos/Pairing/"));
    const bool isPoll = seen.method == QLatin1String("GET") && seen.path.startsWith(QLatin1String("/pos/Poll/"));
    seen.wellFormed = form && wellFormed(seen, isTransaction ? callFieldsOf(seen.transactionType)
                                                             : QStringList());
    m_requests.append(seen);
    if (!isTransaction && !isPairing && !isPoll) {
        reply(exchange, 404, R"({"message":"No such resource"})");
        return true;
    }
    if (!seen.wellFormed) {
        reply(exchange, 400, R"({"message":"The form's fields are missing or out of order"})");
        return true;
    }
    const QString registerId = seen.value(QStringLiteral("POSRegisterID"));
    if (isPairing) {
        const QString code = QUrl::fromPercentEncoding(
            seen.path.mid(QStringLiteral("/pos/Pairing/").size()).toUtf8());
        const bool matched = code == m_pairingCode;
        if (matched)
            m_registers.insert(registerId);
        reply(exchange, 200, matched ? R"({"result":"success"})" : R"({"result":"failed"})", {},
              "corvessa_session=S" + QByteArray::number(m_nextRef++) + "; Path=/");
        return true;
    }
    if (!m_registers.contains(registerId)) {
        reply(exchange, 403, R"({"error":"This register is not paired"})");
        return true;
    }
    if (isPoll) {
        exchange->poll = true;
        ++m_pollsInFlight;
        m_mostPollsInFlight = std::max(m_mostPollsInFlight, m_pollsInFlight);
        servePoll(exchange, seen, seen.path.mid(QStringLiteral("/pos/Poll/").size()));
        return true;
    }
    serveTransaction(exchange, seen);
    return true;
}

void CorvessaCloudPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void CorvessaCloudPeer::serveTransaction(const std::shared_ptr<Exchange> &exchange,
                                         const SeenRequest &seen)
{
    const QString type = seen.transactionType;
    auto transaction = std::make_shared<Transaction>();
    transaction->type = type;
    transaction->registerId = seen.value(QStringLiteral("POSRegisterID"));
    transaction->created = timeText();
    transaction->id = QStringLiteral("CT%1").arg(m_nextRef++, 8, 10, QLatin1Char('0'));
    if (type == QLatin1String("Acquirer.Logon")) {
        transaction->finished = true;
        reply(exchange, 200, PosJson::dumpUtf8(transactionAnswer(*transaction, seen)));
        return;
    }
    transaction->cents = centsOf(seen.value(QStringLiteral("AmountTotal")));
    transaction->cashCents = centsOf(seen.value(QStringLiteral("AmountCash")));
    if (transaction->cents <= 0) {
        reply(exchange, 400, R"({"message":"AmountTotal must be a positive number of cents"})");
        return;
    }
    const StruckFaults faults = m_faults.strike(
        type == QLatin1String("Card.Refund") ? ExchangeKind::refund : ExchangeKind::purchase);
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    transaction->outcome = m_outcomes.empty()
                               ? Outcome{"OK-ACCEPTED", "00", QStringLiteral("APPROVED")}
                               : m_outcomes.front();
    if (!m_outcomes.empty())
        m_outcomes.pop_front();
    transaction->withoutPollingUrl = std::exchange(m_omitPollingUrl, false);
    transaction->tipCents = m_tipCents;
    transaction->surchargeCents = m_surchargeCents;
    m_transactions.append(transaction);
    const std::weak_ptr<bool> alive = m_alive;
    const std::weak_ptr<Transaction> weak = transaction;
    Clock::instance().startTimer(m_processingMs, [this, alive, weak] {
        const std::shared_ptr<Transaction> running = weak.lock();
        if (!alive.expired() && running)
            finish(running);
    });
    if (faults.has(SimFault::lostReply)) {
        // Held open and never answered.
        exchange->answered = true;
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        exchange->drop();
        return;
    }
    const QByteArray bytes = faults.has(SimFault::garbage)
                                 ? QByteArray("<html><body>gateway busy</body></html>")
                                 : PosJson::dumpUtf8(transactionAnswer(*transaction, seen));
    reply(exchange, 200, bytes, faults);
}

void CorvessaCloudPeer::finish(const std::shared_ptr<Transaction> &transaction)
{
    if (transaction->finished)
        return;
    transaction->finished = true;
    transaction->acquirerRef = QStringLiteral("ACQ%1").arg(m_nextRef++, 8, 10, QLatin1Char('0'));
    if (transaction->outcome.transactionResult == QLatin1String("OK-ACCEPTED"))
        m_ledger.append({QStringLiteral("corvessa"),
                         transaction->type == QLatin1String("Card.Refund") ? QStringLiteral("refund")
                                                                           : QStringLiteral("purchase"),
                         transaction->acquirerRef, transaction->id, transaction->cents});
}

void CorvessaCloudPeer::servePoll(const std::shared_ptr<Exchange> &exchange,
                                  const SeenRequest &seen, const QString &id)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    std::shared_ptr<Transaction> transaction;
    for (const auto &candidate : std::as_const(m_transactions)) {
        if (candidate->id == id && candidate->registerId == seen.value("POSRegisterID"))
            transaction = candidate;
    }
    if (!transaction) {
        reply(exchange, 404, R"({"message":"No such transaction"})");
        return;
    }
    if (faults.has(SimFault::lostRequest) || faults.has(SimFault::disconnect)) {
        exchange->drop();
        --m_pollsInFlight;
        return;
    }
    ++transaction->polled;
    if (faults.has(SimFault::lostReply)) {
        exchange->answered = true;
        --m_pollsInFlight;
        return;
    }
    if (faults.has(SimFault::garbage)) {
        reply(exchange, 200, "{\"transactionId\": [", faults);
        return;
    }
    if (faults.has(SimFault::delayedReply) || faults.has(SimFault::duplicateReply)) {
        // The answer as it stands when it is written: a final one may come
        // after the client has already taken the result elsewhere.
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Transaction> weak = transaction;
        Clock::instance().startTimer(faults.delayMs(), [this, alive, weak, exchange, seen] {
            const std::shared_ptr<Transaction> held = weak.lock();
            if (!alive.expired() && held)
                reply(exchange, 200, PosJson::dumpUtf8(pollAnswer(*held, seen)));
        });
        return;
    }
    reply(exchange, 200, PosJson::dumpUtf8(pollAnswer(*transaction, seen)), faults);
}

Json CorvessaCloudPeer::transactionAnswer(const Transaction &transaction,
                                          const SeenRequest &seen) const
{
    Json data = Json::object();
    data["PosVendor"] = seen.value("POSVendorName");
    data["PosRegisterID"] = seen.value("POSRegisterID");
    data["PosBusinessName"] = seen.value("POSBusinessName");
    data["AmountTotal"] = QString::number(std::max<qint64>(transaction.cents, 0));
    data["DeviceID"] = "SIM-DEVICE-1";
    data["Function"] = transaction.type;
    if (transaction.type != QLatin1String("Acquirer.Logon") && !transaction.withoutPollingUrl)
        data["PollingUrl"] = (m_pollOrigin.isEmpty() ? origin() : m_pollOrigin) +
                             QStringLiteral("/pos/Poll/") + transaction.id;
    return Json{{"transactionId", transaction.id},
                {"transactionTimeStamp", transaction.created},
                {"merchantId", "SIM-MERCHANT"},
                {"deviceId", "SIM-DEVICE-1"},
                {"transactionStatus",
                 transaction.type == QLatin1String("Acquirer.Logon") ? "COMPLETED" : "IN_PROGRESS"},
                {"data", data},
                {"merchantAccessToken", QStringLiteral("sim-access-token-%1").arg(transaction.id)}};
}

Json CorvessaCloudPeer::pollAnswer(const Transaction &transaction, const SeenRequest &seen) const
{
    const bool done = transaction.finished && transaction.polled > m_pollsInProgress;
    Json data = Json::object();
    data["PosVendor"] = seen.value("POSVendorName");
    data["PosRegisterID"] = seen.value("POSRegisterID");
    data["PosBusinessName"] = seen.value("POSBusinessName");
    data["AmountTotal"] = QString::number(transaction.cents);
    data["DeviceID"] = "SIM-DEVICE-1";
    data["Function"] = transaction.type;
    if (done) {
        data["Merchant"] = "Sim Shop";
        data["TransactionResult"] = transaction.outcome.transactionResult;
        data["Result"] = transaction.outcome.result;
        if (transaction.outcome.resultText)
            data["ResultText"] = *transaction.outcome.resultText;
        data["AcquirerRef"] = transaction.acquirerRef;
        data["CardPan"] = "XXXXXXXXXXXX0010";
        data["CardType"] = "VISA";
        if (transaction.tipCents > 0)
            data["AmountTip"] = QString::number(transaction.tipCents);
        if (transaction.surchargeCents > 0)
            data["AmountSurcharge"] = QString::number(transaction.surchargeCents);
        data["Receipt"] = QStringLiteral("SIM SHOP\nTOTAL %1.%2\n%3")
                              .arg(transaction.cents / 100)
                              .arg(transaction.cents % 100, 2, 10, QLatin1Char('0'))
                              .arg(transaction.outcome.resultText.value_or(
                                  transaction.outcome.transactionResult));
    }
    return Json{{"transactionId", transaction.id},
                {"transactionTimeStamp", transaction.created},
                {"merchantId", "SIM-MERCHANT"},
                {"deviceId", "SIM-DEVICE-1"},
                {"transactionStatus", done ? "COMPLETED" : "IN_PROGRESS"},
                {"data", data}};
}

void CorvessaCloudPeer::reply(const std::shared_ptr<Exchange> &exchange, int status,
                              const QByteArray &body, const StruckFaults &faults,
                              const QByteArray &setCookie)
{
    if (!exchange || exchange->answered)
        return;
    exchange->answered = true;
    if (exchange->poll)
        --m_pollsInFlight;
    auto headed = std::make_shared<bool>(false);
    writeWithFaults(faults, body, m_alive, [exchange, status, headed, setCookie,
                                            size = body.size()](const QByteArray &bytes) {
        if (!exchange->socket || exchange->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QHttpServerResponder &responder = *exchange->responder;
        if (!*headed) {
            *headed = true;
            responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
            responder.writeHeader("Content-Type", "application/json");
            if (!setCookie.isEmpty())
                responder.writeHeader("Set-Cookie", setCookie);
            responder.writeHeader("Content-Length", QByteArray::number(size));
        }
        responder.writeBody(bytes);
    });
}
