#pragma once

#include "common/provider_types.h"
#include "config/infrastructure_remote_access_settings.h"

#include <optional>

// The two arguments most data-service calls share, named at the call site:
// service.removeByIdAsync(id, std::nullopt, {.providerType = ProviderTypes::local}).
struct CallOptions {
    // Absent or empty (or holding only "host"): the standard headers are built.
    std::optional<RequestHeaders> headers = std::nullopt;
    // Absent means config: the options decide.
    std::optional<ProviderTypes> providerType = std::nullopt;
};

// Root of every data service.
class DataServiceBase {
public:
    virtual ~DataServiceBase() = default;

    // The given type, unless it is absent or config: then the options' type.
    static ProviderTypes getProviderType(std::optional<ProviderTypes> providerType);
};
