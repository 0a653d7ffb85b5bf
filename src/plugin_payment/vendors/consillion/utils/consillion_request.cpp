/*
 * Carries the calls to the cash machine over a single shared client. Both verbs run through one
 * send routine, which builds the URL, fetches the token, sends, and then either returns decoded
 * JSON or throws a RequestFailure holding the reply. The base address must be set before the first
 * call, or send refuses without touching the network.
 */
#include "vendors/consillion/utils/consillion_request.h"

#include "utils/logger.h"
#include "vendors/consillion/utils/authentication.h"

#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace payment::consillion {

namespace {
// The pointer sits in a function so that instance() and resetForTests() share it and it exists
// before its first use.
std::unique_ptr<Request> &requestInstance()
{
    static std::unique_ptr<Request> instance;
    return instance;
}
} // namespace

std::optional<QString> RequestFailure::errorDescription() const
{
    if (!answered())
        return std::nullopt;
    // The body of a failed call may be anything, such as an HTML page, so each step down to a
    // non-empty string can end in "none".
    const std::optional<Json> body = PosJson::tryParse(m_reply.body);
    if (!body || !body->is_object())
        return std::nullopt;
    const auto it = body->find("errorDescription");
    if (it == body->end() || !it->is_string() || it->get<QString>().isEmpty())
        return std::nullopt;
    return it->get<QString>();
}

Request &Request::instance()
{
    // Plain new, since std::make_unique can't reach the private constructor. After a reset, the
    // next call builds a new object that has no address or pin yet.
    if (!requestInstance())
        requestInstance().reset(new Request);
    return *requestInstance();
}

void Request::resetForTests()
{
    requestInstance().reset();
}

Request::Request()
{
    m_client.setConnectTimeoutMs(connectTimeoutMs);
    m_client.setReceiveTimeoutMs(receiveTimeoutMs);
}

QCoro::Task<HttpHeaders> Request::preRequestOptions()
{
    HttpHeaders headers{{"Content-Type", "application/json; charset=utf-8"}};
    // Read again for each call, so a token saved a moment ago is used by the next request.
    const QString token = co_await Authentication::readToken();
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token.toUtf8()});
    co_return headers;
}

QCoro::Task<Json> Request::get(QString path)
{
    co_return co_await send("GET", std::move(path), Json(), {});
}

QCoro::Task<Json> Request::post(QString path, Json body, Query query)
{
    co_return co_await send("POST", std::move(path), std::move(body), std::move(query));
}

QCoro::Task<Json> Request::send(QByteArray method, QString path, Json body, Query query)
{
    const QString what = QStringLiteral("Consillion ") + QString::fromLatin1(method) +
                         QLatin1Char(' ') + path;
    // Nothing has been sent at this point, so the failure carries a default reply.
    if (m_baseUrl.isEmpty()) {
        const QString text = QStringLiteral("The cash machine's address is not set");
        LogHelper::instance().error(what + QStringLiteral(": ") + text);
        throw RequestFailure(text, PaymentHttpReply());
    }
    PaymentHttpRequest request;
    request.method = method;
    QUrl url(m_baseUrl + path);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : std::as_const(query))
            items.addQueryItem(name, value);
        url.setQuery(items);
    }
    request.url = url;
    request.headers = co_await preRequestOptions();
    // get() passes a null Json as a placeholder; without this test it would go out as the text
    // "null".
    if (method != "GET")
        request.body = PosJson::dumpUtf8(body);
    request.peerPin = m_peerPin;
    LogHelper::instance().info(what + (request.body.isEmpty()
                                           ? QString()
                                           : QStringLiteral(" Request: ") +
                                                 QString::fromUtf8(request.body)));
    PaymentHttpReply reply = co_await m_client.send(std::move(request));
    if (!reply.isSuccess()) {
        const ErrorEntity entity = ErrorEntity::fromReply(reply);
        entity.log();
        // The text is taken before the reply is moved into the exception on the next line.
        const QString text = entity.message.value_or(entity.toString());
        throw RequestFailure(text, std::move(reply));
    }
    LogHelper::instance().info(what + QStringLiteral(" Response: ") +
                               QString::fromUtf8(reply.body));
    // A success without a body is legal and becomes a null Json; callers that need an object must
    // check for it.
    if (reply.body.trimmed().isEmpty())
        co_return Json();
    std::optional<Json> json = PosJson::tryParse(reply.body);
    if (!json) {
        const QString text = QStringLiteral("The cash machine's answer is not JSON");
        LogHelper::instance().error(what + QStringLiteral(": ") + text);
        throw RequestFailure(text, std::move(reply));
    }
    co_return std::move(*json);
}

} // namespace payment::consillion
