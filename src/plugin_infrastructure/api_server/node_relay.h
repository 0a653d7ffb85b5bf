#pragma once

#include "api_server/http_router.h"
#include "common/provider_types.h"
#include "config/infrastructure_remote_access_settings.h"

// How the node's handlers treat a caller's request: where it is served, and
// what goes on to the cloud when it is relayed.
namespace NodeRelay {

// Every type but cloud and gantro is served from the node's own database:
// a client terminal sends config, and remote on the node would loop back.
ProviderTypes effectiveProviderType(const ServerRequest &request);

// The caller's standard headers, one value each, for a relay to the cloud:
// never the node credential, "Host" or any other header of the caller.
RequestHeaders forwardedHeaders(const ServerRequest &request);

} // namespace NodeRelay
