/*
 * Serves the shop's API to its other terminals over TLS. Each request is copied off Qt's types,
 * numbered within its connection and passed to serve, which runs checkedReply (preflight,
 * credential, shop, then the router) and adds error handling, compression, HEAD treatment and a
 * log line. The replies then pass through a queue per connection that restores request order.
 * registerHandlers must have built the router before serve can route anything; it stores m_server
 * only once the listener is bound, so a non-null m_server means the node is up.
 */
#include "server_node.h"

#include "api_server/reply_compression.h"
#include "common/worker_job.h"
#include "common/clock.h"
#include "common/logging/log_redaction.h"
#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "startup/infra_global.h"
#include "utils/time/brannix_date_time.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>

#include <map>

namespace {

// Reply bodies from 65536 bytes up are compressed on a worker; one of 65535 bytes is still done on
// the event loop.
constexpr qsizetype s_workerBodyBytes = 64 * 1024;

const QString s_merchantMessage =
    QStringLiteral("The merchant ID is inconsistent with the server.");
const QString s_branchMessage = QStringLiteral("The branch ID is inconsistent with the server.");
const QString s_credentialMessage = QStringLiteral(
    "The node credential is missing or wrong; only terminals of this shop are served.");

// Equal length and bytes, in time that does not depend on where they differ.
bool constantTimeEquals(const QByteArray &given, const QByteArray &expected)
{
    // An unset secret matches nothing, not even an empty value, and the modulo below needs a size
    // above 0.
    if (expected.isEmpty())
        return false;
    // The sizes count first, since the loop alone would accept a repeated value: "abab" against
    // "ab" shows no differing byte, but 4 ^ 2 = 6 keeps the result from being 0.
    unsigned difference = unsigned(given.size() ^ expected.size());
    // No early exit on a mismatch; the modulo keeps a given value longer than the expected one
    // within its bounds.
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= unsigned(uchar(given.at(i)) ^ uchar(expected.at(i % expected.size())));
    return difference == 0;
}

// The slash in the prefix keeps a path such as "/apiary" out, while "/api" itself and "/api/x"
// count.
bool isUnderApi(const QString &path)
{
    return path == QStringLiteral("/api") || path.startsWith(QStringLiteral("/api/"));
}

// The node's two public routes, which a terminal probes before it knows the
// shop. Compared with the decoded path the router matches, whole and with
// case, so that no query text or other spelling takes a route past the check.
bool skipsShopCheck(const QString &path)
{
    return path == QStringLiteral("/Status/Version") || path == QStringLiteral("/info.json");
}

// Hours are not padded and do not roll over into days, and the milliseconds are widened to six
// digits: 93784005 ms gives 93784 s and so "26:03:04.005000".
QString uptimeText(qint64 msecs)
{
    const qint64 seconds = msecs / 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg((msecs % 1000) * 1000, 6, 10, QLatin1Char('0'));
}

ServerReply plainText(int status, const QByteArray &text)
{
    return ServerReply{status, {{"content-type", "text/plain"}}, text};
}

// The cross-origin headers of an allowed origin: the origin itself, never
// "*", since the requests carry credentials.
HttpHeaderList corsHeaders(const QByteArray &origin)
{
    // The credential's header name comes from the same constant that checkedReply reads, so the
    // name a browser may send and the name that is checked cannot drift apart.
    return {
        {"Access-Control-Allow-Origin", origin},
        {"Vary", "Origin"},
        {"Access-Control-Allow-Credentials", "true"},
        {"Access-Control-Allow-Headers",
         "Access-Control-Allow-Origin,Origin, X-Requested-With, Content-Type, Accept, "
         "Authorization,Content-Type,Accept-Language,SystemCode,Timestamp,MerchantId,Token,"
         "UserCode,CurrentDeptCode,ProviderType,Sign,BranchId," +
             LogRedaction::nodeCredentialHeader.toLatin1()},
        {"Access-Control-Allow-Methods", "DELETE,GET,OPTIONS,PATCH,POST,PUT"},
        {"Access-Control-Max-Age", "86400"},
        {"Access-Control-Expose-Headers", ""},
        {"Content-Type", "application/json;charset=utf-8"},
    };
}

// The reply's own headers win over the cross-origin set.
void overlayCors(ServerReply &reply, const QByteArray &origin)
{
    // Names are compared without case, so a reply that has "content-type" keeps it and the
    // "Content-Type" of the set is left out instead of being sent as a second one.
    HttpHeaderList merged;
    for (const auto &[name, value] : corsHeaders(origin)) {
        bool own = false;
        for (const auto &entry : std::as_const(reply.headers))
            own = own || entry.first.compare(name, Qt::CaseInsensitive) == 0;
        if (!own)
            merged.append({name, value});
    }
    reply.headers = merged + reply.headers;
}

} // namespace

// Qt's server is only the socket layer here: every request goes to
// ServerNode::serve and its reply is written when the coroutine is done.
// Qt hands on a connection's pipelined requests without waiting for the
// earlier replies, so each connection keeps its replies in request order.
class NodeHttpServer : public QAbstractHttpServer {
public:
    // A plain reference is enough: the node owns this server through m_server and so outlives it.
    explicit NodeHttpServer(const ServerNode &node)
        : m_node(node)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The coroutine can still be running after this call has returned, so it gets its own copy
        // of the request.
        ServerRequest copy = ServerRequest::from(request);
        // The number is taken before anything can suspend, so numbers follow the order of arrival.
        // The returned task is dropped; the coroutine carries on by itself.
        answer(QPointer<NodeHttpServer>(this), socket, queueFor(socket).nextRequest++,
               std::move(copy), makeResponder(request, socket));
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    // The responder is kept beside its reply because the coroutine that finally writes it may
    // belong to another request of the same connection.
    struct Ready {
        QHttpServerResponder responder;
        ServerReply reply;
    };
    // The replies of one connection that wait for an earlier one.
    struct ReplyQueue {
        // Numbers from nextToWrite up to, but not including, nextRequest are requests whose
        // replies are not written yet.
        quint64 nextRequest = 0;
        quint64 nextToWrite = 0;
        std::map<quint64, Ready> ready;
    };

    ReplyQueue &queueFor(QTcpSocket *socket)
    {
        auto found = m_queues.find(socket);
        if (found == m_queues.end()) {
            found = m_queues.emplace(socket, ReplyQueue{}).first;
            // The queue lives exactly as long as its socket. Erasing it here tells a waiting
            // answer that the client is gone, and keeps a later socket at the same address from
            // inheriting old counters.
            connect(socket, &QObject::destroyed, this, [this, socket] { m_queues.erase(socket); });
        }
        return found->second;
    }

    // Static and given a QPointer, since the server may be destroyed while the reply is awaited.
    // What is used after the wait lives in the coroutine's own parameters, and socket is then only
    // a map key, never dereferenced.
    static QCoro::Task<> answer(QPointer<NodeHttpServer> server, QTcpSocket *socket,
                                quint64 sequence, ServerRequest request,
                                QHttpServerResponder responder)
    {
        auto task = server->m_node.serve(std::move(request));
        ServerReply reply = co_await task;
        if (!server)
            co_return;
        auto found = server->m_queues.find(socket);
        // The client went away meanwhile; there is nowhere to write.
        if (found == server->m_queues.end())
            co_return;
        ReplyQueue &queue = found->second;
        queue.ready.emplace(sequence, Ready{std::move(responder), std::move(reply)});
        // If request 1 finishes before request 0, its reply is stored and the loop ends at once,
        // as nextToWrite is still 0. When 0 finishes, the loop writes 0, then 1, and stops at 2. A
        // number that never got a reply would hold back all later ones, so it matters that serve
        // turns exceptions into a 500 reply.
        for (auto next = queue.ready.find(queue.nextToWrite); next != queue.ready.end();
             next = queue.ready.find(queue.nextToWrite)) {
            write(next->second.responder, next->second.reply);
            queue.ready.erase(next);
            ++queue.nextToWrite;
        }
    }

    static void write(QHttpServerResponder &responder, const ServerReply &reply)
    {
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto &[name, value] : reply.headers)
            responder.writeHeader(name, value);
        // A length already set is kept: for HEAD, serve states the length of a body that it has
        // removed.
        if (reply.header("Content-Length").isEmpty())
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
    }

    const ServerNode &m_node;
    std::map<QTcpSocket *, ReplyQueue> m_queues;
};

Api::Api(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers)
    : m_router(std::make_shared<HttpRouter>())
{
    m_router->setNotFound(&notFound);
    addRoute(*m_router, handlers);
    // Added after the handlers' routes because its pattern takes any path.
    m_router->addRoute(QByteArray(), QStringLiteral("/<ignored|.*>"),
                       [](const ServerRequest &request, QStringList) -> QCoro::Task<ServerReply> {
                           co_return notFound(request);
                       });
}

void Api::addRoute(HttpRouter &router, const std::vector<std::shared_ptr<BaseApiHandler>> &handlers)
{
    for (const auto &handler : handlers)
        handler->addRoute(router);
}

ServerNode::ServerNode(ServerNodeSettings settings)
    : m_settings(std::move(settings))
{
}

// Defined here, where NodeHttpServer is a complete type, as unique_ptr needs. Members are
// destroyed in reverse order, so the server goes before the router and the handlers it calls into.
ServerNode::~ServerNode() = default;

void ServerNode::registerHandlers(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers)
{
    // Once the node listens, further calls change nothing. After a failed start m_server is still
    // null, so a later call builds a fresh router and tries again.
    if (handlers.empty() || m_server)
        return;
    try {
        m_handlers = handlers;
        m_router = std::make_shared<HttpRouter>();
        m_router->addRoute("GET", QStringLiteral("/Status/Version"),
                           [](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                               co_return plainText(200, (QStringLiteral("App server time:") +
                                                         BrannixDateTime::getDetailString(
                                                             Clock::instance().nowLocal()))
                                                            .toUtf8());
                           });
        m_router->addRoute("GET", QStringLiteral("/info.json"),
                           [this](const ServerRequest &, QStringList) -> QCoro::Task<ServerReply> {
                               co_return infoReply();
                           });
        m_router->mount(QStringLiteral("/api"), Api(handlers).router());

        // The throw ends in the catch below, so a caller learns of the failure from isListening
        // and not from an exception.
        if (m_settings.certificate.isNull() || m_settings.privateKey.isNull())
            throw PosError(QStringLiteral("the node has no TLS identity; it serves TLS only"));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(m_settings.certificate);
        tls.setPrivateKey(m_settings.privateKey);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // Clients prove themselves by the credential, not by certificates.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);

        auto server = std::make_unique<NodeHttpServer>(*this);
        server->sslSetup(tls);
        // The listener is our own QSslServer with the same settings rather
        // than listen(), which keeps the reason of a failed bind to itself.
        auto tcp = std::make_unique<QSslServer>();
        tcp->setSslConfiguration(tls);
        const bool bound = m_settings.listeningSocket >= 0 ? tcp->setSocketDescriptor(m_settings.listeningSocket)
                                                            : tcp->listen(QHostAddress::AnyIPv4, m_settings.port);
        if (!bound)
            throw PosError(QStringLiteral("cannot listen on port %1: %2")
                               .arg(m_settings.port)
                               .arg(tcp->errorString()));
        // Read back from the listener, because a taken-over socket ignores the port setting and a
        // setting of 0 lets the system choose.
        m_port = tcp->serverPort();
        // From here on the HTTP server owns the listener.
        server->bind(tcp.release());
        // Stored only after binding has worked, so any failure above leaves m_server null and the
        // half-built server is destroyed with the local pointer.
        m_server = std::move(server);
        m_listeningSinceMsecs = Clock::instance().nowMsecsSinceEpoch();
        logD(QStringLiteral("Server node serving TLS at 0.0.0.0:%1").arg(m_port));
        logI(QStringLiteral("Server node accepts only requests that carry this shop's node "
                            "credential and merchant and branch"));
    } catch (const std::exception &e) {
        m_port = 0;
        logE(QStringLiteral("Server node not started"), exceptionText(e));
    }
}

bool ServerNode::isListening() const
{
    return m_server != nullptr;
}

quint16 ServerNode::port() const
{
    return m_port;
}

ServerReply ServerNode::infoReply() const
{
    // Counts the requests for this route only, the current one included, so the first reply says
    // 1.
    ++m_infoRequestCount;
    Json info = Json::object();
    info["qtVersion"] = QString::fromLatin1(qVersion()).section(QLatin1Char(' '), 0, 0);
    info["uptime"] = uptimeText(Clock::instance().nowMsecsSinceEpoch() - m_listeningSinceMsecs);
    info["requestCount"] = m_infoRequestCount;
    return ServerReply{200,
                       {{"content-type", "application/json"}, {"Cache-Control", "no-store"}},
                       jsonEncode(info)};
}

QString ServerNode::nodeAddress(const QString &host, quint16 port)
{
    return QStringLiteral("https://%1:%2").arg(host).arg(port);
}

QByteArray ServerNode::allowedOrigin(const ServerRequest &request) const
{
    const QByteArray origin = request.header("Origin");
    // The whole text must match with case, scheme and port included. An unlisted origin is not
    // refused here; its reply just goes out without the cross-origin headers.
    if (origin.isEmpty() || !m_settings.allowedOrigins.contains(QString::fromUtf8(origin)))
        return {};
    return origin;
}

// The order of the checks matters: the preflight comes before the credential, and the credential
// before the shop, so that a caller under "/api" without it is told nothing about the merchant or
// branch.
QCoro::Task<ServerReply> ServerNode::checkedReply(ServerRequest request) const
{
    // Worked out first, because the request is moved into the router before the origin is needed
    // again.
    const QByteArray origin = allowedOrigin(request);
    // A preflight of an allowed origin runs nothing, so it needs no credential.
    if (!origin.isEmpty() && request.method == "OPTIONS")
        co_return ServerReply{200, corsHeaders(origin), {}};
    // A path outside "/api" needs no credential but still faces the shop check, unless it is one
    // of the two public routes.
    if (isUnderApi(request.path)) {
        const QByteArray credential = request.header(LogRedaction::nodeCredentialHeader.toLatin1());
        if (!constantTimeEquals(credential, m_settings.nodeCredential.toUtf8())) {
            ServerReply refused = buildApiErrorResponse(s_credentialMessage);
            refused.status = 401;
            co_return refused;
        }
    }
    if (!skipsShopCheck(request.path)) {
        // An unset merchant or branch option reads as empty text, which no non-empty header
        // equals, so a node without them refuses every request that gets here. With both headers
        // wrong, the merchant message is the one sent.
        const InfrastructureOptions &options = infraOptions();
        // A missing header no longer passes: every client sends both.
        const QByteArray merchant = request.header("MerchantId");
        if (merchant.isEmpty() ||
            QString::fromUtf8(merchant) != options.merchantID.value_or(QString()))
            co_return buildApiErrorResponse(s_merchantMessage);
        const QByteArray branch = request.header("BranchId");
        if (branch.isEmpty() || QString::fromUtf8(branch) != options.deptCode.value_or(QString()))
            co_return buildApiErrorResponse(s_branchMessage);
    }
    auto task = m_router->route(std::move(request));
    ServerReply reply = co_await task;
    if (!origin.isEmpty())
        overlayCors(reply, origin);
    co_return reply;
}

QCoro::Task<ServerReply> ServerNode::serve(ServerRequest request) const
{
    const qint64 started = Clock::instance().nowMsecsSinceEpoch();
    // Copied before the request is moved into checkedReply, since the log lines need them
    // afterwards.
    const QByteArray method = request.method;
    const QString path = request.path;
    const QString query = request.query;
    // Compression gets the request's headers alone, so the request body is not copied for it.
    ServerRequest head{QByteArray(), QString(), QString(), request.headers, QByteArray()};
    ServerReply reply;
    try {
        auto task = checkedReply(std::move(request));
        reply = co_await task;
    } catch (const std::exception &e) {
        // The details go to the log, with the query redacted; the client sees only a plain 500.
        logE(QStringLiteral("Request failed: %1 %2%3: %4")
                 .arg(QString::fromLatin1(method), path,
                      query.isEmpty() ? QString()
                                      : QStringLiteral("?") + LogRedaction::redactText(query),
                      exceptionText(e)));
        reply = plainText(500, "Internal Server Error");
    }
    // A reply can also carry a failure without an exception; its text is logged and the reply
    // still goes out.
    if (!reply.failureText.isEmpty())
        logE(QStringLiteral("Request failed: %1 %2%3: %4")
                 .arg(QString::fromLatin1(method), path,
                      query.isEmpty() ? QString()
                                      : QStringLiteral("?") + LogRedaction::redactText(query),
                      reply.failureText));
    // A failed compression is logged and does not cost the client its reply. The lambda owns the
    // headers, since it may run on a worker thread.
    auto compress = [head = std::move(head)](ServerReply answer) {
        try {
            ReplyCompression::apply(head, answer);
        } catch (const std::exception &e) {
            logE(QStringLiteral("Reply not compressed"), exceptionText(e));
        }
        return answer;
    };
    if (reply.body.size() < s_workerBodyBytes) {
        reply = compress(std::move(reply));
    } else {
        // A large body is compressed off the loop, which meanwhile serves the
        // other terminals' small requests.
        auto job = [compress = std::move(compress), reply = std::move(reply)]() mutable {
            // The job moves its captured reply out, hence mutable, and can run only once.
            return compress(std::move(reply));
        };
        auto task = WorkerJob::run(std::move(job));
        reply = co_await task;
    }
    // Done after compression so that the length is that of the matching GET: a body of 500 bytes
    // compressed to 200 reports 200. The size has to be read before the body is cleared.
    if (method == "HEAD") {
        reply.setHeader("Content-Length", QByteArray::number(reply.body.size()));
        reply.body.clear();
    }
    // Method, path, status and time only: headers and bodies may hold secrets.
    logI(QStringLiteral("%1 %2 %3 %4 ms")
             .arg(QString::fromLatin1(method), path)
             .arg(reply.status)
             .arg(Clock::instance().nowMsecsSinceEpoch() - started));
    co_return reply;
}
