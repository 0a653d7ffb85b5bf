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

#include <any>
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

// The same without the record's type: the upload loops are compiled once
// and work on these; each table adds only a few small functions.
struct AnyWaiting {
    std::any record;
    Json stored;
};

struct AnyWaitingList {
    QList<AnyWaiting> rows;
    QStringList skipped;
};

template<typename T> AnyWaitingList erased(WaitingList<T> list)
{
    AnyWaitingList any;
    any.rows.reserve(list.rows.size());
    for (Waiting<T> &row : list.rows)
        any.rows.append(AnyWaiting{std::any(std::move(row.record)), std::move(row.stored)});
    any.skipped = std::move(list.skipped);
    return any;
}

template<typename T> Waiting<T> typed(AnyWaiting row)
{
    return Waiting<T>{std::move(*std::any_cast<T>(&row.record)), std::move(row.stored)};
}

template<typename T> WaitingList<T> typed(AnyWaitingList list)
{
    WaitingList<T> waiting;
    waiting.rows.reserve(list.rows.size());
    for (AnyWaiting &row : list.rows)
        waiting.rows.append(typed<T>(std::move(row)));
    waiting.skipped = std::move(list.skipped);
    return waiting;
}

// Reads a stored row as the record it holds, without naming its type.
using AnyRowReader = std::function<std::any(const Json &)>;

template<typename T> AnyRowReader anyRowReader(std::function<T(const Json &)> reader)
{
    return [reader = std::move(reader)](const Json &row) { return std::any(reader(row)); };
}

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

// Rows of the table matching `whereSql` (all rows when empty), in the
// database's order; a row the reader refuses is logged and set aside. A
// failed read answers "1001" with its text.
[[nodiscard]] QCoro::Task<ApiResponse<AnyWaitingList>>
readWaitingAny(DbDataProvider &db, TableDefine define, QString whereSql, SqlArgs args,
               AnyRowReader reader);

// Rows of T's table matching `whereSql` (all rows when empty), in the
// database's order; a row the reader refuses is logged and set aside. A
// failed read answers "1001" with its text.
template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<WaitingList<T>>> readWaiting(DbDataProvider &db,
                                                                   QString whereSql, SqlArgs args)
{
    auto task = readWaitingAny(db, T::tableDefine(), std::move(whereSql), std::move(args),
                               anyRowReader<T>(&T::fromJson));
    ApiResponse<AnyWaitingList> read = co_await task;
    ApiResponse<WaitingList<T>> answer{std::move(read.code), std::move(read.message), std::nullopt};
    if (read.data)
        answer.data = typed<T>(std::move(*read.data));
    co_return answer;
}

// Sets `values` on the row of the table (found by `key`, the table's id
// column when not named) only while it is as `stored` says. Answers the
// row's values after the change, or nothing when the row had changed.
[[nodiscard]] QCoro::Task<std::optional<Json>> setIfUnchangedAny(DbDataProvider &db,
                                                                 TableDefine define, Json stored,
                                                                 Json values, QString key = {});

template<typename T>
[[nodiscard]] QCoro::Task<std::optional<Json>> setIfUnchanged(DbDataProvider &db, Json stored,
                                                              Json values, QString key = {})
{
    return setIfUnchangedAny(db, T::tableDefine(), std::move(stored), std::move(values),
                             std::move(key));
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

// The answer of an upload without its type.
using AnyAnswer = ApiResponse<std::any>;

template<typename A> ApiResponse<A> typed(const AnyAnswer &answer)
{
    ApiResponse<A> reply{answer.code, answer.message, std::nullopt};
    if (answer.data)
        reply.data = std::any_cast<const A &>(*answer.data);
    return reply;
}

template<typename A> ApiResponse<A> typed(AnyAnswer &&answer)
{
    ApiResponse<A> reply{std::move(answer.code), std::move(answer.message), std::nullopt};
    if (answer.data)
        reply.data = std::move(*std::any_cast<A>(&*answer.data));
    return reply;
}

// How an upload's answer is read and what the row then takes, without the
// answer's type.
struct AnyUpload {
    std::function<std::any(const Json &)> answer;
    std::function<std::optional<Json>(const AnyAnswer &)> onSuccess;

    template<typename A>
    static AnyUpload of(std::function<A(const Json &)> reader, WriteBack<A> writeBack)
    {
        return {[reader = std::move(reader)](const Json &data) { return std::any(reader(data)); },
                [writeBack = std::move(writeBack)](const AnyAnswer &answer) {
                    return writeBack(typed<A>(answer));
                }};
    }
};

// POST of `body` to `resource`; on "1000" the row of the table gets the
// write-back's columns if unchanged. Failures answer "1001" with their text.
[[nodiscard]] QCoro::Task<AnyAnswer> uploadOneAny(DbDataProvider &db, TableDefine define,
                                                  Json stored, QString resource, Json body,
                                                  AnyUpload upload, QString key = {});

template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<A>>
uploadOne(DbDataProvider &db, Waiting<T> row, QString resource, Json body,
          std::function<A(const Json &)> reader, WriteBack<A> writeBack, QString key = {})
{
    auto task = uploadOneAny(
        db, T::tableDefine(), std::move(row.stored), std::move(resource), std::move(body),
        AnyUpload::of<A>(std::move(reader), std::move(writeBack)), std::move(key));
    co_return typed<A>(co_await task);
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
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushWaitingAny(BasePushService &service, DbVersion version,
               QCoro::Task<ApiResponse<AnyWaitingList>> read,
               std::function<QCoro::Task<Outcome>(AnyWaiting)> upload);

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<AnyWaitingList>>
erasedRead(QCoro::Task<ApiResponse<WaitingList<T>>> read)
{
    ApiResponse<WaitingList<T>> waiting = co_await read;
    ApiResponse<AnyWaitingList> answer{std::move(waiting.code), std::move(waiting.message),
                                       std::nullopt};
    if (waiting.data)
        answer.data = erased<T>(std::move(*waiting.data));
    co_return answer;
}

template<typename T>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushWaiting(BasePushService &service, DbVersion version,
            QCoro::Task<ApiResponse<WaitingList<T>>> read,
            std::function<QCoro::Task<Outcome>(Waiting<T>)> upload)
{
    return pushWaitingAny(
        service, std::move(version), erasedRead<T>(std::move(read)),
        [upload = std::move(upload)](AnyWaiting row) { return upload(typed<T>(std::move(row))); });
}

// The loop over the rows of the table matching `whereSql`, each uploaded by
// `upload`.
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushAllAny(BasePushService &service, DbDataProvider &db, DbVersion version, TableDefine define,
           QString whereSql, AnyRowReader reader,
           std::function<QCoro::Task<Outcome>(AnyWaiting)> upload);

// The loop over the rows of T's table matching `whereSql`, each uploaded by
// `uploadRow`, whose success counts as accepted.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushAll(BasePushService &service, DbDataProvider &db, DbVersion version, QString whereSql,
        std::function<QCoro::Task<ApiResponse<A>>(Waiting<T>)> uploadRow)
{
    return pushAllAny(service, db, std::move(version), T::tableDefine(), std::move(whereSql),
                      anyRowReader<T>(&T::fromJson),
                      [uploadRow = std::move(uploadRow)](AnyWaiting row) {
                          return accepted<A>(uploadRow(typed<T>(std::move(row))));
                      });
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

// A single-row table without the types of its record and answer.
struct AnySingleRow {
    TableDefine define;
    QString waiting;
    AnyRowReader reader;
    std::function<Json(const std::any &)> prepare;
    QString resource;
    AnyUpload upload;
    QString key;
};

[[nodiscard]] QCoro::Task<ApiResponse<int>> pushRowsAny(BasePushService &service,
                                                        DbDataProvider &db, DbVersion version,
                                                        std::shared_ptr<const AnySingleRow> entry);

// A whole handler of a table entry.
template<typename T, typename A>
[[nodiscard]] QCoro::Task<ApiResponse<int>> pushRows(BasePushService &service, DbDataProvider &db,
                                                     DbVersion version, SingleRow<T, A> entry)
{
    auto any = std::make_shared<AnySingleRow>();
    any->define = T::tableDefine();
    any->waiting = std::move(entry.waiting);
    any->reader = anyRowReader<T>(&T::fromJson);
    any->prepare = [prepare = std::move(entry.prepare)](const std::any &record) {
        return prepare(std::any_cast<const T &>(record));
    };
    any->resource = std::move(entry.resource);
    any->upload = AnyUpload::of<A>(std::move(entry.answer), std::move(entry.onSuccess));
    any->key = std::move(entry.key);
    return pushRowsAny(service, db, std::move(version), std::move(any));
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

// A document kind without the types of its row and document.
struct AnyEnvelope {
    TableDefine define;
    // The document, or why the row cannot be read back.
    std::function<RecordResult<std::any>(const std::any &row)> readBack;
    std::function<std::pair<std::optional<QString>, std::optional<QString>>(const std::any &)>
        customerOf;
    std::function<void(std::any &, const CustomerBrief &)> takeCustomer;
    std::function<Json(const std::any &)> customerColumns;
    std::function<QCoro::Task<ApiResponse<Json>>(std::any, const std::any &row)> send;
};

[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushDocumentsAny(BasePushService &service, DbDataProvider &db, DbVersion version,
                 QCoro::Task<ApiResponse<AnyWaitingList>> read,
                 std::shared_ptr<const AnyEnvelope> kind);

// A whole handler of a document kind over the rows `read` answers: each
// waiting document is read back, completed by the customer look-up (it
// waits while its customer has no code), sent, and marked 2 if unchanged.
template<typename T, typename D>
[[nodiscard]] QCoro::Task<ApiResponse<int>>
pushDocuments(BasePushService &service, DbDataProvider &db, DbVersion version,
              QCoro::Task<ApiResponse<WaitingList<T>>> read, Envelope<T, D> kind)
{
    auto any = std::make_shared<AnyEnvelope>();
    any->define = T::tableDefine();
    any->readBack = [readBack = std::move(kind.readBack)](const std::any &row) {
        RecordResult<D> document = readBack(std::any_cast<const T &>(row));
        if (!document.isSuccess())
            return RecordResult<std::any>::failure(document.message());
        return RecordResult<std::any>::success(std::any(std::move(document).value()));
    };
    any->customerOf = [customerOf = std::move(kind.customerOf)](const std::any &document) {
        return customerOf(std::any_cast<const D &>(document));
    };
    any->takeCustomer = [takeCustomer = std::move(kind.takeCustomer)](
                            std::any &document, const CustomerBrief &customer) {
        takeCustomer(*std::any_cast<D>(&document), customer);
    };
    if (kind.customerColumns) {
        any->customerColumns = [columns =
                                    std::move(kind.customerColumns)](const std::any &document) {
            return columns(std::any_cast<const D &>(document));
        };
    }
    any->send = [send = std::move(kind.send)](std::any document, const std::any &row) {
        return send(std::move(*std::any_cast<D>(&document)), std::any_cast<const T &>(row));
    };
    return pushDocumentsAny(service, db, std::move(version), erasedRead<T>(std::move(read)),
                            std::move(any));
}

} // namespace PendingUpload
