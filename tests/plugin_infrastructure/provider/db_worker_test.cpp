#include "provider_test_support.h"

#include <QTimer>

namespace {

class DbWorkerTest : public ProviderFixture {};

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
    results->push_back(row && row->version ? int(*row->version) : -1);
}

TEST_F(DbWorkerTest, EveryStatementAndEveryReaderRunsOnTheWorker)
{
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
            row.id = QStringLiteral("t");
            row.version = i;
            pending.push_back(noteCompletion(provider().add(row), i, &order, &results));
        } else {
            pending.push_back(noteRead(provider().getById<DbVersion>("t"), i, &order, &results));
        }
    }
    awaitTask(provider().tableExists("gy_dbversion"));
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[std::size_t(i)], i);
        EXPECT_EQ(results[std::size_t(i)], i % 2 == 0 ? 1 : i - 1) << i;
    }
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
    EXPECT_GE(ticksWhilePending, 3);
    EXPECT_EQ(sqliteCount(dbFile(), "t_item"), 100000);
}

} // namespace
