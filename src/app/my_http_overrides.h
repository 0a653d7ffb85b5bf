#pragma once

#include <memory>

class NetworkAccess;

// The maker of every HTTP client of the application: the one network access
// of the process, which verifies the certificate of every HTTPS peer.
class MyHttpOverrides {
public:
    // Run first at start-up, before any request.
    static void install();
    static std::shared_ptr<NetworkAccess> createHttpClient();
};
