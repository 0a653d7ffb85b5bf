#include "data_service_base.h"

#include "startup/infra_global.h"
#include "config/infrastructure_options.h"

ProviderTypes DataServiceBase::getProviderType(std::optional<ProviderTypes> providerType)
{
    if (providerType && *providerType != ProviderTypes::config)
        return *providerType;
    return infraOptions().providerType;
}

QCoro::Task<ApiResponse<Json>> DataServiceBase::serveNodeCallAsync(NodeCall, CallOptions)
{
    throw PosError(QStringLiteral("This data service takes no calls of other terminals"));
}
