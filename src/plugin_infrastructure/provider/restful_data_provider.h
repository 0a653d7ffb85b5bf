#pragma once

#include "provider/api_data_provider.h"

// The REST provider made with the header and base-address callbacks of the
// options' remote-access settings.
class RestfulDataProvider : public ApiDataProvider {
public:
    explicit RestfulDataProvider(ProviderTypes providerType = ProviderTypes::config);
};
