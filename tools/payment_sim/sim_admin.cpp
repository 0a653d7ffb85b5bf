/*
 * Lets a test steer the simulated payment devices over HTTP and read back what they did. The
 * constructor and the add methods register handlers on one shared router, and handleRequest passes
 * each incoming request to it in a coroutine that writes the reply. Handlers hold their peer
 * through a QPointer, so a peer may be destroyed while its routes remain. Bad input is either
 * answered with a refusal or thrown as an exception, which handleRequest turns into a 400. The
 * peers keep all the simulated state; this class holds just the router and the port.
 */
#include "sim_admin.h"

#include "api_server/http_router.h"
#include "cash_recycler/cash_recycler_peer.h"
#include "common/pos_error.h"
#include "corvessa/corvessa_cloud_peer.h"
#include "fiserv_peer.h"
#include "huepay/huepay_peer.h"
#include "linkly_peer.h"
#include "payment_backend/payment_backend_peer.h"
#include "terminal_api/terminal_api_peer.h"
// Supay
#include "supay/supay_peer.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

ServerReply jsonReply(int status, const Json &body)
{
    return ServerReply(status, {{"Content-Type", "application/json"}}, PosJson::dumpUtf8(body));
}

ServerReply answered(const Json &data)
{
    return jsonReply(200, data);
}

// Errors share one shape, an object with a single "error" text, whatever the status.
ServerReply refused(int status, const QString &message)
{
    return jsonReply(status, Json{{"error", message}});
}

// Throws rather than returning an error reply, so a handler can use the result as an object at
// once. The exception is caught in handleRequest, or in the handler itself where it has its own
// try block.
Json bodyOf(const ServerRequest &request)
{
    const std::optional<Json> json = PosJson::tryParse(request.body);
    if (!json || !json->is_object())
        throw PosError(QStringLiteral("the body must be a JSON object"));
    return *json;
}

// Works for any range whose elements have a toJson method. No records give an empty array, not
// null.
template<typename Records> Json listOf(const Records &records)
{
    Json list = Json::array();
    for (const auto &record : records)
        list.push_back(record.toJson());
    return list;
}

// Route handlers must return a task, yet these have their reply ready. The wrapper finishes
// without suspending, so such a request is answered within the handleRequest call.
QCoro::Task<ServerReply> answer(ServerReply reply)
{
    co_return reply;
}

} // namespace

// A null peer gets no routes at all, so requests for that vendor end in the not-found reply set
// below.
PaymentSimAdmin::PaymentSimAdmin(LinklyPeer *linkly, FiservPeer *fiserv)
    : m_router(std::make_shared<HttpRouter>())
{
    if (linkly)
        addVendor(QStringLiteral("linkly"), linkly);
    if (fiserv)
        addVendor(QStringLiteral("fiserv"), fiserv);
    m_router->setNotFound([](const ServerRequest &request) {
        return refused(404, QStringLiteral("no admin route %1 %2")
                                .arg(QString::fromLatin1(request.method), request.path));
    });
}

PaymentSimAdmin::~PaymentSimAdmin() = default;

// Plain text kept by hand, apart from the addRoute calls; a route added or changed there has to be
// edited here too.
QString PaymentSimAdmin::routeHelp()
{
    return QStringLiteral(
        "  POST   /admin/<vendor>/outcomes  {\"outcomes\":[\"approve\"|\"decline\"|\"offline\"|"
        "\"signature\",...]}\n"
        "  POST   /admin/<vendor>/faults    {\"kind\":\"purchase\"|\"refund\"|\"status\","
        "\"effect\":\"lost_reply\"|\"lost_request\"|\"delayed_reply\"|\"disconnect\"|"
        "\"garbage\"|\"duplicate_reply\"|\"split_reply\"|\"joined_reply\"|\"stale_last\"|"
        "\"bare_receipt\","
        "\"skip\":0,\"count\":1,\"every\":0,\"delayMs\":130000}\n"
        "  GET    /admin/<vendor>/faults    the rules and how often each struck\n"
        "  DELETE /admin/<vendor>/faults\n"
        "  GET    /admin/<vendor>/ledger    every approved charge and refund\n"
        "  GET    /admin/<vendor>/requests  every request the terminal saw\n"
        "  POST   /admin/<vendor>/reset     outcomes, faults, ledger and log emptied\n"
        "  POST   /admin/adyen/terminals    {\"balanceAccountId\":\"BA-1\",\"terminalIds\":[...]}"
        " the backend's branch terminals\n"
        "  POST   /admin/huepay/scan        {\"url\":\"<the shown link>\"} the customer scans it\n"
        // Cash recycler.
        "  POST   /admin/consillion/scripts {\"scripts\":[\"complete\"|\"faultAfterDeposit\"|\"jam\"|"
        "\"noTransactionId\"|\"refuse\",...]} the next operations' sequences");
}

// Peer can be any QObject type offering pushOutcome, faults, ledger, requests and reset. The body
// lives in this source file, so the template can be instantiated only from here, which the add
// methods do.
template<typename Peer> void PaymentSimAdmin::addVendor(const QString &name, Peer *peer)
{
    QPointer<Peer> target(peer);
    const QString base = QStringLiteral("/admin/") + name;
    // The handlers outlive this call, so they copy this lambda and look the peer up again on each
    // request. A destroyed peer then gives an exception instead of a dangling reference.
    const auto running = [target, name]() -> Peer & {
        if (!target)
            throw PosError(name + QStringLiteral(" is not running"));
        return *target;
    };
    m_router->addRoute("POST", base + QStringLiteral("/outcomes"),
                       [running](const ServerRequest &request, QStringList) {
                           const Json body = bodyOf(request);
                           if (!body.contains("outcomes") || !body["outcomes"].is_array())
                               return answer(refused(400, QStringLiteral("outcomes must be a list")));
                           // The whole list is parsed before anything is queued, so one unknown
                           // name leaves the peer untouched: ["approve","bogus"] queues nothing
                           // and answers 400.
                           std::vector<SimOutcome> outcomes;
                           for (const Json &item : body["outcomes"]) {
                               // A non-string item is looked up as an empty name, which matches no
                               // outcome, so it is refused like any unknown one. The message shows
                               // the item as its JSON text.
                               const std::optional<SimOutcome> outcome = simOutcomeFromName(
                                   item.is_string() ? item.get<QString>() : QString());
                               if (!outcome)
                                   return answer(refused(
                                       400, QStringLiteral("unknown outcome %1")
                                                .arg(QString::fromStdString(item.dump()))));
                               outcomes.push_back(*outcome);
                           }
                           for (SimOutcome outcome : outcomes)
                               running().pushOutcome(outcome);
                           // The answer is the number of outcomes queued; an empty list is
                           // accepted and gives 0.
                           return answer(answered(Json(qint64(outcomes.size()))));
                       });
    m_router->addRoute("POST", base + QStringLiteral("/faults"),
                       [running](const ServerRequest &request, QStringList) {
                           SimFaultRule rule;
                           // Covers a body that is not an object, an unknown kind or effect, and a
                           // field of the wrong JSON type, such as a text for "skip". The peer
                           // lookup stays outside, so its exception goes on to handleRequest.
                           try {
                               rule = SimFaultRule::fromJson(bodyOf(request));
                           } catch (const std::exception &e) {
                               return answer(refused(400, exceptionText(e)));
                           }
                           // The id is the one the plan assigned, and it identifies the rule in
                           // the GET listing.
                           return answer(answered(Json{{"id", running().faults().add(rule)}}));
                       });
    m_router->addRoute("GET", base + QStringLiteral("/faults"),
                       [running](const ServerRequest &, QStringList) {
                           return answer(answered(running().faults().toJson()));
                       });
    m_router->addRoute("DELETE", base + QStringLiteral("/faults"),
                       [running](const ServerRequest &, QStringList) {
                           running().faults().clear();
                           return answer(answered(Json(true)));
                       });
    m_router->addRoute("GET", base + QStringLiteral("/ledger"),
                       [running](const ServerRequest &, QStringList) {
                           return answer(answered(listOf(running().ledger())));
                       });
    m_router->addRoute("GET", base + QStringLiteral("/requests"),
                       [running](const ServerRequest &, QStringList) {
                           return answer(answered(listOf(running().requests())));
                       });
    m_router->addRoute("POST", base + QStringLiteral("/reset"),
                       [running](const ServerRequest &, QStringList) {
                           running().reset();
                           return answer(answered(Json(true)));
                       });
}

// The two pointers are independent: either may be null, and only the routes of the other are then
// added.
void PaymentSimAdmin::addAdyen(TerminalApiPeer *terminal, PaymentBackendPeer *backend)
{
    if (terminal)
        addVendor(QStringLiteral("adyen"), terminal);
    if (!backend)
        return;
    QPointer<PaymentBackendPeer> target(backend);
    m_router->addRoute("POST", QStringLiteral("/admin/adyen/terminals"),
                       [target](const ServerRequest &request, QStringList) {
                           const Json body = bodyOf(request);
                           // The iterator points into the local body, which must stay alive until
                           // the ids have been copied out.
                           const auto ids = body.find("terminalIds");
                           if (!target || ids == body.end() || !ids->is_array())
                               return answer(refused(400, QStringLiteral("terminalIds must be a list")));
                           QStringList terminalIds;
                           // An item that is not a text becomes an empty id instead of being
                           // dropped, so the list keeps its length and positions.
                           for (const Json &id : *ids)
                               terminalIds.append(id.is_string() ? id.get<QString>() : QString());
                           // Replaces both settings together. Leaving out balanceAccountId
                           // therefore clears the earlier one rather than keeping it.
                           target->setTerminals(
                               QString::fromStdString(body.value("balanceAccountId", "")),
                               terminalIds);
                           return answer(answered(Json(true)));
                       });
}

// Supay
void PaymentSimAdmin::addSupay(SupayPeer *gateway)
{
    if (gateway)
        addVendor(QStringLiteral("supay"), gateway);
}

// Adds the common vendor routes first, then the scan route, which this gateway alone has.
void PaymentSimAdmin::addHuePay(HuePayPeer *gateway)
{
    if (!gateway)
        return;
    addVendor(QStringLiteral("huepay"), gateway);
    QPointer<HuePayPeer> target(gateway);
    m_router->addRoute("POST", QStringLiteral("/admin/huepay/scan"),
                       [target](const ServerRequest &request, QStringList) {
                           const Json body = bodyOf(request);
                           const auto url = body.find("url");
                           // The peer test comes first and shares the 400 reply, so a gateway
                           // already destroyed is never called.
                           if (!target || url == body.end() || !url->is_string())
                               return answer(refused(400, QStringLiteral("url must be a text")));
                           // A well-formed link the gateway does not accept as a scan gives 404,
                           // which sets it apart from the 400 for a malformed body.
                           if (!target->customerScans(url->get<QString>()))
                               return answer(refused(404, QStringLiteral("no payment waits on that code")));
                           return answer(answered(Json(true)));
                       });
}

void PaymentSimAdmin::addConsillion(CashRecyclerPeer *recycler)
{
    if (!recycler)
        return;
    addVendor(QStringLiteral("consillion"), recycler);
    QPointer<CashRecyclerPeer> target(recycler);
    m_router->addRoute("POST", QStringLiteral("/admin/consillion/scripts"),
                       [target](const ServerRequest &request, QStringList) {
                           const Json body = bodyOf(request);
                           const auto scripts = body.find("scripts");
                           if (!target || scripts == body.end() || !scripts->is_array())
                               return answer(refused(400, QStringLiteral("scripts must be a list")));
                           QList<CashRecyclerPeer::Script> parsed;
                           for (const Json &item : *scripts) {
                               // scriptFromName returns a script in either case, so this flag is
                               // the only sign that the name was recognised. It is declared inside
                               // the loop to start out false for each item.
                               bool known = false;
                               const auto script = CashRecyclerPeer::scriptFromName(
                                   item.is_string() ? item.get<QString>() : QString(), &known);
                               if (!known)
                                   return answer(refused(
                                       400, QStringLiteral("unknown script %1")
                                                .arg(QString::fromStdString(item.dump()))));
                               parsed.append(script);
                           }
                           // Queued in list order, and only once every name has been recognised,
                           // so a refused request adds no scripts.
                           for (const CashRecyclerPeer::Script script : parsed)
                               target->pushScript(script);
                           return answer(answered(Json(qint64(parsed.size()))));
                       });
}

// Corvessa
void PaymentSimAdmin::addCorvessa(CorvessaCloudPeer *cloud)
{
    if (cloud)
        addVendor(QStringLiteral("corvessa"), cloud);
}

bool PaymentSimAdmin::listen(quint16 port)
{
    // The unique_ptr frees the socket server if the port cannot be taken; after a successful
    // listen, bind receives it.
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = server->serverPort();
    bind(server.release());
    return true;
}

bool PaymentSimAdmin::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // A static function with by-value parameters, not a capturing lambda: the arguments move into
    // the coroutine's frame and stay valid across a suspension. The shared pointer likewise keeps
    // the router alive should this object go first.
    struct Serve {
        static QCoro::Task<> run(std::shared_ptr<HttpRouter> router, ServerRequest copy,
                                 QPointer<QTcpSocket> socket, QHttpServerResponder responder)
        {
            ServerReply reply;
            // The co_await has to be inside the try block, because an exception from a handler
            // that suspended surfaces there.
            try {
                auto routed = router->route(std::move(copy));
                reply = co_await routed;
            } catch (const std::exception &e) {
                reply = refused(400, exceptionText(e));
            }
            // The client may have hung up while the handler was suspended. The QPointer is null
            // once the socket is deleted, and the state test catches one that is closed but still
            // exists.
            if (!socket || socket->state() != QAbstractSocket::ConnectedState)
                co_return;
            responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
            for (const auto &[name, value] : reply.headers)
                responder.writeHeader(name, value);
            // Computed from the body actually sent, after the reply's own headers.
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
            responder.writeBody(reply.body);
        }
    };
    // Everything needed from Qt's request is taken here, since the reference is not kept beyond
    // this call. A QCoro task starts at once and runs on when its handle is dropped, so the local
    // variable may go out of scope.
    QCoro::Task<> served = Serve::run(m_router, ServerRequest::from(request),
                                      QPointer<QTcpSocket>(socket), makeResponder(request, socket));
    Q_UNUSED(served);
    // Tells Qt that the request is taken, even if the reply is written later.
    return true;
}

void PaymentSimAdmin::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
