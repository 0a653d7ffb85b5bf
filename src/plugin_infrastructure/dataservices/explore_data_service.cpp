#include "explore_data_service.h"

#include "dataservices/db_version_data_service.h"

const QStringList &ExploreDataService::countedTables()
{
    static const QStringList s_tables{
        QStringLiteral("gy_materialinfo"),
        QStringLiteral("gy_material"),
        QStringLiteral("gy_encoding_relation"),
        QStringLiteral("gy_materialsort"),
        QStringLiteral("gy_material_unit"),
        QStringLiteral("gy_materialunit_price"),
        QStringLiteral("gy_material_dimensions"),
        QStringLiteral("gy_customer"),
        QStringLiteral("gy_supplier"),
        QStringLiteral("gy_warehouse"),
        QStringLiteral("gy_dept_product_channel"),
        QStringLiteral("gy_product_promotionmain"),
        QStringLiteral("gy_sellpromotion"),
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
        if (!countedTables().contains(tableName))
            throw PosError(QStringLiteral("%1 is not a counted table").arg(tableName));
        DbVersionDataService versions;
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
            const ApiResponse<DataExploreBrief> one = co_await task;
            if (one.hasSuccessData())
                counts.append(*one.data);
        }
        co_return ApiResponse<QList<DataExploreBrief>>::success(std::move(counts));
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<DataExploreBrief>>::failure(e);
    }
}
