/*
 * Awaits a task while holding a reference to its owner, and releases that reference once the task
 * ends.
 */
#include "held_task.h"

QCoro::Task<> LoyaltyTasks::heldBy(std::shared_ptr<void> owner, QCoro::Task<> task)
{
    co_await std::move(task);
    owner.reset();
}
