#include "pending_upload.h"

#include "common/infra_global.h"
#include "config/infrastructure_options.h"
#include "data/business/local_data_temporary_req.h"
#include "dataservices/model/common_action_result.h"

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

std::pair<QString, SqlArgs> unchangedCondition(const Json &stored)
{
    QStringList parts;
    SqlArgs args;
    // The names are the table's own columns, as the row was read.
    for (const auto &[column, value] : stored.items()) {
        parts.append(QString::fromStdString(column) + QStringLiteral(" IS ?"));
        args.append(value);
    }
    return {parts.join(QStringLiteral(" AND ")), args};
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
