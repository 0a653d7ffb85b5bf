#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "data/application/service/any_records.h"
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
#include <functional>
#include <memory>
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

template<typename T>
QCoro::Task<ApiResponse<LenientListReader::AnyResult>>
erasedReply(QCoro::Task<ApiResponse<LenientListReader::Result<T>>> task)
{
    ApiResponse<LenientListReader::Result<T>> reply = co_await task;
    ApiResponse<LenientListReader::AnyResult> answer{std::move(reply.code),
                                                     std::move(reply.message), std::nullopt};
    if (reply.data) {
        answer.data =
            LenientListReader::AnyResult{AnyRecords::of(std::move(reply.data->items)),
                                         reply.data->failed, std::move(reply.data->firstFailure)};
    }
    co_return answer;
}

template<typename R> QCoro::Task<AnyRecords> erasedRecords(QCoro::Task<QList<R>> task)
{
    co_return AnyRecords::of(co_await task);
}

} // namespace Detail

// The steps of an entry on records without their type.
using ErasedFetch =
    std::function<QCoro::Task<ApiResponse<LenientListReader::AnyResult>>(Json body)>;
using ErasedBeforeWrite = std::function<QCoro::Task<AnyRecords>(AnyRecords)>;

// What the pull does to the records of one table, without their type: the
// loop below is compiled once and a table adds only these few functions.
struct PullTable;

// A step of an entry given as a function of the records' own types, held
// as the same step on records without their type. Only the steps an entry
// sets make code of their own.
template<typename T> class FetchStep {
public:
    using Erased = ErasedFetch;

    FetchStep() = default;
    template<typename F>
    requires std::is_invocable_r_v<QCoro::Task<ApiResponse<LenientListReader::Result<T>>>, F &,
                                   Json>
    FetchStep(F fetch)
        : m_erased([fetch = std::move(fetch)](Json body) mutable {
            return Detail::erasedReply<T>(fetch(std::move(body)));
        })
    {
    }
    explicit operator bool() const { return bool(m_erased); }
    const Erased &erased() const { return m_erased; }

private:
    Erased m_erased;
};

template<typename T, typename R> class BeforeWriteStep {
public:
    using Erased = ErasedBeforeWrite;

    BeforeWriteStep() = default;
    template<typename F>
    requires std::is_invocable_r_v<QCoro::Task<QList<R>>, F &, QList<T>> BeforeWriteStep(F step)
        : m_erased([step = std::move(step)](AnyRecords records) mutable {
            return Detail::erasedRecords<R>(step(std::move(records).template take<T>()));
        })
    {
    }
    explicit operator bool() const { return bool(m_erased); }
    const Erased &erased() const { return m_erased; }

private:
    Erased m_erased;
};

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
    FetchStep<T> fetch = {};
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
    // The syncStatus the received rows are stored in; unset: as received.
    // The cloud keeps an upload as it was sent (waiting), so a table the
    // terminal uploads stores the cloud's copy as uploaded (2).
    std::optional<qint64> receivedStatus = {};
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
    BeforeWriteStep<T, R> beforeWrite = {};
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
    std::optional<qint64> receivedStatus = {};
};

// Logs the received rows not written because their local rows wait for
// upload: one line per table and write, naming each conflict (the key and
// the cloud's copy) only the first time the process meets it.
void logKeptRows(const QString &table, const QList<std::pair<Json, Json>> &kept);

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

// Makes the rows of a batch's records for a definition; run on the pool.
using RowsJob = std::function<QList<Json>(const TableDefine &define)>;

// The rows of `count` records made by `job` (none when count is 0).
TableRows madeRows(TableDefine define, qsizetype count, RowsJob job, WriteRule rule);

template<typename R> TableRows tableRows(QList<R> records, WriteRule rule = {})
{
    TableDefine define = R::tableDefine();
    const qsizetype count = records.size();
    RowsJob job;
    if (count > 0) {
        job = [records = std::move(records)](const TableDefine &define) {
            const RecordRows::RowMaker<R> rowOf(define);
            QList<Json> made;
            made.reserve(records.size());
            for (const R &record : records)
                made.append(rowOf(record));
            return made;
        };
    }
    return madeRows(std::move(define), count, std::move(job), std::move(rule));
}

// Several tables' rows in one batch on the database worker, in list order:
// for each, the delete by a list of keys (one bound JSON array), then
// insert-or-replace, leaving out rows whose local row is in a kept status.
// Answers the rows written.
[[nodiscard]] QCoro::Task<int> writeBatches(DbDataProvider &db, std::vector<TableRows> tables);

// The rows of one reply or page as one batch.
template<typename R>
[[nodiscard]] QCoro::Task<int> writeRows(DbDataProvider &db, QList<R> records, WriteRule rule = {})
{
    std::vector<TableRows> batch;
    batch.push_back(tableRows(std::move(records), std::move(rule)));
    return writeBatches(db, std::move(batch));
}

// True when the provider knows the table (the set-up created it).
bool isRegistered(const DbDataProvider &db, const QString &tableName);

// "skipped n records: first failure", empty when nothing was skipped.
QString skippedSummary(int skipped, const QString &firstFailure);

// The list query of an endpoint through the cloud provider, read leniently;
// any failure answers "1001" with its text.
[[nodiscard]] QCoro::Task<ApiResponse<LenientListReader::AnyResult>>
fetchAny(QString endpoint, Json body, AnyListReader reader);

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<LenientListReader::Result<T>>>
fetch(QString endpoint, Json body, RecordReader<T> reader = &T::fromJson)
{
    auto task =
        fetchAny(std::move(endpoint), std::move(body), AnyListReader::of<T>(std::move(reader)));
    co_return LenientListReader::typed<T>(co_await task);
}

struct PullTable {
    QString tableName;
    QString endpoint;
    QString logText;
    RequestForm request;
    AnyListReader reader;
    ErasedFetch fetch;
    qint64 pageSize = 0;
    QString keyName;
    // The key of the record at an index; empty without keyOf.
    std::function<Json(const AnyRecords &, qsizetype)> keyAt;
    QString deleteBy;
    QList<int> keepStatuses;
    std::optional<qint64> receivedStatus;
    bool countWritten = false;
    bool pipelined = true;
    ErasedBeforeWrite beforeWrite;
    // An empty list of the stored records, for records of another type
    // without a step before the write.
    AnyRecords (*noRows)() = nullptr;
    std::function<QCoro::Task<WriteResult>(AnyRecords)> write;
    // The rows of the stored records; null for records that are no table row.
    TableRows (*rows)(AnyRecords, WriteRule) = nullptr;
    std::function<QCoro::Task<>(AnyRecords)> afterWrite;
};

namespace Detail {

template<typename R> TableRows rowsOf(AnyRecords records, WriteRule rule)
{
    return tableRows(std::move(records).template take<R>(), std::move(rule));
}

template<typename T, typename R> std::shared_ptr<const PullTable> erase(Entry<T, R> entry)
{
    auto table = std::make_shared<PullTable>();
    table->tableName = std::move(entry.tableName);
    table->endpoint = std::move(entry.endpoint);
    table->logText = std::move(entry.logText);
    table->request = std::move(entry.request);
    table->reader = AnyListReader::of<T>(std::move(entry.reader));
    table->fetch = entry.fetch.erased();
    table->pageSize = entry.pageSize;
    table->keyName = std::move(entry.keyName);
    if (entry.keyOf) {
        table->keyAt = [keyOf = std::move(entry.keyOf)](const AnyRecords &records, qsizetype i) {
            return keyOf(records.get<T>().at(i));
        };
    }
    table->deleteBy = std::move(entry.deleteBy);
    table->keepStatuses = std::move(entry.keepStatuses);
    table->receivedStatus = entry.receivedStatus;
    table->countWritten = entry.countWritten;
    table->pipelined = entry.pipelined;
    table->beforeWrite = entry.beforeWrite.erased();
    if constexpr (!std::is_same_v<T, R>)
        table->noRows = [] { return AnyRecords::of(QList<R>()); };
    if (entry.write) {
        table->write = [write = std::move(entry.write)](AnyRecords rows) {
            return write(std::move(rows).template take<R>());
        };
    }
    // Records that are no table row need a writer of their own.
    if constexpr (requires { R::tableDefine(); })
        table->rows = &rowsOf<R>;
    if (entry.afterWrite) {
        table->afterWrite = [afterWrite = std::move(entry.afterWrite)](AnyRecords rows) {
            return afterWrite(std::move(rows).template take<R>());
        };
    }
    return table;
}

// Resumes on a later turn of the event loop, after the events queued now.
struct NextTurn {
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> handle) const;
    void await_resume() const noexcept {}
};

} // namespace Detail

[[nodiscard]] QCoro::Task<ApiResponse<int>> pullOnce(BasePullService &service, DbDataProvider &db,
                                                     std::shared_ptr<const PullTable> table,
                                                     DbVersion version);
[[nodiscard]] QCoro::Task<ApiResponse<int>> pullPaged(BasePullService &service, DbDataProvider &db,
                                                      std::shared_ptr<const PullTable> table,
                                                      DbVersion version, BatchRule batchRule);

// One request for everything changed since the watermark. A failed reply
// keeps the watermark and writes the reason; a successful one is written as
// one batch and moves the marks. Skipped records are named in the reason.
template<typename T, typename R>
[[nodiscard]] QCoro::Task<ApiResponse<int>> pullOnce(BasePullService &service, DbDataProvider &db,
                                                     Entry<T, R> entry, DbVersion version)
{
    return pullOnce(service, db, Detail::erase(std::move(entry)), std::move(version));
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
[[nodiscard]] QCoro::Task<ApiResponse<int>> pullPaged(BasePullService &service, DbDataProvider &db,
                                                      Entry<T, R> entry, DbVersion version,
                                                      BatchRule batchRule = &basicBatchRule)
{
    return pullPaged(service, db, Detail::erase(std::move(entry)), std::move(version),
                     std::move(batchRule));
}

// The list entries of a single-request and of a paged pull; the service and
// the provider must outlive the runs that use them.
SyncDataDefine defineOnce(BasePullService &service, DbDataProvider &db,
                          std::optional<bool> isDefault, std::shared_ptr<const PullTable> table);
SyncDataDefine definePaged(BasePullService &service, DbDataProvider &db,
                           std::optional<bool> isDefault, std::shared_ptr<const PullTable> table,
                           BatchRule batchRule);

template<typename T, typename R>
SyncDataDefine defineOnce(BasePullService &service, DbDataProvider &db,
                          std::optional<bool> isDefault, Entry<T, R> entry)
{
    return defineOnce(service, db, isDefault, Detail::erase(std::move(entry)));
}

template<typename T, typename R>
SyncDataDefine definePaged(BasePullService &service, DbDataProvider &db,
                           std::optional<bool> isDefault, Entry<T, R> entry,
                           BatchRule batchRule = &basicBatchRule)
{
    return definePaged(service, db, isDefault, Detail::erase(std::move(entry)),
                       std::move(batchRule));
}

} // namespace GenericPull
