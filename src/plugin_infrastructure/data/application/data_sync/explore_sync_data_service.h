#pragma once

#include "common/api_response.h"
#include "data/basic/data_explore_brief.h"
#include "data/common/db_version.h"
#include "data/products/material_queries.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The cloud's row counts of the large tables, which size the first pull's
// paged requests.
class ExploreSyncDataService {
public:
    // Counts older than this are asked for again.
    static constexpr qint64 s_freshSeconds = 7200;

    [[nodiscard]] QCoro::Task<ApiResponse<QList<DataExploreBrief>>>
    queryCloudTableInfo(MaterialLatestSearch search);

    // The counts of the rows changed since `referenceTime` (unset: all rows),
    // asked only when that time is unset or over two hours ago. Empty when
    // not asked or when the query failed.
    [[nodiscard]] QCoro::Task<QList<DataExploreBrief>>
    _fetchTableInfo(std::optional<QString> referenceTime);
};
