#include "pending_upload.h"

#include "config/infrastructure_options.h"
#include "data/business/local_data_temporary_req.h"
#include "data/common/sql_names.h"
#include "dataservices/model/common_action_result.h"
#include "provider/db_operations.h"
#include "startup/infra_global.h"

namespace PendingUpload {

QString keyOf(const TableDefine &define, const Json &stored)
{
    for (const TableColumnDefine &column : define.columns) {
        if (!column.isId)
            continue;
        const Json value = stored.value(column.columnId.toStdString(), Json());
        return value.is_string() ? PosJson::toQString(value) : PosJson::dump(value);
    }
    return QString();
}

std::pair<QString, SqlArgs> unchangedCondition(const Json &stored, const QString &key)
{
    QStringList parts;
    SqlArgs args;
    const std::string keyName = key.toStdString();
    if (!key.isEmpty() && stored.contains(keyName)) {
        parts.append(key + QStringLiteral(" IS ?"));
        args.append(stored.at(keyName));
    }
    // The names are the table's own columns, as the row was read.
    for (const auto &[column, value] : stored.items()) {
        if (!key.isEmpty() && column == keyName)
            continue;
        parts.append(QString::fromStdString(column) + QStringLiteral(" IS ?"));
        args.append(value);
    }
    return {parts.join(QStringLiteral(" AND ")), args};
}

void Filter::add(QString condition, Json value)
{
    where.append(std::move(condition));
    args.append(std::move(value));
}

void Filter::equal(const QString &column, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        add(column + QStringLiteral(" = ?"), Json(*value));
}

void Filter::equal(const QString &column, std::optional<qint64> value)
{
    if (value)
        add(column + QStringLiteral(" = ?"), Json(*value));
}

QString Filter::sql() const
{
    return where.join(QStringLiteral(" AND "));
}

QCoro::Task<ApiResponse<Json>> sendDocument(qint64 businessType, std::optional<QString> requestID,
                                            Json request)
{
    try {
        const LocalDataTemporaryReq envelope(businessType, std::move(requestID), currentDeptCode(),
                                             request);
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        auto task = cloud.addOneAsync<Json>(
            QStringLiteral("datasync/local-datas"), envelope,
            [](const Json &data) { return CommonActionResult::fromJson(data).toJson(); });
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<Json>::failure(e);
    }
}

QCoro::Task<ApiResponse<int>> finish(BasePushService &service, DbVersion version, int count,
                                     QStringList skipped)
{
    const ApiResponse<int> answer = ApiResponse<int>::success(count);
    if (skipped.isEmpty()) {
        auto deal = service.dealSyncResponse(answer, std::move(version));
        co_await deal;
        co_return answer;
    }
    // The rows read go on; the unreadable ones stay waiting and are named.
    auto keep = service.changeUpdateAtVersion(
        std::move(version), ApiResponse<int>::failure(skipped.join(QStringLiteral("; "))));
    co_await keep;
    co_return answer;
}

QString currentDeptCode()
{
    return infraOptions().deptCode.value_or(QString());
}

QCoro::Task<ApiResponse<AnyWaitingList>> readWaitingAny(DbDataProvider &db, TableDefine define,
                                                        QString whereSql, SqlArgs args,
                                                        AnyRowReader reader)
{
    using Answer = ApiResponse<AnyWaitingList>;
    try {
        QString sql = QStringLiteral("SELECT * FROM ") + define.tableName;
        if (!whereSql.isEmpty())
            sql += QStringLiteral(" WHERE ") + whereSql;
        auto task = db.rawQuery(sql, std::move(args));
        const QList<Json> rows = co_await task;
        AnyWaitingList waiting;
        for (const Json &row : rows) {
            try {
                waiting.rows.append(AnyWaiting{reader(row), row});
            } catch (const std::exception &e) {
                const QString line =
                    QStringLiteral("%1 row \"%2\" skipped: %3")
                        .arg(define.tableName, keyOf(define, row), exceptionText(e));
                logE(line);
                waiting.skipped.append(line);
            }
        }
        co_return Answer::success(std::move(waiting));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<std::optional<Json>> setIfUnchangedAny(DbDataProvider &db, TableDefine define,
                                                   Json stored, Json values, QString key)
{
    auto [where, args] = unchangedCondition(stored, key);
    int changed = 0;
    // As the provider's typed update of the values: the table the provider
    // registered for the record, and only its own columns.
    if (const std::optional<TableDefine> registered = db.defineOf(define.entityKey.toLower())) {
        if (!values.is_object() || values.empty())
            throw PosError(QStringLiteral("updateValues needs at least one column to set"));
        Json checked = Json::object();
        for (const auto &[column, value] : values.items())
            checked[SqlNames::requireColumn(*registered, QString::fromStdString(column))
                        .toStdString()] = value;
        DbOperations::Condition condition{std::move(where), std::move(args)};
        auto task = db.runOnConnection<int>(
            [checked = std::move(checked), table = registered->tableName,
             condition = std::move(condition)](SqliteConnection &connection) {
                return DbOperations::updateRows(connection, table, checked, condition);
            });
        changed = co_await task;
    }
    if (changed == 0) {
        const QString name = key.isEmpty()
                                 ? keyOf(define, stored)
                                 : PosJson::toQString(stored.value(key.toStdString(), Json("")));
        logI(QStringLiteral("%1 row \"%2\" changed during its upload; it waits for the next push")
                 .arg(define.tableName, name));
        co_return std::nullopt;
    }
    for (auto &[column, value] : values.items())
        stored[column] = value;
    co_return stored;
}

QCoro::Task<AnyAnswer> uploadOneAny(DbDataProvider &db, TableDefine define, Json stored,
                                    QString resource, Json body, AnyUpload upload, QString key)
{
    try {
        const RestfulDataProvider cloud(ProviderTypes::cloud);
        const Body request(std::move(body));
        auto send = cloud.addOneAsync<std::any>(resource, request, upload.answer);
        AnyAnswer reply = co_await send;
        if (!reply.isSuccess())
            co_return AnyAnswer::failure(reply.message);
        const std::optional<Json> columns = upload.onSuccess(reply);
        if (!columns)
            co_return AnyAnswer::failure(
                QStringLiteral("the %1 answer carries no record").arg(resource));
        auto mark =
            setIfUnchangedAny(db, std::move(define), std::move(stored), *columns, std::move(key));
        co_await mark;
        co_return reply;
    } catch (const std::exception &e) {
        co_return AnyAnswer::failure(e);
    }
}

QCoro::Task<ApiResponse<int>> pushWaitingAny(BasePushService &service, DbVersion version,
                                             QCoro::Task<ApiResponse<AnyWaitingList>> read,
                                             std::function<QCoro::Task<Outcome>(AnyWaiting)> upload)
{
    ApiResponse<AnyWaitingList> waiting = co_await read;
    if (!waiting.hasSuccessData()) {
        const ApiResponse<int> failed = waiting.template withoutData<int>();
        auto deal = service.dealSyncResponse(failed, std::move(version));
        co_await deal;
        co_return failed;
    }
    int count = 0;
    QStringList skipped = std::move(waiting.data->skipped);
    for (AnyWaiting &row : waiting.data->rows) {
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

QCoro::Task<ApiResponse<int>> pushAllAny(BasePushService &service, DbDataProvider &db,
                                         DbVersion version, TableDefine define, QString whereSql,
                                         AnyRowReader reader,
                                         std::function<QCoro::Task<Outcome>(AnyWaiting)> upload)
{
    auto read = readWaitingAny(db, std::move(define), std::move(whereSql), {}, std::move(reader));
    auto task = pushWaitingAny(service, std::move(version), std::move(read), std::move(upload));
    co_return co_await task;
}

namespace {

QCoro::Task<Outcome> uploadRow(DbDataProvider &db, std::shared_ptr<const AnySingleRow> entry,
                               AnyWaiting row)
{
    Json body = entry->prepare(row.record);
    auto task = uploadOneAny(db, entry->define, std::move(row.stored), entry->resource,
                             std::move(body), entry->upload, entry->key);
    const AnyAnswer reply = co_await task;
    co_return Outcome{reply.isSuccess(), std::nullopt};
}

QCoro::Task<Outcome> uploadDocument(DbDataProvider &db, std::shared_ptr<const AnyEnvelope> kind,
                                    AnyWaiting row)
{
    RecordResult<std::any> readBack = kind->readBack(row.record);
    if (!readBack.isSuccess())
        co_return Outcome{false, readBack.message()};
    std::any document = std::move(readBack).value();
    try {
        const auto [cusCode, clientCusID] = kind->customerOf(document);
        auto look = customerForUpload(db, cusCode, clientCusID);
        const CustomerForUpload customer = co_await look;
        if (customer.wait)
            co_return Outcome{};
        if (customer.customer) {
            kind->takeCustomer(document, *customer.customer);
            if (kind->customerColumns) {
                auto store = setIfUnchangedAny(db, kind->define, row.stored,
                                               kind->customerColumns(document));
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
        auto mark = setIfUnchangedAny(db, kind->define, std::move(row.stored), pushedColumns());
        co_await mark;
        co_return Outcome{true, std::nullopt};
    } catch (const std::exception &e) {
        logE(QStringLiteral("%1 upload failed: %2").arg(kind->define.tableName, exceptionText(e)));
        co_return Outcome{};
    }
}

} // namespace

QCoro::Task<ApiResponse<int>> pushRowsAny(BasePushService &service, DbDataProvider &db,
                                          DbVersion version,
                                          std::shared_ptr<const AnySingleRow> entry)
{
    auto task =
        pushAllAny(service, db, std::move(version), entry->define, entry->waiting, entry->reader,
                   [&db, entry](AnyWaiting row) { return uploadRow(db, entry, std::move(row)); });
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> pushDocumentsAny(BasePushService &service, DbDataProvider &db,
                                               DbVersion version,
                                               QCoro::Task<ApiResponse<AnyWaitingList>> read,
                                               std::shared_ptr<const AnyEnvelope> kind)
{
    auto task =
        pushWaitingAny(service, std::move(version), std::move(read), [&db, kind](AnyWaiting row) {
            return uploadDocument(db, kind, std::move(row));
        });
    co_return co_await task;
}

} // namespace PendingUpload
