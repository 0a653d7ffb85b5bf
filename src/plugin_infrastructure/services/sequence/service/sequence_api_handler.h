#pragma once

#include "api_server/base_api_handler.h"

// The node's bill-number route for its client terminals. It sits on the
// authenticated "/api" router and relies on the node's peer check.
class SequenceApiHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override;
};
