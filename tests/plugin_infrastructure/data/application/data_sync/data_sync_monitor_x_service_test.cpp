/*
 * Checks the rules by which the sync monitor admits a pull or push and reports progress. The
 * timing tests build up a state from counted rows, started runs and completions, then move a fake
 * clock to either side of a limit and ask again. An admitted start sets a running mark; completing
 * a push clears it and stores the number of rows still waiting. How soon the next unforced push
 * may start depends on whether rows were counted before or after the last start.
 */
#include "data/application/data_sync/data_sync_monitor_x_service.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 s_second = 1000;

class DataSyncMonitorTest : public ::testing::Test {
protected:
    // A push run that the cloud answered, leaving `waiting` rows behind.
    void pushRun(qint64 waiting)
    {
        // Forced, so that neither a pause nor a time limit refuses it. A failing ASSERT leaves
        // only this helper; the calling test goes on.
        ASSERT_TRUE(m_monitor.startPushToCloud(true));
        m_monitor.completePushToCloud(waiting);
    }

    // Declared before the monitor, so the fake clock is in place when the monitor is constructed
    // and outlives it.
    ScopedFakeClock m_clock;
    DataSyncMonitorXService m_monitor;
};

TEST_F(DataSyncMonitorTest, AForcedRunIsAdmittedWhilePausedOrBusy)
{
    m_monitor.increaseToPushDataRows(1);
    ASSERT_TRUE(m_monitor.startPullFromCloud(false));
    ASSERT_TRUE(m_monitor.startPushToCloud(true));
    // From here an unforced run faces two obstacles, the pause and the runs still open. Force
    // passes both.
    m_monitor.stop();

    EXPECT_FALSE(m_monitor.startPullFromCloud(false));
    EXPECT_FALSE(m_monitor.startPushToCloud(false));
    EXPECT_TRUE(m_monitor.startPullFromCloud(true));
    EXPECT_TRUE(m_monitor.startPushToCloud(true));
    // Forced runs set the marks too.
    EXPECT_TRUE(m_monitor.isPulling());
    EXPECT_TRUE(m_monitor.isPushing());
    EXPECT_EQ(m_monitor.pullStartTime(), m_clock->nowUtc());
    EXPECT_EQ(m_monitor.pushStartTime(), m_clock->nowUtc());
}

TEST_F(DataSyncMonitorTest, ARunThatNeverCompletedBlocksTheNextForItsTimeOut)
{
    struct Case {
        const char *name;
        bool pull;
        qint64 refusedAt;
        qint64 admittedAt;
    };
    // The times enclose the limits: an open pull still blocks after 200 seconds but not after 301,
    // an open push after 899 but not after 901.
    for (const Case &c : {Case{"pull", true, 200, 301}, Case{"push", false, 899, 901}}) {
        SCOPED_TRACE(c.name);
        DataSyncMonitorXService monitor;
        const auto start = [&](bool force) {
            return c.pull ? monitor.startPullFromCloud(force) : monitor.startPushToCloud(force);
        };
        // A change was recorded, so the first-tick rule no longer admits.
        monitor.increaseToPushDataRows(0);
        ASSERT_TRUE(start(true));
        const QDateTime failedStart = m_clock->nowUtc();

        m_clock->setNow(failedStart.addSecs(c.refusedAt));
        EXPECT_FALSE(start(false));
        m_clock->setNow(failedStart.addSecs(c.admittedAt));
        EXPECT_TRUE(start(false));
    }
}

TEST_F(DataSyncMonitorTest, CountedRowsArePushedOnceTheChangesHaveSettled)
{
    m_monitor.increaseToPushDataRows(3);
    const QDateTime changed = m_clock->nowUtc();

    // The settling time lies between 4 and 6 seconds, counted from the change.
    m_clock->setNow(changed.addSecs(4));
    EXPECT_FALSE(m_monitor.startPushToCloud(false));
    m_clock->setNow(changed.addSecs(6));
    EXPECT_TRUE(m_monitor.startPushToCloud(false));
    EXPECT_TRUE(m_monitor.isPushing());
    EXPECT_EQ(m_monitor.pushProcess(), 0);
}

TEST_F(DataSyncMonitorTest, TheFirstTickAfterStartUpPushesWithNothingCounted)
{
    EXPECT_TRUE(m_monitor.startPushToCloud(false));
}

TEST_F(DataSyncMonitorTest, RowsLeftWaitingByARunWaitForTheIdleRule)
{
    // The cloud refused two rows: they are counted, but nothing changed since
    // the run started, so they are not retried on every tick.
    m_monitor.increaseToPushDataRows(2);
    m_clock->advance(6 * s_second);
    ASSERT_TRUE(m_monitor.startPushToCloud(false));
    const QDateTime runStart = m_clock->nowUtc();
    m_monitor.completePushToCloud(2);
    EXPECT_EQ(m_monitor.toPushDataRows(), 2);

    // Well past the settling time, yet refused: the last count came before the run's start, so the
    // longer idle limit applies, which lies between 299 and 301 seconds.
    m_clock->setNow(runStart.addSecs(20));
    EXPECT_FALSE(m_monitor.startPushToCloud(false));
    m_clock->setNow(runStart.addSecs(299));
    EXPECT_FALSE(m_monitor.startPushToCloud(false));
    m_clock->setNow(runStart.addSecs(301));
    EXPECT_TRUE(m_monitor.startPushToCloud(false));
}

TEST_F(DataSyncMonitorTest, AChangeDuringARunIsPushedSoonAfterIt)
{
    m_monitor.increaseToPushDataRows(1);
    m_clock->advance(6 * s_second);
    ASSERT_TRUE(m_monitor.startPushToCloud(false));
    m_clock->advance(2 * s_second);
    // Counted two seconds after the run's start, so the change is newer than the run and the short
    // settling time applies instead of the idle limit.
    m_monitor.increaseToPushDataRows(1);
    const QDateTime changed = m_clock->nowUtc();
    m_monitor.completePushToCloud(1);

    m_clock->setNow(changed.addSecs(4));
    EXPECT_FALSE(m_monitor.startPushToCloud(false));
    m_clock->setNow(changed.addSecs(6));
    EXPECT_TRUE(m_monitor.startPushToCloud(false));
}

TEST_F(DataSyncMonitorTest, RowsOfOtherTablesStillCountAfterANamedPush)
{
    // Three rows of two tables wait; a push of one table (not admitted
    // through the monitor) uploads one and completes with the recount.
    m_monitor.increaseToPushDataRows(3);
    const QDateTime changed = m_clock->nowUtc();
    m_monitor.completePushToCloud(2);

    EXPECT_EQ(m_monitor.toPushDataRows(), 2);
    EXPECT_EQ(m_monitor.pushProcess(), 100);
    // The rows were counted after the last admitted push: the short rule holds.
    m_clock->setNow(changed.addSecs(6));
    EXPECT_TRUE(m_monitor.startPushToCloud(false));
}

TEST_F(DataSyncMonitorTest, ProgressAddsWholePercentsAndShowsOneHundredOnlyOnCompletion)
{
    struct Case {
        const char *name;
        int steps;
        double step;
        int progress;
    };
    // Each step is cut to whole percents: 1/13 is 7.69, so 13 * 7 = 91, and 1/14 gives 14 * 7 =
    // 98. Two halves would reach 100, which shows as 95 until completion. As doubles, 0.29 * 100
    // and 0.57 * 100 fall just below 29 and 57, so a bare cast would lose a percent.
    for (const Case &c : {Case{"13 tables", 13, 1.0 / 13, 91}, Case{"14 tables", 14, 1.0 / 14, 98},
                          Case{"past 99", 2, 0.5, 95}, Case{"0.29 is 29", 1, 0.29, 29},
                          Case{"0.57 is 57", 1, 0.57, 57}}) {
        SCOPED_TRACE(c.name);
        // The cases share one monitor, so each start must set the progress back from 100 to 0.
        ASSERT_TRUE(m_monitor.startPushToCloud(true));
        for (int i = 0; i < c.steps; ++i)
            m_monitor.updatePushProcess(false, c.step);
        EXPECT_EQ(m_monitor.pushProcess(), c.progress);
        m_monitor.updatePushProcess(true, 0);
        EXPECT_EQ(m_monitor.pushProcess(), 100);
        EXPECT_FALSE(m_monitor.isPushing());
    }
}

TEST_F(DataSyncMonitorTest, CountingRowsAfterACompletedPushStartsTheProgressAgain)
{
    pushRun(0);
    ASSERT_EQ(m_monitor.pushProcess(), 100);
    // Moves away from the completion's time, so that lastChangeTime matches only if the new count
    // set it.
    m_clock->advance(1500);
    m_monitor.increaseToPushDataRows(4);
    EXPECT_EQ(m_monitor.pushProcess(), 0);
    EXPECT_EQ(m_monitor.toPushDataRows(), 4);
    EXPECT_EQ(m_monitor.lastChangeTime(), m_clock->nowUtc());
}

TEST_F(DataSyncMonitorTest, CompletionSetsTheRecountAndMarksTheFirstChange)
{
    m_monitor.increaseToPushDataRows(5);
    // The recount replaces the counter: 5 becomes 3, not 5 - 3 = 2.
    pushRun(3);
    EXPECT_EQ(m_monitor.toPushDataRows(), 3);

    DataSyncMonitorXService fresh;
    ASSERT_TRUE(fresh.startPushToCloud(false));
    // No rows were counted on this monitor. Without the change time set here, the first-tick rule
    // would go on admitting empty pushes.
    fresh.completePushToCloud(0);
    EXPECT_EQ(fresh.lastChangeTime(), m_clock->nowUtc());
    m_clock->advance(20 * s_second);
    EXPECT_FALSE(fresh.startPushToCloud(false));
}

TEST_F(DataSyncMonitorTest, PauseTurnsOverWhileStopAndResumeSetAndClear)
{
    m_monitor.pause();
    EXPECT_TRUE(m_monitor.isPaused());
    // A second pause() lifts the first. Code that needs the paused state for certain must call
    // stop(), which can be repeated.
    m_monitor.pause();
    EXPECT_FALSE(m_monitor.isPaused());
    EXPECT_TRUE(m_monitor.startPullFromCloud(false));

    m_monitor.stop();
    m_monitor.stop();
    EXPECT_TRUE(m_monitor.isPaused());
    m_monitor.resume();
    EXPECT_FALSE(m_monitor.isPaused());
}

TEST_F(DataSyncMonitorTest, ObserversSeeEveryChange)
{
    QProperty<bool> uploadSymbol;
    // Reading the bindable inside the binding registers the dependency, which makes uploadSymbol
    // follow the count without a signal connection.
    uploadSymbol.setBinding([&] { return m_monitor.bindableToPushDataRows().value() > 0; });
    int paused = 0;
    int pushing = 0;
    QObject::connect(&m_monitor, &DataSyncMonitorXService::isPausedChanged, [&] { ++paused; });
    QObject::connect(&m_monitor, &DataSyncMonitorXService::isPushingChanged, [&] { ++pushing; });

    EXPECT_FALSE(uploadSymbol.value());
    m_monitor.increaseToPushDataRows(2);
    EXPECT_TRUE(uploadSymbol.value());
    pushRun(0);
    EXPECT_FALSE(uploadSymbol.value());
    // One change when the run starts and one when it completes.
    EXPECT_EQ(pushing, 2);
    m_monitor.pause();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(m_monitor.property("isPaused").toBool(), true);
}

} // namespace
