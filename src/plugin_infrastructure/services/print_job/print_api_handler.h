#pragma once

#include "api_server/base_api_handler.h"

// The node's print-job queue for its client terminals, kept in the node's
// own database.
class PrintApiHandler : public BaseApiHandler {
public:
    void addRoute(HttpRouter &router) override;
};
