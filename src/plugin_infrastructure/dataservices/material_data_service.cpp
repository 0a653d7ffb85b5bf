#include "material_data_service.h"

#include "data/products/material_info_brief.h"
#include "dataservices/material_dimensions_data_service.h"
#include "dataservices/material_unit_data_service.h"
#include "provider/sql_statement_builder.h"

namespace {

const QString s_attachAction = QStringLiteral("getMaterialAttach");

} // namespace

QCoro::Task<ApiResponse<MaterialAttach>>
MaterialDataService::getMaterialAttach(MaterialAttachQuery query)
{
    try {
        auto task =
            commonActionAsync<MaterialAttach>(s_attachAction, query, &MaterialAttach::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<MaterialAttach>::failure(e);
    }
}

QList<CustomActionHandler> MaterialDataService::registerServerNodeActionHandlers()
{
    return {CustomActionHandler::make<MaterialAttachQuery>(
        s_attachAction,
        [this](MaterialAttachQuery query) {
            return _serverNodeGetMaterialAttach(std::move(query));
        },
        &MaterialAttachQuery::fromJson)};
}

QCoro::Task<ApiResponse<ActionData>>
MaterialDataService::_serverNodeGetMaterialAttach(MaterialAttachQuery query)
{
    using Answer = ApiResponse<ActionData>;
    if (!query.materialCode)
        throw PosError(QStringLiteral("the attachment query has no materialCode"));
    const QString materialCode = *query.materialCode;

    auto variantsTask = listByParentIdAsync(materialCode);
    const ApiResponse<QList<MaterialBrief>> variants = co_await variantsTask;
    if (!variants.isSuccess())
        co_return Answer::failure(variants.message);

    MaterialUnitDataService unitService;
    auto unitsTask = unitService.listByParentIdAsync(materialCode);
    const ApiResponse<QList<MaterialUnitBrief>> units = co_await unitsTask;
    if (!units.isSuccess())
        co_return Answer::failure(units.message);

    MaterialDimensionsDataService dimensionService;
    auto dimensionsTask = dimensionService.listByParentIdAsync(materialCode);
    const ApiResponse<QList<MaterialDimensionsBrief>> dimensions = co_await dimensionsTask;

    if (!variants.data || variants.data->isEmpty() || !units.data || units.data->isEmpty())
        co_return Answer::success();
    MaterialAttach attach;
    attach.materialCode = query.materialCode;
    attach.deptCode = query.deptCode;
    attach.materials = *variants.data;
    attach.materialDimensions = dimensions.data;
    attach.materialUnits = *units.data;
    co_return Answer::success(ActionData::of(std::move(attach)));
}

QCoro::Task<ApiResponse<QList<MaterialBrief>>>
MaterialDataService::searchMaterialSKUList(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return ApiResponse<QList<MaterialBrief>>::success(QList<MaterialBrief>());
    // The text's own "%" and "_" are matched as themselves.
    const QString escaped = SqlStatementBuilder::likeEscaped(trimmed);
    const Json exact(trimmed);
    const Json prefix(escaped + QStringLiteral("%"));
    const Json contains(QStringLiteral("%") + escaped + QStringLiteral("%"));
    static const QString s_sql =
        QStringLiteral(
            "SELECT DISTINCT a.*, CASE WHEN b.identityCode = ? COLLATE NOCASE THEN 1 "
            "WHEN b.materialName LIKE ?%3 OR b.materialName2 LIKE ?%3 OR b.materialName3 LIKE ?%3 "
            "OR "
            "b.materialName4 LIKE ?%3 THEN 2 "
            "WHEN b.materialName LIKE ?%3 OR b.materialName2 LIKE ?%3 OR b.materialName3 LIKE ?%3 "
            "OR "
            "b.materialName4 LIKE ?%3 THEN 3 ELSE 4 END AS match_priority, "
            "CASE WHEN b.materialName LIKE ?%3 THEN 1 WHEN b.materialName2 LIKE ?%3 THEN 2 "
            "WHEN b.materialName3 LIKE ?%3 THEN 3 WHEN b.materialName4 LIKE ?%3 THEN 4 ELSE 5 END "
            "AS "
            "field_priority, LENGTH(IFNULL(b.materialName, '')) AS name_length "
            "FROM %1 a INNER JOIN %2 b ON a.materialCode = b.materialCode "
            "WHERE b.identityCode = ? COLLATE NOCASE OR b.materialName LIKE ?%3 OR b.materialName2 "
            "LIKE "
            "?%3 OR b.materialName3 LIKE ?%3 OR b.materialName4 LIKE ?%3 "
            "ORDER BY match_priority, field_priority, name_length")
            .arg(MaterialBrief::tableName(), MaterialInfoBrief::tableName(),
                 SqlStatementBuilder::likeEscapeClause);
    const SqlArgs args{exact,    prefix,   prefix,   prefix,   prefix,   contains,
                       contains, contains, contains, contains, contains, contains,
                       contains, exact,    contains, contains, contains, contains};
    auto task = rawQueryListAsync(s_sql, args);
    co_return co_await task;
}
