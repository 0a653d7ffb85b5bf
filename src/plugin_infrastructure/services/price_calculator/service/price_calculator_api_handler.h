#pragma once

#include "api_server/base_api_handler.h"

// The node's agreement-price and price-list routes for its client terminals,
// on the authenticated "/api" router. They take request records only.
class PriceCalculatorApiHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override;
};
