#pragma once

#include "data/common/latest_search.h"
#include "data/model/custom_menu_group.h"
#include "dataservices/generic_data_provider.h"
#include "dataservices/model/boolean_result.h"

#include <QList>

// The data service of the custom menu groups, with their synchronisation
// with the cloud.
class CustomMenuGroupService : public GenericDataProvider<CustomMenuGroup> {
public:
    // The cloud's groups changed since the search's fromUpdateAt, with their
    // buttons.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<CustomMenuGroupDTO>>>
    cloudListSync(LatestSearch search);

    // The local groups waiting for upload, each with its buttons when it has
    // any; empty when none waits or the read fails.
    [[nodiscard]] QCoro::Task<QList<CustomMenuGroupDTO>> listLocalToSync();

    // Uploads one group; on success its row is marked as pushed with the
    // cloud's id, and its buttons carry that id. A failed local update leaves
    // the group waiting, so it is uploaded again.
    [[nodiscard]] QCoro::Task<ApiResponse<BooleanResult>>
    syncCustomGroupToCloud(CustomMenuGroupDTO group);
};
