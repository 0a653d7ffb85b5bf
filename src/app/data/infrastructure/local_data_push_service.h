#pragma once

#include "common/api_response.h"
#include "data/application/service/base_push_service.h"
#include "data/common/db_version.h"

#include <qcoro/qcorotask.h>

// The upload of the custom menus: the engine's extra push step for
// "gy_custommenugroup".
class LocalDataPushService : public BasePushService {
public:
    explicit LocalDataPushService(DbDataProvider &db);

    // Uploads every waiting group one at a time; answers success with the
    // number uploaded, also when some failed (they wait for the next run).
    [[nodiscard]] QCoro::Task<ApiResponse<int>> syncCustomMenuGroupToCloud(DbVersion version);
};
