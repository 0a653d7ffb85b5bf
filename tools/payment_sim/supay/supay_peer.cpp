/*
 * Plays the payment gateway's HTTPS server: a request is parsed, recorded, checked for its sign
 * and passed by path to a pay, detail, refund or refund-query handler. Each handler first asks the
 * fault plan what strikes the exchange. Payments and refunds change the shared lists and the
 * ledger before their answer goes out, so a lost answer still leaves the charge behind. A payment
 * starts as paying and is settled at once or by a timer; detail queries then read its status.
 * Answers go out through reply(), which also lowers the count of queries in flight, so a path that
 * drops or holds a query has to lower it itself.
 */
#include "supay/supay_peer.h"

#include "common/clock.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <cmath>

// One request and the means to answer it. It is shared because a delayed write outlives the
// handler that was called for the request; the socket is a QPointer because the client may close
// it in the meantime.
struct SupayPeer::Exchange {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
    // Set as soon as the fate of the request is decided, even if the bytes go out later or not at
    // all; reply() does nothing once it is true.
    bool answered = false;
    // True for detail and refund queries that were counted in m_queriesInFlight, so that the write
    // in reply() knows to take one off again.
    bool query = false;

    // Marks the request answered before the abort, so no later reply() tries to write. It leaves
    // m_queriesInFlight alone: a query handler lowers it before it calls this.
    void drop()
    {
        answered = true;
        if (socket)
            socket->abort();
    }
};

namespace {
namespace supay_peer {

// Form encoding as the sign needs it: a space becomes "+", while a plus sign in the text was
// already turned into %2B, so "a b+c" gives "a+b%2Bc" and the two stay apart.
QString formEncode(const QString &text)
{
    QByteArray bytes = QUrl::toPercentEncoding(text);
    bytes.replace("%20", "+");
    return QString::fromLatin1(bytes);
}

// The plus signs are replaced before the percent codes are decoded. The other way round, a %2B
// would first become "+" and then wrongly a space.
QString formDecode(const QByteArray &text)
{
    QByteArray bytes = text;
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// Pads the cents to two digits: 1205 gives "12.05" and 7 gives "0.07".
QString centsText(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// A status other than the three tested here, "failed" included, comes out as the text for a failed
// payment.
QString chineseStatus(const QString &status)
{
    if (status == QLatin1String("paying"))
        return QStringLiteral("支付中");
    if (status == QLatin1String("success"))
        return QStringLiteral("支付成功");
    if (status == QLatin1String("refunded"))
        return QStringLiteral("已退款");
    return QStringLiteral("支付失败");
}

// The success member is the string "false", not a JSON boolean, in the same form as the "true" of
// the good answers.
Json refusal(const QString &code, const QString &message)
{
    return Json{{"success", "false"}, {"errorCode", code}, {"message", message}, {"token", ""}};
}

} // namespace supay_peer
} // namespace

using namespace supay_peer;

// The first pair with the name wins. A missing name and an empty value both give a string for
// which isEmpty() is true, and the handlers treat the two alike.
QString SupayPeer::SeenRequest::value(const QString &name) const
{
    for (const auto &[key, text] : params) {
        if (key == name)
            return text;
    }
    return QString();
}

// The payment code is masked here, and the raw query and the signed text are left out, since both
// would still contain it.
Json SupayPeer::SeenRequest::toJson() const
{
    Json pairs = Json::array();
    for (const auto &[name, text] : params)
        pairs.push_back(Json::array({name, name == QLatin1String("qrcode") ? QStringLiteral("***")
                                                                          : text}));
    return Json{{"path", path}, {"params", pairs}, {"signOk", signOk}, {"signLast", signLast}};
}

SupayPeer::SupayPeer() = default;

// The callbacks hold weak pointers to m_alive and test expired(), which turns true when this
// member is destroyed, before the QObject base disconnects its signals. Keeping a strong copy
// elsewhere would let them run against a peer that is gone.
SupayPeer::~SupayPeer()
{
    *m_alive = false;
}

// On failure the server object is deleted with its unique_ptr and m_port keeps its value. The port
// is read back from the server because a port of 0 leaves the choice to the system.
bool SupayPeer::listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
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
    // bind() takes ownership of the server, hence the release(); keeping it in the unique_ptr
    // would delete it twice.
    bind(server.release());
    return true;
}

QString SupayPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Refused requests count too, since they are recorded before the method, the sign or the path is
// judged.
int SupayPeer::requestsOf(const QString &path) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&path](const SeenRequest &seen) { return seen.path == path; }));
}

bool SupayPeer::busy() const
{
    return std::any_of(m_payments.cbegin(), m_payments.cend(), [](const auto &payment) {
        return payment->status == QLatin1String("paying");
    });
}

// The signing key, the confirm time and m_nextId are kept, so ids stay unique across resets.
// Clearing m_payments frees payments that still wait for their timer; its weak pointer then finds
// nothing and the new ledger gets no late charge.
void SupayPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_payments.clear();
    m_refunds.clear();
    m_ledger.clear();
    m_requests.clear();
    m_droppedMember.clear();
    // Queries still open will lower the count when they end, so m_queriesInFlight must not be
    // zeroed; the peak restarts from what is open now.
    m_mostQueriesInFlight = m_queriesInFlight;
}

// Takes either id, ignores an unknown one and writes no ledger entry. Moving a payment out of
// "paying" also keeps its timer from settling it later.
void SupayPeer::setStatus(const QString &id, const QString &status)
{
    if (const std::shared_ptr<Payment> payment = paymentOf(id))
        payment->status = status;
}

// Starts as "success", so settle() never touches it, and no ledger entry is made for it.
void SupayPeer::addForeignPayment(const QString &thirdPartyTrxId, qint64 cents)
{
    auto payment = std::make_shared<Payment>();
    payment->trxid = QStringLiteral("SP%1").arg(m_nextId++, 8, 10, QLatin1Char('0'));
    payment->thirdPartyTrxId = thirdPartyTrxId;
    payment->cents = cents;
    payment->money = centsText(cents);
    payment->status = QStringLiteral("success");
    m_payments.append(payment);
}

// Sorts a copy by name, so the caller's list keeps its order of arrival. An empty value adds the
// bare name without "=", and the key is appended as it is, unencoded. With key K, the pairs b=2,
// a="x y" and an empty c give "a=x+y&b=2&c&key=K".
QString SupayPeer::signTextOf(QList<std::pair<QString, QString>> params, const QString &key)
{
    std::stable_sort(params.begin(), params.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList parts;
    for (const auto &[name, value] : params)
        parts.append(value.isEmpty() ? formEncode(name)
                                     : formEncode(name) + QLatin1Char('=') + formEncode(value));
    return parts.join(QLatin1Char('&')) + QStringLiteral("&key=") + key;
}

// Returns true on every path, since even a refusal is an answer this server has written itself.
bool SupayPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->socket = socket;
    exchange->responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    SeenRequest seen;
    seen.path = request.url().path();
    seen.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    QString sign;
    const QList<QByteArray> pairs = seen.query.split('&');
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs[i].isEmpty())
            continue;
        const qsizetype equals = pairs[i].indexOf('=');
        const QString name = formDecode(equals < 0 ? pairs[i] : pairs[i].left(equals));
        const QString value = equals < 0 ? QString() : formDecode(pairs[i].mid(equals + 1));
        // The sign is kept out of params because it cannot be part of the text it digests. It
        // counts as last only if it is the final piece of the query, so even a trailing "&" makes
        // signLast false.
        if (name == QLatin1String("sign")) {
            sign = value;
            seen.signLast = i == pairs.size() - 1;
            continue;
        }
        seen.params.append({name, value});
    }
    seen.signText = signTextOf(seen.params, m_signingKey);
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(seen.signText.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    // Four conditions at once: a key has been set, the digest matches in upper-case hex, the sign
    // stands last, and the merchant id is the expected one. Without a key every request is
    // refused.
    seen.signOk = !m_signingKey.isEmpty() && sign == expected && seen.signLast &&
                  seen.value(QStringLiteral("bizMchId")) == partnerId;
    m_requests.append(seen);
    if (request.method() != QHttpServerRequest::Method::Get) {
        reply(exchange, PosJson::dumpUtf8(refusal("405", "GET only")));
        return true;
    }
    const bool query = seen.path == QLatin1String("/v1/trans/detail") ||
                       seen.path == QLatin1String("/v1/trans/queryRefund");
    // Counted before the sign is checked, so a refused query is counted as well; its reply() takes
    // it off again. The peak is updated in the same step.
    if (query) {
        exchange->query = true;
        m_mostQueriesInFlight = std::max(m_mostQueriesInFlight, ++m_queriesInFlight);
    }
    // Refused before any handler runs, so a badly signed request uses up neither a fault rule nor
    // a queued outcome. The added members are those that the different answers carry, so one
    // refusal fits all paths.
    if (!seen.signOk) {
        Json answer = refusal("SIGN_ERROR", "Invalid sign");
        answer["partner_trans_id"] = "";
        answer["remark"] = "";
        answer["thirdPartyRefundId"] = "";
        answer["status"] = "";
        reply(exchange, PosJson::dumpUtf8(answer));
        return true;
    }
    if (seen.path == QLatin1String("/v1/trans/instantpay"))
        instantPay(exchange, seen);
    else if (seen.path == QLatin1String("/v1/trans/detail"))
        detail(exchange, seen);
    else if (seen.path == QLatin1String("/v1/trans/refund"))
        refund(exchange, seen);
    else if (seen.path == QLatin1String("/v1/trans/queryRefund"))
        queryRefund(exchange, seen);
    else
        reply(exchange, PosJson::dumpUtf8(refusal("404", "No such path")));
    return true;
}

void SupayPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// Searches from the newest payment back, so when a failed payment was tried again under the same
// terminal id, the latest attempt is found. Gives null if neither id matches.
std::shared_ptr<SupayPeer::Payment> SupayPeer::paymentOf(const QString &id) const
{
    for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
        if ((*it)->trxid == id || (*it)->thirdPartyTrxId == id)
            return *it;
    }
    return nullptr;
}

void SupayPeer::instantPay(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen)
{
    // Struck before the repeat check, so a request sent again also counts as a match for the fault
    // rules.
    const StruckFaults faults = m_faults.strike(ExchangeKind::purchase);
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    const QString ref = seen.value(QStringLiteral("thirdparty_trx_id"));
    // paymentOf() also matches the gateway's id, hence the second test on the terminal's own. A
    // failed payment does not block its reference: the same id then opens a new payment.
    if (const std::shared_ptr<Payment> known = paymentOf(ref);
        known && known->thirdPartyTrxId == ref && known->status != QLatin1String("failed")) {
        // Sent again: the first answer, charged once.
        reply(exchange, known->answer, faults);
        return;
    }
    bool ok = false;
    const double money = seen.value(QStringLiteral("money")).toDouble(&ok);
    if (ref.isEmpty() || seen.value(QStringLiteral("qrcode")).isEmpty() ||
        seen.value(QStringLiteral("mchId")).isEmpty() || !ok || money <= 0) {
        Json answer = refusal("PARAM_ERROR", "Invalid parameters");
        answer["partner_trans_id"] = "";
        answer["remark"] = seen.value(QStringLiteral("remark"));
        if (!m_droppedMember.isEmpty())
            answer.erase(m_droppedMember.toStdString());
        reply(exchange, PosJson::dumpUtf8(answer), faults);
        return;
    }
    auto payment = std::make_shared<Payment>();
    payment->trxid = QStringLiteral("SP%1").arg(m_nextId++, 8, 10, QLatin1Char('0'));
    payment->thirdPartyTrxId = ref;
    payment->mchId = seen.value(QStringLiteral("mchId"));
    payment->qrcode = seen.value(QStringLiteral("qrcode"));
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 in floating point, and a plain cast
    // would charge 28 cents.
    payment->cents = qint64(std::llround(money * 100));
    payment->money = seen.value(QStringLiteral("money"));
    // A queued outcome is used up only here, by a new and valid payment; repeats and refused
    // parameters leave the queue as it is. An empty queue approves.
    const SimOutcome outcome = m_outcomes.empty() ? SimOutcome::approve : m_outcomes.front();
    if (!m_outcomes.empty())
        m_outcomes.pop_front();
    payment->approve = outcome == SimOutcome::approve || outcome == SimOutcome::signature;
    // Says only that the payment was opened. It reads "true" even when the outcome is a decline,
    // which the client learns from the detail query.
    Json answer{{"success", "true"},
                {"errorCode", ""},
                {"message", "success"},
                {"token", QStringLiteral("sim-token-%1").arg(m_nextId)},
                {"partner_trans_id", payment->trxid},
                {"remark", seen.value(QStringLiteral("remark"))}};
    if (!m_droppedMember.isEmpty())
        answer.erase(m_droppedMember.toStdString());
    payment->answer = PosJson::dumpUtf8(answer);
    m_payments.append(payment);
    // The payment is already in the list and, without a waiting time, already settled before the
    // answer leaves, so a fault on the answer cannot undo the charge.
    if (m_confirmMs <= 0) {
        settle(payment);
    } else {
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Payment> weak = payment;
        Clock::instance().startTimer(m_confirmMs, [this, alive, weak] {
            if (const std::shared_ptr<Payment> waiting = weak.lock(); waiting && !alive.expired())
                settle(waiting);
        });
    }
    answerCarriedOut(exchange, payment->answer, faults);
}

void SupayPeer::settle(const std::shared_ptr<Payment> &payment)
{
    // Only a waiting payment is settled, so a status given by setStatus() stands and the ledger
    // gets at most one purchase for it.
    if (payment->status != QLatin1String("paying"))
        return;
    payment->status = payment->approve ? QStringLiteral("success") : QStringLiteral("failed");
    if (payment->approve)
        m_ledger.append({QStringLiteral("supay"), QStringLiteral("purchase"), payment->trxid,
                         payment->thirdPartyTrxId, payment->cents});
}

// Adds up the recorded refunds and does not look at the status, so a payment set to "refunded" by
// setStatus() still shows "0.00" and hasRefunds "N". The top-level success tells that the lookup
// worked, also for a failed payment.
Json SupayPeer::transactionOf(const Payment &payment) const
{
    Json refunds = Json::array();
    qint64 refunded = 0;
    for (const RefundRecord &record : m_refunds) {
        if (record.trxid != payment.trxid)
            continue;
        refunded += record.cents;
        refunds.push_back(Json{{"refundId", record.number},
                               {"refundTime", qint64(1766900000) + record.number},
                               {"currency", "AUD"},
                               {"refundAmount", centsText(record.cents)},
                               {"refundStatus", "REFUND"},
                               {"refundStatusEn", "Refunded"},
                               {"refundStatusChn", "已退款"},
                               {"isEmphasize", "N"}});
    }
    const QString time = Clock::instance().nowUtc().toString(Qt::ISODate);
    // totalTradeAmount repeats the amount text as the client sent it, realAmount is formatted from
    // the cents: a payment of "5" shows "5" and "5.00".
    Json order{{"refundAmount", centsText(refunded)},
               {"trxDesc", "QR payment"},
               {"refundDes", ""},
               {"detailHintDesc", ""},
               {"refundDesIsEmph", "N"},
               {"realAmount", centsText(payment.cents)},
               {"tradeFeeRate", "0.00"},
               {"tradeFee", "0.00"},
               {"totalTradeAmount", payment.money},
               {"tradeCurrency", "AUD"},
               {"rate", "1"},
               {"businessId", payment.mchId},
               {"customer", "sim customer"},
               {"remark", "Purchase"},
               {"trxid", payment.trxid},
               {"thirdPartyTrxId", payment.thirdPartyTrxId},
               {"channelId", "1"},
               {"channelName", "Sim Wallet"},
               {"description", ""},
               {"createtime", time},
               {"modifytime", time},
               {"statusEn", payment.status},
               {"statusChn", chineseStatus(payment.status)},
               {"trxCodeType", "1"}};
    return Json{{"txStatusChn", chineseStatus(payment.status)},
                {"txStatusEn", payment.status},
                {"success", "true"},
                {"errorCode", ""},
                {"message", "success"},
                {"token", "sim-detail-token"},
                {"order", order},
                {"hasRefunds", refunds.empty() ? "N" : "Y"},
                {"refundList", refunds}};
}

void SupayPeer::detail(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    // Neither fault reaches reply(), so the query is taken off the count by hand.
    if (faults.has(SimFault::lostRequest) || faults.has(SimFault::disconnect)) {
        --m_queriesInFlight;
        exchange->drop();
        return;
    }
    if (faults.has(SimFault::lostReply)) {
        // Never answered: it stays in flight until the client gives up.
        exchange->answered = true;
        const QPointer<QTcpSocket> socket = exchange->socket;
        if (!socket) {
            --m_queriesInFlight;
            return;
        }
        const std::weak_ptr<bool> alive = m_alive;
        auto counted = std::make_shared<bool>(false);
        // Closing a socket can raise both signals connected below, and either may be the only one.
        // The shared flag lets the first lower the count and the second do nothing.
        const auto leave = [this, alive, counted] {
            if (!alive.expired() && !std::exchange(*counted, true))
                --m_queriesInFlight;
        };
        QObject::connect(socket, &QAbstractSocket::disconnected, this, leave);
        QObject::connect(socket, &QObject::destroyed, this, leave);
        return;
    }
    std::shared_ptr<Payment> payment = paymentOf(seen.value(QStringLiteral("trxid")));
    if (faults.has(SimFault::staleLast)) {
        // Another sale's transaction, as a confused gateway answers.
        for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
            // Skips the payment asked for and those still waiting, newest first. If no other is
            // left, the right payment is answered after all.
            if (*it != payment && (*it)->status != QLatin1String("paying")) {
                payment = *it;
                break;
            }
        }
    }
    const QByteArray bytes =
        faults.has(SimFault::garbage)
            ? QByteArray("{\"txStatusEn\": ")
            : PosJson::dumpUtf8(payment ? transactionOf(*payment)
                                        : refusal("404", "Transaction not found"));
    reply(exchange, bytes, faults);
}

// A refund is known by its refund id. The same id sent again gets the stored answer before the
// amount is looked at; a refused refund is not recorded, so its repeat is judged afresh.
void SupayPeer::refund(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::refund);
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    const QString refundId = seen.value(QStringLiteral("thirdPartyRefundId"));
    for (const RefundRecord &record : std::as_const(m_refunds)) {
        if (record.refundId == refundId) {
            reply(exchange, record.answer, faults);
            return;
        }
    }
    const std::shared_ptr<Payment> payment = paymentOf(seen.value(QStringLiteral("partner_trans_id")));
    bool ok = false;
    const double money = seen.value(QStringLiteral("refund_money")).toDouble(&ok);
    const qint64 cents = ok ? qint64(std::llround(money * 100)) : 0;
    Json answer;
    // paymentOf() accepts both ids, but a refund must name the gateway's own, so a match on the
    // terminal's id is turned away here.
    if (!payment || payment->trxid != seen.value(QStringLiteral("partner_trans_id")) ||
        refundId.isEmpty()) {
        answer = refusal("404", "Original transaction not found");
    } else if ((payment->status != QLatin1String("success") &&
                payment->status != QLatin1String("refunded")) ||
               cents <= 0 || payment->refundedCents + cents > payment->cents) {
        answer = refusal("REFUND_ERROR", "Refund amount exceeds the payment");
    } else {
        payment->refundedCents += cents;
        payment->status = QStringLiteral("refunded");
        RefundRecord record;
        record.refundId = refundId;
        record.trxid = payment->trxid;
        record.cents = cents;
        // Drawn from the same counter as the payment ids; transactionOf() adds it to a fixed base,
        // so later refunds show later times.
        record.number = m_nextId++;
        answer = Json{{"success", "true"},
                      {"errorCode", ""},
                      {"message", "Refund success"},
                      {"token", "sim-refund-token"}};
        record.answer = PosJson::dumpUtf8(answer);
        m_refunds.append(record);
        m_ledger.append({QStringLiteral("supay"), QStringLiteral("refund"), refundId,
                         seen.value(QStringLiteral("thirdPartyTrxId")), cents});
    }
    answerCarriedOut(exchange, PosJson::dumpUtf8(answer), faults);
}

void SupayPeer::queryRefund(const std::shared_ptr<Exchange> &exchange, const SeenRequest &seen)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    // A lost reply also closes the connection here, unlike detail(), which holds it open.
    if (faults.has(SimFault::lostRequest) || faults.has(SimFault::lostReply) ||
        faults.has(SimFault::disconnect)) {
        --m_queriesInFlight;
        exchange->drop();
        return;
    }
    const QString refundId = seen.value(QStringLiteral("thirdPartyRefundId"));
    Json answer{{"success", "false"},
                {"errorCode", "404"},
                {"message", "Refund not found"},
                {"thirdPartyRefundId", refundId},
                {"status", "NOT_FOUND"}};
    // Only refunds that went through are recorded, so a refused one is answered as NOT_FOUND.
    for (const RefundRecord &record : std::as_const(m_refunds)) {
        if (record.refundId == refundId)
            answer = Json{{"success", "true"},
                          {"errorCode", ""},
                          {"message", "success"},
                          {"thirdPartyRefundId", refundId},
                          {"status", "REFUND"}};
    }
    reply(exchange,
          faults.has(SimFault::garbage) ? QByteArray("[") : PosJson::dumpUtf8(answer), faults);
}

// Called after the payment or refund is stored, so these faults spoil only what the client hears.
// It serves no queries, so the in-flight count needs no care here.
void SupayPeer::answerCarriedOut(const std::shared_ptr<Exchange> &exchange,
                                 const QByteArray &body, const StruckFaults &faults)
{
    if (faults.has(SimFault::lostReply)) {
        // Held open and never answered.
        exchange->answered = true;
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        exchange->drop();
        return;
    }
    reply(exchange, faults.has(SimFault::garbage) ? QByteArray("<html>gateway busy</html>") : body,
          faults);
}

// Of the faults only the late and the duplicate one matter here, and both mean a single late
// answer. The HTTP status is 200 even for refusals; the error is in the JSON body.
void SupayPeer::reply(const std::shared_ptr<Exchange> &exchange, const QByteArray &body,
                      const StruckFaults &faults)
{
    if (!exchange || exchange->answered)
        return;
    exchange->answered = true;
    const std::weak_ptr<bool> alive = m_alive;
    // Captures the exchange by value, which keeps the responder alive until a delayed write has
    // run.
    const auto write = [this, alive, exchange, body] {
        if (alive.expired())
            return;
        // Taken off when the answer is due, not when it is decided, and before the socket is
        // checked, so a client that has left does not stay counted.
        if (exchange->query)
            --m_queriesInFlight;
        if (!exchange->socket || exchange->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QHttpServerResponder &responder = *exchange->responder;
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder.writeHeader("Content-Type", "application/json");
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        responder.writeBody(body);
    };
    // Late: after the client gave up, or after a later query already told it.
    if (faults.has(SimFault::delayedReply) || faults.has(SimFault::duplicateReply))
        Clock::instance().startTimer(faults.delayMs(), write);
    else
        write();
}
