#include "pending_upload.h"

#include "config/infrastructure_options.h"
#include "data/business/local_data_temporary_req.h"
#include "dataservices/model/common_action_result.h"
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

} // namespace PendingUpload
