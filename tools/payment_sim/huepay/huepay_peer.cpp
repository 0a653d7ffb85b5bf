#include "huepay/huepay_peer.h"

#include "common/clock.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUrl>

struct HuePayPeer::Exchange {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
    StruckFaults faults;
    bool status = false;
    bool answered = false;

    void drop()
    {
        answered = true;
        if (socket)
            socket->abort();
    }
};

struct HuePayPeer::Payment {
    QString orderId;
    QString transactionId;
    QString requestId;
    QString clientId;
    QString currency;
    QString method;
    qint64 cents = 0;
    QString status;
    int pendingLeft = 0;
    SimOutcome outcome = SimOutcome::approve;
    bool scanPay = true;
    QString link;
    QDateTime created;
    QDateTime ended;
    qint64 refundedCents = 0;
};

struct HuePayPeer::RefundRecord {
    QString refundOrderId;
    QString refundId;
    QString requestId;
    QString originalTransactionId;
    QString originalOrderId;
    QString currency;
    qint64 cents = 0;
    QString status;
    int pendingLeft = 0;
    SimOutcome outcome = SimOutcome::approve;
};

namespace {
namespace huepay_peer {

const QByteArray s_huePaySuccessCode = "00000000";

QString peerText(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

Json peerRefusal(const char *code, const QString &message)
{
    return Json{{"code", code}, {"msg", message}, {"data", nullptr}};
}

Json peerSuccess(const Json &data)
{
    return Json{{"code", s_huePaySuccessCode}, {"msg", "success"}, {"data", data}};
}

QString peerTimeText(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}

// "yyyy-MM-ddTHH:mm:ss" and an offset "+HHMM".
QDateTime peerExpiryOf(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)([+-])(\d\d)(\d\d)$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    QDateTime local = QDateTime::fromString(match.captured(1), Qt::ISODate);
    if (!local.isValid())
        return {};
    const int offset = (match.captured(3).toInt() * 60 + match.captured(4).toInt()) * 60 *
                       (match.captured(2) == QLatin1String("-") ? -1 : 1);
    local.setTimeZone(QTimeZone(offset));
    return local.toUTC();
}

bool peerWaiting(const QString &status)
{
    return status == QLatin1String("PENDING") || status == QLatin1String("REQUIRE_CUSTOMER_ACTION");
}

} // namespace huepay_peer
} // namespace

using namespace huepay_peer;

Json HuePayPeer::SeenRequest::toJson() const
{
    return Json{{"method", method},           {"path", path},
                {"kind", kind},               {"orderId", orderId},
                {"tokenOk", tokenOk},         {"signed", signed_},
                {"signatureOk", signatureOk}, {"expireTime", peerTimeText(expireTime)}};
}

HuePayPeer::HuePayPeer() = default;

HuePayPeer::~HuePayPeer()
{
    *m_alive = false;
}

bool HuePayPeer::listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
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
    sslSetup(tls);
    bind(server.release());
    return true;
}

QString HuePayPeer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

bool HuePayPeer::busy() const
{
    for (const auto &payment : m_payments) {
        if (peerWaiting(payment->status))
            return true;
    }
    return false;
}

void HuePayPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_tokens.clear();
    m_payments.clear();
    m_refunds.clear();
    m_ledger.clear();
    m_requests.clear();
    m_statusInFlight = 0;
    m_maxStatusInFlight = 0;
}

SimOutcome HuePayPeer::nextOutcome()
{
    if (m_outcomes.empty())
        return SimOutcome::approve;
    const SimOutcome outcome = m_outcomes.front();
    m_outcomes.pop_front();
    return outcome;
}

std::shared_ptr<HuePayPeer::Payment> HuePayPeer::paymentOf(const QString &orderId) const
{
    for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
        if ((*it)->orderId == orderId)
            return *it;
    }
    return nullptr;
}

bool HuePayPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->socket = socket;
    exchange->responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    const QString path = request.url().path();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    SeenRequest seen;
    seen.method = post ? QStringLiteral("POST") : QStringLiteral("GET");
    seen.path = path;
    seen.clientId = request.value("X-ClientId");
    static const QRegularExpression paymentGet(
        QStringLiteral("^/api/acquire/payment/([^/]+)/get$"));
    static const QRegularExpression refundGet(QStringLiteral("^/api/acquire/refund/([^/]+)/get$"));
    const QRegularExpressionMatch paymentMatch = paymentGet.match(path);
    const QRegularExpressionMatch refundMatch = refundGet.match(path);
    if (!post && path == QLatin1String("/authorize"))
        seen.kind = QStringLiteral("token");
    else if (post && path == QLatin1String("/api/acquire/payment/create"))
        seen.kind = QStringLiteral("purchase");
    else if (post && path == QLatin1String("/api/acquire/refund/create"))
        seen.kind = QStringLiteral("refund");
    else if (!post && paymentMatch.hasMatch())
        seen.kind = QStringLiteral("status");
    else if (!post && refundMatch.hasMatch())
        seen.kind = QStringLiteral("refundStatus");

    const bool credentials = !m_secretKey.isEmpty() && request.value("X-SecretKey") == m_secretKey &&
                             request.value("X-AccessCode") == m_accessCode;
    if (seen.kind.isEmpty()) {
        m_requests.append(seen);
        reply(exchange, 404, peerRefusal("A0404", QStringLiteral("No such path")));
        return true;
    }
    if (!credentials) {
        m_requests.append(seen);
        reply(exchange, 401, peerRefusal("A0401", QStringLiteral("Unauthorized")));
        return true;
    }
    if (seen.kind == QLatin1String("token")) {
        seen.tokenOk = true;
        m_requests.append(seen);
        const QString token = QStringLiteral("sim-token-%1").arg(m_nextToken++);
        m_tokens.insert(token);
        reply(exchange, 200, peerSuccess(Json{{"token", token}, {"expireIn", 7200}}));
        return true;
    }
    // A token serves one request.
    const QByteArray bearer = request.value("Authorization");
    const QString token = bearer.startsWith("Bearer ") ? QString::fromUtf8(bearer.mid(7)) : QString();
    seen.tokenOk = m_tokens.remove(token);
    if (!seen.tokenOk) {
        m_requests.append(seen);
        reply(exchange, 401, peerRefusal("A0401", QStringLiteral("Token invalid")));
        return true;
    }
    if (seen.clientId.isEmpty()) {
        m_requests.append(seen);
        reply(exchange, 403, peerRefusal("A0403", QStringLiteral("Client id missing")));
        return true;
    }
    if (post) {
        seen.signed_ = !request.value("X-Signature").isEmpty();
        const QByteArray expected =
            QCryptographicHash::hash(request.body() + m_secretKey, QCryptographicHash::Md5).toHex();
        seen.signatureOk = request.value("X-Signature") == expected;
        const std::optional<Json> body = PosJson::tryParse(request.body());
        seen.body = body.value_or(Json());
        seen.orderId = peerText(seen.body, seen.kind == QLatin1String("purchase") ? "transactionOrderId"
                                                                              : "refundOrderId");
        if (!seen.signatureOk || !body || !body->is_object()) {
            m_requests.append(seen);
            reply(exchange, 403, peerRefusal("A0410", QStringLiteral("Signature mismatch")));
            return true;
        }
        exchange->faults = m_faults.strike(seen.kind == QLatin1String("purchase")
                                               ? ExchangeKind::purchase
                                               : ExchangeKind::refund);
        if (exchange->faults.has(SimFault::lostRequest)) {
            m_requests.append(seen);
            exchange->drop();
            return true;
        }
        if (seen.kind == QLatin1String("purchase")) {
            createPayment(exchange, *body, seen);
            m_requests.append(seen);
        } else {
            m_requests.append(seen);
            createRefund(exchange, *body);
        }
        return true;
    }
    const QString id = QUrl::fromPercentEncoding(
        (seen.kind == QLatin1String("status") ? paymentMatch : refundMatch).captured(1).toLatin1());
    seen.orderId = id;
    m_requests.append(seen);
    exchange->status = true;
    exchange->faults = m_faults.strike(ExchangeKind::statusQuery);
    ++m_statusInFlight;
    m_maxStatusInFlight = std::max(m_maxStatusInFlight, m_statusInFlight);
    if (exchange->faults.has(SimFault::lostRequest)) {
        --m_statusInFlight;
        exchange->drop();
        return true;
    }
    if (seen.kind == QLatin1String("status"))
        answerPayment(exchange, id);
    else
        answerRefund(exchange, id);
    return true;
}

void HuePayPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void HuePayPeer::createPayment(const std::shared_ptr<Exchange> &exchange, const Json &body,
                               SeenRequest &seen)
{
    const QString orderId = peerText(body, "transactionOrderId");
    const Json method = body.value("paymentMethod", Json::object());
    const QString methodType = peerText(method, "methodType");
    const bool scanPay = methodType == QLatin1String("SCANPAY");
    seen.expireTime = peerExpiryOf(peerText(body, "expireTime"));
    if (orderId.isEmpty() || !body.contains("amount") || !body["amount"].is_number_integer()) {
        reply(exchange, 400, peerRefusal("A0400", QStringLiteral("Order id and amount in cents needed")));
        return;
    }
    if (!seen.expireTime.isValid() || seen.expireTime <= Clock::instance().nowUtc()) {
        reply(exchange, 400, peerRefusal("A0400", QStringLiteral("expireTime has passed")));
        return;
    }
    if (const std::shared_ptr<Payment> known = paymentOf(orderId);
        known && (peerWaiting(known->status) || known->status == QLatin1String("SUCCEED"))) {
        reply(exchange, 403, peerRefusal("A0409", QStringLiteral("The order already has a payment")));
        return;
    }
    const SimOutcome outcome = nextOutcome();
    if (outcome == SimOutcome::offline) {
        if (scanPay)
            reply(exchange, 403, peerRefusal("A0403", QStringLiteral("Payer code refused")));
        else
            reply(exchange, 400, peerRefusal("A0400", QStringLiteral("Pay code unavailable")));
        return;
    }
    auto payment = std::make_shared<Payment>();
    payment->orderId = orderId;
    payment->transactionId = QStringLiteral("HP%1").arg(m_nextId++, 8, 10, QLatin1Char('0'));
    payment->requestId = peerText(body, "requestId");
    payment->clientId = QString::fromUtf8(seen.clientId);
    payment->currency = peerText(body, "currency");
    payment->method = methodType;
    payment->cents = body["amount"].get<qint64>();
    payment->outcome = outcome;
    payment->scanPay = scanPay;
    payment->created = Clock::instance().nowUtc();
    m_payments.append(payment);
    Json data;
    if (scanPay) {
        payment->status = QStringLiteral("PENDING");
        payment->pendingLeft = m_scanPending;
        if (m_scanPending <= 0)
            settle(*payment);
        data = record(*payment);
    } else {
        payment->status = QStringLiteral("REQUIRE_CUSTOMER_ACTION");
        payment->link = baseUrl() + QStringLiteral("/qr/") + payment->transactionId;
        data = record(*payment);
        data["nextAction"] = Json{{"type", "REDIRECT"}, {"url", payment->link}};
    }
    reply(exchange, 200, peerSuccess(data));
}

void HuePayPeer::settle(Payment &payment)
{
    payment.ended = Clock::instance().nowUtc();
    if (payment.outcome == SimOutcome::decline) {
        payment.status = QStringLiteral("FAILED");
        return;
    }
    payment.status = QStringLiteral("SUCCEED");
    m_ledger.append({QStringLiteral("huepay"), QStringLiteral("purchase"), payment.transactionId,
                     payment.orderId, payment.cents});
}

void HuePayPeer::settle(RefundRecord &refund)
{
    if (refund.outcome == SimOutcome::decline) {
        refund.status = QStringLiteral("FAILED");
        return;
    }
    refund.status = QStringLiteral("SUCCEED");
    m_ledger.append({QStringLiteral("huepay"), QStringLiteral("refund"), refund.refundId,
                     refund.refundOrderId, refund.cents});
}

bool HuePayPeer::customerScans(const QString &linkOrOrder)
{
    for (const auto &payment : std::as_const(m_payments)) {
        if ((payment->link != linkOrOrder && payment->orderId != linkOrOrder) || payment->scanPay)
            continue;
        if (payment->status != QLatin1String("REQUIRE_CUSTOMER_ACTION"))
            return false;
        payment->status = QStringLiteral("PENDING");
        payment->pendingLeft = m_payCodePending;
        if (m_payCodePending <= 0)
            settle(*payment);
        return true;
    }
    return false;
}

Json HuePayPeer::record(const Payment &payment) const
{
    Json data = Json::object();
    data["requestId"] = payment.requestId;
    data["transactionOrderId"] = payment.orderId;
    data["amount"] = QString::number(payment.cents);
    data["currency"] = payment.currency;
    data["customerBearsTheServiceFee"] = "0";
    data["transactionId"] = payment.transactionId;
    data["transactionType"] = "PAYMENT";
    data["clientId"] = payment.clientId;
    data["createTime"] = peerTimeText(payment.created);
    data["endTime"] = peerTimeText(payment.ended);
    data["status"] = payment.status;
    if (m_rewrite)
        m_rewrite(data);
    return data;
}

Json HuePayPeer::record(const RefundRecord &refund) const
{
    Json data = Json::object();
    data["requestId"] = refund.requestId;
    data["refundOrderId"] = refund.refundOrderId;
    data["originalTransactionOrderId"] = refund.originalOrderId;
    data["amount"] = QString::number(refund.cents);
    data["currency"] = refund.currency;
    data["transactionId"] = refund.refundId;
    data["transactionType"] = "REFUND";
    data["refundReason"] = "";
    data["status"] = refund.status;
    return data;
}

void HuePayPeer::answerPayment(const std::shared_ptr<Exchange> &exchange, const QString &orderId)
{
    const std::shared_ptr<Payment> payment = paymentOf(orderId);
    if (!payment) {
        reply(exchange, 200, peerRefusal("A0404", QStringLiteral("Order not found")));
        return;
    }
    if (payment->status == QLatin1String("PENDING") && --payment->pendingLeft <= 0)
        settle(*payment);
    reply(exchange, 200, peerSuccess(record(*payment)));
}

void HuePayPeer::createRefund(const std::shared_ptr<Exchange> &exchange, const Json &body)
{
    const QString refundOrderId = peerText(body, "refundOrderId");
    const QString originalId = peerText(body, "originalTransactionId");
    std::shared_ptr<Payment> original;
    for (const auto &payment : std::as_const(m_payments)) {
        if (payment->transactionId == originalId && payment->status == QLatin1String("SUCCEED"))
            original = payment;
    }
    if (!original || refundOrderId.isEmpty() || !body.contains("amount") ||
        !body["amount"].is_number_integer()) {
        reply(exchange, 403, peerRefusal("A0404", QStringLiteral("Original payment not found")));
        return;
    }
    for (const auto &refund : std::as_const(m_refunds)) {
        if (refund->refundOrderId == refundOrderId &&
            (peerWaiting(refund->status) || refund->status == QLatin1String("SUCCEED"))) {
            reply(exchange, 403, peerRefusal("A0409", QStringLiteral("The refund already exists")));
            return;
        }
    }
    const qint64 cents = body["amount"].get<qint64>();
    if (cents <= 0 || original->refundedCents + cents > original->cents) {
        reply(exchange, 403, peerRefusal("A0422", QStringLiteral("Refund exceeds the payment")));
        return;
    }
    auto refund = std::make_shared<RefundRecord>();
    refund->refundOrderId = refundOrderId;
    refund->refundId = QStringLiteral("HR%1").arg(m_nextId++, 8, 10, QLatin1Char('0'));
    refund->requestId = peerText(body, "requestId");
    refund->originalTransactionId = originalId;
    refund->originalOrderId = original->orderId;
    refund->currency = original->currency;
    refund->cents = cents;
    refund->outcome = nextOutcome();
    if (refund->outcome == SimOutcome::offline) {
        reply(exchange, 403, peerRefusal("A0403", QStringLiteral("Refunds are closed")));
        return;
    }
    refund->status = QStringLiteral("PENDING");
    refund->pendingLeft = m_refundPending;
    if (m_refundPending <= 0)
        settle(*refund);
    if (refund->outcome != SimOutcome::decline)
        original->refundedCents += cents;
    m_refunds.append(refund);
    reply(exchange, 200, peerSuccess(record(*refund)));
}

void HuePayPeer::answerRefund(const std::shared_ptr<Exchange> &exchange, const QString &originalId)
{
    std::shared_ptr<RefundRecord> refund;
    for (auto it = m_refunds.crbegin(); it != m_refunds.crend() && !refund; ++it) {
        if ((*it)->originalTransactionId == originalId)
            refund = *it;
    }
    if (!refund) {
        reply(exchange, 200, peerRefusal("A0404", QStringLiteral("Refund not found")));
        return;
    }
    if (refund->status == QLatin1String("PENDING") && --refund->pendingLeft <= 0)
        settle(*refund);
    reply(exchange, 200, peerSuccess(record(*refund)));
}

void HuePayPeer::reply(const std::shared_ptr<Exchange> &exchange, int status, const Json &body)
{
    replyBytes(exchange, status, PosJson::dumpUtf8(body));
}

void HuePayPeer::replyBytes(const std::shared_ptr<Exchange> &exchange, int status,
                            const QByteArray &body)
{
    if (!exchange || exchange->answered)
        return;
    const StruckFaults &faults = exchange->faults;
    if (faults.has(SimFault::lostReply)) {
        // Held open and never answered.
        exchange->answered = true;
        if (exchange->status)
            --m_statusInFlight;
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        if (exchange->status)
            --m_statusInFlight;
        exchange->drop();
        return;
    }
    exchange->answered = true;
    const QByteArray bytes =
        faults.has(SimFault::garbage) ? QByteArray("<html><body>gateway busy</body></html>") : body;
    const std::weak_ptr<bool> alive = m_alive;
    const auto write = [this, alive, exchange, status, bytes] {
        if (alive.expired())
            return;
        if (exchange->status)
            --m_statusInFlight;
        if (!exchange->socket || exchange->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QHttpServerResponder &responder = *exchange->responder;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
        responder.writeHeader("Content-Type", "application/json");
        responder.writeHeader("Content-Length", QByteArray::number(bytes.size()));
        responder.writeBody(bytes);
    };
    // Over HTTP a second answer has no request to go to: the duplicate is
    // the late one, written after the client has moved on.
    if (faults.has(SimFault::delayedReply) || faults.has(SimFault::duplicateReply))
        Clock::instance().startTimer(faults.delayMs(), write);
    else
        write();
}
