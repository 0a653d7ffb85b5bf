/*
 * Tests that overlapping token renewals collapse into one request, and that a failure is held for
 * a while before another attempt is made. A test passes a fake renewal to the shared
 * CloudTokenRenewal, moves the fake clock to let it finish, then awaits the answers. The run
 * counter tells whether the renewal was really started or an earlier answer was reused. No real
 * time passes, so the clock must be advanced before a task that waits on it is awaited.
 */
#include "config/cloud_token_renewal.h"

#include "common/pos_error.h"
#include "support/await_task.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A renewal that takes a second on the fake clock and answers what it is told.
class CloudTokenRenewalTest : public ::testing::Test {
protected:
    // The renewal object is shared by the process, so a held failure or a pending run has to be
    // cleared on both sides of a test.
    void SetUp() override { CloudTokenRenewal::resetForTests(); }
    void TearDown() override { CloudTokenRenewal::resetForTests(); }

    // The returned function is not a coroutine itself: it calls run, whose parameters are copied
    // into the coroutine frame. The work therefore survives the function object, and only the
    // counter must outlive it.
    CloudTokenRenewal::Renew renewal(ApiResponse<bool> result, bool throws = false)
    {
        return [this, result, throws]() -> QCoro::Task<ApiResponse<bool>> {
            return run(result, throws, &m_runs);
        };
    }

    static QCoro::Task<ApiResponse<bool>> run(ApiResponse<bool> result, bool throws, int *runs)
    {
        // Counted before the first suspension, so runs that have started are counted even if they
        // never finish.
        ++*runs;
        co_await clockDelay(1000);
        if (throws)
            throw PosError(QStringLiteral("no connection"));
        co_return result;
    }

    static QCoro::Task<ApiResponse<bool>> renew(CloudTokenRenewal::Renew how)
    {
        return CloudTokenRenewal::instance().renew(std::move(how));
    }

    ScopedFakeClock m_clock;
    int m_runs = 0;
};

TEST_F(CloudTokenRenewalTest, CallsDuringARenewalWaitForItAndShareItsResult)
{
    const ApiResponse<bool> renewed = ApiResponse<bool>::success(true, QStringLiteral("renewed"));
    std::vector<QCoro::Task<ApiResponse<bool>>> calls;
    // All five calls are made before the clock moves, so the last four meet a renewal still in
    // progress.
    for (int i = 0; i < 5; ++i)
        calls.push_back(renew(renewal(renewed)));
    EXPECT_TRUE(CloudTokenRenewal::instance().isPending());
    m_clock->advance(1000);
    for (auto &call : calls) {
        const ApiResponse<bool> answer = awaitTask(std::move(call));
        EXPECT_EQ(answer.code, "1000");
        EXPECT_EQ(answer.message, "renewed");
        EXPECT_EQ(answer.data, true);
    }
    EXPECT_EQ(m_runs, 1);
    EXPECT_FALSE(CloudTokenRenewal::instance().isPending());

    // A success leaves no wait: the next need renews at once.
    auto next = renew(renewal(renewed));
    m_clock->advance(1000);
    EXPECT_TRUE(awaitTask(std::move(next)).isSuccess());
    EXPECT_EQ(m_runs, 2);
}

TEST_F(CloudTokenRenewalTest, AfterAFailureTheNextRenewalWaitsAMinuteOnTheClock)
{
    struct Case {
        const char *label;
        bool throws;
        const char *message;
    };
    for (const Case &c : {Case{"failure answered", false, "offline"},
                          Case{"failure thrown", true, "no connection"}}) {
        SCOPED_TRACE(c.label);
        // Both cases use the same shared object, so each starts without state from the one before.
        CloudTokenRenewal::resetForTests();
        m_runs = 0;
        const auto failing =
            renewal(ApiResponse<bool>::failure(QStringLiteral("offline")), c.throws);

        auto first = renew(failing);
        // The joined caller gets the same failure as the first. A thrown PosError also arrives as
        // an ordinary answer with code 1001 and the exception's message.
        auto joined = renew(failing);
        m_clock->advance(1000);
        for (auto *call : {&first, &joined}) {
            const ApiResponse<bool> answer = awaitTask(std::move(*call));
            EXPECT_EQ(answer.code, "1001");
            EXPECT_EQ(answer.message, c.message);
        }
        EXPECT_EQ(m_runs, 1);

        // One millisecond short of the limit. The wait runs from the end of the failed renewal:
        // counted from its start, 1000 ms earlier, it would already be over here.
        m_clock->advance(CloudTokenRenewal::retryAfterFailureMs - 1);
        // Awaited without moving the clock, so this answer has to be ready at once.
        const ApiResponse<bool> held = awaitTask(renew(failing));
        EXPECT_EQ(held.message, c.message) << "answered again without asking";
        EXPECT_EQ(m_runs, 1);

        // This reaches the limit exactly, and a renewal is allowed again.
        m_clock->advance(1);
        auto again = renew(renewal(ApiResponse<bool>::success(true)));
        m_clock->advance(1000);
        EXPECT_TRUE(awaitTask(std::move(again)).isSuccess());
        EXPECT_EQ(m_runs, 2);
    }
}

TEST_F(CloudTokenRenewalTest, ANewLoginEndsTheWaitAfterAFailure)
{
    auto failed = renew(renewal(ApiResponse<bool>::failure(QStringLiteral("offline"))));
    m_clock->advance(1000);
    EXPECT_FALSE(awaitTask(std::move(failed)).isSuccess());

    // The clock is not moved past the wait here, so only this call can let the next renewal run.
    CloudTokenRenewal::instance().forgetFailure();
    auto renewed = renew(renewal(ApiResponse<bool>::success(true)));
    m_clock->advance(1000);
    EXPECT_TRUE(awaitTask(std::move(renewed)).isSuccess());
    EXPECT_EQ(m_runs, 2);
}

} // namespace
