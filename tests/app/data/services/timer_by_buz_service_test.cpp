/*
 * Checks a one-shot timer that runs a business function when its period, given in seconds, has
 * passed. The timer is shared by all instances of the service, so starting or cancelling through
 * one object affects the others. A fake clock moves time, and counters show how often each
 * function ran.
 */
#include "data/services/timer_by_buz_service.h"

#include "support/fake_clock.h"
#include "support/task_probe.h"

#include <gtest/gtest.h>

namespace {
namespace timer_by_buz_service_test {

class TimerByBuzServiceTest : public ::testing::Test {
protected:
    // A freshly made service can cancel the timer because it is shared. This keeps a pending run
    // from reaching into a fixture that is gone.
    void TearDown() override { TimerByBuzService().cancelTimer(); }

    ScopedFakeClock clock;
    int runs = 0;
};

TEST_F(TimerByBuzServiceTest, runsTheBusinessOnceAPeriodAfterTheStart)
{
    TimerByBuzService service(3, [this] { ++runs; });
    service.startTimer();

    clock->advance(2'999);
    EXPECT_EQ(runs, 0);
    clock->advance(1);
    EXPECT_EQ(runs, 1);
    // A further minute would show a repeating timer; the count stays at 1.
    clock->advance(60'000);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(TimerByBuzService::isTimerActive());
}

TEST_F(TimerByBuzServiceTest, periodZeroNeverRunsByTheTimerButShutdownStillRuns)
{
    TimerByBuzService service(0, [this] { ++runs; });
    service.startTimer();
    EXPECT_FALSE(TimerByBuzService::isTimerActive());
    clock->advance(3'600'000);
    EXPECT_EQ(runs, 0);

    service.shutdownTimer();
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerByBuzServiceTest, shutdownRunsAtOnceAndNotAgainWhenThePeriodEnds)
{
    TimerByBuzService service(5, [this] { ++runs; });
    service.startTimer();
    clock->advance(1'000);
    service.shutdownTimer();
    EXPECT_EQ(runs, 1);
    clock->advance(10'000);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerByBuzServiceTest, instancesShareOneTimer)
{
    int otherRuns = 0;
    TimerByBuzService first(2, [this] { ++runs; });
    TimerByBuzService second(4, [&otherRuns] { ++otherRuns; });
    first.startTimer();
    second.startTimer();

    // The second start replaces the first, so the 2 s function never runs and the 4 s one runs
    // once within these 10 s.
    clock->advance(10'000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(otherRuns, 1);

    first.startTimer();
    // Cancelling through the second object stops the period the first one has just started.
    second.cancelTimer();
    clock->advance(10'000);
    EXPECT_EQ(runs, 0);
}

QCoro::Task<> attachedWork(int *finished)
{
    co_await clockDelay(1'000);
    ++*finished;
}

QCoro::Task<bool> runExecutor(TimerByBuzService *service, bool restart, int period, int *finished)
{
    // The lambda only passes the pointer on and is no coroutine itself; attachedWork keeps its own
    // copy while it is suspended.
    co_await service->executor(restart, period, [finished] { return attachedWork(finished); });
    co_return true;
}

TEST_F(TimerByBuzServiceTest, executorStartsTheNewPeriodOnlyAfterTheAttachedWork)
{
    int finished = 0;
    TimerByBuzService service(2, [this] { ++runs; });
    service.startTimer();
    TaskProbe<bool> probe(runExecutor(&service, true, 3, &finished));

    // The old period is cancelled at once, the new one waits for the work.
    EXPECT_FALSE(TimerByBuzService::isTimerActive());
    clock->advance(1'000);
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(service.period(), 3);

    // The new 3 s count from the end of the work at 1,000 ms, so the run is due at 4,000 ms. The
    // old period would have fired at 2,000 ms.
    clock->advance(2'999);
    EXPECT_EQ(runs, 0);
    clock->advance(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimerByBuzServiceTest, executorWithoutRestartLeavesTheTimerAlone)
{
    int finished = 0;
    TimerByBuzService service(2, [this] { ++runs; });
    service.startTimer();
    TaskProbe<bool> probe(runExecutor(&service, false, 9, &finished));

    clock->advance(1'000);
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(service.period(), 2);
    // 1,000 ms for the work and 1,000 ms here make up the original 2 s: the timer went on during
    // the work, and the period 9 was ignored.
    clock->advance(1'000);
    EXPECT_EQ(runs, 1);
}

} // namespace timer_by_buz_service_test
} // namespace
