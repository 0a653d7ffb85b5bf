/*
 * Drives the schedule service through simulated minutes and hours and checks when tasks run, how
 * often, and what is logged. The fixture gives the service a task source, a login check and a log
 * function that read or write its own members, so a test changes builtIn or loggedIn and then
 * schedules or advances the clock. Actions count themselves in a RunLog, and log lines are kept
 * with a level tag in front. Together they show that runs under one name do not overlap, that a
 * new schedule replaces the old one, and that a failing or refused task leaves the others alone.
 */
#include "schedule_task/schedule_task_x_service.h"

#include "common/pos_error.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// What the actions did, per task name.
struct RunLog {
    // Counted at the start of a run, so a run that is still going or fails later is included.
    std::map<QString, int> runs;
    std::map<QString, int> active;
    // The most runs under way at once; 1 means that no two overlapped.
    std::map<QString, int> maxActive;
    std::map<QString, std::vector<qint64>> startSeconds; // since the test's start
    qint64 originMs = 0;
};

// The run is taken off active before the throw, so a failed run does not look as if it were still
// going.
QCoro::Task<> work(RunLog *log, QString name, qint64 durationMs, bool fail)
{
    ++log->runs[name];
    const int active = ++log->active[name];
    log->maxActive[name] = std::max(log->maxActive[name], active);
    log->startSeconds[name].push_back((Clock::instance().nowMsecsSinceEpoch() - log->originMs) /
                                      1000);
    if (durationMs > 0)
        co_await clockDelay(durationMs);
    --log->active[name];
    if (fail)
        throw PosError(QStringLiteral("boom"));
}

// An action counted under key; the first run takes firstRunMs, later ones laterRunMs.
std::function<QCoro::Task<>()> action(RunLog *log, QString key, qint64 firstRunMs = 0,
                                      qint64 laterRunMs = 0, bool fail = false)
{
    // Keeps a bare pointer to the log, which has to outlive the service. The duration is chosen
    // before work raises the count, so the first call sees 0 and takes firstRunMs.
    return [log, key, firstRunMs, laterRunMs, fail] {
        const qint64 duration = log->runs[key] == 0 ? firstRunMs : laterRunMs;
        return work(log, key, duration, fail);
    };
}

class ScheduleTaskXServiceTest : public ::testing::Test {
protected:
    // 09:00:00 in Berlin.
    ScopedFakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC)};
    RunLog runs = [this] {
        RunLog log;
        log.originMs = clock->nowMsecsSinceEpoch();
        return log;
    }();
    QStringList lines;
    bool loggedIn = true;
    ScheduleTaskList builtIn;
    std::unique_ptr<ScheduleTaskXService> service;

    void SetUp() override
    {
        // The lambdas look at the members when called, so a later change to builtIn counts from
        // the next schedule and one to loggedIn from the next tick.
        service = std::make_unique<ScheduleTaskXService>(
            std::vector<ScheduleTaskXService::TaskSource>{[this] { return builtIn; }},
            [this] { return loggedIn; },
            [this](ScheduleLogLevel level, const QString &text) {
                const char *tag = level == ScheduleLogLevel::Debug  ? "D "
                                  : level == ScheduleLogLevel::Info ? "I "
                                                                    : "E ";
                lines << QString::fromLatin1(tag) + text;
            });
    }

    // Ends the service while the clock, the log and the other members its lambdas and actions use
    // are still there.
    void TearDown() override { service.reset(); }

    void schedule(ScheduleTaskList extra = {})
    {
        auto task = service->schedule(std::move(extra));
        // Scheduling has to finish without the clock moving. A failure here leaves only this
        // helper, and the test goes on.
        ASSERT_TRUE(task.isReady());
    }

    void advanceSeconds(qint64 seconds) { clock->advance(seconds * 1000); }

    int count(const QString &line) const { return int(lines.count(line)); }
    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const auto &line : lines) {
            if (line.startsWith(prefix))
                out << line;
        }
        return out;
    }
};

TEST_F(ScheduleTaskXServiceTest, OneHourGivesTheExpectedRunsPerTask)
{
    struct Case {
        const char *name;
        const char *expression;
        bool needLogin;
        int runsInTheHour; // 09:00:00 exclusive to 10:00:00 inclusive
    } cases[] = {
        {"pullStartingData", "*/59 */2 * * * *", false, 60},
        {"pushAttendanceData", "*/20 * * * * *", false, 180},
        {"pushDbAndLog", "*/59 */5 * * * *", false, 24},
        {"clearLocalData", "0 10 */3 * * *", false, 1},
        {"pullBasicData", "*/30 */2 * * * *", true, 60},
        {"pushBusinessData", "*/20 * * * * *", true, 180},
        {"printJob", "*/5 * * * * *", true, 720},
    };
    for (const auto &c : cases)
        builtIn.push_back(
            makeScheduleTask(c.name, c.expression, c.needLogin, action(&runs, c.name)));
    schedule();

    QStringList names;
    for (const auto &c : cases)
        names << c.name;
    EXPECT_EQ(service->scheduledTaskNames(), names);
    // Two info lines for each task, one before and one after it is scheduled, so 14 for the seven.
    EXPECT_EQ(linesStartingWith("I ").size(), 2 * int(std::size(cases)));
    for (const auto &c : cases) {
        EXPECT_EQ(count(QStringLiteral("I add schedule task:") + c.name), 1);
        EXPECT_EQ(count(QStringLiteral("I add schedule task:") + c.name + " end"), 1);
    }

    advanceSeconds(3600);
    for (const auto &c : cases) {
        EXPECT_EQ(runs.runs[c.name], c.runsInTheHour) << c.name;
        EXPECT_EQ(count(QStringLiteral("D schedule start:") + c.name), c.runsInTheHour) << c.name;
        EXPECT_EQ(count(QStringLiteral("D schedule finished:") + c.name), c.runsInTheHour)
            << c.name;
    }
    EXPECT_EQ(runs.startSeconds["clearLocalData"], std::vector<qint64>{600}); // 09:10:00
    EXPECT_TRUE(linesStartingWith("E ").isEmpty());
}

// Ticks that fall into a run are remembered as one, not queued: the run from 5 ends at 17 and one
// more starts there. It takes no time, so 20 is on schedule again.
TEST_F(ScheduleTaskXServiceTest, TwelveSecondRunIsFollowedByExactlyOneMoreRun)
{
    builtIn.push_back(
        makeScheduleTask("printJob", "*/5 * * * * *", false, action(&runs, "printJob", 12'000, 0)));
    schedule();
    advanceSeconds(30);
    // Ticks at 10 and 15 fell into the first run and count as one.
    EXPECT_EQ(runs.startSeconds["printJob"], (std::vector<qint64>{5, 17, 20, 25, 30}));
    EXPECT_EQ(runs.maxActive["printJob"], 1);
}

TEST_F(ScheduleTaskXServiceTest, RunsLongerThanThePeriodNeverOverlap)
{
    builtIn.push_back(makeScheduleTask("printJob", "*/5 * * * * *", false,
                                       action(&runs, "printJob", 7'000, 7'000)));
    builtIn.push_back(makeScheduleTask("pushBusinessData", "*/20 * * * * *", false,
                                       action(&runs, "pushBusinessData", 65'000, 65'000)));
    schedule();
    // A remembered tick starts as soon as the run ends. With 7 seconds a run the starts are 5 +
    // 7k, and k = 513 gives 3596, the last within the hour, so 514 runs. With 65 seconds they are
    // 20 + 65k, up to k = 55, so 56.
    advanceSeconds(3600);
    // Back to back: printJob starts at 5, 12, 19 ... 3596.
    EXPECT_EQ(runs.runs["printJob"], 514);
    EXPECT_EQ(runs.startSeconds["printJob"][1], 12);
    // Starts at 20, 85, 150 ... 3595.
    EXPECT_EQ(runs.runs["pushBusinessData"], 56);
    EXPECT_EQ(runs.maxActive["printJob"], 1);
    EXPECT_EQ(runs.maxActive["pushBusinessData"], 1);
}

TEST_F(ScheduleTaskXServiceTest, SecondScheduleRetiresOldTasksAtTheirNextTickWithoutRunning)
{
    builtIn = {makeScheduleTask("a", "*/20 * * * * *", false, action(&runs, "a-old")),
               makeScheduleTask("b", "0 0 * * * *", false, action(&runs, "b-old"))};
    schedule();
    advanceSeconds(30);
    EXPECT_EQ(runs.runs["a-old"], 1);
    // One timer for each scheduler, which waits for its next tick.
    EXPECT_EQ(clock->pendingTimers(), 2);

    builtIn = {makeScheduleTask("a", "*/20 * * * * *", false, action(&runs, "a-new")),
               makeScheduleTask("b", "0 0 * * * *", false, action(&runs, "b-new"))};
    schedule();
    EXPECT_EQ(service->scheduledTaskNames(), (QStringList{"a", "b"}));
    // The old schedulers still wait for their next tick.
    EXPECT_EQ(clock->pendingTimers(), 4);

    // At 09:00:40 both a schedulers tick: the old one sees that it was replaced, logs the close
    // and sets no new timer, while the new one runs. That takes the timers from 4 to 3, and the
    // old b goes the same way at 10:00:00.
    advanceSeconds(10); // 09:00:40
    EXPECT_EQ(count("D schedule close while running:a"), 1);
    EXPECT_EQ(runs.runs["a-old"], 1);
    EXPECT_EQ(runs.runs["a-new"], 1);
    EXPECT_EQ(clock->pendingTimers(), 3);

    advanceSeconds(3600 - 40); // 10:00:00
    EXPECT_EQ(count("D schedule close while running:b"), 1);
    EXPECT_EQ(runs.runs["b-old"], 0);
    EXPECT_EQ(runs.runs["b-new"], 1);
    EXPECT_EQ(runs.runs["a-old"], 1);
    EXPECT_EQ(clock->pendingTimers(), 2);
}

TEST_F(ScheduleTaskXServiceTest, TwoSchedulesMadeTogetherLeaveEachNameScheduledOnce)
{
    builtIn = {makeScheduleTask("a", "*/20 * * * * *", false, action(&runs, "a")),
               makeScheduleTask("b", "*/30 * * * * *", false, action(&runs, "b"))};
    // The same extra define handed to both calls, as the options do.
    const ScheduleTaskList extra = {
        makeScheduleTask("c", "*/15 * * * * *", false, action(&runs, "c"))};
    auto first = service->schedule(extra);
    auto second = service->schedule(extra);
    // Lets both calls finish without moving time.
    clock->advance(0);
    ASSERT_TRUE(first.isReady());
    ASSERT_TRUE(second.isReady());

    EXPECT_EQ(service->scheduledTaskNames(), (QStringList{"a", "b", "c"}));
    // Each name must run as if scheduled once: a at 20, 40 and 60, b at 30 and 60, c at 15, 30, 45
    // and 60. Both sets count under the same keys, so a first set still running would double the
    // numbers.
    advanceSeconds(60);
    EXPECT_EQ(runs.runs["a"], 3);
    EXPECT_EQ(runs.runs["b"], 2);
    EXPECT_EQ(runs.runs["c"], 4);
    EXPECT_EQ(clock->pendingTimers(), 3);
    // Both calls scheduled c, and neither took the other's c for a duplicate; the name check works
    // within one call.
    EXPECT_EQ(count("I add schedule task:c end"), 2);
    EXPECT_TRUE(linesStartingWith("I schedule task already exists:").isEmpty());
}

TEST_F(ScheduleTaskXServiceTest, TaskWhoseNameExistsIsLoggedAndNotScheduled)
{
    builtIn = {makeScheduleTask("printJob", "*/5 * * * * *", true, action(&runs, "built-in"))};
    // The blanks do not make a new name: it is compared without them but logged as given. The
    // built-in task comes first and so keeps the name.
    schedule({makeScheduleTask(" printJob ", "*/5 * * * * *", true, action(&runs, "extra"))});

    EXPECT_EQ(count("I schedule task already exists: printJob "), 1);
    EXPECT_EQ(count("I add schedule task: printJob  end"), 0);
    EXPECT_EQ(service->scheduledTaskNames(), QStringList{"printJob"});
    advanceSeconds(60);
    EXPECT_EQ(runs.runs["built-in"], 12);
    EXPECT_EQ(runs.runs["extra"], 0);
    EXPECT_EQ(clock->pendingTimers(), 1);
}

TEST_F(ScheduleTaskXServiceTest, WithoutLoginANeedLoginTaskTicksButDoesNotRun)
{
    loggedIn = false;
    builtIn = {makeScheduleTask("pushBusinessData", "*/5 * * * * *", true,
                                action(&runs, "pushBusinessData")),
               makeScheduleTask("pushAttendanceData", "*/5 * * * * *", false,
                                action(&runs, "pushAttendanceData"))};
    schedule();
    // Ticks at 5, 10, 15 and 20 log start and finish although the action is skipped, so those
    // lines do not prove that it ran.
    advanceSeconds(20);
    EXPECT_EQ(runs.runs["pushBusinessData"], 0);
    EXPECT_EQ(count("D schedule start:pushBusinessData"), 4);
    EXPECT_EQ(count("D schedule finished:pushBusinessData"), 4);
    EXPECT_EQ(runs.runs["pushAttendanceData"], 4);

    loggedIn = true;
    // The login is asked for at each tick, so the one at 25 runs without a new schedule.
    advanceSeconds(5);
    EXPECT_EQ(runs.runs["pushBusinessData"], 1);
}

// The lock belongs to the name and not to the scheduler, so a new task waits for a run of the task
// it replaced. Giving up on a wait costs that run only and does not end the schedule.
TEST_F(ScheduleTaskXServiceTest, RunWaitingMoreThan30SecondsForItsNameLockIsDropped)
{
    builtIn = {makeScheduleTask("sync", "*/5 * * * * *", false, action(&runs, "old", 100'000))};
    schedule();
    advanceSeconds(7); // the old run holds the name's lock from 5 to 105

    builtIn = {makeScheduleTask("sync", "*/5 * * * * *", false, action(&runs, "new"))};
    schedule();
    const QString dropped = "E schedule error:sync lock wait timed out after 30000 ms";

    // Reaches 39, one second before the wait that began at 10 runs out.
    advanceSeconds(40 - 7 - 1);
    EXPECT_EQ(count(dropped), 0);
    advanceSeconds(1); // the new task's tick of 10 gives up at 40
    EXPECT_EQ(count(dropped), 1);
    EXPECT_EQ(runs.runs["new"], 0);

    // The remembered tick tries again at once: 40 to 70, then 70 to 100,
    // then from 100 it gets the lock when the old run ends.
    advanceSeconds(104 - 40);
    EXPECT_EQ(count(dropped), 3);
    EXPECT_EQ(runs.runs["new"], 0);
    // Reaches 105, where the old run ends and its scheduler closes.
    advanceSeconds(1);
    // The waiting run, the tick of 100 remembered meanwhile, and the tick of 105.
    EXPECT_EQ(runs.runs["new"], 3);
    EXPECT_EQ(runs.runs["old"], 1);
    EXPECT_EQ(runs.startSeconds["new"].front(), 105); // never beside the old run
    EXPECT_EQ(count("D schedule close while running:sync"), 1);

    // Still scheduled and running on its ticks.
    advanceSeconds(15);
    // Three more, from the ticks at 110, 115 and 120.
    EXPECT_EQ(runs.runs["new"], 6);
    EXPECT_EQ(count(dropped), 3);
}

TEST_F(ScheduleTaskXServiceTest, BadExpressionIsLoggedAndTheOtherTasksStayScheduled)
{
    builtIn = {makeScheduleTask("printJob", "*/5 * * * * *", true, action(&runs, "printJob"))};
    // Five fields instead of six. The task logs its first line and then the error, never its "
    // end" line, and its name is not listed.
    schedule({makeScheduleTask("bad", "*/5 * * * *", false, action(&runs, "bad")),
              makeScheduleTask("good", "*/10 * * * * *", false, action(&runs, "good"))});

    const QStringList errors = linesStartingWith("E ");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith("E schedule run error:bad bad cron expression \"*/5 * * * *\""))
        << errors[0].toStdString();
    EXPECT_EQ(count("I add schedule task:bad"), 1);
    EXPECT_EQ(count("I add schedule task:bad end"), 0);
    EXPECT_EQ(service->scheduledTaskNames(), (QStringList{"printJob", "good"}));
    advanceSeconds(60);
    EXPECT_EQ(runs.runs["printJob"], 12);
    EXPECT_EQ(runs.runs["good"], 6);
    EXPECT_EQ(runs.runs["bad"], 0);
}

TEST_F(ScheduleTaskXServiceTest, FailingRunIsLoggedAndTheTaskStaysScheduled)
{
    builtIn = {makeScheduleTask("pushDbAndLog", "*/10 * * * * *", false,
                                action(&runs, "pushDbAndLog", 0, 0, true))};
    schedule();
    advanceSeconds(30);
    // Ticks at 10, 20 and 30 each fail; the error line takes the place of the finished line, and
    // the next tick still comes.
    EXPECT_EQ(runs.runs["pushDbAndLog"], 3);
    EXPECT_EQ(count("E schedule error:pushDbAndLog boom"), 3);
    EXPECT_EQ(count("D schedule finished:pushDbAndLog"), 0);
}

TEST_F(ScheduleTaskXServiceTest, CloseCancelsEverythingAndAnEmptyListSchedulesNothing)
{
    builtIn = {makeScheduleTask("printJob", "*/5 * * * * *", false, action(&runs, "printJob"))};
    schedule();
    advanceSeconds(5);
    auto closing = service->onClose();
    ASSERT_TRUE(closing.isReady());
    EXPECT_EQ(count("D schedule on close execute"), 1);
    EXPECT_TRUE(service->scheduledTaskNames().isEmpty());
    advanceSeconds(60);
    EXPECT_EQ(runs.runs["printJob"], 1);
    // Closing takes the waiting timers away at once, unlike a second schedule, whose old timers
    // stay until they tick.
    EXPECT_EQ(clock->pendingTimers(), 0);

    builtIn.clear();
    lines.clear();
    // The service can be scheduled again after closing, and with no tasks it logs nothing.
    schedule();
    EXPECT_TRUE(service->scheduledTaskNames().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

} // namespace
