/*
 * Runs several coroutines against one AsyncMutex under a fake clock and reads the order of events
 * from a shared log. Each holder runs inside its call until it first has to wait, so the order of
 * the calls is the order of arrival. Time moves only through advance, which lets the tests stop
 * just before and just at a time-out.
 */
#include "schedule_task/async_mutex.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Takes the lock, notes when it got it, holds it for holdMs, then notes the end.
QCoro::Task<> holder(AsyncMutex *mutex, QString name, qint64 holdMs,
                     std::optional<std::chrono::milliseconds> timeout, QStringList *log)
{
    try {
        // The guard lives inside the try block, so "out" is logged before the lock is released and
        // comes before the next holder's "in".
        AsyncMutex::Guard guard;
        if (timeout)
            guard = co_await mutex->lock(*timeout);
        else
            guard = co_await mutex->lock();
        *log << name + QStringLiteral(" in");
        if (holdMs > 0)
            co_await clockDelay(holdMs);
        *log << name + QStringLiteral(" out");
    } catch (const AsyncLockTimeout &e) {
        *log << name + QStringLiteral(" timeout: ") + e.message();
    }
}

TEST(AsyncMutexTest, WaitersAreServedInArrivalOrderOneAtATime)
{
    ScopedFakeClock clock;
    AsyncMutex mutex;
    QStringList log;
    auto a = holder(&mutex, "a", 1000, std::nullopt, &log);
    auto b = holder(&mutex, "b", 1000, std::nullopt, &log);
    auto c = holder(&mutex, "c", 0, 5000ms, &log);
    auto d = holder(&mutex, "d", 1000, std::nullopt, &log);
    EXPECT_EQ(log.join("|"), "a in");
    EXPECT_EQ(mutex.waiterCount(), 3);

    // a holds until 1000 and b until 2000; c, with no hold time, passes at once, and d ends at
    // 3000.
    clock->advance(3000);
    EXPECT_EQ(log.join("|"), "a in|a out|b in|b out|c in|c out|d in|d out");
    EXPECT_TRUE(a.isReady() && b.isReady() && c.isReady() && d.isReady());
    EXPECT_FALSE(mutex.isLocked());
    // c's time-out timer went with its grant.
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST(AsyncMutexTest, TimedOutWaiterFailsWithoutRunningAndLeavesTheQueue)
{
    ScopedFakeClock clock;
    AsyncMutex mutex;
    QStringList log;
    auto slow = holder(&mutex, "slow", 40'000, std::nullopt, &log);
    auto impatient = holder(&mutex, "impatient", 0, 30'000ms, &log);
    auto patient = holder(&mutex, "patient", 0, std::nullopt, &log);

    // One millisecond short of the 30000 limit nothing may have happened yet.
    clock->advance(29'999);
    EXPECT_EQ(log.join("|"), "slow in");
    clock->advance(1);
    EXPECT_EQ(log.join("|"), "slow in|impatient timeout: lock wait timed out after 30000 ms");
    EXPECT_TRUE(impatient.isReady());
    EXPECT_EQ(mutex.waiterCount(), 1);

    // This reaches 40000, where slow ends; patient is next because impatient has left the queue.
    clock->advance(10'000);
    EXPECT_EQ(log.mid(2).join("|"), "slow out|patient in|patient out");
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutexTest, FreeLockIsTakenWithoutWaiting)
{
    ScopedFakeClock clock;
    AsyncMutex mutex;
    QStringList log;
    // A time-out of zero does not fail when the lock is free.
    auto a = holder(&mutex, "a", 0, 0ms, &log);
    EXPECT_TRUE(a.isReady());
    EXPECT_EQ(log.join("|"), "a in|a out");
    EXPECT_FALSE(mutex.isLocked());
}

} // namespace
