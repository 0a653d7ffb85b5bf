/*
 * Runs a polling loop on a fake clock and checks when it asks, what it hands on and when it ends.
 * The peers are coroutines that answer or throw after a delay on the same clock, so the times can
 * be compared exactly. startAgainst wires the loop to such a peer and records the queries and
 * answers in the fixture. The tests cover both ways of pacing, the last tick, stopping,
 * restarting, destroying the loop and failed queries.
 */
#include "common/poll_loop.h"

#include "support/fake_clock.h"
#include "support/temp_folder_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {
namespace poll_loop_test {

using payment::PollLoop;
using payment::PollTick;
using Loop = PollLoop<int>;

// A peer that answers the tick's number after delayMs.
QCoro::Task<int> answerAfter(qint64 delayMs, int value)
{
    co_await clockDelay(delayMs);
    co_return value;
}

QCoro::Task<int> failAfter(qint64 delayMs)
{
    co_await clockDelay(delayMs);
    throw std::runtime_error("unreadable status");
}

struct Seen {
    int number;
    bool last;
    // Counted from the building of the fixture, not from the start of the loop.
    qint64 atMs;
    bool operator==(const Seen &) const = default;
};

// Public: the case table's actions reach the fixture through a reference.
class PollLoopTest : public TempFolderFixture {
public:
    void TearDown() override
    {
        // The callbacks write to the fixture's counters and lists, so the loop is stopped while
        // these still exist.
        m_loop.stop();
        payment::LogHelper::resetForTests();
        TempFolderFixture::TearDown();
    }

    qint64 elapsedMs() { return m_clock.clock().nowMsecsSinceEpoch() - m_startMs; }

    // Starts the loop against a peer that answers after replyMs; counts the
    // queries and the most ever in flight.
    void startAgainst(Loop::Options options, qint64 replyMs)
    {
        m_loop.start(
            options,
            [this, replyMs](PollTick tick) {
                ++m_asked;
                ++m_inFlight;
                // The number in flight falls only in the answer handler. The peak therefore means
                // something only in a test that lets its queries be answered.
                m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
                m_askedTicks.push_back(tick.number);
                return answerAfter(replyMs, tick.number);
            },
            [this](int answer, PollTick tick) {
                --m_inFlight;
                m_seen.push_back({answer, tick.last, elapsedMs()});
                // Answers are tick numbers, which start at 1, so the default of -1 never stops the
                // loop. A match stops it from inside its own handler.
                if (answer == m_stopAt)
                    m_loop.stop();
            });
    }

    ScopedFakeClock m_clock;
    // Has to stay below m_clock, because members are initialized in order of declaration and this
    // one reads the clock.
    qint64 m_startMs = m_clock.clock().nowMsecsSinceEpoch();
    Loop m_loop;
    int m_asked = 0;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    int m_stopAt = -1;
    std::vector<int> m_askedTicks;
    std::vector<Seen> m_seen;
};

TEST_F(PollLoopTest, ASlowPeerGetsOneQueryAtATimeAndTheTicksKeepTheirTime)
{
    // 2 s ticks, 9 s answers: ticks 2-5 fall while the first query runs.
    startAgainst({.intervalMs = 2'000, .maxTicks = 12}, 9'000);
    m_clock->advance(60'000);

    EXPECT_EQ(m_mostInFlight, 1);
    // Tick 1 asks at 2 s and is answered at 11 s. The next tick is number 6 at 12 s, answered at
    // 21 s, and then number 11 at 22 s, answered at 31 s. Skipped ticks still use up their
    // numbers.
    EXPECT_EQ(m_askedTicks, (std::vector<int>{1, 6, 11}));
    // Tick 12 falls while tick 11's query runs: that answer ends the run.
    EXPECT_EQ(m_seen, (std::vector<Seen>{{1, false, 11'000}, {6, false, 21'000}, {11, true, 31'000}}));
    EXPECT_FALSE(m_loop.inFlight());
    EXPECT_EQ(m_clock->pendingTimers(), 0);
}

TEST_F(PollLoopTest, TheLastTicksQueryIsSentAndItsAnswerDelivered)
{
    startAgainst({.intervalMs = 2'000, .maxTicks = 90}, 500);
    // Tick 90 falls at 180,000 ms and its answer is due at 180,500. Stopping at 180,400 shows that
    // the query was sent but no answer has been marked as last yet.
    m_clock->advance(90 * 2'000 + 400);
    EXPECT_EQ(m_asked, 90);
    EXPECT_TRUE(m_seen.empty() || !m_seen.back().last);
    m_clock->advance(100);
    ASSERT_EQ(m_seen.size(), 90u);
    EXPECT_EQ(m_seen.back(), (Seen{90, true, 180'500}));
    // Time enough for five more ticks, none of which may ask.
    m_clock->advance(10'000);
    EXPECT_EQ(m_asked, 90);
}

TEST_F(PollLoopTest, AfterEachAnswerPausesFromTheAnswerAndCountsQueries)
{
    startAgainst({.intervalMs = 1'000, .maxTicks = 3, .pace = Loop::Pace::afterEachAnswer,
                  .firstDelayMs = 0},
                 300);
    m_clock->advance(20'000);
    // The first query goes out at 0 and is answered at 300. The pause of 1,000 runs from the
    // answer, so the next query leaves at 1,300 and is answered at 1,600, and the third runs from
    // 2,600 to 2,900.
    EXPECT_EQ(m_seen, (std::vector<Seen>{{1, false, 300}, {2, false, 1'600}, {3, true, 2'900}}));
}

TEST_F(PollLoopTest, NoAnswerArrivesAfterStopOrRestart)
{
    struct Case {
        const char *name;
        std::function<void(PollLoopTest &)> interrupt;
    };
    const Case cases[] = {
        {"stop while a query runs", [](PollLoopTest &test) { test.m_loop.stop(); }},
        {"restart while a query runs",
         [](PollLoopTest &test) {
             // The new interval of 60 s is longer than the 30 s that follow, so the new run
             // delivers nothing and any entry would come from the old query.
             test.m_loop.start(
                 {.intervalMs = 60'000}, [](PollTick) { return answerAfter(0, 99); },
                 [&test](int answer, PollTick) { test.m_seen.push_back({answer, false, 0}); });
         }},
        {"the handler stops at the first answer", [](PollLoopTest &test) { test.m_stopAt = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_seen.clear();
        // The rows share one fixture, and the last row changes this value.
        m_stopAt = -1;
        startAgainst({.intervalMs = 2'000, .maxTicks = 5}, 3'000);
        m_clock->advance(2'500); // tick 1's query in flight
        c.interrupt(*this);
        m_clock->advance(30'000);
        m_loop.stop();
        // The row that stops in the handler rightly gets the answer to tick 1; the other two rows
        // interrupt before it arrives.
        EXPECT_LE(m_seen.size(), 1u);
        for (const Seen &seen : m_seen)
            EXPECT_NE(seen.number, 2);
    }
}

TEST_F(PollLoopTest, AnAnswerAfterTheLoopIsGoneIsDropped)
{
    int delivered = 0;
    {
        Loop loop;
        loop.start({.intervalMs = 1'000}, [](PollTick) { return answerAfter(5'000, 1); },
                   [&delivered](int, PollTick) { ++delivered; });
        // The query leaves at 1,000 ms with its answer due at 6,000. The loop is destroyed at
        // 1,500, and the later advance to 11,500 passes the moment of the answer.
        m_clock->advance(1'500);
        EXPECT_TRUE(loop.inFlight());
    }
    m_clock->advance(10'000);
    EXPECT_EQ(delivered, 0);
}

TEST_F(PollLoopTest, AFailedQueryIsReportedAndTheNextTickAsksAgain)
{
    std::vector<PollTick> failures;
    int answers = 0;
    int asked = 0;
    m_loop.start(
        {.intervalMs = 1'000, .maxTicks = 2, .pace = Loop::Pace::afterEachAnswer},
        [&asked](PollTick) {
            ++asked;
            // Only the first query fails. It uses up one of the two ticks, so one failure and one
            // answer make up the whole run.
            return asked == 1 ? failAfter(100) : answerAfter(100, 2);
        },
        [&answers](int, PollTick) { ++answers; },
        [&failures](std::exception_ptr error, PollTick tick) {
            EXPECT_TRUE(error);
            failures.push_back(tick);
        });
    m_clock->advance(5'000);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].number, 1);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(asked, 2);
}

} // namespace poll_loop_test
} // namespace
