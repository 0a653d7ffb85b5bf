/*
 * Checks the growing wait after wrong PIN attempts, counted separately for each key. Failures and
 * successes are recorded through the limiter singleton, and a fake clock moves time so no test
 * really sleeps. The count and the wait outlive the limiter object, which the fixture shows by
 * dropping the limiter and the storage together and reading again.
 */
#include "config/pin_attempt_limiter.h"
#include "config/storage.h"
#include "support/await_task.h"
#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

namespace {

class PinAttemptLimiterTest : public TempFolderFixture {
protected:
    void SetUp() override
    {
        TempFolderFixture::SetUp();
        restart();
    }

    void TearDown() override
    {
        restart();
        TempFolderFixture::TearDown();
    }

    // What a new process on the same folder sees.
    static void restart()
    {
        // Both singletons have to go. With only one of them reset, a wait still held in memory
        // could pass for one read back from the folder.
        Storage::resetForTests();
        PinAttemptLimiter::resetForTests();
    }

    static PinAttemptLimiter &limiter() { return PinAttemptLimiter::instance(); }

    static void fail(const QString &key, int times)
    {
        for (int i = 0; i < times; ++i)
            awaitTask(limiter().recordFailure(key));
    }

    static qint64 wait(const QString &key) { return awaitTask(limiter().remainingWait(key)); }

    ScopedFakeClock m_clock;
    const QString m_user = PinAttemptLimiter::userKey(QStringLiteral("U01"));
};

TEST_F(PinAttemptLimiterTest, WaitStartsAfterFiveFailuresAndDoubles)
{
    fail(m_user, 4);
    EXPECT_EQ(wait(m_user), 0);
    EXPECT_FALSE(awaitTask(limiter().refusal(m_user)).has_value());

    fail(m_user, 1);
    EXPECT_EQ(wait(m_user), 30);
    // 10.5 of the 30 seconds have passed and 19.5 remain, shown as 20: part seconds are rounded
    // up.
    m_clock->advance(10'500);
    EXPECT_EQ(wait(m_user), 20);
    EXPECT_EQ(awaitTask(limiter().refusal(m_user)),
              QStringLiteral("Too many wrong attempts. Please try again in 20 seconds."));

    m_clock->advance(19'500);
    EXPECT_EQ(wait(m_user), 0);
    // The end of a wait does not clear the count, so this sixth failure gives 60 seconds at once
    // instead of allowing five new tries.
    fail(m_user, 1);
    EXPECT_EQ(wait(m_user), 60);
    m_clock->advance(60'000);
    fail(m_user, 1);
    EXPECT_EQ(wait(m_user), 120);
}

TEST_F(PinAttemptLimiterTest, WaitIsCappedAndAClockSetBackDoesNotLengthenIt)
{
    // Each wait is allowed to run out before the next failure. By plain doubling the thirteenth
    // failure would give 30 × 256 = 7680 seconds, but the cap holds it at 900.
    for (int i = 0; i < 12; ++i) {
        fail(m_user, 1);
        m_clock->advance(PinAttemptLimiter::longestWaitMs);
    }
    fail(m_user, 1);
    EXPECT_EQ(wait(m_user), 15 * 60);

    // Measured simply against the stored end time, the wait would now be a day longer. It must
    // stay within the cap.
    m_clock->setNow(m_clock->nowUtc().addDays(-1));
    EXPECT_EQ(wait(m_user), 15 * 60);
}

TEST_F(PinAttemptLimiterTest, SuccessResetsOnlyItsOwnKey)
{
    // The same U01 as a person is a different key from U01 as a user, so the two counts never mix.
    const QString person = PinAttemptLimiter::personKey(QStringLiteral("U01"));
    fail(m_user, 5);
    fail(person, 4);
    EXPECT_EQ(wait(person), 0);
    EXPECT_EQ(wait(PinAttemptLimiter::userKey(QStringLiteral("U02"))), 0);

    m_clock->advance(30'000);
    awaitTask(limiter().recordSuccess(m_user));
    // After a success the count starts again from nothing.
    fail(m_user, 4);
    EXPECT_EQ(wait(m_user), 0);
    // This is the fifth failure for the person key. Its wait of 30 seconds shows that the four
    // earlier ones survived the success on the user key.
    fail(person, 1);
    EXPECT_EQ(wait(person), 30);
}

TEST_F(PinAttemptLimiterTest, NewProcessKeepsTheWait)
{
    fail(m_user, 5);
    m_clock->advance(5'000);
    restart();
    EXPECT_EQ(wait(m_user), 25);
}

} // namespace
