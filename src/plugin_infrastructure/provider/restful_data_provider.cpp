/*
 * Builds an ApiDataProvider from two members of the remote-access settings, read through
 * ServiceLocator during construction, so the InfrastructureOptions have to be available by then.
 */
#include "restful_data_provider.h"

#include "common/service_locator.h"
#include "config/infrastructure_options.h"

namespace {
const InfrastructureRemoteAccessSettings &remoteAccess()
{
    return ServiceLocator::get<InfrastructureOptions>()->remoteAccessSettings;
}
} // namespace

RestfulDataProvider::RestfulDataProvider(ProviderTypes providerType)
    : ApiDataProvider(providerType, remoteAccess().getBaseUrl, remoteAccess().buildHeaders)
{
}
