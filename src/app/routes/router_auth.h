#pragma once

#include "core/route.h"

#include <functional>

// The sign-in guard of a route. Signed out, the route leads to "/login" and
// the sign-in tip shows one second later; signed in without the route's
// function code, the permission message shows and the current route stays.
class RouteAuthMiddleware : public RouteMiddleware {
public:
    // Whether a signed-out opening may go ahead after all.
    using SignedOutRule = std::function<bool(const RouteSettings &requested)>;

    explicit RouteAuthMiddleware(QString functionCode = {}, SignedOutRule openSignedOut = {});

    std::optional<RouteSettings> redirect(const RouteSettings &requested) override;

    static constexpr qint64 tipDelayMs = 1000;

private:
    QString m_functionCode;
    SignedOutRule m_openSignedOut;
};
