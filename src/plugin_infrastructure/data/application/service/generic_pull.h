#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "data/application/service/base_pull_service.h"
#include "data/application/service/lenient_list_reader.h"
#include "data/common/db_version.h"
#include "data/common/record_fields.h"
#include "data/common/sync_data_define.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// One pull mechanism for every table the cloud sends by change time. A table
// is an entry of data, not a class:
//
//   GenericPull::Entry<SupplierBrief> suppliers{
//       .endpoint = "datasync/suppliers",
//       .logText = "sync supplier data dbVersion:",
//   };
//   auto task = GenericPull::pullOnce(service, db, suppliers, version);
//   // or, as an entry of a pull list:
//   GenericPull::defineOnce(service, db, std::nullopt, suppliers);
//
// A paged entry also sets pageSize and runs through pullPaged (definePaged)
// with a batch rule. Entries add their own steps (beforeWrite, afterWrite),
// a column to delete by, the statuses of local rows a pull must not replace,
// or a writer of their own.
namespace GenericPull {

// The request body: the version row's watermark, and the page of a paged pull.
using RequestForm = std::function<Json(const DbVersion &version, std::optional<qint64> pageIndex,
                                       std::optional<qint64> pageSize)>;

// A LatestSearch with fromUpdateAt = lastEditAt (null when never pulled).
Json latestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                      std::optional<qint64> pageSize);

// How many pages to ask for at once, given the pages still expected.
using BatchRule = std::function<int(int remaining)>;
// At most 10 in flight; 2 or fewer expected pages go one by one.
int basicBatchRule(int remaining);
// The document pulls: at most 5 in flight; 2 or fewer go one by one.
int documentBatchRule(int remaining);

// The first bill date of the documents the terminal keeps: the UTC date of
// now minus the kept days, at local midnight, without zone
// ("2024-01-10T00:00:00.000").
QString documentCutOffDate();

// A BillLatestSearch: fromUpdateAt = lastEditAt (null when never pulled) and
// fromBillDate = documentCutOffDate(), worked out for each page.
Json billLatestSearchForm(const DbVersion &version, std::optional<qint64> pageIndex,
                          std::optional<qint64> pageSize);

// Pages whose writes may still run while a paged pull makes the next one ready.
inline constexpr std::size_t s_writesAhead = 2;

// The outcome of writing one reply or page: "1000" with the rows written, or
// a failure that ends the pull like a failed reply.
using WriteResult = ApiResponse<int>;

namespace Detail {

template<typename R> QString tableOf()
{
    if constexpr (requires { R::tableName(); })
        return R::tableName();
    else
        return QString();
}

} // namespace Detail

template<typename T, typename R = T> struct Entry {
    // The local table, the stored record's own unless given; also the id of
    // its version row.
    QString tableName = Detail::tableOf<R>();
    QString endpoint;
    // Logged at debug level, followed by the pull's time mark.
    QString logText;
    RequestForm request = &latestSearchForm;
    RecordReader<T> reader = &T::fromJson;
    // Replaces the standard list query of the endpoint (a service of the
    // table's own that adjusts what the cloud sent).
    std::function<QCoro::Task<ApiResponse<LenientListReader::Result<T>>>(Json body)> fetch = {};
    // Records per page; paged pulls only.
    qint64 pageSize = 0;
    // The code a record's write needs (named for the log): a record whose
    // key is null or an empty text is skipped like one that cannot be read.
    QString keyName = {};
    std::function<Json(const T &)> keyOf = {};
    // A column of the stored table: the rows holding one of the received
    // keys (keyOf) are deleted in the same batch, before the records are
    // written.
    QString deleteBy = {};
    // Local rows in these syncStatus values wait for upload and are not
    // replaced; the record still counts as received.
    QList<int> keepStatuses = {};
    // Paged pulls answer the rows written instead of the records received.
    bool countWritten = false;
    // A paged pull keeps its window of requests full (each page taken out is
    // followed by the next request) and makes the next page ready while
    // earlier ones are still being written. Off: batches as the rule sizes
    // them, each page written before the next is handled, for entries whose
    // write first reads the local rows.
    bool pipelined = true;
    // The entry's own step before the write: the received records become
    // the rows stored. Required when T and R differ.
    std::function<QCoro::Task<QList<R>>(QList<T>)> beforeWrite = {};
    // Replaces the standard write of one reply or page.
    std::function<QCoro::Task<WriteResult>(QList<R>)> write = {};
    // The entry's own step after the write. Single pulls: after every
    // successful reply, with records or not. Paged pulls: after each page
    // with records.
    std::function<QCoro::Task<>(QList<R>)> afterWrite = {};
};

// What to delete and keep when rows are written.
struct WriteRule {
    QString deleteBy = {};
    // A JSON array of the values to delete by.
    Json deleteKeys = Json::array();
    QList<int> keepStatuses = {};
};

// The rows of one table within a batch. They are made from the records on
// the thread pool from the moment the batch is put together, and taken by
// the database thread when it writes them: for a large pull, making rows is
// much of the work per row, and neither the event loop nor the database
// thread is kept waiting on it.
struct TableRows {
    TableDefine define;
    qsizetype count = 0;
    // The rows as RecordRows::RowMaker makes them for define, in record order.
    QFuture<QList<Json>> rows;
    WriteRule rule;
};

template<typename R> TableRows tableRows(QList<R> records, WriteRule rule = {})
{
    TableDefine define = R::tableDefine();
    const qsizetype count = records.size();
    QFuture<QList<Json>> rows;
    if (count > 0) {
        rows = QtConcurrent::run([records = std::move(records), define] {
            const RecordRows::RowMaker<R> rowOf(define);
            QList<Json> made;
            made.reserve(records.size());
            for (const R &record : records)
                made.append(rowOf(record));
            return made;
        });
    }
    return {std::move(define), count, std::move(rows), std::move(rule)};
}

// Several tables' rows in one batch on the database worker, in list order:
// for each, the delete by a list of keys (one bound JSON array), then
// insert-or-replace, leaving out rows whose local row is in a kept status.
// Answers the rows written.
QCoro::Task<int> writeBatches(DbDataProvider &db, std::vector<TableRows> tables);

// The rows of one reply or page as one batch.
template<typename R>
QCoro::Task<int> writeRows(DbDataProvider &db, QList<R> records, WriteRule rule = {})
{
    std::vector<TableRows> batch;
    batch.push_back(tableRows(std::move(records), std::move(rule)));
    auto task = writeBatches(db, std::move(batch));
    co_return co_await task;
}

// True when the provider knows the table (the set-up created it).
bool isRegistered(const DbDataProvider &db, const QString &tableName);

// "skipped n records: first failure", empty when nothing was skipped.
QString skippedSummary(int skipped, const QString &firstFailure);

// The list query of an endpoint through the cloud provider, read leniently;
// any failure answers "1001" with its text.
template<typename T>
QCoro::Task<ApiResponse<LenientListReader::Result<T>>> fetch(QString endpoint, Json body,
                                                             RecordReader<T> reader = &T::fromJson)
{
    try {
        auto task = LenientListReader::listQuery<T>(RestfulDataProvider(ProviderTypes::cloud),
                                                    std::move(endpoint), std::move(body),
                                                    std::move(reader));
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<LenientListReader::Result<T>>::failure(e);
    }
}

namespace Detail {

template<typename T> struct Received {
    QList<T> items;
    int skipped = 0;
    QString firstFailure;
};

template<typename T, typename R>
QCoro::Task<ApiResponse<LenientListReader::Result<T>>> request(Entry<T, R> entry, DbVersion version,
                                                               std::optional<qint64> pageIndex)
{
    std::optional<qint64> pageSize;
    if (pageIndex)
        pageSize = entry.pageSize;
    Json body = entry.request(version, pageIndex, pageSize);
    if (entry.fetch) {
        try {
            auto task = entry.fetch(std::move(body));
            co_return co_await task;
        } catch (const std::exception &e) {
            co_return ApiResponse<LenientListReader::Result<T>>::failure(e);
        }
    }
    auto task = fetch<T>(entry.endpoint, std::move(body), entry.reader);
    co_return co_await task;
}

// The readable records that carry their key; the others are counted.
template<typename T, typename R>
Received<T> keep(const Entry<T, R> &entry, LenientListReader::Result<T> result)
{
    // The list is kept in place: a page of records is not moved one by one.
    Received<T> received{std::move(result.items), result.failed, result.firstFailure};
    if (!entry.keyOf)
        return received;
    QList<T> &items = received.items;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Json key = entry.keyOf(items.at(i));
        if (key.is_null() || (key.is_string() && key.get<std::string>().empty())) {
            const QString text = QStringLiteral("a record without %1").arg(entry.keyName);
            logE(entry.endpoint + QStringLiteral(" record skipped: ") + text);
            if (received.skipped == 0)
                received.firstFailure = text;
            ++received.skipped;
            continue;
        }
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.remove(kept, items.size() - kept);
    return received;
}

template<typename T, typename R>
QCoro::Task<WriteResult> writePage(Entry<T, R> entry, DbDataProvider &db, QList<T> items)
{
    Json keys = Json::array();
    if (!entry.deleteBy.isEmpty()) {
        for (const T &item : items)
            keys.push_back(entry.keyOf(item));
    }
    QList<R> rows;
    if (entry.beforeWrite) {
        auto step = entry.beforeWrite(std::move(items));
        rows = co_await step;
    } else if constexpr (std::is_same_v<T, R>) {
        rows = std::move(items);
    }
    int written = 0;
    // Without a step after the write the records go with it, so that they
    // are freed on the database thread, not on the event loop.
    const auto handOver = [&entry, &rows] { return entry.afterWrite ? rows : std::move(rows); };
    if (entry.write) {
        auto task = entry.write(handOver());
        const WriteResult result = co_await task;
        if (!result.isSuccess())
            co_return result;
        written = result.data.value_or(0);
    } else if constexpr (requires { R::tableDefine(); }) {
        // Records that are no table row need a writer of their own.
        if (isRegistered(db, entry.tableName)) {
            // A table the set-up does not create stores nothing; its version
            // row still moves.
            auto task = writeRows<R>(db, handOver(),
                                     {.deleteBy = entry.deleteBy,
                                      .deleteKeys = keys,
                                      .keepStatuses = entry.keepStatuses});
            written = co_await task;
        }
    }
    if (entry.afterWrite) {
        auto after = entry.afterWrite(std::move(rows));
        co_await after;
    }
    co_return WriteResult::success(written);
}

// The page writes of a paged pull still running, in page order, with their
// rows; the rows of those that succeeded before the first failure.
struct RunningWrites {
    std::deque<std::pair<QCoro::Task<WriteResult>, int>> running;
    std::optional<QString> failure;
    int total = 0;
    // Count the rows each write answers instead of the records received.
    bool countWritten = false;
};

// Resumes on a later turn of the event loop, after the events queued now.
struct NextTurn {
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

inline QCoro::Task<> settleOldest(RunningWrites &writes)
{
    auto [write, count] = std::move(writes.running.front());
    writes.running.pop_front();
    const WriteResult result = co_await write;
    if (!result.isSuccess() && !writes.failure)
        writes.failure = result.message;
    if (result.isSuccess() && !writes.failure)
        writes.total += writes.countWritten ? result.data.value_or(0) : count;
}

} // namespace Detail

// One request for everything changed since the watermark. A failed reply
// keeps the watermark and writes the reason; a successful one is written as
// one batch and moves the marks. Skipped records are named in the reason.
template<typename T, typename R>
QCoro::Task<ApiResponse<int>> pullOnce(BasePullService &service, DbDataProvider &db,
                                       Entry<T, R> entry, DbVersion version)
{
    const QString timeMark = BasePullService::getSyncStartupTime();
    logD(entry.logText + timeMark);
    auto ask = Detail::request(entry, version, std::nullopt);
    ApiResponse<LenientListReader::Result<T>> reply = co_await ask;
    if (!reply.isSuccess() || !reply.data) {
        auto record = service.changeUpdateAtVersion(
            std::move(version), {.reason = VersionReason::of(timeMark, reply.message)});
        co_await record;
        co_return ApiResponse<int>{reply.code, reply.message, 0};
    }
    Detail::Received<T> received = Detail::keep(entry, std::move(*reply.data));
    const int count = int(received.items.size());
    const bool anyReceived = count > 0 || received.skipped > 0;
    if (count > 0 || entry.afterWrite) {
        auto write = Detail::writePage(entry, db, std::move(received.items));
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
    if (anyReceived || !pulledBefore)
        change.updateTime = timeMark;
    if (received.skipped > 0)
        change.reason =
            VersionReason::of(timeMark, skippedSummary(received.skipped, received.firstFailure));
    auto record = service.changeUpdateAtVersion(std::move(version), std::move(change));
    co_await record;
    co_return ApiResponse<int>{reply.code, reply.message, count};
}

// Pages of entry.pageSize from 0 on, as many in flight together as the rule
// allows for the pages still expected from version.pageCount. A pipelined
// entry follows each page taken out by the next request, so the cloud never
// waits for a whole batch to be written, and up to two pages' writes run on
// while the next page is made ready; otherwise the pages come in batches.
// Pages are written in page order, each as one batch. A failed page ends the
// pull with "1001" and leaves the version row as it was (pages written
// stay); the marks move only once every page is in.
template<typename T, typename R>
QCoro::Task<ApiResponse<int>> pullPaged(BasePullService &service, DbDataProvider &db,
                                        Entry<T, R> entry, DbVersion version,
                                        BatchRule batchRule = &basicBatchRule)
{
    const QString timeMark = BasePullService::getSyncStartupTime();
    logD(entry.logText + timeMark);
    qint64 next = 0;
    bool written = false;
    int skipped = 0;
    QString firstFailure;
    bool last = false;
    Detail::RunningWrites writes;
    writes.countWritten = entry.countWritten;
    const std::size_t writesAhead = entry.pipelined ? s_writesAhead : 0;
    // Tasks start at once: the requests of the window are in flight together.
    std::deque<QCoro::Task<ApiResponse<LenientListReader::Result<T>>>> pages;
    const auto fill = [&] {
        const std::size_t window =
            std::size_t(std::max(1, batchRule(version.pageCount - int(next))));
        if (pages.empty()) {
            for (std::size_t i = 0; i < window; ++i)
                pages.push_back(Detail::request(entry, version, next++));
        } else if (entry.pipelined && pages.size() < window) {
            pages.push_back(Detail::request(entry, version, next++));
        }
    };
    fill();
    while (!pages.empty()) {
        ApiResponse<LenientListReader::Result<T>> reply = co_await pages.front();
        pages.pop_front();
        if (!reply.isSuccess() || !reply.data) {
            // The later pages finish on their own, unwritten.
            while (!writes.running.empty()) {
                auto settle = Detail::settleOldest(writes);
                co_await settle;
            }
            co_return ApiResponse<int>{QStringLiteral("1001"),
                                       writes.failure.value_or(reply.message), writes.total};
        }
        const int size = int(reply.data->items.size()) + reply.data->failed;
        if (size < entry.pageSize)
            last = true;
        // A pipelined pull asks on at once; strict batches ask for the next
        // batch only once this page is written.
        if (!last && entry.pipelined)
            fill();
        Detail::Received<T> received = Detail::keep(entry, std::move(*reply.data));
        if (received.skipped > 0 && skipped == 0)
            firstFailure = received.firstFailure;
        skipped += received.skipped;
        if (size > 0) {
            const int count = int(received.items.size());
            if (count > 0) {
                writes.running.emplace_back(Detail::writePage(entry, db, std::move(received.items)),
                                            count);
                while (writes.running.size() > writesAhead ||
                       (writes.failure && !writes.running.empty())) {
                    auto settle = Detail::settleOldest(writes);
                    co_await settle;
                }
                if (writes.failure)
                    co_return ApiResponse<int>{QStringLiteral("1001"), *writes.failure,
                                               writes.total};
            }
            written = true;
        }
        if (!last && !entry.pipelined)
            fill();
        // Pages that arrived together are handled one per turn of the loop,
        // so that what else waits there (a scan, a repaint) comes between.
        if (!pages.empty() && pages.front().isReady())
            co_await Detail::NextTurn{};
    }
    while (!writes.running.empty()) {
        auto settle = Detail::settleOldest(writes);
        co_await settle;
    }
    if (writes.failure)
        co_return ApiResponse<int>{QStringLiteral("1001"), *writes.failure, writes.total};
    VersionChange change{.lastPullTime = timeMark};
    if (written)
        change.updateTime = timeMark;
    if (skipped > 0)
        change.reason = VersionReason::of(timeMark, skippedSummary(skipped, firstFailure));
    auto record = service.changeUpdateAtVersion(std::move(version), std::move(change));
    co_await record;
    co_return ApiResponse<int>::success(writes.total);
}

// The list entries of a single-request and of a paged pull; the service and
// the provider must outlive the runs that use them.
template<typename T, typename R>
SyncDataDefine defineOnce(BasePullService &service, DbDataProvider &db,
                          std::optional<bool> isDefault, Entry<T, R> entry)
{
    QString table = entry.tableName;
    return {std::move(table), isDefault, [&service, &db, entry](DbVersion version) {
                return pullOnce(service, db, entry, std::move(version));
            }};
}

template<typename T, typename R>
SyncDataDefine definePaged(BasePullService &service, DbDataProvider &db,
                           std::optional<bool> isDefault, Entry<T, R> entry,
                           BatchRule batchRule = &basicBatchRule)
{
    QString table = entry.tableName;
    const qint64 pageSize = entry.pageSize;
    return {std::move(table), isDefault,
            [&service, &db, entry, batchRule](DbVersion version) {
                return pullPaged(service, db, entry, std::move(version), batchRule);
            },
            pageSize};
}

} // namespace GenericPull
