/*
 * Picks the provider of a call and refuses node calls for services that do not override
 * serveNodeCallAsync.
 */
#include "data_service_base.h"

#include "config/infrastructure_options.h"
#include "startup/infra_global.h"

ProviderTypes DataServiceBase::getProviderType(std::optional<ProviderTypes> providerType)
{
    if (providerType && *providerType != ProviderTypes::config)
        return *providerType;
    return infraOptions().providerType;
}

// Not a coroutine, so it throws at the call itself, before there is a task to await.
QCoro::Task<ApiResponse<Json>> DataServiceBase::serveNodeCallAsync(NodeCall, CallOptions)
{
    throw PosError(QStringLiteral("This data service takes no calls of other terminals"));
}
