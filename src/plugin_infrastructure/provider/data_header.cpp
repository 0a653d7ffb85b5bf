#include "data_header.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"

std::function<QCoro::Task<>()> DataHeader::beforeBuildHeaders;

namespace {
std::shared_ptr<InfrastructureOptions> options()
{
    return ServiceLocator::get<InfrastructureOptions>();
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
