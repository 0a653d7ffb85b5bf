#include "material_data_service.h"

#include "data/products/material_info_brief.h"
#include "dataservices/local_reads.h"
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
    if (!query.materialCode)
        throw PosError(QStringLiteral("the attachment query has no materialCode"));
    const QString materialCode = *query.materialCode;

    // The action runs where the data is, whatever this terminal's own type:
    // a node whose type is remote would otherwise send the three reads back
    // to itself.
    auto task = readAttachLocally(materialCode);
    const AttachReads reads = co_await task;
    co_return attachAnswer(query, reads);
}

ApiResponse<ActionData> MaterialDataService::attachAnswer(const MaterialAttachQuery &query,
                                                          const AttachReads &reads)
{
    ApiResponse<MaterialAttach> attach = attachOf(query, reads);
    if (!attach.isSuccess())
        return ApiResponse<ActionData>::failure(attach.message);
    if (!attach.data)
        return ApiResponse<ActionData>::success();
    return ApiResponse<ActionData>::success(ActionData::of(std::move(*attach.data)));
}

ApiResponse<MaterialAttach> MaterialDataService::attachOf(const MaterialAttachQuery &query,
                                                          const AttachReads &reads)
{
    using Answer = ApiResponse<MaterialAttach>;
    const ApiResponse<QList<MaterialBrief>> &variants = reads.variants;
    const ApiResponse<QList<MaterialUnitBrief>> &units = reads.units;
    const ApiResponse<QList<MaterialDimensionsBrief>> &dimensions = reads.dimensions;
    if (!variants.isSuccess())
        return Answer::failure(variants.message);
    if (!units.isSuccess())
        return Answer::failure(units.message);
    if (!variants.data || variants.data->isEmpty() || !units.data || units.data->isEmpty())
        return Answer::success();
    MaterialAttach attach;
    attach.materialCode = query.materialCode;
    attach.deptCode = query.deptCode;
    attach.materials = *variants.data;
    attach.materialDimensions = dimensions.data;
    attach.materialUnits = *units.data;
    return Answer::success(std::move(attach));
}

MaterialDataService::LocalAttachRead::LocalAttachRead()
{
    // The readers and tables in the order the three calls take them; a
    // missing reader fails its read as the call's own does.
    try {
        m_variants = LocalReads::table<MaterialBrief>();
    } catch (const std::exception &e) {
        m_failed.emplace().variants = ApiResponse<QList<MaterialBrief>>::failure(e);
        return;
    }
    try {
        m_units = LocalReads::table<MaterialUnitBrief>();
    } catch (const std::exception &e) {
        m_failed.emplace().units = ApiResponse<QList<MaterialUnitBrief>>::failure(e);
        return;
    }
    try {
        m_dimensions = LocalReads::table<MaterialDimensionsBrief>();
    } catch (const std::exception &) {
        m_dimensionsReadable = false;
    }
}

MaterialDataService::AttachReads
MaterialDataService::LocalAttachRead::readsOn(SqliteConnection &connection,
                                              const QString &materialCode) const
{
    if (m_failed)
        return *m_failed;
    const auto statement = [&](const std::optional<TableDefine> &define) {
        return define ? DbReadStatements::byParentId(*define, materialCode) : std::nullopt;
    };
    AttachReads reads;
    reads.variants = LocalReads::answer(connection, statement(m_variants.define), m_variants.reader);
    if (!reads.variants.isSuccess())
        return reads;
    reads.units = LocalReads::answer(connection, statement(m_units.define), m_units.reader);
    if (!reads.units.isSuccess())
        return reads;
    if (m_dimensionsReadable)
        reads.dimensions =
            LocalReads::answer(connection, statement(m_dimensions.define), m_dimensions.reader);
    return reads;
}

ApiResponse<MaterialAttach>
MaterialDataService::LocalAttachRead::read(SqliteConnection &connection,
                                           const MaterialAttachQuery &query) const
{
    // As the action's handler refuses a query without a product.
    if (!query.materialCode)
        return ApiResponse<MaterialAttach>::failure(
            QStringLiteral("the attachment query has no materialCode"));
    return attachOf(query, readsOn(connection, *query.materialCode));
}

QCoro::Task<MaterialDataService::AttachReads>
MaterialDataService::readAttachLocally(QString materialCode)
{
    LocalAttachRead attach;
    if (attach.m_failed)
        co_return *attach.m_failed;
    auto task = dbDataProvider().runOnConnection<AttachReads>(
        [attach = std::move(attach), materialCode = std::move(materialCode)](SqliteConnection &connection) {
            return attach.readsOn(connection, materialCode);
        });
    try {
        co_return co_await task;
    } catch (const std::exception &e) {
        // The job never ran: the first read's failure.
        AttachReads failed;
        failed.variants = ApiResponse<QList<MaterialBrief>>::failure(e);
        co_return failed;
    }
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
