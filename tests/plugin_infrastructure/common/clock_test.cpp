#include "common/clock.h"

#include "support/fake_clock.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// A case that puts in a clock of its own while an earlier timer is still
// armed: each clock numbers its timers from one.
TEST(ClockTimerTest, StoppingATimerOfAReplacedClockLeavesTheNewClocksTimersRunning)
{
    FakeClock first;
    FakeClock second;
    const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
    Clock::setInstance(&first);
    ClockTimer older;
    older.start(100, [] {});

    Clock::setInstance(&second);
    bool fired = false;
    ClockTimer newer;
    newer.start(100, [&fired] { fired = true; });
    older.stop();
    EXPECT_FALSE(older.isActive());
    EXPECT_EQ(second.pendingTimers(), 1);
    second.advance(100);
    EXPECT_TRUE(fired);
}

// The other way round: stopped while another clock is in place, a timer is
// not cancelled on its own clock, and must still never fire.
TEST(ClockTimerTest, ATimerStoppedWhileAnotherClockIsInPlaceNeverFires)
{
    FakeClock first;
    FakeClock second;
    const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
    Clock::setInstance(&first);
    bool fired = false;
    ClockTimer timer;
    timer.start(100, [&fired] { fired = true; });
    Clock::setInstance(&second);
    timer.stop();
    Clock::setInstance(&first);
    first.advance(100);
    EXPECT_FALSE(fired);

    // Started again, it fires once, at its new time.
    timer.start(50, [&fired] { fired = true; });
    first.advance(50);
    EXPECT_TRUE(fired);
}

} // namespace
