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
    // Records per page of a paged pull, as its entry asks for them; 0 for a
    // pull in one request and for pushes. The cloud's count of the table
    // divided by it is the number of pages a first pull expects.
    qint64 pageSize = 0;
};
