#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "common/logging/log_util.h"
#include "data/application/service/base_push_service.h"
#include "data/application/service/customer_sync_data_service.h"
#include "data/common/record_base.h"
#include "data/common/record_result.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// The one loop of every document and log upload: read the waiting rows,
// upload them one at a time, count what the cloud accepted, and mark a row
// pushed only while it still holds what was sent. Two shapes run on it: the
// document envelope (orders, bills, payments) and the single-row upload with
// write-back driven by a table entry.
namespace PendingUpload {

// A waiting row: its record and the values stored when it was read, which
// tell whether the row changed while its upload was on the way.
template<typename T> struct Waiting {
    T record;
    Json stored;
};

template<typename T> struct WaitingList {
    QList<Waiting<T>> rows;
    // One line per row that could not be read, naming its key.
    QStringList skipped;
};

// A JSON body as the REST client takes it.
struct Body : ToJsonSerializable {
    explicit Body(Json value)
        : json(std::move(value))
    {
    }
    Json toJson() const override { return json; }
    Json json;
};

// The reply data as it came; for answers whose content nobody looks at.
inline Json anyData(const Json &data)
{
    return data;
}

QString keyOf(const TableDefine &define, const Json &stored);

// "UPDATE … WHERE" text and values matching a row only while every column
// still holds the value in `stored`; the key column, when named, first.
std::pair<QString, SqlArgs> unchangedCondition(const Json &stored, const QString &key = {});

// "column = ?" conditions joined by AND, each only when its filter value is given.
struct Filter {
    QStringList where;
    SqlArgs args;

    void add(QString condition, Json value);
    // An empty text filters nothing.
    void equal(const QString &column, const std::optional<QString> &value);
    void equal(const QString &column, std::optional<qint64> value);
    QString sql() const;
};

// Rows of T's table matching `whereSql` (all rows when empty), in the
// database's order; a row the reader refuses is logged and set aside.
template<typename T>
[[nodiscard]] QCoro::Task<WaitingList<T>> list(DbDataProvider &db, QString whereSql, SqlArgs args,
                                               std::function<T(const Json &)> reader = &T::fromJson)
{
    const TableDefine define = T::tableDefine();
    QString sql = QStringLiteral("SELECT * FROM ") + define.tableName;
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    auto task = db.rawQuery(sql, std::move(args));
    const QList<Json> rows = co_await task;
    WaitingList<T> waiting;
    for (const Json &row : rows) {
        try {
            waiting.rows.append(Waiting<T>{reader(row), row});
        } catch (const std::exception &e) {
            const QString line = QStringLiteral("%1 row \"%2\" skipped: %3")
                                     .arg(define.tableName, keyOf(define, row), exceptionText(e));
            logE(line);
            waiting.skipped.append(line);
        }
    }
    co_return waiting;
}

// The same; a failed read answers "1001" with its text.
template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<WaitingList<T>>> readWaiting(DbDataProvider &db,
                                                                   QString whereSql, SqlArgs args)
{
    using Answer = ApiResponse<WaitingList<T>>;
    try {
        auto task = list<T>(db, std::move(whereSql), std::move(args));
        WaitingList<T> waiting = co_await task;
        co_return Answer::success(std::move(waiting));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

// Sets `values` on the row (found by `key`, the table's id column when not
// named) only while it is as `stored` says. Answers the row's values after
// the change, or nothing when the row had changed.
template<typename T>
[[nodiscard]] QCoro::Task<std::optional<Json>> setIfUnchanged(DbDataProvider &db, Json stored,
                                                              Json values, QString key = {})
{
    auto [where, args] = unchangedCondition(stored, key);
    auto task = db.updateValues<T>(values, std::move(where), std::move(args));
    const int changed = co_await task;
    if (changed == 0) {
        const QString name = key.isEmpty()
                                 ? keyOf(T::tableDefine(), stored)
                                 : PosJson::toQString(stored.value(key.toStdString(), Json("")));
        logI(QStringLiteral("%1 row \"%2\" changed during its upload; it waits for the next push")
                 .arg(T::tableDefine().tableName, name));
        co_return std::nullopt;
    }
    for (auto &[key, value] : values.items())
        stored[key] = value;
    co_return stored;
}

// What a single-row upload sets on success: the columns, or none when the
// answer lacks what the row needs (the row then counts as not uploaded).
template<typename A> using WriteBack = std::function<std::optional<Json>(const ApiResponse<A> &)>;

// Rows that wait for upload in the tables pushed row by row.
inline const QString waitingCondition = QStringLiteral("syncStatus = 1");

inline Json pushedColumns()
{
    return Json{{"syncStatus", 2}};
}

// POST of `body` to `resource`; on "1000" the row gets the write-back's
// columns if unchanged. Failures answer "1001" with their text.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<A>>
uploadOne(DbDataProvider &db, Waiting<T> row, QString resource, Json body,
          std::function<A(const Json &)> reader, WriteBack<A> writeBack, QString key = {})
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        const Body request(std::move(body));
        auto upload = cloud.addOneAsync<A>(resource, request, std::move(reader));
        ApiResponse<A> reply = co_await upload;
        if (!reply.isSuccess())
            co_return ApiResponse<A>::failure(reply.message);
        const std::optional<Json> columns = writeBack(reply);
        if (!columns)
            co_return ApiResponse<A>::failure(
                QStringLiteral("the %1 answer carries no record").arg(resource));
        auto mark = setIfUnchanged<T>(db, std::move(row.stored), *columns, std::move(key));
        co_await mark;
        co_return reply;
    } catch (const std::exception &e) {
        co_return ApiResponse<A>::failure(e);
    }
}

// The document envelope of "datasync/local-datas" with the terminal's
// department; the answer read as a CommonActionResult.
[[nodiscard]] QCoro::Task<ApiResponse<Json>>
sendDocument(qint64 businessType, std::optional<QString> requestID, Json request);

// The handler's end: the count as "1000" to the version row, or, when rows
// could not be read, their reason kept in it while the count still stands.
[[nodiscard]] QCoro::Task<ApiResponse<int>> finish(BasePushService &service, DbVersion version,
                                                   int count, QStringList skipped);

// The department the terminal works in now.
QString currentDeptCode();

// What became of one waiting row.
struct Outcome {
    bool accepted = false;
    // Why the row could not be read back; it keeps its status and is named
    // in the version row.
    std::optional<QString> skipped;
};

template<typename A> [[nodiscard]] QCoro::Task<Outcome> accepted(QCoro::Task<ApiResponse<A>> upload)
{
    const ApiResponse<A> reply = co_await upload;
    co_return Outcome{reply.isSuccess(), std::nullopt};
}

// The loop of every push handler: the waiting rows as `read` answers them,
// each handed to `upload` in turn, the accepted ones counted, the count
// handed to dealSyncResponse. A failure to read the rows answers "1001".
template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushWaiting(BasePushService &service, DbVersion version,
            QCoro::Task<ApiResponse<WaitingList<T>>> read,
            std::function<QCoro::Task<Outcome>(Waiting<T>)> upload)
{
    ApiResponse<WaitingList<T>> waiting = co_await read;
    if (!waiting.hasSuccessData()) {
        const ApiResponse<int> failed = waiting.template withoutData<int>();
        auto deal = service.dealSyncResponse(failed, std::move(version));
        co_await deal;
        co_return failed;
    }
    int count = 0;
    QStringList skipped = std::move(waiting.data->skipped);
    for (Waiting<T> &row : waiting.data->rows) {
        auto task = upload(std::move(row));
        const Outcome outcome = co_await task;
        if (outcome.accepted)
            ++count;
        if (outcome.skipped) {
            logE(*outcome.skipped);
            skipped.append(*outcome.skipped);
        }
    }
    auto end = finish(service, std::move(version), count, std::move(skipped));
    co_return co_await end;
}

// The loop over the rows of T's table matching `whereSql`, each uploaded by
// `uploadRow`, whose success counts as accepted.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushAll(BasePushService &service, DbDataProvider &db, DbVersion version, QString whereSql,
        std::function<QCoro::Task<ApiResponse<A>>(Waiting<T>)> uploadRow)
{
    auto read = readWaiting<T>(db, std::move(whereSql), {});
    auto task =
        pushWaiting<T>(service, std::move(version), std::move(read), [&uploadRow](Waiting<T> row) {
            return accepted<A>(uploadRow(std::move(row)));
        });
    co_return co_await task;
}

// One table uploaded row by row with write-back: which rows wait, the record
// sent for a row (the stored row keeps its values), where it goes, how the
// answer reads, the columns the row takes on success, and the key column.
template<typename T, typename A> struct SingleRow {
    QString waiting;
    std::function<Json(T)> prepare;
    QString resource;
    std::function<A(const Json &)> answer;
    WriteBack<A> onSuccess;
    QString key;
};

// The entry is shared by the uploads of one push: each holds it while it runs.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<A>>
uploadRow(DbDataProvider &db, std::shared_ptr<const SingleRow<T, A>> entry, Waiting<T> row)
{
    Json body = entry->prepare(row.record);
    auto task = uploadOne<T, A>(db, std::move(row), entry->resource, std::move(body), entry->answer,
                                entry->onSuccess, entry->key);
    co_return co_await task;
}

// A whole handler of a table entry.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<int>> pushRows(BasePushService &service, DbDataProvider &db,
                                                     DbVersion version, SingleRow<T, A> entry)
{
    auto shared = std::make_shared<const SingleRow<T, A>>(std::move(entry));
    auto task = pushAll<T, A>(
        service, db, std::move(version), shared->waiting,
        [&db, shared](Waiting<T> row) { return uploadRow<T, A>(db, shared, std::move(row)); });
    co_return co_await task;
}

// A document kind that goes up in the envelope of "datasync/local-datas": T
// is the stored row, D the document read back from it.
template<typename T, typename D> struct Envelope {
    // The document, or why the row cannot be read back.
    std::function<RecordResult<D>(const T &)> readBack;
    // The customer the document names: its code and the till's id of it.
    std::function<std::pair<std::optional<QString>, std::optional<QString>>(const D &)> customerOf;
    // Takes the code (and name) of the customer found before the upload.
    std::function<void(D &, const CustomerBrief &)> takeCustomer;
    // The columns keeping the taken code in the row; empty when only the
    // upload carries it.
    std::function<Json(const D &)> customerColumns;
    // The converter and the envelope step (sendDocument); "ignore" when the
    // document has nothing to send.
    std::function<QCoro::Task<ApiResponse<Json>>(D, const T &)> send;
};

// One waiting document: read back, completed by the customer look-up (it
// waits while its customer has no code), sent, and marked 2 if unchanged.
template<typename T, typename D>
[[nodiscard]] QCoro::Task<Outcome>
uploadDocument(DbDataProvider &db, std::shared_ptr<const Envelope<T, D>> kind, Waiting<T> row)
{
    RecordResult<D> readBack = kind->readBack(row.record);
    if (!readBack.isSuccess())
        co_return Outcome{false, readBack.message()};
    D document = std::move(readBack).value();
    try {
        const auto [cusCode, clientCusID] = kind->customerOf(document);
        auto look = customerForUpload(db, cusCode, clientCusID);
        const CustomerForUpload customer = co_await look;
        if (customer.wait)
            co_return Outcome{};
        if (customer.customer) {
            kind->takeCustomer(document, *customer.customer);
            if (kind->customerColumns) {
                auto store = setIfUnchanged<T>(db, row.stored, kind->customerColumns(document));
                std::optional<Json> stored = co_await store;
                if (!stored)
                    co_return Outcome{};
                row.stored = std::move(*stored);
            }
        }
        auto send = kind->send(std::move(document), row.record);
        const ApiResponse<Json> reply = co_await send;
        if (!reply.isSuccess())
            co_return Outcome{};
        auto mark = setIfUnchanged<T>(db, std::move(row.stored), pushedColumns());
        co_await mark;
        co_return Outcome{true, std::nullopt};
    } catch (const std::exception &e) {
        logE(QStringLiteral("%1 upload failed: %2")
                 .arg(T::tableDefine().tableName, exceptionText(e)));
        co_return Outcome{};
    }
}

// A whole handler of a document kind over the rows `read` answers.
template<typename T, typename D>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushDocuments(BasePushService &service, DbDataProvider &db, DbVersion version,
              QCoro::Task<ApiResponse<WaitingList<T>>> read, Envelope<T, D> kind)
{
    auto shared = std::make_shared<const Envelope<T, D>>(std::move(kind));
    auto task =
        pushWaiting<T>(service, std::move(version), std::move(read), [&db, shared](Waiting<T> row) {
            return uploadDocument<T, D>(db, shared, std::move(row));
        });
    co_return co_await task;
}

} // namespace PendingUpload
