/*
 * Reads figures about the local tables through DbVersionDataService: the version rows with a pull
 * or push time, and a row count for each listed table. listTableInfo walks countedTables and
 * awaits _getOneTableInfoAsync for one table after another, keeping the counts that succeeded. The
 * operations turn exceptions into failure answers, so a caller looks at the answer and needs no
 * try block.
 */
#include "explore_data_service.h"

#include "data/basic/customer_brief.h"
#include "data/basic/supplier_brief.h"
#include "data/basic/ware_house_brief.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "dataservices/db_version_data_service.h"

// Built on the first call and kept for the program's life. The list sets the order of the counts
// and is also the set of names that _getOneTableInfoAsync accepts, so a new table needs an entry
// here before it can be counted.
const QStringList &ExploreDataService::countedTables()
{
    static const QStringList s_tables{
        MaterialInfoBrief::tableName(),
        MaterialBrief::tableName(),
        EncodingRelationBrief::tableName(),
        MaterialSortBrief::tableName(),
        MaterialUnitBrief::tableName(),
        MaterialUnitPriceBrief::tableName(),
        MaterialDimensionsBrief::tableName(),
        CustomerBrief::tableName(),
        SupplierBrief::tableName(),
        WareHouseBrief::tableName(),
        DeptProductSalesChannelBrief::tableName(),
        ProductPromotionMainDTO::tableName(),
        SellPromotionDTO::tableName(),
    };
    return s_tables;
}

QCoro::Task<ApiResponse<QList<DbVersion>>> ExploreDataService::listVersionTableInfoAsync()
{
    try {
        DbVersionDataService versions;
        // The order travels inside the condition.
        auto task = versions.queryListAsync(
            {.whereSql = QStringLiteral("lastPullAt is not null or lastPushAt is not null order by "
                                        "lastPullAt desc,lastPushAt desc")});
        ApiResponse<QList<DbVersion>> answer = co_await task;
        co_return ApiResponse<QList<DbVersion>>::success(std::move(answer.data));
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<DbVersion>>::failure(e);
    }
}

QCoro::Task<ApiResponse<DataExploreBrief>>
ExploreDataService::_getOneTableInfoAsync(QString tableName)
{
    try {
        // Must come before the statement is put together: a table name cannot be a bound value, so
        // this check is what limits the text that gets into the SQL.
        if (!countedTables().contains(tableName))
            throw PosError(QStringLiteral("%1 is not a counted table").arg(tableName));
        DbVersionDataService versions;
        // The name goes in twice, once bound as the tableName column of the result and once as
        // text after "from". A table with 12 rows gives one row with that name and itemCnt 12.
        auto task = versions.rawQueryDataListAsync<DataExploreBrief>(
            QStringLiteral("select ? as tableName, count(*) as itemCnt from ") + tableName +
                QStringLiteral(";"),
            {Json(tableName)}, &DataExploreBrief::fromJson);
        const ApiResponse<QList<DataExploreBrief>> rows = co_await task;
        if (!rows.data)
            co_return ApiResponse<DataExploreBrief>::success();
        if (rows.data->isEmpty())
            throw PosError(QStringLiteral("the count of %1 gave no row").arg(tableName));
        co_return ApiResponse<DataExploreBrief>::success(rows.data->first());
    } catch (const std::exception &e) {
        co_return ApiResponse<DataExploreBrief>::failure(e);
    }
}

QCoro::Task<ApiResponse<QList<DataExploreBrief>>> ExploreDataService::listTableInfo()
{
    try {
        QList<DataExploreBrief> counts;
        // One at a time; a table that is missing or cannot be counted is left out.
        for (const QString &table : countedTables()) {
            auto task = _getOneTableInfoAsync(table);
            // A failed count arrives here as an answer and not as an exception, so one bad table
            // does not end the loop.
            const ApiResponse<DataExploreBrief> one = co_await task;
            if (one.hasSuccessData())
                counts.append(*one.data);
        }
        co_return ApiResponse<QList<DataExploreBrief>>::success(std::move(counts));
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<DataExploreBrief>>::failure(e);
    }
}
