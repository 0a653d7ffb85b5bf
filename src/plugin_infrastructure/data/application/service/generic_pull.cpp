/*
 * Pulls the records of a table that changed since its version row's watermark and stores them in
 * SQLite. A PullTable supplies the steps as plain functions: request asks the cloud, keep drops
 * records without their key, and writePage runs the entry's own steps around writeBatches. Rows
 * are made on the thread pool and taken inside one database transaction per batch. pullOnce
 * handles a single reply, while pullPaged keeps a window of requests in flight and settles the
 * page writes in order. Both set the watermark through changeUpdateAtVersion only after the writes
 * have succeeded, so a failed pull can be repeated from the old one.
 */
#include "generic_pull.h"

#include "common/clock.h"
#include "config/infrastructure_options.h"
#include "data/business/bill_latest_search.h"
#include "data/common/latest_search.h"
#include "startup/infra_global.h"

#include <QCoreApplication>
#include <QException>
#include <QMutex>
#include <QThreadPool>

#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <set>
#include <string>

namespace GenericPull {

Json latestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                      std::optional<qint64> pageSize)
{
    LatestSearch search;
    // An empty text counts as never pulled, just like a missing value, so it is never sent as a
    // date.
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    search.pageIndex = pageIndex;
    search.pageSize = pageSize;
    return search.toJson();
}

// 25 expected pages give 10, 7 give 7, and 2 give 1. Zero and negative values also give 1:
// pullPaged passes them once it has asked for more pages than the version row expected.
int basicBatchRule(int remaining)
{
    if (remaining > 10)
        return 10;
    if (remaining <= 2)
        return 1;
    return remaining;
}

// The same shape with a lower ceiling: 12 gives 5, 4 gives 4, and 2, 0 or less give 1.
int documentBatchRule(int remaining)
{
    if (remaining > 5)
        return 5;
    if (remaining <= 2)
        return 1;
    return remaining;
}

QString documentCutOffDate()
{
    const int days = infraOptions().parameterSettings.getSyncDaysOfDataToPos();
    // With 7 days, 2024-01-17 03:00 UTC becomes 2024-01-10. The cast comes before the
    // multiplication because the seconds would no longer fit a 32-bit int beyond 24855 days.
    const QDate day = Clock::instance().nowUtc().addSecs(-qint64(days) * 24 * 3600).date();
    // The date as written, never shifted by a zone that skips midnight.
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

Json billLatestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                          std::optional<qint64> pageSize)
{
    BillLatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    search.fromBillDate = documentCutOffDate();
    search.pageIndex = pageIndex;
    search.pageSize = pageSize;
    return search.toJson();
}

QString skippedSummary(int skipped, const QString &firstFailure)
{
    if (skipped == 0)
        return QString();
    // The failure text is put in last, so a percent sign followed by a digit inside it is not
    // taken for a placeholder.
    return QStringLiteral("skipped %1 records: %2").arg(skipped).arg(firstFailure);
}

// Compares the names exactly. On a miss writePage stores nothing and still reports success with 0
// rows, so the error logged here is what shows it.
bool isRegistered(const DbDataProvider &db, const QString &tableName)
{
    for (const TableDefine &define : db.defines()) {
        if (define.tableName == tableName)
            return true;
    }
    logE(QStringLiteral("table not intialized.table name:") + tableName);
    return false;
}

namespace Detail {

bool NextTurn::await_ready() const noexcept
{
    // Without an application there is no loop to come back from.
    return QCoreApplication::instance() == nullptr;
}

// The call is queued even on the application's own thread, because a direct call would resume the
// coroutine while it is still being suspended. It continues on the thread the application object
// lives in.
void NextTurn::await_suspend(std::coroutine_handle<> handle) const
{
    // Events posted while the loop hands out posted events wait for its next
    // turn, behind the timers and sockets that are ready by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace Detail

namespace {

// One table's part of a batch; the caller holds the transaction. The rows
// written are moved to `written`.
int writeInto(SqliteConnection &connection, const TableDefine &define, QList<Json> rows,
              const WriteRule &rule, std::vector<Json> &written)
{
    const QString table = define.tableName;
    // One bound JSON array however many keys: no bound-variable limit.
    const auto inList = [](const QString &column) {
        // For a column named code this gives "code IN (SELECT value FROM json_each(?))", and the
        // parameter ["A","B"] matches the rows holding A or B. The column name becomes part of the
        // SQL text; only the values are bound.
        return column + QStringLiteral(" IN (SELECT value FROM json_each(?))");
    };
    // The delete has to come before the inserts, or it would remove the rows just written under
    // the same keys.
    if (!rule.deleteBy.isEmpty() && !rule.deleteKeys.empty())
        DbOperations::deleteRows(connection, table, inList(rule.deleteBy),
                                 {Json(PosJson::dump(rule.deleteKeys))});
    std::set<Json> held;
    // Without statuses to keep, the id column stays empty. That switches off the lookup below and
    // leaves held empty, so no row is held back.
    const QString idColumn = rule.keepStatuses.isEmpty() ? QString() : define.getColumnId();
    const std::string idKey = idColumn.toStdString();
    if (!idColumn.isEmpty()) {
        Json ids = Json::array();
        for (const Json &row : rows) {
            // A row without an id cannot match a local one, so it is left out of the lookup and
            // goes on to the insert.
            if (row.contains(idKey) && !row.at(idKey).is_null())
                ids.push_back(row.at(idKey));
        }
        Json statuses = Json::array();
        for (const int status : rule.keepStatuses)
            statuses.push_back(status);
        // Only the received ids are looked up, so held grows with the batch and not with the
        // table. It must run before the inserts, which replace the local rows and their status.
        // The parameters follow the placeholders: statuses first, ids second.
        DbOperations::forEachRow(
            connection,
            QStringLiteral("SELECT %1 FROM %2 WHERE syncStatus IN (SELECT value FROM "
                           "json_each(?)) AND ")
                    .arg(idColumn, table) +
                inList(idColumn),
            {Json(PosJson::dump(statuses)), Json(PosJson::dump(ids))}, [&](Json &&row) {
                if (row.contains(idKey))
                    held.insert(row.at(idKey));
                return true;
            });
    }
    DbOperations::BatchInserter inserter(connection, table, &written);
    int count = 0;
    QList<std::pair<Json, Json>> kept;
    for (Json &row : rows) {
        if (!held.empty() && row.contains(idKey) && held.contains(row.at(idKey))) {
            // The local change goes up first and comes back with a later pull.
            kept.append(std::pair<Json, Json>(row.at(idKey), std::move(row)));
            continue;
        }
        // Set after the check for kept rows, so a row held back is logged with the status the
        // cloud sent.
        if (rule.receivedStatus)
            row["syncStatus"] = *rule.receivedStatus;
        count += inserter.insert(std::move(row)) ? 1 : 0;
    }
    inserter.flush();
    // Reached only when the inserts above did not throw; otherwise the conflicts are neither
    // logged nor remembered as logged.
    logKeptRows(table, kept);
    return count;
}

// Waits only while the pool is still making them. A record that could not
// be made into its row fails the batch with its own failure.
QList<Json> takeRows(QFuture<QList<Json>> &rows)
{
    // takeResult moves the rows out and leaves the future invalid, so a batch's rows can be taken
    // only once.
    try {
        return rows.takeResult();
    } catch (const QUnhandledException &e) {
        // QtConcurrent carries an exception that is not a QException to this thread inside a
        // QUnhandledException. Rethrowing the inner one gives the caller the original type and
        // text.
        if (e.exception())
            std::rethrow_exception(e.exception());
        throw;
    }
}

} // namespace

void logKeptRows(const QString &table, const QList<std::pair<Json, Json>> &kept)
{
    if (kept.isEmpty())
        return;
    // Consecutive pulls overlap by a minute and receive the same copy again.
    static QMutex s_mutex;
    // Kept for the life of the process, one entry per distinct conflict, with the cloud's copy
    // reduced to a hash. When the cloud sends a changed copy of the same key, the hash differs and
    // the conflict is logged again.
    static std::set<std::pair<std::string, std::size_t>> s_logged;
    QStringList keys;
    {
        const QMutexLocker lock(&s_mutex);
        for (const auto &[key, received] : kept) {
            // The line break keeps table and key apart: without it, key 12 of table t and key 2 of
            // table t1 would both read t12.
            const std::string name = table.toStdString() + '\n' + key.dump();
            if (s_logged.emplace(name, std::hash<std::string>()(received.dump())).second)
                keys.append(key.is_string() ? PosJson::toQString(key) : PosJson::dump(key));
        }
    }
    if (keys.isEmpty())
        return;
    logI(QStringLiteral("%1: %2 local rows wait for upload and are kept over the cloud's copy: %3")
             .arg(table)
             .arg(keys.size())
             .arg(keys.join(QStringLiteral(", "))));
}

QCoro::Task<int> writeBatches(DbDataProvider &db, std::vector<TableRows> tables)
{
    // An entry without rows still counts when it has keys to delete. If no entry has either, no
    // transaction is opened and the answer is 0.
    std::erase_if(tables, [](const TableRows &table) {
        return table.count == 0 && table.rule.deleteKeys.empty();
    });
    if (tables.empty())
        co_return 0;
    // The lambda owns the tables, so the database thread does not depend on this coroutine's
    // parameters. It is mutable because taking the rows changes the futures.
    auto task = db.runInTransaction<int>(
        [tables = std::move(tables)](SqliteConnection &connection) mutable {
            int written = 0;
            std::vector<Json> spent;
            for (TableRows &table : tables) {
                // An entry that only deletes holds a default future with no result to take, so the
                // count is tested first.
                QList<Json> rows = table.count > 0 ? takeRows(table.rows) : QList<Json>();
                written += writeInto(connection, table.define, std::move(rows), table.rule, spent);
            }
            // Freeing a batch's rows is about a sixth of the database
            // thread's work on it; the pool does it instead.
            if (!spent.empty())
                QThreadPool::globalInstance()->start([spent = std::move(spent)]() mutable {
                    spent = {};
                });
            return written;
        });
    co_return co_await task;
}

TableRows madeRows(TableDefine define, qsizetype count, RowsJob job, WriteRule rule)
{
    // Stays a default future when count is 0; the job may be empty then and must not be called.
    // Otherwise the job works on its own copy of define, since the original is moved into the
    // result while the pool may still be running.
    QFuture<QList<Json>> rows;
    if (count > 0)
        rows = QtConcurrent::run([job = std::move(job), define] { return job(define); });
    return {std::move(define), count, std::move(rows), std::move(rule)};
}

QCoro::Task<ApiResponse<LenientListReader::AnyResult>> fetchAny(QString endpoint, Json body,
                                                                AnyListReader reader)
{
    // The co_await stands inside the try so that failures arising while the query runs are caught
    // too, not only those thrown while it starts. Handing the task on without awaiting it would
    // let them past the catch.
    try {
        auto task = LenientListReader::listQueryAny(RestfulDataProvider(ProviderTypes::cloud),
                                                    std::move(endpoint), std::move(body),
                                                    std::move(reader));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<LenientListReader::AnyResult>::failure(e);
    }
}

namespace {

using Table = std::shared_ptr<const PullTable>;
using Reply = ApiResponse<LenientListReader::AnyResult>;

// What keep leaves of one reply: the usable records, and the number and first cause of the dropped
// ones for the version row's reason.
struct Received {
    AnyRecords items;
    int skipped = 0;
    QString firstFailure;
};

// Table and version are taken by value on purpose: pullPaged can end while later requests are
// still running, and each coroutine then keeps what it uses alive by itself.
QCoro::Task<Reply> request(Table table, DbVersion version, std::optional<qint64> pageIndex)
{
    std::optional<qint64> pageSize;
    if (pageIndex)
        pageSize = table->pageSize;
    Json body = table->request(version, pageIndex, pageSize);
    // An entry's own fetch gets the same treatment as fetchAny: an exception becomes a failed
    // reply, so the pulls handle one kind of failure.
    if (table->fetch) {
        try {
            auto task = table->fetch(std::move(body));
            co_return co_await task;
        } catch (const std::exception &e) {
            co_return Reply::failure(e);
        }
    }
    auto task = fetchAny(table->endpoint, std::move(body), table->reader);
    co_return co_await task;
}

// The readable records that carry their key; the others are counted.
Received keep(const PullTable &table, LenientListReader::AnyResult result)
{
    // The list is kept in place: a page of records is not moved one by one.
    Received received{std::move(result.items), result.failed, result.firstFailure};
    if (!table.keyAt)
        return received;
    const qsizetype size = received.items.size();
    // The count starts from the records the reader could not read. With 98 readable and 2
    // unreadable records, 3 of the readable ones lacking their key, 95 stay and skipped is 5;
    // firstFailure then still names the unreadable one.
    std::vector<bool> kept(std::size_t(size), false);
    for (qsizetype i = 0; i < size; ++i) {
        const Json key = table.keyAt(received.items, i);
        if (key.is_null() || (key.is_string() && key.get<std::string>().empty())) {
            const QString text = QStringLiteral("a record without %1").arg(table.keyName);
            logE(table.endpoint + QStringLiteral(" record skipped: ") + text);
            if (received.skipped == 0)
                received.firstFailure = text;
            ++received.skipped;
            continue;
        }
        kept[std::size_t(i)] = true;
    }
    if (received.skipped > 0)
        received.items.retain(kept);
    return received;
}

QCoro::Task<WriteResult> writePage(Table table, DbDataProvider &db, AnyRecords items)
{
    // Collected before the records are moved on, and from the received type: beforeWrite may turn
    // them into another type that keyAt cannot read. An entry with deleteBy therefore needs keyOf
    // as well.
    Json keys = Json::array();
    if (!table->deleteBy.isEmpty()) {
        for (qsizetype i = 0; i < items.size(); ++i)
            keys.push_back(table->keyAt(items, i));
    }
    AnyRecords rows;
    if (table->beforeWrite) {
        auto step = table->beforeWrite(std::move(items));
        rows = co_await step;
    } else if (table->noRows) {
        // The received type differs from the stored one and no step converts it, so the records
        // are not stored. An empty list of the stored type takes their place, because the steps
        // below take their rows as that type.
        rows = table->noRows();
    } else {
        rows = std::move(items);
    }
    int written = 0;
    // Without a step after the write the records go with it, so that they
    // are freed on the database thread, not on the event loop.
    const auto handOver = [&table, &rows] { return table->afterWrite ? rows : std::move(rows); };
    // A writer of the entry's own gets the rows alone: deleteBy, keepStatuses and receivedStatus
    // are not applied for it. Its failure returns before afterWrite runs.
    if (table->write) {
        auto task = table->write(handOver());
        const WriteResult result = co_await task;
        if (!result.isSuccess())
            co_return result;
        written = result.data.value_or(0);
    } else if (table->rows) {
        // A table the set-up does not create stores nothing; its version
        // row still moves.
        if (isRegistered(db, table->tableName)) {
            std::vector<TableRows> batch;
            batch.push_back(table->rows(handOver(), {.deleteBy = table->deleteBy,
                                                     .deleteKeys = keys,
                                                     .keepStatuses = table->keepStatuses,
                                                     .receivedStatus = table->receivedStatus}));
            auto task = writeBatches(db, std::move(batch));
            written = co_await task;
        }
    }
    if (table->afterWrite) {
        auto after = table->afterWrite(std::move(rows));
        co_await after;
    }
    co_return WriteResult::success(written);
}

// The page writes of a paged pull still running, in page order, with their
// rows; the rows of those that succeeded before the first failure.
struct RunningWrites {
    // Each write is paired with the number of records its page kept; the oldest is at the front.
    std::deque<std::pair<QCoro::Task<WriteResult>, int>> running;
    std::optional<QString> failure;
    int total = 0;
    // Count the rows each write answers instead of the records received.
    bool countWritten = false;
};

QCoro::Task<> settleOldest(RunningWrites &writes)
{
    auto [write, count] = std::move(writes.running.front());
    writes.running.pop_front();
    const WriteResult result = co_await write;
    // Only the first failure is kept, and nothing after it is counted. If pages of 100 records
    // settle as success, failure, success, the total is 100, although the third page was written.
    if (!result.isSuccess() && !writes.failure)
        writes.failure = result.message;
    if (result.isSuccess() && !writes.failure)
        writes.total += writes.countWritten ? result.data.value_or(0) : count;
}

} // namespace

QCoro::Task<ApiResponse<int>> pullOnce(BasePullService &service, DbDataProvider &db, Table table,
                                       DbVersion version)
{
    // Taken before the request goes out: a mark taken after the write could pass over records that
    // changed in the meantime.
    const QString timeMark = BasePullService::getSyncStartupTime();
    logD(table->logText + timeMark);
    auto ask = request(table, version, std::nullopt);
    Reply reply = co_await ask;
    // A success without data is handled like a failure: only the reason is passed to the version
    // row, and neither mark is set.
    if (!reply.isSuccess() || !reply.data) {
        auto record = service.changeUpdateAtVersion(
            std::move(version), {.reason = VersionReason::of(timeMark, reply.message)});
        co_await record;
        co_return ApiResponse<int>{reply.code, reply.message, 0};
    }
    Received received = keep(*table, std::move(*reply.data));
    // The counts are taken here because the items are moved into the write below.
    const int count = int(received.items.size());
    const bool anyReceived = count > 0 || received.skipped > 0;
    if (count > 0 || table->afterWrite) {
        auto write = writePage(table, db, std::move(received.items));
        const WriteResult written = co_await write;
        if (!written.isSuccess()) {
            auto record = service.changeUpdateAtVersion(
                std::move(version), {.reason = VersionReason::of(timeMark, written.message)});
            co_await record;
            co_return ApiResponse<int>{QStringLiteral("1001"), written.message, count};
        }
    }
    VersionChange change{.lastPullTime = timeMark};
    const bool pulledBefore = version.lastEditAt && !version.lastEditAt->isEmpty();
    // An empty reply leaves an existing watermark alone, but the first pull sets one even when
    // nothing came. A reply with nothing but skipped records counts as received and moves it too.
    if (anyReceived || !pulledBefore)
        change.updateTime = timeMark;
    if (received.skipped > 0)
        change.reason =
            VersionReason::of(timeMark, skippedSummary(received.skipped, received.firstFailure));
    auto record = service.changeUpdateAtVersion(std::move(version), std::move(change));
    co_await record;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}

QCoro::Task<ApiResponse<int>> pullPaged(BasePullService &service, DbDataProvider &db, Table table,
                                        DbVersion version, BatchRule batchRule)
{
    const QString timeMark = BasePullService::getSyncStartupTime();
    logD(table->logText + timeMark);
    qint64 next = 0;
    bool written = false;
    int skipped = 0;
    QString firstFailure;
    bool last = false;
    RunningWrites writes;
    writes.countWritten = table->countWritten;
    // At 0 each page's write is settled before the loop goes on.
    const std::size_t writesAhead = table->pipelined ? s_writesAhead : 0;
    // Tasks start at once: the requests of the window are in flight together.
    std::deque<QCoro::Task<Reply>> pages;
    const auto fill = [&] {
        // The window shrinks towards the end. With the basic rule and 30 expected pages, 10
        // requests start together; once 25 pages have been asked for, the rule allows 5. Past the
        // expected count it stays at 1, so a pageCount that is too low slows the pull but does not
        // cut it short.
        const std::size_t window =
            std::size_t(std::max(1, batchRule(version.pageCount - int(next))));
        if (pages.empty()) {
            for (std::size_t i = 0; i < window; ++i)
                pages.push_back(request(table, version, next++));
        } else if (table->pipelined && pages.size() < window) {
            // Adds at most one request per call, to follow the page just taken out. Without
            // pipelining nothing is added until the deque is empty, which is what makes the
            // batches strict.
            pages.push_back(request(table, version, next++));
        }
    };
    fill();
    while (!pages.empty()) {
        Reply reply = co_await pages.front();
        pages.pop_front();
        if (!reply.isSuccess() || !reply.data) {
            // The later pages finish on their own, unwritten.
            while (!writes.running.empty()) {
                // The writes still running belong to earlier pages. They are awaited so that the
                // total includes them, and a failure among them is answered in place of the
                // reply's message.
                auto settle = settleOldest(writes);
                co_await settle;
            }
            co_return ApiResponse<int>{QStringLiteral("1001"),
                                       writes.failure.value_or(reply.message), writes.total};
        }
        // Unreadable records count towards the size: 97 read and 3 failed make a full page of 100,
        // not a short one that would end the pull. A short page only stops new requests; pages
        // already asked for are still taken out and written. The entry's pageSize must be above 0,
        // since no page can be shorter than 0.
        const int size = int(reply.data->items.size()) + reply.data->failed;
        if (size < table->pageSize)
            last = true;
        // A pipelined pull asks on at once; strict batches ask for the next
        // batch only once this page is written.
        if (!last && table->pipelined)
            fill();
        Received received = keep(*table, std::move(*reply.data));
        if (received.skipped > 0 && skipped == 0)
            firstFailure = received.firstFailure;
        skipped += received.skipped;
        // A page whose records were all skipped starts no write but still marks the pull as
        // written, so the watermark moves past it.
        if (size > 0) {
            const int count = int(received.items.size());
            if (count > 0) {
                writes.running.emplace_back(writePage(table, db, std::move(received.items)), count);
                // With two writes allowed ahead, starting a third waits for the oldest. After a
                // failure the loop settles all that remain, so that no write is still running when
                // the pull answers.
                while (writes.running.size() > writesAhead ||
                       (writes.failure && !writes.running.empty())) {
                    auto settle = settleOldest(writes);
                    co_await settle;
                }
                if (writes.failure)
                    co_return ApiResponse<int>{QStringLiteral("1001"), *writes.failure,
                                               writes.total};
            }
            written = true;
        }
        if (!last && !table->pipelined)
            fill();
        // Pages that arrived together are handled one per turn of the loop,
        // so that what else waits there (a scan, a repaint) comes between.
        if (!pages.empty() && pages.front().isReady())
            co_await Detail::NextTurn{};
    }
    // Up to two writes can still be running when the last page has been handled. They must settle
    // before the marks move, or a late failure would leave its records behind the watermark.
    while (!writes.running.empty()) {
        auto settle = settleOldest(writes);
        co_await settle;
    }
    if (writes.failure)
        co_return ApiResponse<int>{QStringLiteral("1001"), *writes.failure, writes.total};
    VersionChange change{.lastPullTime = timeMark};
    // Unlike in pullOnce, a first pull that receives nothing sets no watermark here; only
    // lastPullTime is passed.
    if (written)
        change.updateTime = timeMark;
    if (skipped > 0)
        change.reason = VersionReason::of(timeMark, skippedSummary(skipped, firstFailure));
    auto record = service.changeUpdateAtVersion(std::move(version), std::move(change));
    co_await record;
    co_return ApiResponse<int>::success(writes.total);
}

SyncDataDefine defineOnce(BasePullService &service, DbDataProvider &db,
                          std::optional<bool> isDefault, Table table)
{
    QString name = table->tableName;
    // The closure shares one constant table among its runs, while each run gets its own version
    // row.
    return {std::move(name), isDefault, [&service, &db, table](DbVersion version) {
                return pullOnce(service, db, table, std::move(version));
            }};
}

SyncDataDefine definePaged(BasePullService &service, DbDataProvider &db,
                           std::optional<bool> isDefault, Table table, BatchRule batchRule)
{
    QString name = table->tableName;
    const qint64 pageSize = table->pageSize;
    return {std::move(name), isDefault,
            [&service, &db, table, batchRule](DbVersion version) {
                return pullPaged(service, db, table, std::move(version), batchRule);
            },
            pageSize};
}

} // namespace GenericPull
