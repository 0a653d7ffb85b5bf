/*
 * Plays a card terminal's HTTPS interface: a POST to /sync or /async with the right API key
 * carries one JSON message, which is routed by its category to a payment, status, reversal or
 * abort handler. One payment runs at a time. startPayment() records it, finishPayment() settles it
 * at once, after the processing time or on an abort, and the connection waiting on it gets the
 * result. Finished payments stay listed, and status queries, repeated requests and reversals are
 * answered from that list, so a result lost to a fault can still be fetched. Timers hold weak
 * pointers, so reset() leaves them nothing to do.
 */
#include "terminal_api/terminal_api_peer.h"

#include "common/clock.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QUrl>

#include <cmath>

// A request that may be answered long after its handler returned. A running payment keeps it in
// its waiting member; the QPointer turns null if the client's socket is deleted meanwhile.
struct TerminalApiPeer::Exchange {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
    // Lets finishPayment() and reply() see that the connection was dropped, held open or already
    // served, so that a request is answered once at most.
    bool answered = false;

    // The payment behind the connection is not touched: it runs on and can be charged, as after a
    // network failure.
    void drop()
    {
        answered = true;
        if (socket)
            socket->abort();
    }
};

namespace {
namespace terminal_api_peer {

// A missing key, a value that is not a string and an object that is not an object all give an
// empty string, so callers need only test isEmpty().
QString text(const Json &object, const char *key)
{
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() && it->is_string() ? it->get<QString>() : QString();
}

// Returns a reference and never throws: any missing link gives the shared null, so calls can be
// nested along a path without checks between them. A reference to a found member lasts only as
// long as the object it came from.
const Json &member(const Json &object, const char *key)
{
    static const Json none;
    const auto it = object.is_object() ? object.find(key) : object.end();
    return it != object.end() ? *it : none;
}

// Amounts arrive as decimal numbers in whole currency units and are rounded to cents: 4.35 * 100
// lies just below 435 in floating point and still gives 435. A missing or non-numeric amount
// counts as 0.
qint64 centsOf(const Json &value)
{
    return value.is_number() ? qint64(std::llround(value.get<double>() * 100)) : 0;
}

QString amountText(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// ISO text in UTC with milliseconds, whatever time zone the argument is in: half past nine in UTC
// gives a time ending in "T09:30:00.000Z".
QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Text is itself a list of pairs in the style of a query string (key, name, value) with
// percent-coded values, so anything put into it must already be encoded.
Json receiptLine(const QString &text, bool bold = false)
{
    Json line = Json::object();
    if (bold)
        line["CharacterStyle"] = "Bold";
    line["EndOfLineFlag"] = true;
    line["Text"] = text;
    return line;
}

// The flag is optional: a terminal may leave it out of every line.
void dropLineEnds(Json &receipts)
{
    for (Json &printed : receipts) {
        for (Json &line : printed["OutputContent"]["OutputText"])
            line.erase("EndOfLineFlag");
    }
}

// The signature is asked for on the cashier's copy alone, however the flag is passed, since that
// is the copy the customer signs.
Json receipt(const QString &qualifier, const QString &psp, qint64 cents, bool signature)
{
    Json lines = Json::array();
    lines.push_back(receiptLine(QStringLiteral("key=header1&name=Sim%20Shop"), true));
    lines.push_back(receiptLine(QStringLiteral("key=filler&name=filler")));
    lines.push_back(
        receiptLine(QStringLiteral("key=txRef&name=Tx%20Ref&value=") + psp));
    lines.push_back(receiptLine(QStringLiteral("key=posOrigin&name=Origin&value=https%3a%2f%2fpos")));
    lines.push_back(receiptLine(QStringLiteral("key=totalAmount&name=TOTAL&value=%e2%82%ac%c2%a0") +
                                amountText(cents)));
    lines.push_back(receiptLine(QStringLiteral("key=approved&name=&value=APPROVED"), true));
    Json content{{"OutputFormat", "Text"}, {"OutputText", lines}};
    return Json{{"DocumentQualifier", qualifier},
                {"OutputContent", content},
                {"RequiredSignatureFlag", signature && qualifier == QLatin1String("CashierReceipt")}};
}

} // namespace terminal_api_peer
} // namespace

using namespace terminal_api_peer;

// Tells whether a key was sent but not which, and leaves out the body, so neither ends up in this
// output.
Json TerminalApiPeer::SeenRequest::toJson() const
{
    return Json{{"path", path},           {"category", category},
                {"serviceId", serviceId}, {"saleTransactionId", saleTransactionId},
                {"apiKeyGiven", !apiKey.isEmpty()}};
}

TerminalApiPeer::TerminalApiPeer() = default;

// Pending timers and writes check a weak pointer to m_alive, which expires when the member is
// destroyed just after this body. No strong copy may be kept elsewhere, or they would run without
// their peer.
TerminalApiPeer::~TerminalApiPeer()
{
    *m_alive = false;
}

// Listens on the loopback address only and asks clients for no certificate. m_port is set once
// listening has worked, so that port 0 ends up as the port really chosen.
bool TerminalApiPeer::listen(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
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
    // The base class owns the server from here on; until then the unique_ptr deletes it if
    // listening fails.
    bind(server.release());
    return true;
}

QString TerminalApiPeer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

// True while any payment is running; startPayment() relies on it to allow one at a time.
bool TerminalApiPeer::busy() const
{
    for (const auto &payment : m_payments) {
        if (payment->running)
            return true;
    }
    return false;
}

// The API key, the processing time and m_nextRef are kept, so references are not given out twice.
// Payments still running vanish with the list; their timers find an expired pointer and charge
// nothing.
void TerminalApiPeer::reset()
{
    m_faults.clear();
    m_outcomes.clear();
    m_payments.clear();
    m_ledger.clear();
    m_requests.clear();
    m_extraAdditional.clear();
    m_extraReceiptLine.clear();
    m_reversalAnswers.clear();
    m_scripts.clear();
}

// Queues the message as that many separate entries, each good for one answer; a count of zero or
// less queues nothing.
void TerminalApiPeer::scriptAnswer(ExchangeKind kind, const QByteArray &message, int times)
{
    for (int i = 0; i < times; ++i)
        m_scripts.emplace_back(kind, message);
}

// Takes the oldest script of this kind and leaves scripts of other kinds in their order. The
// message is moved out before the erase, which would destroy it.
std::optional<QByteArray> TerminalApiPeer::takeScript(ExchangeKind kind)
{
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->first == kind) {
            QByteArray message = std::move(it->second);
            m_scripts.erase(it);
            return message;
        }
    }
    return std::nullopt;
}

// Replaces every {{name}} with its value, so "{{SaleID}}" becomes "POS-1" when SaleID is POS-1.
// Names without a value stay in the text as they are.
QByteArray TerminalApiPeer::filledIn(QByteArray message, const QHash<QString, QString> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        message.replace(QStringLiteral("{{%1}}").arg(it.key()).toUtf8(), it.value().toUtf8());
    return message;
}

// Each path records the request exactly once, refused ones included, and returns true because it
// has arranged the answer itself.
bool TerminalApiPeer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto exchange = std::make_shared<Exchange>();
    exchange->socket = socket;
    exchange->responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
    const QString path = request.url().path();
    SeenRequest seen;
    seen.path = path;
    seen.apiKey = request.value("x-API-key");
    // Judged before the key, so a wrong path gives 404 even without one. The record then holds the
    // path and the key alone, as the body has not been read.
    if (request.method() != QHttpServerRequest::Method::Post ||
        (path != QLatin1String("/sync") && path != QLatin1String("/async"))) {
        m_requests.append(seen);
        reply(exchange, 404, "not found");
        return true;
    }
    // Without a configured key every request is refused, even one that sends an empty key.
    if (m_apiKey.isEmpty() || seen.apiKey != m_apiKey) {
        m_requests.append(seen);
        reply(exchange, 401, R"({"status":401,"errorCode":"000","message":"HTTP Status Response - Unauthorized"})");
        return true;
    }
    // Kept in a local until serve() returns: inner and header below are references into it, not
    // copies.
    const std::optional<Json> body = PosJson::tryParse(request.body());
    seen.body = body.value_or(Json());
    // Both branches are references. For an unreadable body, member() is asked about a null and
    // returns its shared static null, not something inside the temporary. serve() then rejects the
    // message.
    const Json &inner = body ? member(*body, "SaleToPOIRequest") : member(Json(), "x");
    const Json &header = member(inner, "MessageHeader");
    seen.category = text(header, "MessageCategory");
    seen.serviceId = text(header, "ServiceID");
    seen.saleTransactionId = text(
        member(member(member(inner, "PaymentRequest"), "SaleData"), "SaleTransactionID"),
        "TransactionID");
    m_requests.append(seen);
    serve(exchange, inner, path);
    return true;
}

void TerminalApiPeer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void TerminalApiPeer::serve(const std::shared_ptr<Exchange> &exchange, const Json &inner,
                            const QString &path)
{
    const bool async = path == QLatin1String("/async");
    const Json &header = member(inner, "MessageHeader");
    const QString category = text(header, "MessageCategory");
    // The three ids are required because the answers echo them and the service id is the key by
    // which payments and reversals are found again.
    if (!inner.is_object() || !header.is_object() || text(header, "ServiceID").isEmpty() ||
        text(header, "SaleID").isEmpty() || text(header, "POIID").isEmpty()) {
        reject(exchange, QStringLiteral("message=Invalid+SaleToPOIRequest"));
        return;
    }
    if (category == QLatin1String("Payment") && member(inner, "PaymentRequest").is_object())
        startPayment(exchange, header, member(inner, "PaymentRequest"), async);
    else if (category == QLatin1String("TransactionStatus") && async)
        // Its result would come as a notification, which nobody here takes.
        reply(exchange, 200, "ok");
    else if (category == QLatin1String("TransactionStatus") &&
             member(inner, "TransactionStatusRequest").is_object())
        answerStatus(exchange, header, member(inner, "TransactionStatusRequest"));
    else if (category == QLatin1String("Reversal") && member(inner, "ReversalRequest").is_object())
        answerReversal(exchange, header, member(inner, "ReversalRequest"), async);
    else if (category == QLatin1String("Abort") && member(inner, "AbortRequest").is_object())
        answerAbort(exchange, member(inner, "AbortRequest"));
    else
        reject(exchange, QStringLiteral("message=Unsupported+message+category"));
}

// Echoes the ids so that the client can match the answer to its request. It reads only four
// members, so callers without the original header can pass a small one they build.
Json TerminalApiPeer::responseHeader(const Json &requestHeader) const
{
    // Published answers carry the header last and with members of their own.
    return Json{{"MessageClass", "Service"},
                {"MessageCategory", text(requestHeader, "MessageCategory")},
                {"MessageType", "Response"},
                {"ServiceID", text(requestHeader, "ServiceID")},
                {"SaleID", text(requestHeader, "SaleID")},
                {"POIID", text(requestHeader, "POIID")},
                {"ProtocolVersion", "3.0"},
                {"AdditionalAttribute", "sim"}};
}

void TerminalApiPeer::startPayment(const std::shared_ptr<Exchange> &exchange, const Json &header,
                                   const Json &request, bool async)
{
    // Struck before the repeat check, so a payment sent again also counts as a match for the fault
    // rules.
    const StruckFaults faults = m_faults.strike(ExchangeKind::purchase);
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    // A service id seen before is the same payment: a client that sent it
    // again gets that payment's answer, and nothing is charged twice.
    if (const std::shared_ptr<Payment> known = paymentOf(text(header, "ServiceID"))) {
        if (known->running) {
            // The newest connection takes over the wait. The earlier one gets no answer any more,
            // and the result goes out once, when the payment finishes.
            known->waiting = exchange;
        } else {
            reply(exchange, 200,
                  PosJson::dumpUtf8(Json{{"SaleToPOIResponse",
                                          {{"PaymentResponse", known->answer},
                                           {"MessageHeader", responseHeader(header)}}}}));
        }
        return;
    }
    const Json &amounts = member(member(request, "PaymentTransaction"), "AmountsReq");
    auto payment = std::make_shared<Payment>();
    payment->serviceId = text(header, "ServiceID");
    payment->saleId = text(header, "SaleID");
    payment->poiId = text(header, "POIID");
    payment->saleTransactionId =
        text(member(member(request, "SaleData"), "SaleTransactionID"), "TransactionID");
    payment->currency = text(amounts, "Currency");
    payment->cents = centsOf(member(amounts, "RequestedAmount"));
    payment->tipCents = centsOf(member(amounts, "TipAmount"));
    payment->time = Clock::instance().nowUtc();
    // Kept with the payment because most of these faults strike its answer, which is made only in
    // finishPayment().
    payment->faults = faults;
    // One number serves both references: 1 gives "sim000001" and "PSP0000000001". Reversals draw
    // from the same counter, so none is given out twice.
    const qint64 ref = m_nextRef++;
    payment->poiTransactionId = QStringLiteral("sim%1").arg(ref, 6, 10, QLatin1Char('0'));
    payment->pspReference = QStringLiteral("PSP%1").arg(ref, 10, 10, QLatin1Char('0'));
    // Filled in now, while the ids are at hand, and used when the payment finishes. It is taken
    // before the busy check, so a payment turned away as busy uses up a script too.
    if (const std::optional<QByteArray> script = takeScript(ExchangeKind::purchase)) {
        payment->scripted = filledIn(*script, {{"ServiceID", payment->serviceId},
                                               {"SaleID", payment->saleId},
                                               {"POIID", payment->poiId},
                                               {"SaleTransactionID", payment->saleTransactionId},
                                               {"PSPReference", payment->pspReference}});
    }
    // Asked before the new payment joins the list, so that only other payments count. The refusal
    // replaces the Response that paymentBody() wrote.
    if (busy()) {
        payment->running = false;
        payment->answer = paymentBody(*payment);
        payment->answer["Response"] = {{"Result", "Failure"}, {"ErrorCondition", "Busy"}};
        // An asynchronous client hears just "ok", so the refused payment must be listed for a
        // status query to find it. The synchronous one is told directly and is not listed, so the
        // same service id can be tried again.
        if (async) {
            m_payments.append(payment);
            reply(exchange, 200, "ok");
            return;
        }
        reply(exchange, 200,
              PosJson::dumpUtf8(Json{{"SaleToPOIResponse",
                                      {{"PaymentResponse", payment->answer},
                                       {"MessageHeader", responseHeader(header)}}}}));
        return;
    }
    payment->waiting = exchange;
    payment->holdForStatus = faults.has(SimFault::duplicateReply);
    m_payments.append(payment);
    if (async) {
        // The connection is served at once with "ok" and must not be answered again. The result is
        // left for a status query, so there is no answer to hold back either.
        payment->waiting = {};
        payment->holdForStatus = false;
        reply(exchange, 200, "ok", faults);
    } else if (faults.has(SimFault::disconnect)) {
        // Only the connection ends. The payment runs on, and finishPayment() later sees the
        // exchange marked as answered and sends nothing.
        exchange->drop();
    }
    if (m_processingMs <= 0) {
        finishPayment(payment);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const std::weak_ptr<Payment> weak = payment;
    Clock::instance().startTimer(m_processingMs, [this, alive, weak] {
        const std::shared_ptr<Payment> running = weak.lock();
        // An abort may have finished the payment before the timer fires; without the running test
        // it would be settled a second time.
        if (!alive.expired() && running && running->running)
            finishPayment(running);
    });
}

// Builds the answer from the payment's state alone. An abort is tested before approval, so an
// aborted payment never shows a receipt.
Json TerminalApiPeer::paymentBody(const Payment &payment) const
{
    Json poiTransaction{{"TimeStamp", timeText(payment.time)},
                        {"TransactionID", payment.poiTransactionId},
                        {"AdditionalAttribute", "sim"}};
    Json body = Json::object();
    body["POIData"] = {{"POIReconciliationID", "1000"},
                       {"POITransactionID", poiTransaction},
                       {"POIID", payment.poiId}};
    body["PaymentResult"] = {{"PaymentType", "Normal"}};
    body["SaleData"] = {{"SaleTransactionID",
                         {{"TimeStamp", timeText(payment.time)},
                          {"TransactionID", payment.saleTransactionId}}}};
    if (payment.aborted) {
        body["Response"] = {{"Result", "Failure"},
                            {"ErrorCondition", "Aborted"},
                            {"AdditionalResponse", "message=Transaction%20aborted"}};
    } else if (payment.approved) {
        QString additional = QStringLiteral("pspReference=%1&cardType=mc&cardSummary=0010&"
                                            "acquirerResponseCode=APPROVED&posOrigin=https%3a%2f%2fpos")
                                 .arg(payment.pspReference);
        // The tip is written in cents here, though the request gave it in whole units: a tip of
        // 2.50 becomes gratuityAmount=250.
        if (payment.tipCents > 0)
            additional += QStringLiteral("&gratuityAmount=%1").arg(payment.tipCents);
        // Card data a reader must not keep.
        additional += QStringLiteral("&expiryDate=3%2f2030&cardHolderName=J+Citizen");
        // The separator is added here, so the extra text must come without a leading "&".
        if (!m_extraAdditional.isEmpty())
            additional += QLatin1Char('&') + m_extraAdditional;
        additional += QStringLiteral("&message=Approved%20online");
        body["Response"] = {{"Result", "Success"}, {"AdditionalResponse", additional}};
        body["PaymentReceipt"] = Json::array(
            {receipt(QStringLiteral("CashierReceipt"), payment.pspReference, payment.cents,
                     payment.signature),
             receipt(QStringLiteral("CustomerReceipt"), payment.pspReference, payment.cents,
                     false)});
        // Goes onto both receipts, and before the flags are dropped below, so the extra line loses
        // its flag with the others under that fault.
        if (!m_extraReceiptLine.isEmpty()) {
            for (Json &printed : body["PaymentReceipt"])
                printed["OutputContent"]["OutputText"].push_back(receiptLine(m_extraReceiptLine));
        }
        if (payment.faults.has(SimFault::bareReceipt))
            dropLineEnds(body["PaymentReceipt"]);
    } else {
        body["Response"] = {
            {"Result", "Failure"},
            {"ErrorCondition", "Refusal"},
            {"AdditionalResponse",
             QStringLiteral("pspReference=%1&refusalReason=Declined&message=Declined%20by%20issuer")
                 .arg(payment.pspReference)}};
    }
    return body;
}

// The one place where a payment ends, by timer, at once or by an abort. It settles the result and
// the ledger first and deals with the waiting connection after that, so the charge stands whatever
// happens to the answer.
void TerminalApiPeer::finishPayment(const std::shared_ptr<Payment> &payment)
{
    // Cleared first, so that busy(), status queries and a late timer all see the payment as
    // finished.
    payment->running = false;
    // An abort overrides a script. A script that is not valid JSON is passed over, and the payment
    // is decided by the queued outcomes.
    const std::optional<Json> scripted = payment->scripted.isEmpty() || payment->aborted
                                             ? std::nullopt
                                             : PosJson::tryParse(payment->scripted);
    if (scripted) {
        // A script decides the result itself and uses up no queued outcome.
        const Json &answer = member(member(*scripted, "SaleToPOIResponse"), "PaymentResponse");
        const QString result = text(member(answer, "Response"), "Result");
        payment->approved =
            result == QLatin1String("Success") || result == QLatin1String("Partial");
        // A partial approval charges what the script authorized, not what was asked: 50 requested
        // with an AuthorizedAmount of 20.5 puts 2050 cents in the ledger.
        const qint64 cents =
            result == QLatin1String("Partial")
                ? centsOf(member(member(member(answer, "PaymentResult"), "AmountsResp"),
                                 "AuthorizedAmount"))
                : payment->cents;
        if (payment->approved)
            m_ledger.append({QStringLiteral("adyen"), QStringLiteral("purchase"),
                             payment->pspReference, payment->saleTransactionId, cents});
        // Only the inner PaymentResponse is kept; status queries and repeated requests wrap it in
        // a header of their own.
        payment->answer = answer;
    } else if (!payment->aborted) {
        // An aborted payment does not get here, so it charges nothing and leaves the queued
        // outcome to the next payment. An empty queue approves.
        const SimOutcome outcome = m_outcomes.empty() ? SimOutcome::approve : m_outcomes.front();
        if (!m_outcomes.empty())
            m_outcomes.pop_front();
        payment->approved = outcome == SimOutcome::approve || outcome == SimOutcome::signature;
        payment->signature = outcome == SimOutcome::signature;
        if (payment->approved)
            m_ledger.append({QStringLiteral("adyen"), QStringLiteral("purchase"),
                             payment->pspReference, payment->saleTransactionId,
                             payment->cents});
    }
    if (!scripted)
        payment->answer = paymentBody(*payment);
    // Taken out of the payment so that nothing else answers it. It is empty for an asynchronous
    // payment and marked as answered after a dropped connection; both end here with the result
    // stored.
    const std::shared_ptr<Exchange> exchange = std::exchange(payment->waiting, {});
    if (!exchange || exchange->answered)
        return;
    if (payment->faults.has(SimFault::lostReply)) {
        // Held open and never answered: a closed connection would have the
        // client send the request again.
        exchange->answered = true;
        return;
    }
    // The request is no longer at hand, so the header is put together from the ids stored with the
    // payment.
    Json header{{"MessageCategory", "Payment"},
                {"ServiceID", payment->serviceId},
                {"SaleID", payment->saleId},
                {"POIID", payment->poiId}};
    // Garbage goes before a script, and a script is sent as its own bytes, not written anew from
    // the parsed JSON, so its spacing and member order reach the client.
    const QByteArray bytes =
        payment->faults.has(SimFault::garbage)
            ? QByteArray("<html><body>gateway busy</body></html>")
        : scripted ? payment->scripted
                   : PosJson::dumpUtf8(Json{{"SaleToPOIResponse",
                                             {{"PaymentResponse", payment->answer},
                                              {"MessageHeader", responseHeader(header)}}}});
    if (payment->holdForStatus) {
        // Sent once a status query has been answered, or after the delay.
        payment->waiting = exchange;
        // A filled heldAnswer tells answerStatus() that the result is ready to be released; until
        // then a status query must not trigger it.
        payment->heldAnswer = bytes;
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Payment> weak = payment;
        // The latest moment of release, for a client that sends no status query. If one came
        // first, releaseHeld() finds no waiting exchange and does nothing.
        Clock::instance().startTimer(payment->faults.delayMs(), [this, alive, weak] {
            const std::shared_ptr<Payment> held = weak.lock();
            if (!alive.expired() && held)
                releaseHeld(held);
        });
        return;
    }
    reply(exchange, 200, bytes, payment->faults);
}

// Called by the timer and after a status query, in either order. The first call empties waiting,
// which makes the second harmless.
void TerminalApiPeer::releaseHeld(const std::shared_ptr<Payment> &payment)
{
    const std::shared_ptr<Exchange> exchange = std::exchange(payment->waiting, {});
    if (exchange && !exchange->answered)
        reply(exchange, 200, std::exchange(payment->heldAnswer, {}));
}

// Searches from the newest payment back and gives null for an unknown id.
std::shared_ptr<TerminalApiPeer::Payment> TerminalApiPeer::paymentOf(const QString &serviceId) const
{
    for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
        if ((*it)->serviceId == serviceId)
            return *it;
    }
    return nullptr;
}

void TerminalApiPeer::answerStatus(const std::shared_ptr<Exchange> &exchange, const Json &header,
                                   const Json &request)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::statusQuery);
    // Both faults close the connection: a query changes nothing, so the client sees no difference
    // between a lost question and a lost answer.
    if (faults.has(SimFault::lostRequest) || faults.has(SimFault::lostReply)) {
        exchange->drop();
        return;
    }
    const Json &reference = member(request, "MessageReference");
    const QString serviceId = text(reference, "ServiceID");
    std::shared_ptr<Payment> payment = paymentOf(serviceId);
    if (faults.has(SimFault::staleLast)) {
        // Another sale's payment, as a confused terminal answers.
        for (auto it = m_payments.crbegin(); it != m_payments.crend(); ++it) {
            // Takes the newest finished payment with another service id. If there is none, the
            // payment asked for is answered as usual.
            if ((*it)->serviceId != serviceId && !(*it)->running) {
                payment = *it;
                break;
            }
        }
    }
    // Two service ids can be filled in: ServiceID is the query's own, AskedServiceID that of the
    // payment it asks about. An unknown payment leaves its references empty.
    if (const std::optional<QByteArray> script = takeScript(ExchangeKind::statusQuery)) {
        reply(exchange, 200,
              filledIn(*script,
                       {{"ServiceID", text(header, "ServiceID")},
                        {"SaleID", text(header, "SaleID")},
                        {"POIID", text(header, "POIID")},
                        {"AskedServiceID", serviceId},
                        {"SaleTransactionID", payment ? payment->saleTransactionId : QString()},
                        {"PSPReference", payment ? payment->pspReference : QString()}}),
              faults);
        return;
    }
    Json body = Json::object();
    // Repeats the id that was asked for, even when the stale fault has put another payment in its
    // place; the difference shows in the repeated message's header below.
    body["MessageReference"] = {{"MessageCategory", "Payment"}, {"SaleID", text(reference, "SaleID")},
                                {"ServiceID", serviceId}};
    if (!payment) {
        body["Response"] = {{"Result", "Failure"},
                            {"ErrorCondition", "NotFound"},
                            {"AdditionalResponse", "message=No%20transaction%20found"}};
    } else if (payment->running) {
        // Without a result yet, the query itself fails with InProgress, which the client must tell
        // from a failed payment and ask again.
        body["Response"] = {{"Result", "Failure"},
                            {"ErrorCondition", "InProgress"},
                            {"AdditionalResponse", "message=Transaction%20in%20progress"}};
    } else {
        Json repeatedHeader{{"MessageCategory", "Payment"},
                            {"ServiceID", payment->serviceId},
                            {"SaleID", payment->saleId},
                            {"POIID", payment->poiId}};
        // Success means that the payment was found. Whether it was approved stands in the
        // PaymentResponse repeated below, so a declined payment also comes with Success here.
        body["Response"] = {{"Result", "Success"}};
        body["RepeatedMessageResponse"] = {
            {"RepeatedResponseMessageBody", {{"PaymentResponse", payment->answer}}},
            {"MessageHeader", responseHeader(repeatedHeader)}};
    }
    const QByteArray bytes =
        faults.has(SimFault::garbage)
            ? QByteArray("{\"SaleToPOIResponse\": [")
            : PosJson::dumpUtf8(Json{{"SaleToPOIResponse",
                                      {{"TransactionStatusResponse", body},
                                       {"MessageHeader", responseHeader(header)}}}});
    reply(exchange, 200, bytes, faults);
    // Looked up anew because the stale fault may have pointed payment at another sale, while the
    // held answer belongs to the one asked about.
    if (const std::shared_ptr<Payment> asked = paymentOf(serviceId);
        asked && asked->waiting && !asked->heldAnswer.isEmpty()) {
        // The duplicate: the original answer after the status query's.
        const std::weak_ptr<bool> alive = m_alive;
        const std::weak_ptr<Payment> weak = asked;
        // Queued, so the held answer is written only after this handler has returned, behind the
        // status answer just sent. The weak pointer covers a reset in between.
        QMetaObject::invokeMethod(
            this,
            [this, alive, weak] {
                const std::shared_ptr<Payment> held = weak.lock();
                if (!alive.expired() && held)
                    releaseHeld(held);
            },
            Qt::QueuedConnection);
    }
}

// A reversal is known by its service id. Its answer is stored before a fault on that answer can
// strike, so a client that lost it can send the same request again without a second refund.
void TerminalApiPeer::answerReversal(const std::shared_ptr<Exchange> &exchange, const Json &header,
                                     const Json &request, bool async)
{
    const StruckFaults faults = m_faults.strike(ExchangeKind::refund);
    if (faults.has(SimFault::lostRequest)) {
        exchange->drop();
        return;
    }
    const QString serviceId = text(header, "ServiceID");
    // Refusals are stored as well: once refused, the same service id gets the same refusal, and a
    // new attempt needs a new id.
    if (m_reversalAnswers.contains(serviceId)) {
        // Sent again after a lost answer: the same answer, refunded once.
        reply(exchange, 200, m_reversalAnswers.value(serviceId));
        return;
    }
    const QString original = text(
        member(member(request, "OriginalPOITransaction"), "POITransactionID"), "TransactionID");
    const QString saleTransactionId =
        text(member(member(request, "SaleData"), "SaleTransactionID"), "TransactionID");
    std::shared_ptr<Payment> payment;
    // The original is named by the terminal's transaction id, such as "sim000001", not by the
    // service id that paymentOf() looks for.
    for (const auto &candidate : m_payments) {
        if (candidate->poiTransactionId == original)
            payment = candidate;
    }
    const qint64 cents = centsOf(member(request, "ReversedAmount"));
    Json body = Json::object();
    // A payment can be reversed once, in full or in part. After 300 of 1000 cents the refunded
    // flag is set, and a second request for the remaining 700 is refused.
    if (!payment || !payment->approved || payment->refunded || cents > payment->cents) {
        body["Response"] = {{"Result", "Failure"},
                            {"ErrorCondition", "NotAllowed"},
                            {"AdditionalResponse", "message=Original%20transaction%20not%20refundable"}};
    } else {
        payment->refunded = true;
        // The refund gets references of its own; the payment's appears only as originalReference.
        const qint64 ref = m_nextRef++;
        const QString psp = QStringLiteral("PSP%1").arg(ref, 10, 10, QLatin1Char('0'));
        m_ledger.append({QStringLiteral("adyen"), QStringLiteral("refund"), psp, saleTransactionId,
                         cents});
        body["POIData"] = {
            {"POITransactionID",
             {{"TimeStamp", timeText(Clock::instance().nowUtc())},
              {"TransactionID", QStringLiteral("sim%1").arg(ref, 6, 10, QLatin1Char('0'))}}},
            {"POIID", payment->poiId}};
        body["Response"] = {{"Result", "Success"},
                            {"AdditionalResponse",
                             QStringLiteral("pspReference=%1&originalReference=%2&message=Refund%20"
                                            "received")
                                 .arg(psp, payment->pspReference)}};
        body["PaymentReceipt"] = Json::array(
            {receipt(QStringLiteral("CashierReceipt"), psp, cents, false),
             receipt(QStringLiteral("CustomerReceipt"), psp, cents, false)});
    }
    m_reversalAnswers.insert(serviceId,
                             PosJson::dumpUtf8(Json{{"SaleToPOIResponse",
                                                     {{"ReversalResponse", body},
                                                      {"MessageHeader", responseHeader(header)}}}}));
    // The asynchronous client gets its "ok" whatever other faults were struck; of the faults, only
    // a lost request affects it.
    if (async) {
        reply(exchange, 200, "ok");
        return;
    }
    if (faults.has(SimFault::lostReply)) {
        // Marked as answered and left open, so the client waits for an answer that does not come,
        // although the refund is made.
        exchange->answered = true;
        return;
    }
    if (faults.has(SimFault::disconnect)) {
        exchange->drop();
        return;
    }
    const QByteArray bytes = faults.has(SimFault::garbage) ? QByteArray("<html>bad gateway</html>")
                                                           : m_reversalAnswers.value(serviceId);
    reply(exchange, 200, bytes, faults);
}

void TerminalApiPeer::answerAbort(const std::shared_ptr<Exchange> &exchange, const Json &request)
{
    const QString serviceId = text(member(request, "MessageReference"), "ServiceID");
    const std::shared_ptr<Payment> payment = paymentOf(serviceId);
    if (payment && payment->running) {
        // Set before finishPayment(), which reads it to skip the charge and write the Aborted
        // result. The waiting payment request is answered from there, before this one gets its
        // "ok".
        payment->aborted = true;
        finishPayment(payment);
    }
    // The same "ok" for an unknown or finished payment, so the client learns from the payment's
    // own result whether the abort came in time.
    reply(exchange, 200, "ok");
}

// A message that cannot be served gets HTTP 200 with an event in place of a response, so a client
// has to look at the body. The ids are fixed placeholders because the request's own may be
// missing.
void TerminalApiPeer::reject(const std::shared_ptr<Exchange> &exchange, const QString &why)
{
    const Json event{
        {"SaleToPOIRequest",
         {{"EventNotification",
           {{"EventDetails", why},
            {"EventToNotify", "Reject"},
            {"TimeStamp", timeText(Clock::instance().nowUtc())}}},
          {"MessageHeader",
           {{"DeviceID", "0"},
            {"MessageCategory", "Event"},
            {"MessageClass", "Event"},
            {"MessageType", "Notification"},
            {"POIID", "unknown"},
            {"ProtocolVersion", "3.0"},
            {"SaleID", "unknown"},
            {"ServiceID", "0"}}}}}};
    reply(exchange, 200, PosJson::dumpUtf8(event));
}

// Marks the exchange before handing the bytes on, so a second call does nothing even while a
// delayed answer is still to be written.
void TerminalApiPeer::reply(const std::shared_ptr<Exchange> &exchange, int status,
                            const QByteArray &body, const StruckFaults &faults)
{
    if (!exchange || exchange->answered)
        return;
    exchange->answered = true;
    // The callback owns the exchange, which keeps the responder alive until the write, and does
    // not use the peer itself. The socket is tested inside it because the client may leave during
    // a delay.
    writeWithFaults(faults, body, m_alive, [exchange, status](const QByteArray &bytes) {
        if (!exchange->socket || exchange->socket->state() != QAbstractSocket::ConnectedState)
            return;
        QHttpServerResponder &responder = *exchange->responder;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
        responder.writeHeader("Content-Type", "application/json");
        responder.writeHeader("Content-Length", QByteArray::number(bytes.size()));
        responder.writeBody(bytes);
    });
}

// Runs a made-up approved payment through the same paymentBody() and responseHeader() as real
// ones, so the sample follows each change to them. The local peer never listens; it only lends
// these methods, with no extra texts set.
Json TerminalApiPeer::paymentAnswerShape()
{
    Payment payment;
    payment.serviceId = QStringLiteral("0207111617");
    payment.saleId = QStringLiteral("POS-1");
    payment.poiId = QStringLiteral("V400m-324688179");
    payment.saleTransactionId = QStringLiteral("S1_T1");
    // The 100 cents are printed as 1.00 on both receipts, and the tip brings gratuityAmount=250
    // into the answer, so that optional member is part of the sample.
    payment.cents = 100;
    payment.tipCents = 250;
    payment.poiTransactionId = QStringLiteral("sim000001");
    payment.pspReference = QStringLiteral("PSP0000000001");
    // A fixed time, not the clock, so that each call gives the same text.
    payment.time = QDateTime(QDate(2026, 12, 28), QTime(9, 30, 5), Qt::UTC);
    payment.running = false;
    payment.approved = true;
    TerminalApiPeer shape;
    Json header{{"MessageCategory", "Payment"},
                {"ServiceID", payment.serviceId},
                {"SaleID", payment.saleId},
                {"POIID", payment.poiId}};
    return Json{{"SaleToPOIResponse",
                 {{"PaymentResponse", shape.paymentBody(payment)},
                  {"MessageHeader", shape.responseHeader(header)}}}};
}
