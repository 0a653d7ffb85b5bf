#pragma once

#include "common/api_response.h"
#include "common/json.h"
#include "data/application/data_sync/base_push_service.h"
#include "data/common/record_base.h"
#include "provider/db_data_provider.h"
#include "provider/restful_data_provider.h"
#include "utils/log_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The one shape of every document and log upload: read the waiting rows,
// upload them one at a time, count what the cloud accepted, and mark a row
// pushed only while it still holds what was sent.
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
// still holds the value in `stored`.
std::pair<QString, SqlArgs> unchangedCondition(const Json &stored);

// Rows of T's table matching `whereSql` (all rows when empty), in the
// database's order; a row the reader refuses is logged and set aside.
template<typename T>
QCoro::Task<WaitingList<T>> list(DbDataProvider &db, QString whereSql, SqlArgs args,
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

// Sets `values` on the row only while it is as `stored` says. Answers the
// row's values after the change, or nothing when the row had changed.
template<typename T>
QCoro::Task<std::optional<Json>> setIfUnchanged(DbDataProvider &db, Json stored, Json values)
{
    auto [where, args] = unchangedCondition(stored);
    auto task = db.updateValues<T>(values, std::move(where), std::move(args));
    const int changed = co_await task;
    if (changed == 0) {
        logI(QStringLiteral("%1 row \"%2\" changed during its upload; it waits for the next push")
                 .arg(T::tableDefine().tableName, keyOf(T::tableDefine(), stored)));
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
QCoro::Task<ApiResponse<A>> uploadOne(DbDataProvider &db, Waiting<T> row, QString resource,
                                      Json body, std::function<A(const Json &)> reader,
                                      WriteBack<A> writeBack)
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
        auto mark = setIfUnchanged<T>(db, std::move(row.stored), *columns);
        co_await mark;
        co_return reply;
    } catch (const std::exception &e) {
        co_return ApiResponse<A>::failure(e);
    }
}

// The document envelope of "datasync/local-datas" with the terminal's
// department; the answer read as a CommonActionResult.
QCoro::Task<ApiResponse<Json>> sendDocument(qint64 businessType, std::optional<QString> requestID,
                                            Json request);

// The handler's end: the count as "1000" to the version row, or, when rows
// could not be read, their reason kept in it while the count still stands.
QCoro::Task<ApiResponse<int>> finish(BasePushService &service, DbVersion version, int count,
                                     QStringList skipped);

// The department the terminal works in now.
QString currentDeptCode();

// A whole push handler: the waiting rows, each handed to `uploadRow`, the
// accepted ones counted. A failure to read the rows answers "1001".
template<typename T, typename A>
QCoro::Task<ApiResponse<int>>
pushAll(BasePushService &service, DbDataProvider &db, DbVersion version, QString whereSql,
        std::function<QCoro::Task<ApiResponse<A>>(Waiting<T>)> uploadRow)
{
    WaitingList<T> waiting;
    std::optional<ApiResponse<int>> failed;
    try {
        auto read = list<T>(db, std::move(whereSql), {});
        waiting = co_await read;
    } catch (const std::exception &e) {
        failed = ApiResponse<int>::failure(e);
    }
    if (failed) {
        auto deal = service.dealSyncResponse(*failed, std::move(version));
        co_await deal;
        co_return *failed;
    }
    int count = 0;
    for (Waiting<T> &row : waiting.rows) {
        auto upload = uploadRow(std::move(row));
        const ApiResponse<A> reply = co_await upload;
        if (reply.isSuccess())
            ++count;
    }
    auto end = finish(service, std::move(version), count, std::move(waiting.skipped));
    co_return co_await end;
}

} // namespace PendingUpload
