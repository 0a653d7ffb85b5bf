/*
 * Plays a cash recycler behind an HTTPS JSON API, so a terminal can be tried without the machine.
 * Each request is logged, checked for a login token and routed by method and path. A start request
 * creates an operation, and from then on it moves one step per status query, with no timer driving
 * it. Queued scripts decide how an operation ends, while struck faults decide what happens to the
 * request or its answer on the way. Finished operations add to the ledger and the cash totals, and
 * one id counter serves tokens, transactions and ledger entries.
 */
#include "cash_recycler/cash_recycler_peer.h"

#include "common/clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <cmath>

// One request and the means to answer it. It is shared because delayed and held answers outlive
// handleRequest, and the QPointer turns null if the socket is deleted meanwhile.
struct CashRecyclerPeer::Exchange {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
    QString path;
    bool answered = false;
    std::function<void()> onAnswered;

    // Closes the exchange once, however many paths reach it, so the in-flight count of its path
    // falls by exactly one. Called without a write, it leaves the client waiting on an open
    // connection.
    void markAnswered()
    {
        if (answered)
            return;
        answered = true;
        if (onAnswered)
            onAnswered();
    }
    // The client sees its connection break, with no HTTP status at all.
    void drop()
    {
        markAnswered();
        if (socket)
            socket->abort();
    }
};

namespace {

// Faces in cents, largest first. recyclerCountingOf walks the notes and then the coins, and relies
// on this order.
constexpr qint64 s_recyclerNotes[] = {10000, 5000, 2000, 1000, 500};
constexpr qint64 s_recyclerCoins[] = {200, 100, 50, 20, 10, 5};

// Amounts are whole cents inside and decimal units only in JSON, so sums and comparisons stay
// exact.
double recyclerUnits(qint64 cents)
{
    return double(cents) / 100;
}

qint64 recyclerCentsOf(const Json &value)
{
    // Rounding matters: 19.99 * 100 is slightly below 1999 as a double, and a plain cast would
    // give 1998. Anything but a number counts as 0.
    return value.is_number() ? qint64(std::llround(value.get<double>() * 100)) : 0;
}

QString recyclerText(const Json &object, const char *key)
{
    // A missing key, a value of another type and a body that is no object all give an empty
    // string, so callers need one check for all of them.
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

Json recyclerAmountOf(const QString &currency, qint64 cents)
{
    return Json{{"currency", currency}, {"amount", recyclerUnits(cents)}};
}

Json recyclerDenomination(const QString &currency, qint64 cents, bool note)
{
    return Json{{"currency", currency}, {"value", recyclerUnits(cents)}, {"cashType", note ? "banknote" : "coin"}};
}

// The pieces of an amount, largest first.
Json recyclerCountingOf(const QString &currency, qint64 cents)
{
    // Takes as many of each face as fit, then goes on with the rest: 1265 cents give one each of
    // 1000, 200, 50, 10 and 5. Zero gives an empty list, and a rest below 5 cents is not listed.
    Json list = Json::array();
    qint64 left = cents;
    const auto add = [&](qint64 face, bool note) {
        const qint64 pieces = left / face;
        if (pieces > 0) {
            list.push_back(Json{{"denomination", recyclerDenomination(currency, face, note)}, {"quantity", pieces}});
            left -= pieces * face;
        }
    };
    for (const qint64 face : s_recyclerNotes)
        add(face, true);
    for (const qint64 face : s_recyclerCoins)
        add(face, false);
    return list;
}

// A stock may hold several faces, as the cassette with index 5 does. The faces in `pieces` are
// cents, so {500, 12} is twelve notes of 5.00.
Json recyclerStock(int index, std::initializer_list<std::pair<qint64, qint64>> pieces, bool note)
{
    Json content = Json::array();
    for (const auto &[face, quantity] : pieces)
        content.push_back(Json{{"denomination", recyclerDenomination(QStringLiteral("AUD"), face, note)},
                               {"quantity", quantity}});
    return Json{{"content", content}, {"stockIndex", index}};
}

Json recyclerStockState(int id, const char *status, const char *type, const char *media)
{
    return Json{{"id", id}, {"status", status}, {"stockType", type}, {"cashMediaType", media}};
}

Json recyclerModule(const char *status)
{
    return Json{{"errorArea", "none"},       {"deviceErrorCode", "0"},  {"coverOpened", false},
                {"acceptorOpened", false},   {"cleaningNecessary", false},
                {"inTrayStatus", "empty"},   {"outTrayStatus", "empty"}, {"status", status}};
}

} // namespace


Json CashRecyclerPeer::SeenRequest::toJson() const
{
    // The token itself stays out of the JSON. "authorized" says only that the header was sent, so
    // it is also true for a request answered with 401.
    return Json{{"method", method}, {"path", path}, {"query", query},
                {"authorized", !authorization.isEmpty()}, {"cookie", cookie}};
}

CashRecyclerPeer::CashRecyclerPeer()
    : m_content(defaultContent())
    , m_deviceStatus(defaultDeviceStatus())
{
}

CashRecyclerPeer::~CashRecyclerPeer()
{
    *m_alive = false;
}

// The stock indexes here are the ids of defaultDeviceStatus, so a change to one list needs the
// same change in the other. Payments and withdrawals do not alter these quantities.
Json CashRecyclerPeer::defaultContent()
{
    Json stocks = Json::array();
    stocks.push_back(recyclerStock(1, {{500, 12}}, true));
    stocks.push_back(recyclerStock(2, {{1000, 8}}, true));
    stocks.push_back(recyclerStock(3, {{2000, 0}}, true));
    stocks.push_back(recyclerStock(4, {{5000, 3}}, true));
    stocks.push_back(recyclerStock(5, {{2000, 10}, {5000, 6}}, true));
    stocks.push_back(recyclerStock(11, {{50, 40}}, false));
    stocks.push_back(recyclerStock(12, {{100, 25}}, false));
    stocks.push_back(recyclerStock(13, {{200, 60}}, false));
    return Json{{"deviceContent", stocks}, {"isPartial", false}};
}

Json CashRecyclerPeer::defaultDeviceStatus()
{
    Json states = Json::array({recyclerStockState(1, "ok", "recycler", "banknote"),
                               recyclerStockState(2, "nearEmpty", "recycler", "banknote"),
                               recyclerStockState(3, "ok", "recycler", "banknote"),
                               recyclerStockState(4, "full", "recycler", "banknote"),
                               recyclerStockState(5, "ok", "cassette", "banknote"),
                               recyclerStockState(11, "ok", "hopper", "coin"),
                               recyclerStockState(12, "nearFull", "hopper", "coin"),
                               recyclerStockState(13, "full", "hopper", "coin")});
    Json coins = recyclerModule("ok");
    // The coin module has the same fields as the note module and this one more.
    coins["hoppersDoorOpened"] = false;
    Json device{{"globalStatus", "ok"},
                {"errorCode", 0},
                {"blockingError", false},
                {"inspectionRequired", false},
                {"banknotesModuleStatus", recyclerModule("ok")},
                {"coinsModuleStatus", coins},
                {"stocksStatus", states}};
    return Json{{"deviceStatus", device},
                {"operationsAvailability", Json{{"payment", true}, {"withdrawal", true}}},
                {"resolutionGifURL", ""}};
}

bool CashRecyclerPeer::listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    // With port 0 the system picks a free port, which is why the real one is read back below. On
    // failure the unique_ptr deletes the server and m_port stays as it was.
    if (!server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = server->serverPort();
    sslSetup(tls);
    // The HTTP server becomes the parent of the listening server and deletes it, hence the
    // release.
    bind(server.release());
    return true;
}

QString CashRecyclerPeer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

// Translates the outcomes shared by name with other simulators into scripts here: a decline is
// accepted first and jams at the first status query, while offline is a 409 to the start request,
// not a dead connection.
void CashRecyclerPeer::pushOutcome(SimOutcome outcome)
{
    pushScript(outcome == SimOutcome::decline   ? Script::jam
               : outcome == SimOutcome::offline ? Script::refuse
                                                : Script::complete);
}

int CashRecyclerPeer::requestCount(const QString &path) const
{
    // Counts requests refused with 401 too, as they are logged before the token is checked.
    int count = 0;
    for (const SeenRequest &seen : m_requests)
        count += seen.path == path ? 1 : 0;
    return count;
}

bool CashRecyclerPeer::busy() const
{
    // The machine does one thing at a time, so a running withdrawal blocks a payment and the other
    // way round. A finished operation stays stored for later status queries but no longer blocks.
    return (m_payment && m_payment->status == QLatin1String("running")) ||
           (m_withdrawal && m_withdrawal->status == QLatin1String("running"));
}

// Tokens, the id counter and the in-flight counts are kept: a logged-in client carries on, ids are
// not handed out twice, and a request still open can take back its own count.
void CashRecyclerPeer::reset()
{
    m_faults.clear();
    m_scripts.clear();
    m_payment.reset();
    m_withdrawal.reset();
    m_ledger.clear();
    m_cashIn = 0;
    m_cashOut = 0;
    m_requests.clear();
    m_maxInFlight.clear();
    m_content = defaultContent();
    m_alerts = Json::array();
    m_deviceStatus = defaultDeviceStatus();
}

// The match is exact, including case. An unknown name also answers `complete`, so only `ok` tells
// the two apart; it may be null.
CashRecyclerPeer::Script CashRecyclerPeer::scriptFromName(const QString &name, bool *ok)
{
    static const QList<std::pair<QString, Script>> names{
        {QStringLiteral("complete"), Script::complete},
        {QStringLiteral("faultAfterDeposit"), Script::faultAfterDeposit},
        {QStringLiteral("jam"), Script::jam},
        {QStringLiteral("noTransactionId"), Script::noTransactionId},
        {QStringLiteral("refuse"), Script::refuse},
        {QStringLiteral("completesEmpty"), Script::completesEmpty}};
    for (const auto &[known, script] : names) {
        if (known == name) {
            if (ok)
                *ok = true;
            return script;
        }
    }
    if (ok)
        *ok = false;
    return Script::complete;
}

bool CashRecyclerPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->socket = socket;
    exchange->responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    const QString path = request.url().path();
    exchange->path = path;
    // Counts the open requests per path and keeps the highest number seen. Two status queries that
    // overlap leave 2 in m_maxInFlight, even after both are answered.
    const int open = ++m_inFlight[path];
    m_maxInFlight[path] = std::max(m_maxInFlight.value(path), open);
    // The weak pointer expires with the peer, so an exchange that is closed later does not touch a
    // destroyed map.
    const std::weak_ptr<bool> alive = m_alive;
    exchange->onAnswered = [this, alive, path] {
        if (!alive.expired())
            --m_inFlight[path];
    };
    SeenRequest seen;
    // Anything but POST is recorded and routed as GET.
    seen.method = request.method() == QHttpServerRequest::Method::Post ? QStringLiteral("POST")
                                                                        : QStringLiteral("GET");
    seen.path = path;
    seen.query = request.url().query();
    seen.authorization = request.value("Authorization");
    seen.cookie = request.value("Cookie").contains("recyclerSession=");
    // A body that is empty or not JSON becomes a null value, which the handlers meet with their
    // own is_object checks.
    const std::optional<Json> body = PosJson::tryParse(request.body());
    seen.body = body.value_or(Json());
    m_requests.append(seen);

    // Login is the one route open without a token. Every other path, even an unknown one, answers
    // 401 before it is looked up.
    if (path != QLatin1String("/api/v1/Auth/login")) {
        const QByteArray bearer = seen.authorization.startsWith("Bearer ")
                                      ? seen.authorization.mid(7)
                                      : QByteArray();
        // Tokens stay in the list for the life of the peer. The session cookie is only noted in
        // the log and does not stand in for the bearer token.
        if (bearer.isEmpty() || !m_tokens.contains(QString::fromUtf8(bearer))) {
            reply(exchange, 401,
                  R"({"message":"Not authorized, login required","errorDescription":"userMandatory"})");
            return true;
        }
    }
    // The reference is decoded here, so the ledger holds it as plain text, without percent
    // escapes.
    serve(exchange, seen.method, path, QUrlQuery(request.url()).queryItemValue(
                                           QStringLiteral("transactionRef"), QUrl::FullyDecoded),
          seen.body);
    return true;
}

void CashRecyclerPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// Only the start and status routes strike faults. Login, the end of a payment, the device status,
// the content and the alerts always answer directly.
void CashRecyclerPeer::serve(const std::shared_ptr<Exchange> &exchange, const QString &method,
                             const QString &path, const QString &ref, const Json &body)
{
    const bool post = method == QLatin1String("POST");
    if (post && path == QLatin1String("/api/v1/Auth/login"))
        login(exchange, body);
    else if (post && path == QLatin1String("/api/v1/operation/Payment/start"))
        startOperation(exchange, true, ref, body);
    else if (!post && path == QLatin1String("/api/v1/operation/Payment/status"))
        answerStatus(exchange, true);
    else if (post && path == QLatin1String("/api/v1/operation/Payment/end"))
        endPayment(exchange);
    else if (post && path == QLatin1String("/api/v1/operation/Withdrawal/startByCurrencyAmount"))
        startOperation(exchange, false, ref, body);
    else if (!post && path == QLatin1String("/api/v1/operation/Withdrawal/status"))
        answerStatus(exchange, false);
    else if (!post && path == QLatin1String("/api/v1/Status"))
        reply(exchange, 200, PosJson::dumpUtf8(m_deviceStatus));
    else if (!post && path == QLatin1String("/api/v1/Content"))
        reply(exchange, 200, PosJson::dumpUtf8(m_content));
    else if (!post && path == QLatin1String("/api/v1/Content/alerts"))
        reply(exchange, 200, PosJson::dumpUtf8(m_alerts));
    else
        reply(exchange, 404, R"({"message":"No such route","errorDescription":"notFound"})");
}

void CashRecyclerPeer::login(const std::shared_ptr<Exchange> &exchange, const Json &body)
{
    // Any appId and username will do as long as neither is empty.
    if (recyclerText(body, "appId").isEmpty() || recyclerText(body, "username").isEmpty()) {
        reply(exchange, 401, R"({"message":"Login failed","errorDescription":"loginFailed"})");
        return;
    }
    const QString token = QStringLiteral("sim-token-%1").arg(m_nextId++);
    m_tokens.append(token);
    // The empty braces mean no faults. The counter has already moved on, so the cookie's number is
    // one above the token's.
    reply(exchange, 200, PosJson::dumpUtf8(Json{{"token", token}, {"expiresIn", 3600}}), {},
          QByteArrayLiteral("recyclerSession=") + QByteArray::number(m_nextId) +
              QByteArrayLiteral("; Path=/; Secure"));
}

void CashRecyclerPeer::startOperation(const std::shared_ptr<Exchange> &exchange, bool payment,
                                      const QString &ref, const Json &body)
{
    // Faults are struck before the body is checked, so a start that ends in 400 or 409 has had its
    // strike as well.
    const StruckFaults faults = m_faults.strike(payment ? ExchangeKind::purchase : ExchangeKind::refund);
    // The machine never saw this request: no operation is made and the queued script stays for the
    // next start.
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    const auto amount = body.is_object() ? body.find("amount") : body.end();
    if (amount == body.end() || !amount->is_number()) {
        reply(exchange, 400,
              R"({"message":"amount must be a number","errorDescription":"invalidParameters"})");
        return;
    }
    if (recyclerText(body, "currency").isEmpty()) {
        reply(exchange, 400, R"({"errorDescription":"invalidParameters"})");
        return;
    }
    // Checked before a script is taken, so a start turned away as busy does not use up the script
    // meant for the next one.
    if (busy()) {
        reply(exchange, 409, R"({"message":"Device is busy","errorDescription":"busy"})");
        return;
    }
    // Each start that gets this far takes one script, and an empty queue means a normal run.
    const Script script = m_scripts.empty() ? Script::complete : m_scripts.front();
    if (!m_scripts.empty())
        m_scripts.pop_front();
    if (script == Script::refuse) {
        reply(exchange, 409,
              R"({"message":"Device is used by another user","errorDescription":"busy"})", faults);
        return;
    }
    // A success status without a transactionId. No operation is stored, so status queries go on
    // reporting the one before, if there was one.
    if (script == Script::noTransactionId) {
        reply(exchange, 200, R"({"accepted":false})", faults);
        return;
    }
    // Stored before any answer goes out. When the answer is lost, the operation runs all the same
    // and the client can learn of it only through the status route.
    auto operation = std::make_shared<Operation>();
    operation->payment = payment;
    operation->ref = ref;
    operation->currency = recyclerText(body, "currency");
    operation->cents = recyclerCentsOf(*amount);
    operation->script = script;
    operation->phase = payment ? QStringLiteral("depositRunning") : QStringLiteral("running");
    operation->missingCents = payment ? operation->cents : 0;
    (payment ? m_payment : m_withdrawal) = operation;
    if (script == Script::completesEmpty) {
        // A garbled machine: it says done, and took nothing.
        operation->status = QStringLiteral("completed");
        // Set as finished from the start, so it does not block the device, advance leaves it
        // alone, and neither the ledger nor the cash totals see it.
        operation->phase = payment ? QStringLiteral("dispenseDone") : QStringLiteral("done");
        operation->missingCents = 0;
        reply(exchange, 200, QByteArray(), faults);
        return;
    }
    // The number is padded to six digits, 7 giving TX000007. As tokens and ledger entries draw on
    // the same counter, successive transactions may skip numbers.
    const QByteArray answer =
        PosJson::dumpUtf8(Json{{"transactionId", QStringLiteral("TX%1").arg(m_nextId++, 6, 10, QLatin1Char('0'))}});
    // Nothing is written and the connection stays open, so the client runs into its own timeout. A
    // disconnect, below, breaks the connection at once.
    if (faults.has(SimFault::lostReply)) {
        exchange->markAnswered();
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        exchange->drop();
        return;
    }
    reply(exchange, 200, faults.has(SimFault::garbage) ? QByteArray("<html>gateway busy</html>") : answer,
          faults);
}

// One call is one step, made by answerStatus. An operation that has left "running" is never moved
// again, which keeps the cash totals and the ledger from being booked twice.
void CashRecyclerPeer::advance(Operation &operation)
{
    if (operation.status != QLatin1String("running"))
        return;
    ++operation.step;
    if (!operation.payment) {
        // Faults on the first query, with nothing added to the cash total or the ledger.
        if (operation.script == Script::jam && operation.step >= 1) {
            operation.status = QStringLiteral("faulted");
            operation.phase = QStringLiteral("jammed");
            operation.error = QStringLiteral("partialDispensation");
            return;
        }
        // Half is reported until the last step: with m_runningSteps at 3, a withdrawal of 4000
        // cents shows 2000, 2000 and then 4000.
        operation.dispensedCents = operation.cents / 2;
        if (operation.step >= m_runningSteps) {
            operation.status = QStringLiteral("completed");
            operation.phase = QStringLiteral("done");
            operation.dispensedCents = operation.cents;
            m_cashOut += operation.cents;
            m_ledger.append({QStringLiteral("consillion"), QStringLiteral("refund"),
                             QStringLiteral("W%1").arg(m_nextId++), operation.ref, operation.cents});
        }
        return;
    }
    // The customer pays in fifties; the change comes back at the end.
    const qint64 paidIn = (operation.cents + 4999) / 5000 * 5000;
    // paidIn is the amount rounded up to whole fifties: 3700 cents give 5000, 12000 give 15000,
    // and 5000 stay 5000. A jam comes before any of it is taken, so the full amount is still
    // missing.
    if (operation.script == Script::jam && operation.step >= 1) {
        operation.status = QStringLiteral("faulted");
        operation.phase = QStringLiteral("depositJammed");
        operation.error = QStringLiteral("genericError");
        operation.depositedCents = 0;
        operation.missingCents = operation.cents;
        return;
    }
    if (operation.script == Script::faultAfterDeposit && operation.step >= 1) {
        // Five short in change: the customer is owed it by hand.
        operation.status = QStringLiteral("faulted");
        operation.phase = QStringLiteral("depositDone");
        operation.error = QStringLiteral("commandFailed");
        operation.depositedCents = paidIn;
        // For 3700 cents, 5000 went in and 1300 is due back, but only 800 comes out. When the
        // change due is below 500 the result is held at 0, so none of it comes out.
        operation.dispensedCents = std::max<qint64>(0, paidIn - operation.cents - 500);
        operation.missingCents = 0;
        m_cashIn += operation.depositedCents;
        m_cashOut += operation.dispensedCents;
        // Booked as a purchase for the full amount although the status is "faulted", because the
        // customer's money stayed in the machine.
        m_ledger.append({QStringLiteral("consillion"), QStringLiteral("purchase"),
                         QStringLiteral("P%1").arg(m_nextId++), operation.ref, operation.cents});
        return;
    }
    // For 12000 cents the first step shows 7500 in and 4500 missing, and the next steps 15000 in
    // and none missing. With 2000 cents half of the fifty already covers the amount, so the phase
    // is "dispenseRunning" from the first step.
    if (operation.step < m_runningSteps) {
        operation.depositedCents = operation.step == 1 ? paidIn / 2 : paidIn;
        operation.missingCents = std::max<qint64>(0, operation.cents - operation.depositedCents);
        operation.phase = operation.missingCents > 0 ? QStringLiteral("depositRunning")
                                                     : QStringLiteral("dispenseRunning");
        return;
    }
    operation.status = QStringLiteral("completed");
    operation.phase = QStringLiteral("dispenseDone");
    operation.depositedCents = paidIn;
    operation.dispensedCents = paidIn - operation.cents;
    operation.missingCents = 0;
    // Cash in less cash out grows by exactly the price: 15000 in and 3000 back for a payment of
    // 12000.
    m_cashIn += paidIn;
    m_cashOut += operation.dispensedCents;
    m_ledger.append({QStringLiteral("consillion"), QStringLiteral("purchase"),
                     QStringLiteral("P%1").arg(m_nextId++), operation.ref, operation.cents});
}

// Only describes the stored payment; answerStatus has moved it on beforehand. Without a payment it
// answers "idle" and a zero amount in AUD.
Json CashRecyclerPeer::paymentStatusBody() const
{
    if (!m_payment) {
        return Json{{"paymentStatus", "notAvailable"},
                    {"missingAmount", recyclerAmountOf(QStringLiteral("AUD"), 0)},
                    {"status", "idle"},
                    {"errorDescription", "noError"}};
    }
    const Operation &operation = *m_payment;
    Json body{{"paymentStatus", operation.phase},
              {"missingAmount", recyclerAmountOf(operation.currency, operation.missingCents)},
              {"status", operation.status},
              {"errorDescription", operation.error}};
    // Before any cash the machine leaves the lists out.
    if (operation.depositedCents > 0) {
        // The dispense lists come with the deposit lists, even while no change is out: the
        // counting is then empty and the total 0.
        body["depositCounting"] = recyclerCountingOf(operation.currency, operation.depositedCents);
        body["depositTotal"] = Json::array({recyclerAmountOf(operation.currency, operation.depositedCents)});
        body["dispenseCounting"] = recyclerCountingOf(operation.currency, operation.dispensedCents);
        body["dispenseTotal"] = Json::array({recyclerAmountOf(operation.currency, operation.dispensedCents)});
    }
    return body;
}

Json CashRecyclerPeer::withdrawalStatusBody() const
{
    // "dispenseStatus" reads "done" here as it does after a completed withdrawal, so only
    // "status", "idle" against "completed", tells them apart.
    if (!m_withdrawal)
        return Json{{"dispenseStatus", "done"}, {"status", "idle"}, {"errorDescription", "noError"}};
    const Operation &operation = *m_withdrawal;
    return Json{{"dispenseStatus", operation.phase},
                {"dispenseCounting", recyclerCountingOf(operation.currency, operation.dispensedCents)},
                {"status", operation.status},
                {"errorDescription", operation.error}};
}

void CashRecyclerPeer::answerStatus(const std::shared_ptr<Exchange> &exchange, bool payment)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    // Returns before advance, so a lost query does not move the operation.
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    // The operation moves on by the query, whether or not its answer arrives.
    if (const std::shared_ptr<Operation> operation = payment ? m_payment : m_withdrawal)
        advance(*operation);
    // The text is fixed now. A held answer later goes out with this state, however far the
    // operation has moved on since.
    const QByteArray bytes = PosJson::dumpUtf8(payment ? paymentStatusBody() : withdrawalStatusBody());
    if (faults.has(SimFault::lostReply)) {
        exchange->markAnswered();
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        exchange->drop();
        return;
    }
    // Answers held back go out after this one: late, behind a newer answer.
    const auto held = std::exchange(m_held, {});
    // This answer is held back instead of being sent twice. It goes out behind the next status
    // answer or when the timer fires, whichever comes first.
    if (faults.has(SimFault::duplicateReply)) {
        m_held.append({exchange, bytes});
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Exchange> weak = exchange;
        Clock::instance().startTimer(faults.delayMs(), [this, alive, weak] {
            if (alive.expired())
                return;
            for (qsizetype i = 0; i < m_held.size(); ++i) {
                // Looked up by identity, as a later query may have sent it already. In that case
                // nothing matches and the timer does nothing. It is taken out of the list before
                // the reply, so it cannot go out again.
                if (m_held.at(i).first == weak.lock()) {
                    const auto [late, lateBytes] = m_held.takeAt(i);
                    reply(late, 200, lateBytes);
                    return;
                }
            }
        });
    } else {
        reply(exchange, 200, faults.has(SimFault::garbage) ? QByteArray("<html>busy</html>") : bytes,
              faults);
    }
    for (const auto &[late, lateBytes] : held)
        reply(late, 200, lateBytes);
}

void CashRecyclerPeer::endPayment(const std::shared_ptr<Exchange> &exchange)
{
    // A payment that is already finished, or none at all, is left as it is and gets the same
    // answer. After a rollback the device is free again, and nothing reaches the ledger or the
    // cash totals.
    if (m_payment && m_payment->status == QLatin1String("running")) {
        // Rolled back: whatever went in comes out again, nothing is paid.
        m_payment->status = QStringLiteral("idle");
        m_payment->phase = QStringLiteral("notAvailable");
        m_payment->dispensedCents = m_payment->depositedCents;
        m_payment->missingCents = 0;
    }
    reply(exchange, 200, R"({"ended":true})");
}

// The only place that writes a response, apart from missingHandler. Of the faults it handles just
// the delay; callers deal with the others before they get here.
void CashRecyclerPeer::reply(const std::shared_ptr<Exchange> &exchange, int status,
                             const QByteArray &body, const StruckFaults &faults,
                             const QByteArray &cookie)
{
    if (!exchange || exchange->answered)
        return;
    // Captures by value, so the exchange and the body live until a delayed write runs. The request
    // counts as in flight until then, as it is marked answered only inside.
    const auto write = [exchange, status, body, cookie] {
        exchange->markAnswered();
        // The client may have gone during the delay. The exchange is already closed by then, so
        // the count is right even though nothing is sent.
        if (!exchange->socket || exchange->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QHttpServerResponder &responder = *exchange->responder;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
        responder.writeHeader("Content-Type", "application/json");
        if (!cookie.isEmpty())
            responder.writeHeader("Set-Cookie", cookie);
        // The headers are written by hand, so the length must be as well: on a connection kept
        // open the client finds the end of the body by it.
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        responder.writeBody(body);
    };
    if (faults.has(SimFault::delayedReply)) {
        // If the peer is destroyed before the timer fires, the answer is dropped, as its
        // connection belonged to that server.
        const std::weak_ptr<bool> alive = m_alive;
        Clock::instance().startTimer(faults.delayMs(), [alive, write] {
            if (!alive.expired())
                write();
        });
        return;
    }
    write();
}
