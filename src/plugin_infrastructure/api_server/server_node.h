#pragma once

#include "api_server/base_api_handler.h"
#include "api_server/http_router.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class NodeHttpServer;

struct ServerNodeSettings {
    static constexpr quint16 defaultPort = 19527;

    quint16 port = defaultPort;
    // The shop's node credential; every request under "/api" must carry it.
    // With none set, such requests are all refused.
    QString nodeCredential = QString();
    // The node's own TLS identity (NodeIdentity); without one the node does
    // not start, since it serves TLS only.
    QSslCertificate certificate = QSslCertificate();
    QSslKey privateKey = QSslKey();
    // Browser origins allowed to call the node; empty sends no cross-origin
    // headers at all.
    QStringList allowedOrigins = QStringList();
    // A socket already listening on `port` that the node takes over instead
    // of binding one; -1 binds.
    qintptr listeningSocket = -1;
};

// Owns the "/api" router: the given handlers' routes in list order, then the
// catch-all that answers the JSON not-found reply.
class Api {
public:
    explicit Api(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers);
    static void addRoute(HttpRouter &router,
                         const std::vector<std::shared_ptr<BaseApiHandler>> &handlers);
    std::shared_ptr<HttpRouter> router() const { return m_router; }

private:
    std::shared_ptr<HttpRouter> m_router;
};

// The shop's server node: serves other terminals of the same shop only.
class ServerNode {
public:
    explicit ServerNode(ServerNodeSettings settings = {});
    ~ServerNode();
    ServerNode(const ServerNode &) = delete;
    ServerNode &operator=(const ServerNode &) = delete;

    // Builds the routes and listens; failures are logged, nothing is retried.
    // An empty list starts nothing.
    void registerHandlers(const std::vector<std::shared_ptr<BaseApiHandler>> &handlers);

    bool isListening() const;
    // The bound port; 0 while not listening.
    quint16 port() const;

    // The filters and routes without the socket, as the socket layer runs them.
    QCoro::Task<ServerReply> serve(ServerRequest request) const;

    // The address a client terminal configures for a node at host.
    static QString nodeAddress(const QString &host, quint16 port = ServerNodeSettings::defaultPort);

private:
    QCoro::Task<ServerReply> checkedReply(ServerRequest request) const;
    // The allowed origin of a request, or the empty text.
    QByteArray allowedOrigin(const ServerRequest &request) const;
    ServerReply infoReply() const;

    ServerNodeSettings m_settings;
    // The routes call into their handlers for as long as the node serves.
    std::vector<std::shared_ptr<BaseApiHandler>> m_handlers;
    std::shared_ptr<HttpRouter> m_router;
    std::unique_ptr<NodeHttpServer> m_server;
    quint16 m_port = 0;
    qint64 m_listeningSinceMsecs = 0;
    mutable qint64 m_infoRequestCount = 0;
};
