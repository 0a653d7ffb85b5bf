/*
 * Builds request headers and chooses base addresses from the options in the service locator.
 * buildHeaders awaits the hook and then uses defaultHeaders, while serverNodeHeaders and
 * withoutNodeCredential rework a list that is already built. targetsServerNode tells which of
 * these two reworkings suits a URL.
 */
#include "data_header.h"

#include "common/logging/log_redaction.h"
#include "common/service_locator.h"
#include "config/infrastructure_options.h"

std::function<QCoro::Task<>()> DataHeader::beforeBuildHeaders;

namespace {
std::shared_ptr<InfrastructureOptions> options()
{
    return ServiceLocator::get<InfrastructureOptions>();
}

// Ignores case, as HTTP does, so a caller's "merchantid" counts as "MerchantId" and is not added
// twice.
bool hasHeader(const RequestHeaders &headers, const QString &name)
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int defaultPort(const QUrl &url)
{
    // The argument is only a fallback: an https URL without a port gives 443, one that names 8443
    // gives 8443, and any other scheme without a port gives 80.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

RequestHeaders DataHeader::defaultHeaders(std::optional<ProviderTypes> providerType)
{
    const auto current = options();
    RequestHeaders headers;
    headers.append(
        {QStringLiteral("Content-Type"), QStringLiteral("application/json;charset=utf-8")});
    headers.append({QStringLiteral("Accept-Language"), current->deviceSettings.acceptLanguage});
    const std::optional<QString> &token = current->authSettings.token;
    // An empty token counts as none, so the request names merchant and branch instead of sending a
    // bare "Bearer ".
    if (!token || token->isEmpty()) {
        headers.append({QStringLiteral("MerchantId"), current->merchantID.value_or(QString())});
        headers.append({QStringLiteral("BranchId"), current->deptCode.value_or(QString())});
    } else {
        headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token});
        headers.append({QStringLiteral("token"), *token});
    }
    if (providerType)
        headers.append({QStringLiteral("ProviderType"), providerTypeName(*providerType)});
    headers.append({QStringLiteral("SystemCode"), QStringLiteral("1016")});
    return headers;
}

QCoro::Task<RequestHeaders> DataHeader::buildHeaders(std::optional<ProviderTypes> providerType)
{
    if (options()->authSettings.logined && beforeBuildHeaders) {
        // A copy, as the hook may be replaced while it runs.
        const auto hook = beforeBuildHeaders;
        co_await hook();
    }
    // The options are read again after the hook, so a token it has just stored is the one sent.
    co_return defaultHeaders(providerType);
}

QString DataHeader::getBaseUrl(ProviderTypes providerType)
{
    const auto current = options();
    if (providerType == ProviderTypes::gantro)
        return current->gantroServerAddress;
    if (!current->deviceSettings.connectToServerNode || providerType == ProviderTypes::cloud)
        return current->cloudServerAddress;
    return current->serverNodeAddress;
}

bool DataHeader::targetsServerNode(const QUrl &url)
{
    // Absent options are answered with false here, as is a blank node address.
    const auto current = ServiceLocator::find<InfrastructureOptions>();
    if (!current || current->serverNodeAddress.trimmed().isEmpty())
        return false;
    const QUrl node(current->serverNodeAddress.trimmed());
    // Without the empty-host test, a relative URL would match a node address that parses to no
    // host.
    return !url.host().isEmpty() && url.host().compare(node.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(url) == defaultPort(node);
}

RequestHeaders DataHeader::serverNodeHeaders(RequestHeaders headers)
{
    const auto current = options();
    // A credential already in the list is dropped first, so the result holds exactly one, the
    // current setting.
    headers = withoutNodeCredential(std::move(headers));
    if (!hasHeader(headers, QStringLiteral("MerchantId")))
        headers.append({QStringLiteral("MerchantId"), current->merchantID.value_or(QString())});
    if (!hasHeader(headers, QStringLiteral("BranchId")))
        headers.append({QStringLiteral("BranchId"), current->deptCode.value_or(QString())});
    headers.append(
        {LogRedaction::nodeCredentialHeader, current->remoteAccessSettings.nodeCredential});
    return headers;
}

RequestHeaders DataHeader::withoutNodeCredential(RequestHeaders headers)
{
    headers.removeIf([](const std::pair<QString, QString> &entry) {
        return entry.first.compare(LogRedaction::nodeCredentialHeader, Qt::CaseInsensitive) == 0;
    });
    return headers;
}
