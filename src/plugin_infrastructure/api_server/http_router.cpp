/*
 * Matches a request against an ordered table of compiled patterns and awaits the handler of the
 * first entry that fits. addRoute and mount both append to that table; a mounted router is just an
 * entry with an empty method whose handler routes a changed copy of the request again. The
 * routerNotFound flag on a reply decides whether the search goes on, and a handler's exception
 * becomes a 500.
 */
#include "http_router.h"

#include "common/pos_error.h"

#include <QHttpServerRequest>
#include <QMetaEnum>

// The first of several equal names wins. A header sent with an empty value looks the same as an
// absent one here; hasHeader tells them apart.
QByteArray ServerRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool ServerRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Path "/a/b" with query "x=1" gives "a/b?x=1"; the bare path "/" gives an empty text.
QString ServerRequest::relativeUrl() const
{
    QString text = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    if (!query.isEmpty())
        text += QLatin1Char('?') + query;
    return text;
}

// Replaces the first entry of that name in place, keeping the spelling it already has, and appends
// only when there is none.
void ServerReply::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray ServerReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpRouter::HttpRouter()
    : m_notFound([](const ServerRequest &) {
        ServerReply reply;
        reply.status = 404;
        reply.headers = {{"content-type", "text/plain"}};
        reply.body = "Route not found";
        reply.routerNotFound = true;
        return reply;
    })
{
}

// Builds an anchored expression with one capture group per placeholder. Apart from escaping,
// "/<serviceName>/data-service/<id>" becomes "^/([^/]+)/data-service/([^/]+)$".
QRegularExpression HttpRouter::compile(const QString &pattern)
{
    // The placeholder's name is not used for matching. A capturing group inside a custom
    // expression adds an entry of its own to the handler's parameters and shifts the later ones.
    static const QRegularExpression parameter(QStringLiteral("<([^>|]*)(?:\\|([^>]*))?>"));
    QString expression = QStringLiteral("^");
    qsizetype at = 0;
    auto it = parameter.globalMatch(pattern);
    while (it.hasNext()) {
        const auto match = it.next();
        expression += QRegularExpression::escape(pattern.mid(at, match.capturedStart() - at));
        const QString custom = match.captured(2);
        expression += QLatin1Char('(') + (custom.isEmpty() ? QStringLiteral("[^/]+") : custom) +
                      QLatin1Char(')');
        at = match.capturedEnd();
    }
    // The closing anchor makes the whole path count, so "/list" does not also take
    // "/list/query-list".
    expression += QRegularExpression::escape(pattern.mid(at)) + QLatin1Char('$');
    return QRegularExpression(expression);
}

void HttpRouter::addRoute(const QByteArray &method, const QString &pattern, RouteHandler handler)
{
    m_routes.push_back({method.toUpper(), compile(pattern), std::move(handler)});
}

void HttpRouter::mount(const QString &prefix, std::shared_ptr<HttpRouter> router)
{
    // With prefix "/api", the path "/api" captures nothing and becomes "/", "/api/x" becomes "/x",
    // and "/apix" does not match.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                     QStringLiteral("(/.*)?$"));
    m_routes.push_back({QByteArray(), pattern,
                        [router = std::move(router)](const ServerRequest &request,
                                                     QStringList rest) -> QCoro::Task<ServerReply> {
                            ServerRequest relative = request;
                            relative.path =
                                rest.value(0).isEmpty() ? QStringLiteral("/") : rest.value(0);
                            auto task = router->route(std::move(relative));
                            // Everything under the mount point is answered there.
                            ServerReply reply = co_await task;
                            // Without this reset the outer loop would read the sub-router's
                            // not-found reply as a miss and try its own later routes.
                            reply.routerNotFound = false;
                            co_return reply;
                        }});
}

void HttpRouter::setNotFound(std::function<ServerReply(const ServerRequest &)> notFound)
{
    m_notFound = std::move(notFound);
}

QCoro::Task<ServerReply> HttpRouter::route(ServerRequest request) const
{
    // Only the compared method changes; the handler still sees "HEAD" in request.method.
    const QByteArray method = request.method == "HEAD" ? QByteArray("GET") : request.method;
    for (const Route &route : m_routes) {
        if (!route.method.isEmpty() && route.method != method)
            continue;
        const auto match = route.pattern.match(request.path);
        if (!match.hasMatch())
            continue;
        // Entry 0 is the whole match; the handler gets the groups alone.
        QStringList parameters = match.capturedTexts().mid(1);
        ServerReply reply;
        // A failing handler ends here, so its failure crosses one frame only.
        try {
            // The handler receives a reference to this coroutine's own request, which stays alive
            // until the await has finished.
            auto task = route.handler(request, std::move(parameters));
            reply = co_await task;
        } catch (const std::exception &e) {
            // The exception's text goes into failureText only; the body stays generic.
            reply = ServerReply{500, {{"content-type", "text/plain"}}, "Internal Server Error"};
            reply.failureText = exceptionText(e);
        }
        if (!reply.routerNotFound)
            co_return reply;
    }
    ServerReply reply = m_notFound(request);
    reply.routerNotFound = true;
    co_return reply;
}

ServerRequest ServerRequest::from(const QHttpServerRequest &request)
{
    ServerRequest copy;
    // The enum's key "Get" becomes "GET", the form in which addRoute stores methods and route
    // compares them.
    copy.method = QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(
                                 int(request.method())))
                      .toUpper();
    copy.path = request.url().path();
    copy.query = request.url().query();
    for (const auto &header : request.headers())
        copy.headers.append({header.first, header.second});
    copy.body = request.body();
    return copy;
}
