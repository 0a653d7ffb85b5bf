#pragma once

#include "core/route.h"

#include <vector>

// The route tables of the cashier window and of the customer display.
class AppPages {
public:
    // The 37 named routes of the cashier window, in table order.
    static const std::vector<RouteEntry> &routes();
    // "/presentation" only.
    static const std::vector<RouteEntry> &secondRoutes();
};
