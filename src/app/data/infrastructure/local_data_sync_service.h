#pragma once

#include "common/api_response.h"
#include "data/application/service/base_pull_service.h"
#include "data/common/db_version.h"

#include <qcoro/qcorotask.h>

// The pull of the custom menus: the engine's extra pull step for
// "gy_custommenugroup".
class LocalDataSyncService : public BasePullService {
public:
    explicit LocalDataSyncService(DbDataProvider &db);

    // Stores the groups the cloud changed since the version row's last edit,
    // except those whose version is not above the stored one, with their
    // buttons. Answers the number of groups written. A failed cloud reply
    // counts as a run that changed nothing.
    [[nodiscard]] QCoro::Task<ApiResponse<int>> syncCustomGroupData(DbVersion version);
};
