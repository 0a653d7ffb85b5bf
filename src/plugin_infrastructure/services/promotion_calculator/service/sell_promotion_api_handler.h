#pragma once

#include "api_server/base_api_handler.h"

// The node's promotion route for its client terminals, on the authenticated
// "/api" router.
class SellPromotionApiHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override;
};
