#include "api_data_provider.h"

#include "common/logging/log_redaction.h"
#include "common/logging/log_util.h"
#include "common/logging/logger_manager.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"
#include "provider/data_header.h"

namespace {
const QString s_responseLabel = QStringLiteral(";response: statusText:");
} // namespace

ApiDataProvider::ApiDataProvider(ProviderTypes providerType, GetBaseUrl getBaseUrl,
                                 BuildHeaders buildHeaders)
    : providerType(providerType)
    , buildHeaders(std::move(buildHeaders))
    , getBaseUrl(std::move(getBaseUrl))
{
    if (!this->getBaseUrl)
        throw PosError(QStringLiteral("a REST provider for %1 needs a base URL callback")
                           .arg(providerTypeName(providerType)));
    setBaseUrl(this->getBaseUrl(providerType));
}

QString ApiDataProvider::resetResName(const QString &res, const QString &suffix)
{
    const QString trimmed = res.trimmed();
    if (trimmed.endsWith(suffix))
        return res;
    return trimmed + QLatin1Char('/') + suffix;
}

RequestHeaders ApiDataProvider::removeHeaderHost(const RequestHeaders &headers)
{
    RequestHeaders copy;
    for (const auto &entry : headers) {
        // Only the lower-case name: the server node passes on the headers of
        // the request it serves, whose "host" names the node itself.
        if (entry.first != QLatin1String("host"))
            copy.append(entry);
    }
    return copy;
}

QCoro::Task<HttpRequestSpec> ApiDataProvider::prepareRequest(ApiDataProvider provider,
                                                             RestCall call)
{
    RequestHeaders headers;
    if (call.headers)
        headers = removeHeaderHost(*call.headers);
    if (headers.isEmpty()) {
        if (!provider.buildHeaders)
            throw PosError(QStringLiteral("a REST provider for %1 needs a header builder")
                               .arg(providerTypeName(provider.providerType)));
        headers = co_await provider.buildHeaders(provider.providerType);
    }
    HttpRequestSpec spec = provider.m_client.request(
        std::move(call.method), call.path, std::move(headers), std::move(call.body), call.query);
    // The node's rules follow the address, whatever the provider type, so
    // that a probe of the node's status route is pinned too.
    if (DataHeader::targetsServerNode(spec.url)) {
        spec.headers = DataHeader::serverNodeHeaders(std::move(spec.headers));
        spec.peerPin = ServiceLocator::get<InfrastructureOptions>()->remoteAccessSettings.nodePin;
    } else {
        spec.headers = DataHeader::withoutNodeCredential(std::move(spec.headers));
    }
    co_return spec;
}

QCoro::Task<RawHttpReply> ApiDataProvider::sendPrepared(ApiDataProvider provider, RestCall call)
{
    HttpRequestSpec spec = co_await prepareRequest(provider, std::move(call));
    co_return co_await provider.m_client.send(std::move(spec));
}

QCoro::Task<RawHttpReply> ApiDataProvider::testConnect(const QString &url)
{
    setBaseUrl(QString());
    return sendPrepared(*this, RestCall{"GET", url});
}

QCoro::Task<RawHttpReply> ApiDataProvider::testConnectWithoutCredentials(const QString &url)
{
    setBaseUrl(QString());
    RequestHeaders plain{{QStringLiteral("Accept"), QStringLiteral("*/*")}};
    return sendPrepared(*this, RestCall{"GET", url, std::move(plain)});
}

RestCall ApiDataProvider::postCall(QString path, Json body, std::optional<RequestHeaders> headers,
                                   const QString &loggedResource)
{
    RestCall call{"POST", std::move(path), std::move(headers), std::move(body)};
    call.logHead = QStringLiteral("request POST /api/") + loggedResource;
    call.logStatusLabel = s_responseLabel;
    return call;
}

RestCall ApiDataProvider::idCall(QByteArray method, const QString &res, const QString &id,
                                 std::optional<Json> body, std::optional<RequestHeaders> headers)
{
    RestCall call{method, QStringLiteral("/api/") + res.trimmed() + QLatin1Char('/') + id.trimmed(),
                  std::move(headers), std::move(body)};
    // The line shows the name and id as the caller gave them.
    call.logHead =
        QStringLiteral("request %1 /api/%2/%3").arg(QString::fromLatin1(method), res, id);
    call.logStatusLabel = s_responseLabel;
    return call;
}

void ApiDataProvider::logReply(const RestCall &call, const RawHttpReply &raw)
{
    // The body is parsed and written again to mask it: not for a line that
    // nobody keeps.
    if (call.logHead.isEmpty() || !LoggerManager::takes(LogLevel::trace))
        return;
    // Reply bodies can carry tokens.
    const QString body =
        raw.bodyText ? LogRedaction::redactText(QString::fromUtf8(*raw.bodyText)) : QString();
    logV(call.logHead + call.logStatusLabel + raw.statusText + QStringLiteral(",bodystring:") +
         body);
}
