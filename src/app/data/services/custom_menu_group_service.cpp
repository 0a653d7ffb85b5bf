#include "custom_menu_group_service.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/services/custom_menu_item_data_service.h"
#include "provider/restful_data_provider.h"
#include "utils/decimal.h"

namespace {

// The rows concerned are this terminal's own, whatever the provider type.
const CallOptions s_localCall{.providerType = ProviderTypes::local};

} // namespace

QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
CustomMenuGroupService::cloudListSync(LatestSearch search)
{
    using Answer = ApiResponse<QList<CustomMenuGroupDTO>>;
    try {
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto query = cloud.listQueryAsync<CustomMenuGroupDTO>(
            QStringLiteral("datasync/customer-group"), search, &CustomMenuGroupDTO::fromJson);
        co_return co_await query;
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}

QCoro::Task<QList<CustomMenuGroupDTO>> CustomMenuGroupService::listLocalToSync()
{
    QList<CustomMenuGroupDTO> groups;
    try {
        auto read = queryListAsync({.whereArgs = {Json(1)}, .whereSql = QStringLiteral("syncStatus = ?")},
                                   s_localCall);
        const ApiResponse<QList<CustomMenuGroup>> waiting = co_await read;
        if (!waiting.isSuccess()) {
            logI(QStringLiteral("Custom menu groups to upload not read"), waiting.message);
            co_return groups;
        }
        CustomMenuItemDataService items;
        for (const CustomMenuGroup &group : waiting.data.value_or(QList<CustomMenuGroup>())) {
            CustomMenuGroupDTO dto = group.toDTO();
            auto readItems = items.listByParentIdAsync(group.clientGroupID.value_or(QString()),
                                                       s_localCall);
            ApiResponse<QList<CustomMenuItemDTO>> buttons = co_await readItems;
            if (buttons.isSuccess() && buttons.data && !buttons.data->isEmpty())
                dto.items = std::move(*buttons.data);
            groups.append(std::move(dto));
        }
    } catch (const std::exception &e) {
        logI(QStringLiteral("Custom menu groups to upload not read"), e);
        groups.clear();
    }
    co_return groups;
}

QCoro::Task<ApiResponse<BooleanResult>>
CustomMenuGroupService::syncCustomGroupToCloud(CustomMenuGroupDTO group)
{
    using Answer = ApiResponse<BooleanResult>;
    try {
        RestfulDataProvider cloud(ProviderTypes::cloud);
        auto post = cloud.addOneAsync<CustomMenuGroupDTO>(QStringLiteral("data/customer-group"),
                                                          group, &CustomMenuGroupDTO::fromJson);
        const ApiResponse<CustomMenuGroupDTO> reply = co_await post;
        if (!reply.isSuccess())
            co_return Answer::failure(reply.message);
        if (!reply.data)
            throw PosError(QStringLiteral("the cloud answered the upload without the group"));

        const QString groupId = group.clientGroupID.value_or(QString());
        const Json pid = reply.data->pid ? Json(*reply.data->pid) : Json(nullptr);
        // Only the version that went up is marked: an edit saved while the
        // upload was on the wire keeps its 1 and goes up next time. The
        // answers of both updates leave the result as it is.
        const Json uploadedVersion =
            Decimal::fromDouble(group.dVersion.value_or(0)).rounded(2).toDouble();
        auto markGroup = updateValuesAsync(
            Json{{"syncStatus", 2}, {"pid", pid}},
            QStringLiteral("clientGroupID = ? AND ROUND(IFNULL(dVersion, 0), 2) = ?"),
            {Json(groupId), uploadedVersion}, s_localCall);
        const ApiResponse<int> marked = co_await markGroup;
        if (!marked.isSuccess())
            logI(QStringLiteral("Uploaded custom menu group not marked"), marked.message);
        CustomMenuItemDataService items;
        auto markItems = items.updateValuesAsync(Json{{"groupPID", pid}},
                                                 QStringLiteral("clientGroupID = ?"),
                                                 {Json(groupId)}, s_localCall);
        const ApiResponse<int> linked = co_await markItems;
        if (!linked.isSuccess())
            logI(QStringLiteral("Buttons of an uploaded custom menu group not linked"),
                 linked.message);

        BooleanResult result;
        result.result = true;
        result.message = reply.message;
        co_return Answer::success(std::move(result));
    } catch (const std::exception &e) {
        co_return Answer::failure(e);
    }
}
