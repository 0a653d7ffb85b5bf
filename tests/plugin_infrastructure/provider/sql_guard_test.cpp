/*
 * Tests that SQL text from outside runs only as a plain read of served tables and columns, and
 * that it is stopped once its time or step budget is spent. The fixture's tests go through the
 * provider, while the SqlGuardBudgetTest ones call GuardedSql::rows on a connection of their own.
 * The prepare observer and the clock are shared by the whole process, so a test that sets one
 * takes it back before the objects it uses are gone. Tests of a runaway statement first wait until
 * its prepare is seen and only then move the fake clock.
 */
#include "../dataservices/data_service_fixture.h"

#include "provider/sql_guard.h"
#include "provider/sqlite_connection.h"
#include "support/event_loop_wait.h"
#include "support/fake_clock.h"
#include "support/secret_test_row.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <atomic>
#include <mutex>

namespace {

using ::testing::HasSubstr;

// The test table (two rows) and a table with a secret column, both
// registered; one table exists in the file without being registered.
class SqlGuardTest : public DataServiceFixture {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which registers the tables.
        moreTableDefines = {SecretTestRow::tableDefine()};
        DataServiceFixture::SetUp();
        // Later cases lean on the amounts 5 and 9: "amount > 6" leaves only A2, and "amount = 5"
        // only A1.
        awaitTask(dbDataProvider().addList<SyncTestRow>(
            {SyncTestRow::make(QStringLiteral("A1"), QStringLiteral("P9"), 0, 5),
             SyncTestRow::make(QStringLiteral("A2"), QStringLiteral("P9"), 0, 9)}));
        awaitTask(dbDataProvider().add<SecretTestRow>(SecretTestRow::make(
            QStringLiteral("S1"), QStringLiteral("Ann"), QStringLiteral("4711"))));
        // Made by raw SQL and without a TableDefine, so the table is in the file but the guard has
        // no entry for it.
        awaitTask(
            dbDataProvider().executeSql(QStringLiteral("CREATE TABLE unlisted_table (id TEXT)")));
    }

    // Gives the refusal's message, or an empty string if the query ran. Any other exception gets a
    // prefix of its own, so a query that merely failed is taken neither for a refusal nor for a
    // success.
    static QString refusalOfRaw(const QString &sql)
    {
        try {
            awaitTask(dbDataProvider().guardedRawQuery(sql));
        } catch (const SqlRefusedError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QStringLiteral("not a refusal: ") + exceptionText(e);
        }
        return {};
    }

    // Answers in the same way as refusalOfRaw, but for a condition on the table of SyncTestRow.
    static QString refusalOfCondition(const QString &condition)
    {
        try {
            awaitTask(dbDataProvider().checkGuardedCondition<SyncTestRow>(condition));
        } catch (const SqlRefusedError &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QStringLiteral("not a refusal: ") + exceptionText(e);
        }
        return {};
    }
};

// A text to be refused and a part of the message expected for it; the text is a whole statement in
// one test and a bare condition in another.
struct Refused {
    const char *text;
    const char *reason;
};

TEST_F(SqlGuardTest, StatementsThatDoMoreThanReadServedColumnsAreRefusedAndNothingRuns)
{
    const Refused cases[] = {
        {"DELETE FROM test_sync_row", "it deletes from test_sync_row"},
        {"UPDATE test_sync_row SET amount = 0", "it updates test_sync_row"},
        {"INSERT INTO test_sync_row (id) VALUES ('x')", "it inserts into test_sync_row"},
        {"WITH gone AS (SELECT 1) DELETE FROM test_sync_row", "it deletes from test_sync_row"},
        {"SELECT id FROM test_sync_row; DELETE FROM test_sync_row",
         "text follows the first statement"},
        {"SELECT id FROM test_sync_row;;", "text follows the first statement"},
        {"SELECT id FROM test_sync_row; -- note", "text follows the first statement"},
        {"ATTACH DATABASE ':memory:' AS other", "it attaches or detaches a database"},
        {"PRAGMA table_info(test_sync_row)", "it runs PRAGMA table_info"},
        {"SELECT * FROM pragma_table_info('test_sync_row')", "SQL refused"},
        {"SELECT load_extension('libnothing')", "it calls load_extension"},
        {"BEGIN", "it controls a transaction"},
        {"CREATE TABLE made_here (a)", "it changes the schema"},
        {"DROP TABLE test_sync_row", "it changes the schema"},
        {"SELECT name FROM sqlite_master", "it reads the table sqlite_master, which is not served"},
        {"SELECT id FROM unlisted_table", "it reads the table unlisted_table, which is not served"},
        {"SELECT count(*) FROM unlisted_table", "unlisted_table, which is not served"},
        {"SELECT count(*) FROM sqlite_master", "sqlite_master, which is not served"},
        {"SELECT testPin FROM test_secret_row",
         "it reads the secret column test_secret_row.testPin"},
        {"SELECT * FROM test_secret_row", "secret column test_secret_row.testPin"},
        {"SELECT id FROM test_sync_row WHERE id IN (SELECT upper(testPin) FROM test_secret_row)",
         "secret column test_secret_row.testPin"},
        {"SELECT (SELECT count(*) FROM test_secret_row WHERE testPin LIKE '4%') AS n",
         "secret column test_secret_row.testPin"},
        {"   ", "the text holds no statement"},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.text);
        const QString refusal = refusalOfRaw(QString::fromUtf8(c.text));
        EXPECT_THAT(refusal.toStdString(), HasSubstr("SQL refused: "));
        EXPECT_THAT(refusal.toStdString(), HasSubstr(c.reason));
    }
    // The messages alone would not show that nothing ran. Both rows and the secret row must still
    // be there, and the table made_here must not exist.
    EXPECT_EQ(storedRows().size(), 2u);
    EXPECT_EQ(sqliteCount(dbFile(), s_secretTestTable), 1);
    EXPECT_EQ(sqliteCli(dbFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE name = "
                                                 "'made_here'"))
                  .size(),
              0u);
}

// The counterpart of the refusals: each query must pass and give exactly the rows listed, in that
// order.
TEST_F(SqlGuardTest, PlainReadsOfServedTablesPassWithTheirValuesBound)
{
    struct Passing {
        const char *sql;
        SqlArgs args;
        Json rows;
    };
    // The name n in the recursive queries is no registered table, yet it must not be refused as
    // one that is not served. With x < 3 the recursion adds a row after 1 and after 2 and so gives
    // 1, 2, 3. Counting the rows of test_secret_row passes because it reads no secret column.
    const Passing cases[] = {
        {"SELECT id FROM test_sync_row WHERE parentId = ? AND amount > ? ORDER BY id",
         {Json("P9"), Json(6)},
         Json::parse(R"([{"id":"A2"}])")},
        {"select ? as tableName, count(*) as itemCnt from test_sync_row;",
         {Json("test_sync_row")},
         Json::parse(R"([{"tableName":"test_sync_row","itemCnt":2}])")},
        {"SELECT count(*) AS n FROM test_secret_row ;  \n", {}, Json::parse(R"([{"n":1}])")},
        {"SELECT id, upper(name) AS shout FROM test_secret_row",
         {},
         Json::parse(R"([{"id":"S1","shout":"ANN"}])")},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) "
         "SELECT x FROM n",
         {},
         Json::parse(R"([{"x":1},{"x":2},{"x":3}])")},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4) "
         "SELECT count(*) AS c FROM n",
         {},
         Json::parse(R"([{"c":4}])")},
        {"SELECT s.id FROM (SELECT id FROM test_sync_row WHERE amount = ?) AS s",
         {Json(5)},
         Json::parse(R"([{"id":"A1"}])")},
    };
    for (const Passing &c : cases) {
        SCOPED_TRACE(c.sql);
        const QList<Json> rows =
            awaitTask(dbDataProvider().guardedRawQuery(QString::fromUtf8(c.sql), c.args));
        // Gathered into one array so that a single comparison covers the number of rows, their
        // order and their values.
        Json array = Json::array();
        for (const Json &row : rows)
            array.push_back(row);
        EXPECT_EQ(array, c.rows);
    }
}

TEST_F(SqlGuardTest, ConditionsAreCheckedAsTheConditionOfARead)
{
    // A condition is held to stricter rules than a statement: even a single closing semicolon is
    // refused, and so is any comment marker, since a comment could cut off the text that follows
    // the condition in the finished statement.
    const Refused refused[] = {
        {"1 = 1; DELETE FROM test_sync_row", "text follows the first statement"},
        {"1 = 1;", "text follows the first statement"},
        {"1 = 1 -- the rest is cut off", "the condition holds a comment marker"},
        {"1 = 1 /* the rest */", "the condition holds a comment marker"},
        {"id IN (SELECT testPin FROM test_secret_row)", "secret column test_secret_row.testPin"},
        {"id IN (SELECT name FROM sqlite_master)", "sqlite_master, which is not served"},
        {"load_extension('libnothing') IS NULL", "it calls load_extension"},
        {" ", "the condition is empty"},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(refusalOfCondition(QString::fromUtf8(c.text)).toStdString(),
                    HasSubstr(c.reason));
    }
    // These hold ? marks although the check is given no values, so a condition can be checked
    // before its arguments are bound. The second shows that an ORDER BY may follow the condition,
    // the third that a sub-select may read an open column of a table that also has a secret one.
    for (const char *condition :
         {"parentId = ? AND amount > ?",
          "id IN (SELECT id FROM test_sync_row WHERE amount > ?) ORDER BY amount DESC",
          "id IN (SELECT name FROM test_secret_row)"}) {
        SCOPED_TRACE(condition);
        EXPECT_EQ(refusalOfCondition(QString::fromUtf8(condition)), QString());
    }
    // The condition with a DELETE behind it must have removed nothing.
    EXPECT_EQ(storedRows().size(), 2u);
}

// Counts the prepares of each text on the worker.
class PrepareCounter {
public:
    PrepareCounter()
    {
        // The observer keeps a pointer to this counter, so the destructor has to take it back
        // before the map goes. It runs on the worker while the test reads the counts, hence the
        // lock on both sides.
        SqliteConnection::setPrepareObserverForTests([this](const QString &sql) {
            const std::lock_guard lock(m_mutex);
            m_counts[sql] += 1;
        });
    }
    ~PrepareCounter() { SqliteConnection::setPrepareObserverForTests(nullptr); }
    int operator[](const QString &sql)
    {
        const std::lock_guard lock(m_mutex);
        // value() gives 0 for a text never prepared and, unlike operator[], adds no entry.
        return m_counts.value(sql);
    }

private:
    std::mutex m_mutex;
    QHash<QString, int> m_counts;
};

TEST_F(SqlGuardTest, TheCodesOwnTextsStayPreparedWhileGuardedTextIsPreparedEveryTime)
{
    PrepareCounter prepares;
    const QString sql = QStringLiteral("SELECT id FROM test_sync_row WHERE amount > ? ORDER BY id");
    const SqlArgs args{Json(0)};

    // Text from outside never reads from the cache...
    awaitTask(dbDataProvider().rawQuery(sql, args));
    awaitTask(dbDataProvider().rawQuery(sql, args));
    // The second run reused the statement that the first one prepared.
    EXPECT_EQ(prepares[sql], 1);
    awaitTask(dbDataProvider().guardedRawQuery(sql, args));
    awaitTask(dbDataProvider().guardedRawQuery(sql, args));
    // 1 + 2: both guarded runs prepared the text anew, although a kept statement for it was there.
    EXPECT_EQ(prepares[sql], 3);

    // ... nor adds to it.
    const QString other = QStringLiteral("SELECT amount FROM test_sync_row WHERE id = ?");
    awaitTask(dbDataProvider().guardedRawQuery(other, {Json("A1")}));
    const QList<Json> rows = awaitTask(dbDataProvider().rawQuery(other, {Json("A1")}));
    // One prepare by the guarded run and one by the plain run, which found nothing kept.
    EXPECT_EQ(prepares[other], 2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["amount"], 5);

    // A kept statement is reset after use: its next run sees the new rows.
    awaitTask(dbDataProvider().add<SyncTestRow>(
        SyncTestRow::make(QStringLiteral("A3"), QStringLiteral("P1"), 0, 7)));
    // The amounts 5, 9 and 7 are all above 0, so the new row makes three. The count of prepares
    // stays at 3, which shows that the kept statement gave this answer.
    EXPECT_EQ(awaitTask(dbDataProvider().rawQuery(sql, args)).size(), 3);
    EXPECT_EQ(prepares[sql], 3);

    // A schema change drops the kept statements.
    TableDefine extra = SyncTestRow::tableDefine();
    // Only the name differs from the first table. The kept statement does not read the new table,
    // yet it has to be prepared again.
    extra.tableName = QStringLiteral("test_sync_row_copy");
    awaitTask(dbDataProvider().createTable(extra));
    awaitTask(dbDataProvider().rawQuery(sql, args));
    EXPECT_EQ(prepares[sql], 4);

    // The cache is bounded: many other texts push the oldest out.
    for (int i = 0; i < 80; ++i)
        awaitTask(dbDataProvider().rawQuery(QStringLiteral("SELECT %1 AS n").arg(i)));
    // The 80 texts differ in their number, so each takes a place of its own. The fifth prepare
    // shows that the cache does not hold all of them and this one as well.
    awaitTask(dbDataProvider().rawQuery(sql, args));
    EXPECT_EQ(prepares[sql], 5);
}

// No WHERE ends the recursion, and count(*) needs every row before it can give its one result, so
// the first step never returns by itself.
const QString s_endless = QStringLiteral(
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");

// How a guarded read ended, seen from the loop while it runs.
struct Outcome {
    bool done = false;
    // Stays empty when the read ends without an exception.
    QString failure;
};

// Turns the end of a task into an Outcome that can be polled while the event loop runs. A QCoro
// task starts at once, so the work is under way when this returns. The outcome is shared because
// both the coroutine and the test hold it, and a std::exception ends up in it instead of reaching
// whoever awaits the tracked task.
template<typename T> QCoro::Task<> track(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome)
{
    try {
        (void)co_await std::move(task);
    } catch (const std::exception &e) {
        outcome->failure = exceptionText(e);
    }
    // Set after the failure text, so whoever sees done can read a finished failure.
    outcome->done = true;
}

TEST_F(SqlGuardTest, ARunawayGuardedReadHoldsUpNoCallAndEndsAtItsTimeBudget)
{
    ScopedFakeClock clock;
    std::atomic<bool> running = false;
    // Prepares of other statements do not count. The flag is atomic because the observer runs on
    // the worker.
    SqliteConnection::setPrepareObserverForTests([&running](const QString &sql) {
        if (sql == s_endless)
            running = true;
    });
    const auto outcome = std::make_shared<Outcome>();
    QCoro::Task<> endless = track(dbDataProvider().guardedRawQuery(s_endless), outcome);
    // Its budget counts from before the prepare: the clock moves only after.
    ASSERT_TRUE(spinUntil([&running] { return running.load(); }));

    // The fake clock stands still here, so the endless read cannot have timed out and made room
    // for this write.
    EXPECT_EQ(awaitTask(dbDataProvider().add<SyncTestRow>(
                  SyncTestRow::make(QStringLiteral("A3"), QStringLiteral("P1"), 0, 7))),
              1);
    EXPECT_EQ(awaitTask(dbDataProvider().rawQuery(
                            QStringLiteral("SELECT id FROM test_sync_row WHERE amount = 7")))
                  .size(),
              1);
    // Both were served while the endless read went on.
    EXPECT_FALSE(outcome->done);

    // One millisecond past the budget. Time moves only by this call, so the read could not have
    // ended through its time budget earlier.
    clock->advance(SqlGuardPolicy::s_defaultTimeBudgetMsecs + 1);
    ASSERT_TRUE(spinUntil([&outcome] { return outcome->done; }));
    // The observer refers to the local flag and must be gone before it.
    SqliteConnection::setPrepareObserverForTests(nullptr);
    EXPECT_THAT(outcome->failure.toStdString(),
                HasSubstr("SQL refused: it runs longer than a statement of another terminal may "
                          "(1500 ms)"));
    // A1, A2 and the added A3: guarded reads work again after one has been stopped.
    EXPECT_EQ(awaitTask(dbDataProvider().guardedRawQuery(
                            QStringLiteral("SELECT id FROM test_sync_row ORDER BY id")))
                  .size(),
              3);
    // It has already finished; the failure was kept in the outcome, so this does not throw.
    awaitTask(std::move(endless));
}

// A condition whose sub-select never ends once a row is read.
const QString s_endlessCondition = QStringLiteral(
    "amount IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)");

// Set when the provider's own statement with the condition is prepared, not
// the guard's check of it.
class ConditionStatementSeen {
public:
    ConditionStatementSeen()
    {
        SqliteConnection::setPrepareObserverForTests([this](const QString &sql) {
            // The guard's check holds the same condition but starts with "SELECT 1 ", and that
            // prefix is what tells the two apart. Without it the test could move the clock while
            // the check was still going on, before the real read had started.
            if (sql.contains(s_endlessCondition) && !sql.startsWith(QLatin1String("SELECT 1 ")))
                m_seen = true;
        });
    }
    ~ConditionStatementSeen() { SqliteConnection::setPrepareObserverForTests(nullptr); }
    // The flag is never cleared, so one object can wait for one statement only.
    bool wait() const
    {
        return spinUntil([this] { return m_seen.load(); });
    }

private:
    std::atomic<bool> m_seen = false;
};

using NetworkScope = DbDataProvider::NetworkConditionScope;

TEST_F(SqlGuardTest, ANetworkConditionReadRunsBesideTheWriterAndEndsAtItsTimeBudget)
{
    ScopedFakeClock clock;
    const ConditionStatementSeen running;
    const auto outcome = std::make_shared<Outcome>();
    QCoro::Task<> endless = [&] {
        // The scope lasts only until the lambda returns. The query is called inside it and goes on
        // after it has ended, so the calls further down are outside any network scope.
        const NetworkScope scope(NetworkScope::Access::reads);
        return track(dbDataProvider().queryListAsync<SyncTestRow>({.whereSql = s_endlessCondition}),
                     outcome);
    }();
    ASSERT_TRUE(running.wait());

    EXPECT_EQ(awaitTask(dbDataProvider().add<SyncTestRow>(
                  SyncTestRow::make(QStringLiteral("A3"), QStringLiteral("P1"), 0, 7))),
              1);
    // The add came back while the read was still running, so the read does not occupy the writer.
    EXPECT_FALSE(outcome->done);

    clock->advance(SqlGuardPolicy::s_defaultTimeBudgetMsecs + 1);
    ASSERT_TRUE(spinUntil([&outcome] { return outcome->done; }));
    EXPECT_THAT(outcome->failure.toStdString(),
                HasSubstr("SQL refused: it runs longer than a statement of another terminal may "
                          "(1500 ms)"));
    awaitTask(std::move(endless));
    // A network read with a plain condition answers what a local one does.
    auto plain = [] {
        const NetworkScope scope(NetworkScope::Access::reads);
        return dbDataProvider().queryListAsync<SyncTestRow>(
            {.whereArgs = {Json(7)}, .whereSql = QStringLiteral("amount = ?")});
    }();
    const QList<SyncTestRow> found = awaitTask(std::move(plain));
    // Of the amounts 5, 9 and 7 only that of A3 matches.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id.value_or(QString()).toStdString(), "A3");
}

TEST_F(SqlGuardTest, ANetworkConditionWriteEndsAtItsTimeBudgetAndLocalWorkAfterItIsNotBudgeted)
{
    ScopedFakeClock clock;
    const ConditionStatementSeen running;
    const auto outcome = std::make_shared<Outcome>();
    QCoro::Task<> endless = [&] {
        // The same pattern as for a read, but the clear has to run on the writer, where it holds
        // up whatever is queued after it.
        const NetworkScope scope(NetworkScope::Access::writes);
        return track(dbDataProvider().clear(QStringLiteral("test_sync_row"), s_endlessCondition),
                     outcome);
    }();
    ASSERT_TRUE(running.wait());
    // Queued behind the clear on the writer, outside the scope.
    const auto written = std::make_shared<Outcome>();
    // Tracked rather than awaited: it cannot finish before the clear does, and the clear ends only
    // when the clock is moved below.
    QCoro::Task<> write = track(dbDataProvider().add<SyncTestRow>(SyncTestRow::make(
                                    QStringLiteral("A3"), QStringLiteral("P1"), 0, 7)),
                                written);

    clock->advance(SqlGuardPolicy::s_defaultTimeBudgetMsecs + 1);
    ASSERT_TRUE(spinUntil([&] { return outcome->done && written->done; }));
    EXPECT_THAT(outcome->failure.toStdString(),
                HasSubstr("SQL refused: it runs longer than a statement of another terminal may "
                          "(1500 ms)"));
    // An empty text means that the add went through, so the time used up by the clear was not
    // charged to it.
    EXPECT_EQ(written->failure.toStdString(), "");
    awaitTask(std::move(endless));
    awaitTask(std::move(write));
    // Two rows from SetUp and the added one: the stopped clear removed none.
    EXPECT_EQ(storedRows().size(), 3u);

    // Long past the clear's deadline, the writer's long local statement runs
    // to its end: the budget went with its job.
    clock->advance(60000);
    // The recursion ends by itself at 200000. That is long enough for a deadline left behind on
    // the writer to make itself felt.
    const QList<Json> counted = awaitTask(dbDataProvider().rawQuery(QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) "
        "SELECT count(*) AS n FROM c")));
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0]["n"], 200000);
}

} // namespace

namespace {

// Moves on by a tenth of a second at every reading, as a statement that
// keeps the progress handler busy sees it.
class TickingClock final : public Clock {
public:
    // Each reading moves the time, so the member is mutable although the method is const. The
    // first reading gives 100 and the next 200, so a budget of 1500 ms is used up after some
    // fifteen more readings, however little real time has passed.
    QDateTime nowUtc() const override
    {
        return QDateTime::fromMSecsSinceEpoch(m_msecs += 100, Qt::UTC);
    }
    // No timer ever fires on this clock, so it suits only code that reads the time.
    TimerId startTimer(qint64, std::function<void()>) override { return 0; }
    void cancelTimer(TimerId) override {}

private:
    mutable std::atomic<qint64> m_msecs = 0;
};

TEST(SqlGuardBudgetTest, AStatementIsStoppedWhenItsTimeIsUpWhateverItsSteps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SqliteConnection connection = SqliteConnection::open(folder.filePath("guard.db"));
    connection.execute(SyncTestRow::tableDefine().generateCreateSql());
    const SqlGuardPolicy policy({SyncTestRow::tableDefine()}, {});
    TickingClock clock;
    // The clock is a local object, so the instance is set back to null at the end, before it goes
    // out of scope.
    Clock::setInstance(&clock);

    try {
        GuardedSql::rows(connection, policy, s_endless, {});
        // Reached only if the statement returned. An exception other than a refusal is not caught
        // here and fails the test too.
        ADD_FAILURE() << "the endless statement came back";
    } catch (const SqlRefusedError &e) {
        EXPECT_THAT(e.message().toStdString(), HasSubstr("(1500 ms)"));
    }
    // Short statements end before the handler reads the clock at all.
    EXPECT_EQ(GuardedSql::rows(connection, policy,
                               QStringLiteral("SELECT count(*) AS n FROM test_sync_row"), {}),
              QList<Json>{Json::parse(R"({"n":0})")});
    Clock::setInstance(nullptr);
}

// The guarded path's own connection: it cannot write, and a write under way
// on the other connection neither blocks its reads nor shows in them.
TEST(SqlGuardBudgetTest, TheReadOnlyConnectionReadsBesideAnOpenWrite)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("guard.db");
    SqliteConnection writer = SqliteConnection::open(file);
    writer.execute(SyncTestRow::tableDefine().generateCreateSql());
    writer.execute(QStringLiteral("INSERT INTO test_sync_row (id, parentId) VALUES ('A1', 'P')"));
    // Opened after the writer has made the file and the table, since a read-only connection can
    // create neither.
    SqliteConnection reader = SqliteConnection::openReadOnly(file);

    try {
        reader.execute(
            QStringLiteral("INSERT INTO test_sync_row (id, parentId) VALUES ('R1', 'P')"));
        ADD_FAILURE() << "the read-only connection wrote";
    } catch (const PosError &e) {
        // The write goes through execute() and not through the guard, so this is SQLite's own
        // error and not an SqlRefusedError.
        EXPECT_THAT(e.message().toStdString(), HasSubstr("readonly"));
    }

    // Keeps the insert of A2 uncommitted until commit() is called.
    SqliteTransaction open(writer);
    writer.execute(QStringLiteral("INSERT INTO test_sync_row (id, parentId) VALUES ('A2', 'P')"));
    const SqlGuardPolicy policy({SyncTestRow::tableDefine()}, {});
    const QString count = QStringLiteral("SELECT count(*) AS n FROM test_sync_row");
    // Only A1 is committed: the insert of R1 failed and A2 is still inside the open transaction.
    // After the commit the same query gives 2.
    EXPECT_EQ(GuardedSql::rows(reader, policy, count, {}), QList<Json>{Json::parse(R"({"n":1})")});
    open.commit();
    EXPECT_EQ(GuardedSql::rows(reader, policy, count, {}), QList<Json>{Json::parse(R"({"n":2})")});
}

TEST(SqlGuardBudgetTest, ARunawayStatementIsStoppedAndTheConnectionServesOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SqliteConnection connection = SqliteConnection::open(folder.filePath("guard.db"));
    connection.execute(SyncTestRow::tableDefine().generateCreateSql());
    SqlGuardPolicy policy({SyncTestRow::tableDefine()}, {});
    // Replaces the default so that the statement is cut off by its steps; this test leaves the
    // clock alone.
    policy.stepBudget = 200000;

    const QString endless = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
    try {
        GuardedSql::rows(connection, policy, endless, {});
        ADD_FAILURE() << "the endless statement came back";
    } catch (const SqlRefusedError &e) {
        // The figure in brackets is left out here, while the tests of the time budget look for
        // "(1500 ms)".
        EXPECT_THAT(e.message().toStdString(),
                    HasSubstr("it runs longer than a statement of another terminal may"));
    }

    const QList<Json> counted = GuardedSql::rows(
        connection, policy, QStringLiteral("SELECT count(*) AS n FROM test_sync_row"), {});
    ASSERT_EQ(counted.size(), 1);
    // The table was created but never filled, so 0 is a real answer from the connection whose last
    // statement was stopped.
    EXPECT_EQ(counted[0]["n"], 0);
    // The code's own statements carry no budget once the guard is gone.
    SqliteStatement own = connection.prepare(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) "
        "SELECT count(*) FROM n"));
    // count(*) gives a single row, so one step brings the whole result. The recursion has to run
    // through all 100000 rows within that step, which a budget left on the connection could cut
    // short.
    ASSERT_TRUE(own.step());
    EXPECT_EQ(own.column(0), 100000);
}

} // namespace
