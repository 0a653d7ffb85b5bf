#include "server_node.h"

#include "common/clock.h"
#include "common/infra_global.h"
#include "config/infrastructure_options.h"
#include "utils/brannix_date_time.h"
#include "utils/log_redaction.h"
#include "utils/log_util.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const QString s_merchantMessage =
    QStringLiteral("The merchant ID is inconsistent with the server.");
const QString s_branchMessage = QStringLiteral("The branch ID is inconsistent with the server.");
const QString s_credentialMessage = QStringLiteral(
    "The node credential is missing or wrong; only terminals of this shop are served.");

// Equal length and bytes, in time that does not depend on where they differ.
bool constantTimeEquals(const QByteArray &given, const QByteArray &expected)
{
    if (expected.isEmpty())
        return false;
    unsigned difference = unsigned(given.size() ^ expected.size());
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= unsigned(uchar(given.at(i)) ^ uchar(expected.at(i % expected.size())));
    return difference == 0;
}

bool isUnderApi(const QString &path)
{
    return path == QStringLiteral("/api") || path.startsWith(QStringLiteral("/api/"));
}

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

} // namespace

// Qt's server is only the socket layer here: every request goes to
// ServerNode::serve and its reply is written when the coroutine is done.
class NodeHttpServer : public QAbstractHttpServer {
public:
    explicit NodeHttpServer(const ServerNode &node)
        : m_node(node)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        ServerRequest copy;
        copy.method = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                     int(request.method())))
                          .toUpper();
        copy.path = request.url().path();
        copy.query = request.url().query();
        for (const auto &header : request.headers())
            copy.headers.append({header.first, header.second});
        copy.body = request.body();
        answer(m_node, std::move(copy), makeResponder(request, socket));
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    static QCoro::Task<> answer(const ServerNode &node, ServerRequest request,
                                QHttpServerResponder responder)
    {
        auto task = node.serve(std::move(request));
        const ServerReply reply = co_await task;
        responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        for (const auto &[name, value] : reply.headers)
            responder.writeHeader(name, value);
        if (reply.header("Content-Length").isEmpty())
            responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
    }

    const ServerNode &m_node;
};

Api::Api(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers)
    : m_router(std::make_shared<HttpRouter>())
{
    m_router->setNotFound(&notFound);
    addRoute(*m_router, handlers);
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

ServerNode::~ServerNode() = default;

void ServerNode::registerHandlers(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers)
{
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

        auto server = std::make_unique<NodeHttpServer>(*this);
        auto tcp = std::make_unique<QTcpServer>();
        if (!tcp->listen(QHostAddress::AnyIPv4, m_settings.port))
            throw PosError(QStringLiteral("cannot listen on port %1: %2")
                               .arg(m_settings.port)
                               .arg(tcp->errorString()));
        m_port = tcp->serverPort();
        server->bind(tcp.release());
        m_server = std::move(server);
        m_listeningSinceMsecs = Clock::instance().nowMsecsSinceEpoch();
        logD(QStringLiteral("Server node serving at 0.0.0.0:%1").arg(m_port));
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
    ++m_infoRequestCount;
    Json info = Json::object();
    info["qtVersion"] = QString::fromLatin1(qVersion()).section(QLatin1Char(' '), 0, 0);
    info["uptime"] = uptimeText(Clock::instance().nowMsecsSinceEpoch() - m_listeningSinceMsecs);
    info["requestCount"] = m_infoRequestCount;
    return ServerReply{200,
                       {{"content-type", "application/json"}, {"Cache-Control", "no-store"}},
                       jsonEncode(info)};
}

QCoro::Task<ServerReply> ServerNode::checkedReply(ServerRequest request) const
{
    if (isUnderApi(request.path)) {
        const QByteArray credential = request.header(LogRedaction::nodeCredentialHeader.toLatin1());
        if (!constantTimeEquals(credential, m_settings.nodeCredential.toUtf8())) {
            ServerReply refused = buildApiErrorResponse(s_credentialMessage);
            refused.status = 401;
            co_return refused;
        }
    }
    const QString url = request.relativeUrl();
    const bool skipped = url.endsWith(QStringLiteral("Status/Version")) ||
                         url.endsWith(QStringLiteral("auth/user-verify")) ||
                         url.contains(QStringLiteral("pub/")) ||
                         request.path == QStringLiteral("/info.json");
    if (!skipped) {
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
    co_return co_await task;
}

QCoro::Task<ServerReply> ServerNode::serve(ServerRequest request) const
{
    const qint64 started = Clock::instance().nowMsecsSinceEpoch();
    const QByteArray method = request.method;
    const QString path = request.path;
    const QString query = request.query;
    ServerReply reply;
    try {
        auto task = checkedReply(std::move(request));
        reply = co_await task;
    } catch (const std::exception &e) {
        logE(QStringLiteral("Request failed: %1 %2%3: %4")
                 .arg(QString::fromLatin1(method), path,
                      query.isEmpty() ? QString()
                                      : QStringLiteral("?") + LogRedaction::redactText(query),
                      exceptionText(e)));
        reply = plainText(500, "Internal Server Error");
    }
    if (!reply.failureText.isEmpty())
        logE(QStringLiteral("Request failed: %1 %2%3: %4")
                 .arg(QString::fromLatin1(method), path,
                      query.isEmpty() ? QString()
                                      : QStringLiteral("?") + LogRedaction::redactText(query),
                      reply.failureText));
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
