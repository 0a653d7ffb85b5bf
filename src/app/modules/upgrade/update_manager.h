#pragma once

#include <qcoro/qcorotask.h>

// The application's update check. A stand-in until the upgrade screens land:
// no newer version is ever published, so nothing is offered.
class UpdateManager {
public:
    virtual ~UpdateManager() = default;

    virtual QCoro::Task<bool> hasNewAppVersion();
    // Offers a newer published version; force asks even when it was declined.
    virtual QCoro::Task<> checkUpdateVersion(bool force = false);

    static UpdateManager &instance();
};
