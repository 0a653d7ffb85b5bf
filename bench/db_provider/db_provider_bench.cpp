// The local provider against the same work done with the raw sqlite3 API on
// the calling thread: same disk, same pragmas, same statements, same values.

#include "bench_data.h"
#include "bench_item.h"
#include "support/run_on_loop.h"

#include "common/app_folders.h"
#include "provider/db_data_provider.h"
#include "utils/time/local_zone.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

using BenchLoop::runOnLoop;

// Mean time of one operation per measure and side.
struct Measure {
    // Summed over the iterations of one side, in seconds.
    double seconds = 0;
    qint64 operations = 0;
    // Zero operations means this side never ran; the test avoids dividing by zero.
    double mean() const { return operations ? seconds / double(operations) : 0; }
};
// Keyed by measure name; first is the provider, second the raw API. The map is ordered, so the
// result lines come out sorted by name.
std::map<std::string, std::pair<Measure, Measure>> s_measures;

// Adds one timed stretch to its side. Ten iterations of 1000 lookups that take 0.5 s together end
// as 10,000 operations with a mean of 50 microseconds. Indexing the map creates both sides at
// once, so a side that was not run stays at zero operations, which main tests for.
void note(const std::string &name, bool ours, Clock::duration elapsed, qint64 operations)
{
    Measure &m = ours ? s_measures[name].first : s_measures[name].second;
    m.seconds += std::chrono::duration<double>(elapsed).count();
    m.operations += operations;
}

// Filled once in main and then only read, so both sides insert identical rows.
QList<BenchItem> s_items;
// Has to be set before s_raw.open, which takes the table's SQL and column names from it.
TableDefine s_define;

DbDataProvider &provider()
{
    return DbDataProvider::instance();
}

// The baseline: a plain connection, statements written for this one table.
class RawDb {
public:
    // The order matters: settings first, then the table, then its index, and the statements last,
    // because SQLite resolves table and column names while preparing. Needs s_define filled, with
    // attachSql set.
    void open(const QString &path)
    {
        // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use it at
        // the same time; here the calling thread does all the work.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail("open");
        // A locked database is retried for up to 5000 ms before a call reports busy.
        sqlite3_busy_timeout(m_db, 5000);
        // Taken from the provider's own connection class, so that a changed setting reaches both
        // sides.
        for (const QString &sql : SqliteConnection::settingsStatements())
            exec(sql);
        exec(s_define.generateCreateSql());
        exec(*s_define.attachSql);
        // The insert names its columns in the order of the define, and bind fills the placeholders
        // in that same order.
        QStringList keys;
        for (const auto &column : s_define.columns)
            keys.append(column.columnId);
        // Replace means that a row whose key already exists is overwritten instead of failing the
        // insert.
        m_insert =
            prepare(DbOperations::insertSql(s_define.tableName, keys, ConflictAlgorithm::replace));
        // Goes through the primary key, while the next statement can use the index on groupNo.
        // SELECT * returns the columns in table order, which read depends on.
        m_byId = prepare(QStringLiteral("SELECT * FROM bench_item WHERE code = ?"));
        m_byGroup = prepare(QStringLiteral("SELECT * FROM bench_item WHERE groupNo = ?"));
        m_all = prepare(QStringLiteral("SELECT * FROM bench_item"));
        m_one = prepare(QStringLiteral("SELECT 1"));
    }

    // Also runs when main returns before open; SQLite accepts a null statement and a null
    // connection here. Statements go before the connection they belong to.
    ~RawDb()
    {
        for (sqlite3_stmt *stmt : {m_insert, m_byId, m_byGroup, m_all, m_one})
            sqlite3_finalize(stmt);
        sqlite3_close_v2(m_db);
    }

    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("exec");
    }

    // Writes the whole list in one transaction, so there is one commit for 100,000 rows and not
    // one per row. The result is the size of the list, since a failed insert ends the process.
    int addList(const QList<BenchItem> &items)
    {
        // IMMEDIATE takes the write lock now and not at the first insert.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const BenchItem &item : items) {
            bind(item);
            if (sqlite3_step(m_insert) != SQLITE_DONE)
                fail("insert");
            // A statement that has been stepped must be reset before it can be bound and run
            // again.
            sqlite3_reset(m_insert);
        }
        exec(QStringLiteral("COMMIT"));
        return int(items.size());
    }

    // Returns an empty optional when no row has the key.
    std::optional<BenchItem> getById(const QString &key)
    {
        const QByteArray text = key.toUtf8();
        // STATIC makes SQLite use the bytes in place without a copy. That holds because text lives
        // until after the step and the reset.
        sqlite3_bind_text(m_byId, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        std::optional<BenchItem> item;
        // code is the primary key, so one step finds the only possible row.
        if (sqlite3_step(m_byId) == SQLITE_ROW)
            item = read(m_byId);
        // Ends the read and makes the statement ready for the next key.
        sqlite3_reset(m_byId);
        return item;
    }

    // Hands back the rows of one group; readAll resets the statement, so the next group can be
    // bound at once.
    QList<BenchItem> byGroup(qint64 group)
    {
        sqlite3_bind_int64(m_byGroup, 1, group);
        return readAll(m_byGroup);
    }

    QList<BenchItem> all() { return readAll(m_all); }

    // The cheapest query there is: with nothing to look up, what remains is the cost of the call
    // itself.
    int one()
    {
        const int value = sqlite3_step(m_one) == SQLITE_ROW ? sqlite3_column_int(m_one, 0) : 0;
        sqlite3_reset(m_one);
        return value;
    }

private:
    // Prints SQLite's last message and ends the process, so callers carry on without an error path
    // of their own.
    [[noreturn]] void fail(const char *what)
    {
        std::fprintf(stderr, "raw %s failed: %s\n", what, sqlite3_errmsg(m_db));
        std::exit(1);
    }

    // The statement returned belongs to this object and is finalized in the destructor. The length
    // of -1 makes SQLite read up to the closing zero.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail("prepare");
        return stmt;
    }

    // Fills the insert's placeholders by position: code, 12 texts, 8 integers, 6 reals, 3 flags,
    // 30 in all. A field added to the schema has to be added here and in read at the same place.
    void bind(const BenchItem &item)
    {
        // SQLite counts placeholders from 1, but result columns from 0, as read does.
        int index = 1;
        std::vector<QByteArray> texts;
        // 13 is the key plus the 12 texts, so the vector does not grow while binding.
        texts.reserve(13);
        const auto text = [&](const std::optional<QString> &value) {
            if (!value) {
                sqlite3_bind_null(m_insert, index++);
                return;
            }
            texts.push_back(value->toUtf8());
            // TRANSIENT makes SQLite copy the bytes. It has to, since texts is gone when bind
            // returns and the step comes after that.
            sqlite3_bind_text(m_insert, index++, texts.back().constData(), int(texts.back().size()),
                              SQLITE_TRANSIENT);
        };
        const auto integer = [&](const std::optional<qint64> &value) {
            // Just one branch runs, so index moves on by one for a value and for NULL alike.
            value ? sqlite3_bind_int64(m_insert, index++, *value)
                  : sqlite3_bind_null(m_insert, index++);
        };
        const auto real = [&](const std::optional<double> &value) {
            value ? sqlite3_bind_double(m_insert, index++, *value)
                  : sqlite3_bind_null(m_insert, index++);
        };
        text(item.code);
        for (const auto *value :
             {&item.name, &item.shortName, &item.spec, &item.brand, &item.origin, &item.barcode,
              &item.unitName, &item.categoryName, &item.supplierName, &item.colour, &item.remark,
              &item.description})
            text(*value);
        for (const auto *value :
             {&item.productId, &item.supplierId, &item.categoryId, &item.groupNo, &item.stockQty,
              &item.sortIndex, &item.shelfLife, &item.createdAtMs})
            integer(*value);
        for (const auto *value : {&item.price, &item.costPrice, &item.memberPrice, &item.taxRate,
                                  &item.weight, &item.discount})
            real(*value);
        for (bool value : {item.isActive, item.isWeighed, item.allowDiscount})
            sqlite3_bind_int64(m_insert, index++, value ? 1 : 0);
    }

    // The mirror of bind: walks the columns of the current row in the same order. The statement
    // must stand on a row, so callers step first.
    static BenchItem read(sqlite3_stmt *stmt)
    {
        BenchItem item;
        int index = 0;
        const auto text = [&](std::optional<QString> &value) {
            // A NULL column leaves the member empty; index still moves on, or each later field
            // would read its neighbour's column.
            if (sqlite3_column_type(stmt, index) != SQLITE_NULL)
                value = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)),
                    sqlite3_column_bytes(stmt, index));
            ++index;
        };
        const auto integer = [&](std::optional<qint64> &value) {
            if (sqlite3_column_type(stmt, index) != SQLITE_NULL)
                value = sqlite3_column_int64(stmt, index);
            ++index;
        };
        const auto real = [&](std::optional<double> &value) {
            if (sqlite3_column_type(stmt, index) != SQLITE_NULL)
                value = sqlite3_column_double(stmt, index);
            ++index;
        };
        text(item.code);
        for (auto *value : {&item.name, &item.shortName, &item.spec, &item.brand, &item.origin,
                            &item.barcode, &item.unitName, &item.categoryName, &item.supplierName,
                            &item.colour, &item.remark, &item.description})
            text(*value);
        for (auto *value : {&item.productId, &item.supplierId, &item.categoryId, &item.groupNo,
                            &item.stockQty, &item.sortIndex, &item.shelfLife, &item.createdAtMs})
            integer(*value);
        for (auto *value : {&item.price, &item.costPrice, &item.memberPrice, &item.taxRate,
                            &item.weight, &item.discount})
            real(*value);
        // Only a stored 1 reads as true; 0 and NULL, which SQLite converts to 0, give false.
        for (bool *value : {&item.isActive, &item.isWeighed, &item.allowDiscount})
            *value = sqlite3_column_int64(stmt, index++) == 1;
        return item;
    }

    // Steps through the rows and then resets. Parameters must be bound before the call.
    static QList<BenchItem> readAll(sqlite3_stmt *stmt)
    {
        QList<BenchItem> items;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            items.append(read(stmt));
        sqlite3_reset(stmt);
        return items;
    }

    // Opened in open and closed in the destructor, as are the five statements below.
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_byId = nullptr;
    sqlite3_stmt *m_byGroup = nullptr;
    sqlite3_stmt *m_all = nullptr;
    sqlite3_stmt *m_one = nullptr;
};

RawDb s_raw;

// Operations inside one iteration. They are also passed to note, so the reported mean is per call
// and not per batch.
constexpr int lookupsPerIteration = 1000;
constexpr int queriesPerIteration = 100;

// The same seed gives the same keys, which is how both sides look up identical lists. A key may
// occur twice, and each one exists in the full table.
std::vector<QString> randomKeys(quint64 seed)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> index(0, BenchData::rowCount - 1);
    std::vector<QString> keys;
    for (int i = 0; i < lookupsPerIteration; ++i)
        keys.push_back(BenchData::keyOf(index(random)));
    return keys;
}

std::vector<qint64> randomGroups(quint64 seed)
{
    std::mt19937_64 random(seed);
    // 100,000 rows in groups of 100 give the numbers 0 to 999.
    std::uniform_int_distribution<qint64> group(0,
                                                BenchData::rowCount / BenchData::rowsPerGroup - 1);
    std::vector<qint64> groups;
    for (int i = 0; i < queriesPerIteration; ++i)
        groups.push_back(group(random));
    return groups;
}

// Times one insert of the whole list into an empty table. Clearing happens while the library's
// timer is paused and before the own clock starts, so neither figure includes it.
void addListProvider(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        runOnLoop(provider().clear(s_define.tableName));
        state.ResumeTiming();
        const auto start = Clock::now();
        const int written = runOnLoop(provider().addList(s_items));
        // One operation is the whole batch, so the mean is the time for 100,000 rows.
        note("addList_100k", true, Clock::now() - start, 1);
        benchmark::DoNotOptimize(written);
    }
    // kIsRate divides by the measured time: 3 iterations count as 300,000 rows.
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * BenchData::rowCount,
                                                  benchmark::Counter::kIsRate);
}

void addListRaw(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Matches the provider's clear, so this side also starts each iteration with an empty
        // table.
        s_raw.exec(QStringLiteral("DELETE FROM bench_item"));
        state.ResumeTiming();
        const auto start = Clock::now();
        const int written = s_raw.addList(s_items);
        note("addList_100k", false, Clock::now() - start, 1);
        benchmark::DoNotOptimize(written);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * BenchData::rowCount,
                                                  benchmark::Counter::kIsRate);
}

// Takes the keys by value so that the coroutine's frame owns them while it is suspended.
QCoro::Task<int> lookUp(std::vector<QString> keys)
{
    int found = 0;
    for (const QString &key : keys) {
        // Awaited one after the other: the next lookup is not sent until the last has answered, as
        // on the raw side.
        auto task = provider().getById<BenchItem>(key);
        found += (co_await task).has_value() ? 1 : 0;
    }
    co_return found;
}

// Starts from seed 1 and adds one per iteration, just as getByIdRaw does, so iteration n reads the
// same keys on both sides.
void getByIdProvider(benchmark::State &state)
{
    quint64 seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QString> keys = randomKeys(seed++);
        state.ResumeTiming();
        const auto start = Clock::now();
        const int found = runOnLoop(lookUp(std::move(keys)));
        note("getById", true, Clock::now() - start, lookupsPerIteration);
        // Guards the figure: lookups that miss would be cheaper. The table is full here because
        // main fills it and addList refills it after each clear.
        if (found != lookupsPerIteration)
            state.SkipWithError("a key was not found");
    }
}

void getByIdRaw(benchmark::State &state)
{
    quint64 seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<QString> keys = randomKeys(seed++);
        state.ResumeTiming();
        const auto start = Clock::now();
        int found = 0;
        for (const QString &key : keys)
            found += s_raw.getById(key).has_value() ? 1 : 0;
        // Drawing the keys took place before start, so it is not counted.
        note("getById", false, Clock::now() - start, lookupsPerIteration);
        if (found != lookupsPerIteration)
            state.SkipWithError("a key was not found");
    }
}

// Adds up the rows of the groups, one awaited query at a time, so the caller can check that the
// work was done.
QCoro::Task<qsizetype> queryGroups(std::vector<qint64> groups)
{
    qsizetype rows = 0;
    for (qint64 group : groups) {
        // The group number is passed as an argument to the placeholder, the same condition as the
        // raw statement.
        auto task = provider().queryListAsync<BenchItem>(
            {.whereArgs = {Json(group)}, .whereSql = QStringLiteral("groupNo = ?")});
        rows += (co_await task).size();
    }
    co_return rows;
}

void queryIndexedProvider(benchmark::State &state)
{
    // The raw side starts from 7 as well, so both query the same groups.
    quint64 seed = 7;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<qint64> groups = randomGroups(seed++);
        state.ResumeTiming();
        const auto start = Clock::now();
        const qsizetype rows = runOnLoop(queryGroups(std::move(groups)));
        note("queryList_indexed100", true, Clock::now() - start, queriesPerIteration);
        // 100 queries of 100 rows each must add up to 10,000.
        if (rows != qsizetype(queriesPerIteration) * BenchData::rowsPerGroup)
            state.SkipWithError("a group did not hold 100 rows");
    }
}

void queryIndexedRaw(benchmark::State &state)
{
    quint64 seed = 7;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<qint64> groups = randomGroups(seed++);
        state.ResumeTiming();
        const auto start = Clock::now();
        qsizetype rows = 0;
        for (qint64 group : groups)
            rows += s_raw.byGroup(group).size();
        note("queryList_indexed100", false, Clock::now() - start, queriesPerIteration);
        if (rows != qsizetype(queriesPerIteration) * BenchData::rowsPerGroup)
            state.SkipWithError("a group did not hold 100 rows");
    }
}

// Nothing has to be prepared per iteration, so the timer is never paused. The time includes
// turning 100,000 rows into BenchItem objects.
void queryAllProvider(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        const QList<BenchItem> items = runOnLoop(provider().queryListAsync<BenchItem>());
        note("queryList_all", true, Clock::now() - start, 1);
        if (items.size() != BenchData::rowCount)
            state.SkipWithError("the table is not full");
    }
}

void queryAllRaw(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        const QList<BenchItem> items = s_raw.all();
        note("queryList_all", false, Clock::now() - start, 1);
        if (items.size() != BenchData::rowCount)
            state.SkipWithError("the table is not full");
    }
}

// Counts the rows that came back, one per query, so the sum is 1000.
QCoro::Task<int> selectOnes()
{
    int sum = 0;
    for (int i = 0; i < lookupsPerIteration; ++i) {
        auto task = provider().rawQuery(QStringLiteral("SELECT 1"));
        sum += int((co_await task).size());
    }
    co_return sum;
}

// What one queued job costs beyond SQLite's own work.
void threadHopProvider(benchmark::State &state)
{
    // The event loop is entered once for 1000 queries, so its own start and stop are spread thin
    // over the mean.
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(runOnLoop(selectOnes()));
        note("threadHop", true, Clock::now() - start, lookupsPerIteration);
    }
}

// The same 1000 queries as direct calls on a prepared statement, with no queue between.
void threadHopRaw(benchmark::State &state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        int sum = 0;
        for (int i = 0; i < lookupsPerIteration; ++i)
            sum += s_raw.one();
        benchmark::DoNotOptimize(sum);
        note("threadHop", false, Clock::now() - start, lookupsPerIteration);
    }
}

} // namespace

// Fixed iterations keep both sides at the same amount of work. Real time is needed because the
// provider's connection has its own thread, whose work the CPU time of the calling thread would
// miss.
BENCHMARK(addListProvider)
    ->Name("addList_100k/provider")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(addListRaw)
    ->Name("addList_100k/raw")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Ten iterations run through the seeds 1 to 10.
BENCHMARK(getByIdProvider)
    ->Name("getById_x1000/provider")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(getByIdRaw)
    ->Name("getById_x1000/raw")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Five iterations run through the seeds 7 to 11, 500 queries for each side.
BENCHMARK(queryIndexedProvider)
    ->Name("queryList_indexed100_x100/provider")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(queryIndexedRaw)
    ->Name("queryList_indexed100_x100/raw")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(queryAllProvider)
    ->Name("queryList_all/provider")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(queryAllRaw)
    ->Name("queryList_all/raw")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// 10,000 queries on each side in total.
BENCHMARK(threadHopProvider)
    ->Name("threadHop_x1000/provider")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(threadHopRaw)
    ->Name("threadHop_x1000/raw")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Sets up both databases, fills them with the same rows, runs the chosen benchmarks and prints one
// RESULT line per measure that ran.
int main(int argc, char **argv)
{
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    // Takes the library's own flags, such as a name filter, out of the arguments.
    benchmark::Initialize(&argc, argv);

    // A fresh folder on the same disk for both files.
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    AppFolders::setRootForTests(dir.path());
    qputenv("LOCALAPPDATA", dir.filePath(QStringLiteral("localappdata")).toUtf8());

    // The define comes first: the provider is given it before opening, and s_raw.open reads it
    // too.
    s_define = BenchItem::tableDefine();
    provider().addDefine(s_define);
    runOnLoop(provider().openDb());
    if (!provider().isOpen())
        return 1;
    runOnLoop(provider().createTable(s_define));
    // The index statement names the table, so it runs after createTable.
    runOnLoop(provider().executeSql(*s_define.attachSql));
    s_raw.open(dir.filePath(QStringLiteral("raw.db")));

    // Both tables full before any measure, whichever ones are picked.
    s_items = BenchData::generate(BenchData::rowCount);
    runOnLoop(provider().addList(s_items));
    s_raw.addList(s_items);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto &[name, sides] : s_measures) {
        const auto &[ours, raw] = sides;
        // Batches and whole-table reads in milliseconds, single calls in microseconds.
        const bool big = name == "addList_100k" || name == "queryList_all";
        // Means are in seconds: 0.0000125 s is printed as 12.500us, and 0.8 s as 800.000ms.
        const double scale = big ? 1e3 : 1e6;
        const char *unit = big ? "ms" : "us";
        // A name filter may pick only the provider's side; then there is nothing to divide by and
        // no ratio is printed.
        if (raw.operations == 0) {
            std::printf("RESULT %s ours=%.3f%s\n", name.c_str(), ours.mean() * scale, unit);
            continue;
        }
        std::printf("RESULT %s ours=%.3f%s raw=%.3f%s ratio=%.2f\n", name.c_str(),
                    ours.mean() * scale, unit, raw.mean() * scale, unit,
                    raw.mean() > 0 ? ours.mean() / raw.mean() : 0.0);
    }

    // The connection closes on its own thread before the folder goes.
    DbDataProvider::resetForTests();
    AppFolders::setRootForTests(QString());
    return 0;
}
