/*
 * Pulls changed custom menu groups from the cloud, drops those no newer than the stored copy and
 * writes the rest with their buttons. It all happens in one coroutine: query the cloud, read the
 * stored rows for the ids received, compare, write groups, write buttons, mark the run. The marks
 * come last because both early returns must leave them untouched, so that the same groups are
 * asked for again.
 */
#include "local_data_sync_service.h"

#include "common/logging/log_util.h"
#include "data/common/latest_search.h"
#include "data/services/custom_menu_group_service.h"
#include "data/services/custom_menu_item_data_service.h"

#include <QHash>

namespace {

// Given to the stored read and to both writes, so that they name the local provider; the cloud
// query goes without it.
const CallOptions s_pullLocalCall{.providerType = ProviderTypes::local};

// A group without a version on either side cannot be compared: it is taken.
bool isNotNewer(const CustomMenuGroup &downloaded, const CustomMenuGroup *stored)
{
    // Equal versions count as not newer: 1.02 downloaded over a stored 1.02 is skipped, 1.03 is
    // taken.
    return stored && downloaded.dVersion && stored->dVersion &&
           !CustomMenuGroup::isNewerVersion(downloaded.dVersion, stored->dVersion);
}

} // namespace

LocalDataSyncService::LocalDataSyncService(DbDataProvider &db)
    : BasePullService(db)
{
}

QCoro::Task<ApiResponse<int>> LocalDataSyncService::syncCustomGroupData(DbVersion version)
{
    // Read before the cloud is asked, so that the marks set at the end do not claim changes made
    // there during the run.
    const QString startTime = getSyncStartupTime();
    LatestSearch search;
    search.fromUpdateAt = version.lastEditAt;
    CustomMenuGroupService groups;
    auto query = groups.cloudListSync(search);
    ApiResponse<QList<CustomMenuGroupDTO>> reply = co_await query;

    int count = 0;
    bool changed = false;
    if (reply.isSuccess() && reply.data && !reply.data->isEmpty()) {
        QStringList ids;
        // A missing id becomes an empty text here and in both places below, so that reading and
        // comparing use the same key.
        for (const CustomMenuGroupDTO &group : *reply.data)
            ids.append(group.clientGroupID.value_or(QString()));
        auto readStored = groups.listByIdsAsync(ids, s_pullLocalCall);
        const ApiResponse<QList<CustomMenuGroup>> stored = co_await readStored;
        if (!stored.isSuccess()) {
            // Without the stored versions an older copy could overwrite a newer one.
            logI(QStringLiteral("Stored custom menu groups not read"), stored.message);
            co_return ApiResponse<int>::failure(stored.message);
        }
        // The rows read before the run: two downloads of one group are each
        // compared with it, not with each other.
        QHash<QString, CustomMenuGroup> before;
        for (const CustomMenuGroup &group : stored.data.value_or(QList<CustomMenuGroup>())) {
            const QString id = group.clientGroupID.value_or(QString());
            if (!before.contains(id))
                before.insert(id, group);
        }

        QList<CustomMenuGroup> toWrite;
        QList<CustomMenuItemDTO> itemsToWrite;
        for (CustomMenuGroupDTO &downloaded : *reply.data) {
            CustomMenuGroup group = downloaded.toLocalModel();
            const auto found = before.constFind(group.clientGroupID.value_or(QString()));
            // Skipping the group here also skips its buttons, which are collected further down in
            // the same pass.
            if (isNotNewer(group, found == before.constEnd() ? nullptr : &*found))
                continue;
            // toLocalModel leaves the status unset; 2 keeps the row from counting as waiting for
            // upload.
            group.syncStatus = 2;
            toWrite.append(std::move(group));
            if (downloaded.items)
                itemsToWrite.append(std::move(*downloaded.items));
        }

        if (!toWrite.isEmpty()) {
            // Taken before the list is moved away. With 5 groups downloaded and 2 of them not
            // newer, this is 3.
            const int written = int(toWrite.size());
            auto add = groups.addListAsync(std::move(toWrite), s_pullLocalCall);
            const ApiResponse<int> added = co_await add;
            if (!added.isSuccess()) {
                // The marks stay, so the next run asks for the same groups.
                logI(QStringLiteral("Custom menu groups not stored"), added.message);
                co_return ApiResponse<int>::failure(added.message);
            }
            count = written;
            changed = true;
        }
        if (!itemsToWrite.isEmpty()) {
            CustomMenuItemDataService items;
            auto addItems = items.addListAsync(std::move(itemsToWrite), s_pullLocalCall);
            const ApiResponse<int> added = co_await addItems;
            if (!added.isSuccess())
                logI(QStringLiteral("Custom menu buttons not stored"), added.message);
        }
    }

    VersionChange change{.lastPullTime = startTime};
    if (changed)
        change.updateTime = startTime;
    auto mark = changeUpdateAtVersion(std::move(version), std::move(change));
    co_await mark;
    co_return ApiResponse<int>::success(count);
}
