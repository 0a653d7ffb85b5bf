#pragma once

#include "common/api_response.h"
#include "data/common/db_version.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One entry of a list of tables to pull or push.
struct SyncDataDefine {
    QString tableName;
    // True: the entry belongs to the default list whatever the list's filter says.
    std::optional<bool> isDefault;
    // Given the table's version row; answers the number of rows handled.
    std::function<QCoro::Task<ApiResponse<int>>(DbVersion)> syncAction;
};
