#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QHttpServerRequest;
#include <memory>
#include <utility>
#include <vector>

using HttpHeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request as the routes see it, copied out of the socket layer.
struct ServerRequest {
    QByteArray method; // upper case
    QString path;      // decoded, with its leading "/"
    QString query;     // without the "?"
    HttpHeaderList headers;
    QByteArray body;

    // Header names match without regard to case; the empty text when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The path without its leading "/", with the query when there is one.
    QString relativeUrl() const;

    // The socket layer's request as the router reads it.
    static ServerRequest from(const QHttpServerRequest &request);
};

struct ServerReply {
    ServerReply() = default;
    ServerReply(int status, HttpHeaderList headers, QByteArray body)
        : status(status)
        , headers(std::move(headers))
        , body(std::move(body))
    {
    }

    int status = 200;
    HttpHeaderList headers;
    QByteArray body;
    // Set on a router's not-found reply, so that matching may go on.
    bool routerNotFound = false;
    // Why a handler failed, for the log; its reply is the plain 500.
    QString failureText;

    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

using RouteHandler = std::function<QCoro::Task<ServerReply>(const ServerRequest &, QStringList)>;

// Routes tried in registration order. A pattern's "<name>" matches one path
// segment, "<name|regex>" the expression; their texts reach the handler in
// the pattern's order. It keeps no state of the node, so other hosts reuse it.
class HttpRouter {
public:
    HttpRouter();

    // An empty method matches every method; HEAD is served by GET routes.
    void addRoute(const QByteArray &method, const QString &pattern, RouteHandler handler);
    // Requests whose path is prefix or lies below it go to the sub-router,
    // their path made relative to prefix.
    void mount(const QString &prefix, std::shared_ptr<HttpRouter> router);
    void setNotFound(std::function<ServerReply(const ServerRequest &)> notFound);

    QCoro::Task<ServerReply> route(ServerRequest request) const;

private:
    struct Route {
        QByteArray method;
        QRegularExpression pattern;
        RouteHandler handler;
    };
    static QRegularExpression compile(const QString &pattern);

    std::vector<Route> m_routes;
    std::function<ServerReply(const ServerRequest &)> m_notFound;
};
