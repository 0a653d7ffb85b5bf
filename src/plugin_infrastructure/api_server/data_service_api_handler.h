#pragma once

#include "api_server/base_api_handler.h"
#include "dataservices/data_service_base.h"

#include <memory>

// The generic data-service routes, run on the node's own services.
class DataServiceApiHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override;

    // The registered data service of that name, or nothing.
    static std::shared_ptr<DataServiceBase> getDataService(const QString &serviceName);
};
