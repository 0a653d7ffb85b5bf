/*
 * Checks that SaveGuard lets one save through at a time, for a plain bool and for a QProperty flag
 * alike. A coroutine takes the guard and waits on a fake clock, which leaves a window where a
 * second attempt finds the flag set. Advancing the clock ends the first save, by return or by
 * exception, and the flag must then be clear.
 */
#include "core/save_guard.h"

#include "common/clock.h"
#include "support/await_task.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace save_guard_test {

// One save behind the guard: it counts the runs that got through and waits
// on the clock, so a second tap lands while the first still runs.
template<typename Flag> QCoro::Task<bool> guardedSave(Flag *flag, int *runs, bool fail)
{
    // The guard lives in the coroutine's frame, so the flag stays set across the wait and is
    // released on return or throw.
    SaveGuard guard(*flag);
    if (!guard)
        co_return false;
    // Counted past the guard, so refused attempts leave the number alone.
    ++*runs;
    co_await clockDelay(100);
    if (fail)
        throw std::runtime_error("refused");
    co_return true;
}

template<typename Flag> bool isSet(const Flag &flag)
{
    if constexpr (std::is_same_v<Flag, bool>)
        return flag;
    else
        return flag.value();
}

template<typename Flag> class SaveGuardTest : public ::testing::Test {};
using Flags = ::testing::Types<bool, QProperty<bool>>;
TYPED_TEST_SUITE(SaveGuardTest, Flags);

TYPED_TEST(SaveGuardTest, ASecondTapWhileTheFirstRunsDoesNothing)
{
    ScopedFakeClock clock;
    TypeParam flag{false};
    int runs = 0;
    QCoro::Task<bool> first = guardedSave(&flag, &runs, false);
    QCoro::Task<bool> second = guardedSave(&flag, &runs, false);
    EXPECT_TRUE(isSet(flag));
    // Answers before the clock moves: a refused save does not wait.
    EXPECT_FALSE(awaitTask(std::move(second)));
    clock->advance(100);
    EXPECT_TRUE(awaitTask(std::move(first)));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(isSet(flag));
    QCoro::Task<bool> again = guardedSave(&flag, &runs, false);
    clock->advance(100);
    EXPECT_TRUE(awaitTask(std::move(again)));
    EXPECT_EQ(runs, 2);
}

TYPED_TEST(SaveGuardTest, AFailureClearsTheFlagAndAGuardThatFoundItSetLeavesIt)
{
    ScopedFakeClock clock;
    TypeParam flag{false};
    int runs = 0;
    QCoro::Task<bool> failing = guardedSave(&flag, &runs, true);
    {
        // Its destructor runs while the first save is still waiting, and must leave a flag it did
        // not set.
        SaveGuard refused(flag);
        EXPECT_FALSE(refused);
    }
    EXPECT_TRUE(isSet(flag)) << "the refused guard cleared the running save's flag";
    clock->advance(100);
    EXPECT_THROW(awaitTask(std::move(failing)), std::runtime_error);
    EXPECT_FALSE(isSet(flag));
}

TEST(SaveGuardTest, APropertyFlagTellsItsViewsBothWays)
{
    QProperty<bool> flag{false};
    QList<bool> seen;
    // The notifier object must stay alive, since destroying it ends the notifications.
    const QPropertyNotifier notifier = flag.addNotifier([&] { seen.append(flag.value()); });
    {
        SaveGuard guard(flag);
        EXPECT_TRUE(guard);
    }
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

} // namespace save_guard_test
} // namespace
