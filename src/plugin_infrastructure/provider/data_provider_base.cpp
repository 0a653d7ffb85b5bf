/*
 * Composes request URLs and specifications and hands them to the shared network access. request
 * joins the address and copies the client's time-out into the specification, which send then
 * passes on.
 */
#include "data_provider_base.h"

#include <QRegularExpression>

namespace {

// Keeps the network access alive for as long as its request runs.
QCoro::Task<RawHttpReply> sendThrough(std::shared_ptr<NetworkAccess> network, HttpRequestSpec spec)
{
    co_return co_await network->send(std::move(spec));
}

} // namespace

HttpClient::HttpClient()
    : timeoutMs(NetworkAccess::shared()->requestTimeoutMs())
    , network(NetworkAccess::shared())
{
}

QString HttpClient::joinUrl(const QString &baseUrl, const QString &path,
                            const QueryParameters &query)
{
    const bool absolute =
        path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:"));
    QString text = absolute ? path : baseUrl + path;

    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    const qsizetype rest = schemeEnd < 0 ? 0 : schemeEnd + 3;
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    // Only the part after the scheme is collapsed, or the whole text when there is no "://". A
    // base ending in "/" and a path "/a//b" give "/a/b", and a query already inside the path is
    // collapsed too.
    text = text.left(rest) + text.mid(rest).replace(doubled, QStringLiteral("/"));

    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto &[name, value] : query) {
            // Encoding both sides keeps an "&" or "=" inside a value from splitting the pair.
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                         QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
        text += (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                pairs.join(QLatin1Char('&'));
    }
    return text;
}

HttpRequestSpec HttpClient::request(QByteArray method, const QString &path, RequestHeaders headers,
                                    std::optional<Json> body, const QueryParameters &query) const
{
    return HttpRequestSpec{std::move(method), QUrl(joinUrl(baseUrl, path, query)),
                           std::move(headers), std::move(body), timeoutMs};
}

QCoro::Task<RawHttpReply> HttpClient::send(HttpRequestSpec spec) const
{
    // The shared pointer is copied into the coroutine's frame, so the task does not refer back to
    // this client.
    return sendThrough(network, std::move(spec));
}
