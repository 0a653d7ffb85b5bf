#include "material_sync_data_service.h"

#include "common/json.h"
#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/products/material_info_brief.h"

MaterialSyncDataService::MaterialSyncDataService(DbDataProvider &db)
    : m_db(db)
{
}

QCoro::Task<ApiResponse<bool>>
MaterialSyncDataService::updateMaterialSortTreeCode(MaterialSortBrief category)
{
    const Json treeCode = category.treeCode ? Json(*category.treeCode) : Json();
    const Json sortCode = category.materialSortCode ? Json(*category.materialSortCode) : Json();
    try {
        auto task = m_db.executeSql(
            QStringLiteral("UPDATE %1 SET materialSortTreeCode = ? "
                           "WHERE materialSortCode = ? AND materialSortTreeCode <> ?")
                .arg(MaterialInfoBrief::tableName()),
            {treeCode, sortCode, treeCode});
        co_await task;
    } catch (const std::exception &e) {
        logE(QStringLiteral("updateMaterialSortTreeCode failed: ") + exceptionText(e));
        co_return ApiResponse<bool>::failure(e);
    }
    co_return ApiResponse<bool>::success(true);
}
