/*
 * Checks that database jobs run on the provider's worker thread, finish in the order they were
 * queued, and resume each caller on its own thread without starving that thread's event loop. Many
 * tests start coroutines first and await them later, because a QCoro task runs up to its first
 * suspension as soon as it is called. A gate job can block the worker so that later jobs pile up
 * behind it. Results go into vectors or flags owned by the test and passed by pointer, which must
 * outlive the coroutines writing to them. The last two tests look at a large batch and at memory
 * freed by the caller.
 */
#include "provider_test_support.h"

#include <QTimer>

#include <future>
#include <semaphore>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

class DbWorkerTest : public ProviderFixture {};

// The inner task is already started when it is passed in. It is taken by value so that it lives in
// this coroutine's frame, and the index is noted on resuming, so the vector shows the order of
// resumption.
QCoro::Task<> noteCompletion(QCoro::Task<int> task, int index, std::vector<int> *order,
                             std::vector<int> *results)
{
    const int result = co_await task;
    order->push_back(index);
    results->push_back(result);
}

QCoro::Task<> noteRead(QCoro::Task<std::optional<DbVersion>> task, int index,
                       std::vector<int> *order, std::vector<int> *results)
{
    const std::optional<DbVersion> row = co_await task;
    order->push_back(index);
    // -1 marks a missing row or version; the versions written by the test start at 0, so the two
    // cannot be confused.
    results->push_back(row && row->version ? int(*row->version) : -1);
}

TEST_F(DbWorkerTest, EveryStatementAndEveryReaderRunsOnTheWorker)
{
    // Created after the fixture's setup, so the statements that created the tables are not
    // counted.
    StatementRecorder recorder;
    QThread *worker = provider().workerThreadForTests();
    ASSERT_NE(worker, QThread::currentThread());

    awaitTask(provider().addList(
        QList<TestLine>{TestLine::make("L1", "B1"), TestLine::make("L2", "B1")}));
    awaitTask(provider().add(TestItem::make("A")));
    awaitTask(provider().update(TestItem::make("A", 2), "A"));
    awaitTask(provider().getById<TestLine>("L1", "B1"));
    awaitTask(provider().listByParentIds<TestLine>({"B1"}));
    awaitTask(provider().clearAndAddList(QList<TestItem>{TestItem::make("B")}, std::nullopt));
    awaitTask(provider().tableExists("t_item"));
    awaitTask(provider().columnExists("t_item", "code"));

    // Filled by the row reader on the worker and read here after the await has ended, so it needs
    // no lock.
    std::vector<QThread *> readerThreads;
    const QList<TestLine> lines =
        awaitTask(provider().queryListAsync<TestLine>({}, [&](const Json &row) {
            readerThreads.push_back(QThread::currentThread());
            return TestLine::fromJson(row);
        }));
    ASSERT_EQ(lines.size(), 2);
    ASSERT_EQ(readerThreads.size(), 2u);
    for (QThread *thread : readerThreads)
        EXPECT_EQ(thread, worker);

    // Guards the next check: an empty list of stray statements would prove nothing if the observer
    // had seen no statements.
    EXPECT_GE(recorder.statements().size(), 10);
    EXPECT_TRUE(recorder.offWorker().isEmpty()) << recorder.offWorker().join(" | ").toStdString();
}

TEST_F(DbWorkerTest, OperationsIssuedWithoutAwaitingRunInIssueOrder)
{
    // Even calls write version i, odd calls read what the call before wrote.
    std::vector<int> order;
    std::vector<int> results;
    std::vector<QCoro::Task<>> pending;
    for (int i = 0; i < 50; ++i) {
        if (i % 2 == 0) {
            DbVersion row;
            // The same key each time, so add has to replace the row already stored, and a read
            // shows which write came last.
            row.id = QStringLiteral("t");
            row.version = i;
            pending.push_back(noteCompletion(provider().add(row), i, &order, &results));
        } else {
            pending.push_back(noteRead(provider().getById<DbVersion>("t"), i, &order, &results));
        }
    }
    // Queued after the fifty calls and awaited in their place: since jobs finish in issue order,
    // its answer means that the others have resumed too.
    awaitTask(provider().tableExists("gy_dbversion"));
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[std::size_t(i)], i);
        // A write answers the one row it stored, a read the version written just before it: call 6
        // gives 1 and call 7 gives 6.
        EXPECT_EQ(results[std::size_t(i)], i % 2 == 0 ? 1 : i - 1) << i;
    }
}

// The number a SELECT of one value answers.
QCoro::Task<int> selectValue(int value)
{
    // Reached as soon as selectValue is called, so the job is queued before the caller awaits
    // anything. The ordering tests rely on this.
    auto task = DbDataProvider::instance().rawQuery(QStringLiteral("SELECT ? AS v"), {Json(value)});
    const QList<Json> rows = co_await task;
    co_return rows.isEmpty() ? -1 : rows.front().at("v").get<int>();
}

// Holds the writer's queue until released, so that the jobs queued behind it
// finish together.
class WriterGate {
public:
    // Blocks the worker thread itself inside the job, so nothing queued later runs until
    // release(). The job uses this gate's semaphore, so the gate must outlive it.
    QCoro::Task<int> hold()
    {
        return DbDataProvider::instance().runOnConnection<int>([this](SqliteConnection &) {
            m_open.acquire();
            return 0;
        });
    }
    void release() { m_open.release(); }

private:
    // Starts at 0, so the holding job waits. A release that comes before the job runs is kept and
    // lets it pass; one permit is the maximum, so release once for each hold.
    std::binary_semaphore m_open{0};
};

TEST_F(DbWorkerTest, JobsQueuedFromAnotherThreadResumeThereInIssueOrder)
{
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    struct Seen {
        std::vector<int> values;
        std::vector<QThread *> threads;
    };
    std::promise<Seen> seen;
    // The context lives in the other thread, so this posts the call to that thread's event loop
    // and returns at once.
    QMetaObject::invokeMethod(&context, [&seen] {
        // Takes the promise as a parameter and captures nothing: the lambda object is gone after
        // its first suspension, whereas parameters live on in the coroutine's frame.
        [](std::promise<Seen> *out) -> QCoro::Task<> {
            std::vector<QCoro::Task<int>> pending;
            for (int i = 0; i < 20; ++i)
                pending.push_back(selectValue(i));
            Seen result;
            for (auto &task : pending) {
                const int value = co_await task;
                result.values.push_back(value);
                result.threads.push_back(QThread::currentThread());
            }
            out->set_value(std::move(result));
        }(&seen);
    });
    // Blocks the test's thread without running its event loop, so the twenty callers must be
    // resumed by their own thread's loop.
    const Seen result = seen.get_future().get();
    thread.quit();
    thread.wait();

    ASSERT_EQ(result.values.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(result.values[std::size_t(i)], i);
        EXPECT_EQ(result.threads[std::size_t(i)], &thread) << i;
    }
}

TEST_F(DbWorkerTest, ACallerResumedWithOthersMayWaitForAnotherJobInALoopOfItsOwn)
{
    WriterGate gate;
    auto held = gate.hold();
    std::vector<int> order;
    // Both coroutines queue their query behind the gate. When the first resumes, it queues a third
    // query and waits in a nested loop, which must also resume the second. If the second had to
    // wait for the first to return, the order would be 1, 3, 2.
    auto first = [](std::vector<int> *order) -> QCoro::Task<> {
        auto task = selectValue(1);
        order->push_back(co_await task);
        // A nested loop while the jobs finished beside this one wait to resume.
        order->push_back(awaitTask(selectValue(3)));
    }(&order);
    auto second = [](std::vector<int> *order) -> QCoro::Task<> {
        auto task = selectValue(2);
        order->push_back(co_await task);
    }(&order);
    gate.release();
    awaitTask(std::move(second));
    awaitTask(std::move(first));
    awaitTask(std::move(held));

    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(DbWorkerTest, AJobThatOutlastsTheLoopsLookStillResumesItsCaller)
{
    WriterGate gate;
    bool released = false;
    // The gate opens only from the loop, so the job is still held when the
    // loop stops looking for it and sleeps.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            released = true;
            gate.release();
        },
        Qt::QueuedConnection);
    // The posted call cannot run before awaitTask spins the loop, so both jobs are queued while
    // the gate is still shut.
    auto held = gate.hold();
    // If a finished job did not wake a sleeping loop, this would not return.
    const int value = awaitTask(selectValue(5));

    EXPECT_TRUE(released);
    EXPECT_EQ(value, 5);
    awaitTask(std::move(held));
}

TEST_F(DbWorkerTest, JobsAwaitedOneAfterAnotherLeaveTheLoopItsOtherEvents)
{
    // Far more jobs than the loop may resume in one go without a look at its
    // other events.
    constexpr int jobs = 5000;
    int done = 0;
    // Stays -1 if the posted call has not run by the end of the jobs.
    int doneWhenTheLoopRan = -1;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { doneWhenTheLoopRan = done; }, Qt::QueuedConnection);
    int wrong = 0;
    awaitTask([](int *done, int *wrong) -> QCoro::Task<> {
        for (int i = 0; i < jobs; ++i) {
            // Neighbouring jobs expect different values, so a result handed to the wrong caller
            // shows: job 8 expects 1, job 7 expects 0.
            auto task = selectValue(i % 7);
            const int value = co_await task;
            if (value != i % 7)
                ++*wrong;
            ++*done;
        }
    }(&done, &wrong));

    EXPECT_EQ(done, jobs);
    EXPECT_EQ(wrong, 0);
    // Together these place the posted call before the last job finished. A starved loop would
    // leave -1 or 5000.
    EXPECT_GE(doneWhenTheLoopRan, 0);
    EXPECT_LT(doneWhenTheLoopRan, jobs);
}

TEST_F(DbWorkerTest, AJobOfAThreadThatEndedFirstFinishesWithoutIt)
{
    WriterGate gate;
    auto held = gate.hold();
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    bool resumed = false;
    std::promise<void> queued;
    QMetaObject::invokeMethod(&context, [&] {
        [](bool *resumed) -> QCoro::Task<> {
            auto task = selectValue(7);
            co_await task;
            *resumed = true;
        }(&resumed);
        queued.set_value();
    });
    // Once this returns, the coroutine is suspended with its query behind the closed gate.
    queued.get_future().get();
    // The thread must end before the gate opens, so that the query finishes when its caller's
    // event loop is already gone.
    thread.quit();
    thread.wait();
    gate.release();

    // Jobs finish in order: once this answers, the other one has finished too.
    EXPECT_EQ(awaitTask(selectValue(8)), 8);
    awaitTask(std::move(held));
    EXPECT_FALSE(resumed);
}

TEST_F(DbWorkerTest, TheLoopKeepsRunningWhileABigBatchCommits)
{
    QList<TestItem> items;
    items.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        TestItem item = TestItem::make(QString::number(i), i);
        item.pid = 1700000000000000000LL + i;
        items.append(std::move(item));
    }

    // A real timer on purpose: what is measured is that the loop is free.
    int ticksWhilePending = 0;
    bool finished = false;
    QTimer timer;
    // The timer and the resumed coroutine both run on this thread's loop, so the flag and the
    // counter need no lock.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!finished)
            ++ticksWhilePending;
    });
    timer.start(1);

    const int written = awaitTask([](QList<TestItem> list, bool *done) -> QCoro::Task<int> {
        auto task = DbDataProvider::instance().addList(std::move(list));
        const int n = co_await task;
        *done = true;
        co_return n;
    }(std::move(items), &finished));
    timer.stop();

    EXPECT_EQ(written, 100000);
    // A 1 ms timer has time for far more ticks during such a batch, so 3 is a loose bound. If
    // addList blocked this thread, no tick would be counted.
    EXPECT_GE(ticksWhilePending, 3);
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 100000);
}

TEST_F(DbWorkerTest, RowsFreedByTheCallerLeaveNoSmallBlocksForTheWorkersNextJobToSweep)
{
#if defined(__GLIBC__)
    QList<Json> rows = awaitTask(provider().rawQuery(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "SELECT i FROM n")));
    ASSERT_EQ(rows.size(), 20000);
    // The bytes in freed small blocks that glibc sets aside without merging them. Freeing 20000
    // rows would raise this figure if their blocks stayed there.
    const size_t before = mallinfo2().fsmblks;
    // The list keeps its own buffer: freeing a large block would merge the
    // small ones left before this looks.
    rows.clear();
    EXPECT_LE(mallinfo2().fsmblks, before);
#else
    GTEST_SKIP() << "only glibc keeps freed small blocks apart";
#endif
}

} // namespace
