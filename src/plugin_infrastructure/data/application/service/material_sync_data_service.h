#pragma once

#include "common/api_response.h"
#include "data/products/material_sort_brief.h"
#include "provider/db_data_provider.h"

#include <qcoro/qcorotask.h>

// The local side of the category pull: a category's tree code carried into
// its products.
class MaterialSyncDataService {
public:
    explicit MaterialSyncDataService(DbDataProvider &db);

    // Every product of the category whose stored tree code differs from the
    // category's takes it; a null stored tree code fails the comparison and
    // stays null, and a category without a tree code changes nothing.
    // Answers true once the statement has run, "1001" when it fails.
    [[nodiscard]] QCoro::Task<ApiResponse<bool>>
    updateMaterialSortTreeCode(MaterialSortBrief category);

private:
    DbDataProvider &m_db;
};
