#pragma once

#include "core/guarded_zone.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace LoyaltyTasks {

QCoro::Task<> heldBy(std::shared_ptr<void> owner, QCoro::Task<> task);

// Starts a controller's task that no one awaits; the task keeps the
// controller alive until it ends, so a dialog or screen closing meanwhile
// frees nothing the task still uses.
inline void startHeld(std::shared_ptr<void> owner, QCoro::Task<> task)
{
    GuardedZone::start(heldBy(std::move(owner), std::move(task)));
}

} // namespace LoyaltyTasks
