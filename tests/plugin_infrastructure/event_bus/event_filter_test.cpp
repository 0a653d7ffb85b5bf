#include "event_bus/event_filter.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(EventFilterTest, BurstRunsOnce380MsAfterTheLastCall)
{
    ScopedFakeClock clock;
    int runs = 0;
    const auto refresh = EventFilter::debounce([&] { ++runs; });

    refresh();
    clock->advance(100);
    refresh();
    clock->advance(100);
    refresh();
    clock->advance(379);
    EXPECT_EQ(runs, 0);
    clock->advance(1);
    EXPECT_EQ(runs, 1);
    clock->advance(10'000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clock->pendingTimers(), 0);

    // A later burst runs again.
    refresh();
    clock->advance(380);
    EXPECT_EQ(runs, 2);
}

TEST(EventFilterTest, KeysAreIndependentAndTheActionMayDebounceAgain)
{
    ScopedFakeClock clock;
    QStringList order;
    std::function<void()> again;
    const auto a = EventFilter::debounce([&] { order << "a"; }, QStringLiteral("a"), 50);
    const auto b = EventFilter::debounce(
        [&] {
            order << "b";
            if (order.count("b") == 1)
                again();
        },
        QStringLiteral("b"), 80);
    again = b;

    a();
    b();
    clock->advance(50);
    EXPECT_EQ(order, QStringList{"a"});
    clock->advance(30);
    EXPECT_EQ(order, (QStringList{"a", "b"}));
    clock->advance(80);
    EXPECT_EQ(order, (QStringList{"a", "b", "b"}));
}

} // namespace
