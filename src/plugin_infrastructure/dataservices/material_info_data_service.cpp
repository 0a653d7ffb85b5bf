#include "material_info_data_service.h"

#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/encoding_relation_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "dataservices/infra_error_codes.h"
#include "dataservices/local_reads.h"
#include "dataservices/material_data_service.h"
#include "provider/db_data_provider.h"

namespace {

const QString s_barCodeAction = QStringLiteral("getMaterialInfoByBarCode");

// "?, ?, ?" for n values; an empty list stands as one empty value.
QString placeholders(const QStringList &values, QList<Json> &args)
{
    const QStringList bound = values.isEmpty() ? QStringList{QString()} : values;
    QStringList marks;
    for (const QString &value : bound) {
        marks.append(QStringLiteral("?"));
        args.append(Json(value));
    }
    return marks.join(QStringLiteral(", "));
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(*text) : Json(nullptr);
}

// The channel join of both lookups; an empty text when there is none.
QString channelJoin(const std::optional<QStringList> &salesChannels,
                    const std::optional<QStringList> &channelIdentityCodes, bool showOnPos,
                    QList<Json> &args)
{
    QString join;
    if (salesChannels) {
        join =
            QStringLiteral(" INNER JOIN %1 F ON F.relationCode = A.materialCode AND "
                           "F.channelCode IN (%2) AND F.stopFlag = 0")
                .arg(DeptProductSalesChannelBrief::tableName(), placeholders(*salesChannels, args));
    } else if (channelIdentityCodes && !channelIdentityCodes->isEmpty()) {
        join = QStringLiteral(" INNER JOIN %1 F ON F.relationType = 2 AND "
                              "F.relationCode = A.materialCode AND F.channelIdentityCode IN (%2) "
                              "AND F.stopFlag = 0")
                   .arg(DeptProductSalesChannelBrief::tableName(),
                        placeholders(*channelIdentityCodes, args));
    }
    if (!join.isEmpty() && showOnPos)
        join += QStringLiteral(" AND (F.showOnDisplay IS NULL OR F.showOnDisplay = 1)");
    return join;
}

QStringList amongCodes(const std::optional<ProductAmongDTO> &among, ProductAmongTypeEnum type)
{
    QStringList codes;
    if (!among || !among->items)
        return codes;
    for (const SellPromotionAmongItemDTO &item : *among->items)
        if (item.amongType == type)
            codes.append(item.amongCode.value_or(QString()));
    return codes;
}

} // namespace

std::optional<SqlStatement>
MaterialInfoDataService::buildAmongCondition(const MaterialInfoFilter &filter)
{
    using Type = ProductAmongTypeEnum;
    SqlStatement statement;
    QStringList parts;

    QStringList included;
    const QStringList inSorts = amongCodes(filter.productAmong, Type::materialSort);
    const QStringList inAux = amongCodes(filter.productAmong, Type::auxSort);
    const QStringList inProducts = amongCodes(filter.productAmong, Type::materialInfo);
    if (!inSorts.isEmpty())
        included.append(QStringLiteral("A.materialSortCode IN (%1)")
                            .arg(placeholders(inSorts, statement.args)));
    if (!inAux.isEmpty())
        included.append(
            QStringLiteral("EXISTS (SELECT 1 FROM %1 X WHERE "
                           "X.materialCode = A.materialCode AND X.auxSortCode IN (%2))")
                .arg(MaterialInfoAuxSortBrief::tableName(), placeholders(inAux, statement.args)));
    if (!inProducts.isEmpty())
        included.append(
            QStringLiteral("A.materialCode IN (%1)").arg(placeholders(inProducts, statement.args)));
    if (!included.isEmpty())
        parts.append(QStringLiteral("(") + included.join(QStringLiteral(" OR ")) +
                     QStringLiteral(")"));

    const QStringList exSorts = amongCodes(filter.exceptProductAmong, Type::materialSort);
    const QStringList exAux = amongCodes(filter.exceptProductAmong, Type::auxSort);
    const QStringList exProducts = amongCodes(filter.exceptProductAmong, Type::materialInfo);
    if (!exSorts.isEmpty())
        parts.append(QStringLiteral("A.materialSortCode NOT IN (%1)")
                         .arg(placeholders(exSorts, statement.args)));
    if (!exAux.isEmpty())
        parts.append(
            QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 X WHERE "
                           "X.materialCode = A.materialCode AND X.auxSortCode IN (%2))")
                .arg(MaterialInfoAuxSortBrief::tableName(), placeholders(exAux, statement.args)));
    if (!exProducts.isEmpty())
        parts.append(QStringLiteral("A.materialCode NOT IN (%1)")
                         .arg(placeholders(exProducts, statement.args)));

    const std::optional<QString> condition = SqlStatementBuilder::joinConditions(parts);
    if (!condition)
        return std::nullopt;
    statement.sql = *condition;
    return statement;
}

SqlStatement MaterialInfoDataService::buildMaterialInfosStatement(MaterialInfoFilter &filter)
{
    if (!filter.pageSize)
        filter.pageSize = 100;
    SqlStatement statement;
    QList<Json> &args = statement.args;
    static const QString s_select =
        QStringLiteral("SELECT A.*, B.treeCode AS materialSortTreeCode, B.materialSortName FROM "
                       "%1 A INNER JOIN %2 B ON A.materialSortCode = B.materialSortCode")
            .arg(MaterialInfoBrief::tableName(), MaterialSortBrief::tableName());
    statement.sql = s_select;
    statement.sql += channelJoin(filter.salesChannels, filter.channelIdentityCodes,
                                 filter.showOnPos.value_or(false), args);

    QStringList conditions{QStringLiteral("A.isDeleted = 0")};
    if (!filter.stopFlag.value_or(false))
        conditions.append(QStringLiteral("A.stopFlag = 0"));
    const QString deptCode = filter.deptCode.value_or(QString());
    if (!deptCode.isEmpty()) {
        conditions.append(QStringLiteral("A.useDeptCode = ?"));
        args.append(Json(deptCode));
    }
    const QString treeCode = filter.materialSortTreeCode.value_or(QString());
    if (!treeCode.isEmpty()) {
        conditions.append(QStringLiteral("B.treeCode LIKE ?"));
        args.append(Json(treeCode + QStringLiteral("%")));
    }
    const QString searchText = filter.searchText.value_or(QString());
    if (!searchText.isEmpty()) {
        static const QString s_codeMatch =
            QStringLiteral(") OR A.identityCode = ? COLLATE NOCASE OR A.barCode = ? COLLATE NOCASE"
                           " OR EXISTS (SELECT 1 FROM %1 R WHERE R.materialCode = A.materialCode "
                           "AND R.relationCode = ? COLLATE NOCASE AND (R.deptCode = ? OR "
                           "R.deptCode IS NULL) AND (R.stopFlag = 0 OR R.stopFlag IS NULL)) OR "
                           "EXISTS (SELECT 1 FROM %2 U WHERE U.materialCode = A.materialCode AND "
                           "U.barCode = ? COLLATE NOCASE))")
                .arg(EncodingRelationBrief::tableName(), MaterialUnitBrief::tableName());
        QStringList words;
        for (const QString &piece : searchText.split(QLatin1Char(' '))) {
            words.append(QStringLiteral(
                "(A.materialName LIKE ? OR A.materialName2 LIKE ? OR A.materialName3 LIKE ? OR "
                "A.materialName4 LIKE ? OR A.firstPinYinChar LIKE ?)"));
            const QString pattern = QStringLiteral("%") + piece + QStringLiteral("%");
            for (int i = 0; i < 5; ++i)
                args.append(Json(pattern));
        }
        conditions.append(QStringLiteral("((") + words.join(QStringLiteral(" AND ")) + s_codeMatch);
        args.append(Json(searchText));
        args.append(Json(searchText));
        args.append(Json(searchText));
        args.append(textOrNull(filter.deptCode));
        args.append(Json(searchText));
    }
    if (filter.materialCodes && !filter.materialCodes->isEmpty())
        conditions.append(QStringLiteral("A.materialCode IN (%1)")
                              .arg(placeholders(*filter.materialCodes, args)));
    if (const std::optional<SqlStatement> among = buildAmongCondition(filter)) {
        conditions.append(among->sql);
        args.append(among->args);
    }
    statement.sql += QStringLiteral(" WHERE ") + *SqlStatementBuilder::joinConditions(conditions);
    statement.sql += QStringLiteral(" ORDER BY A.firstPinYinName, A.identityCode LIMIT ? OFFSET ?");
    args.append(Json(*filter.pageSize * filter.fetchPageCount));
    args.append(Json(*filter.pageSize * filter.pageIndex));
    return statement;
}

SqlStatement MaterialInfoDataService::buildBarCodeStatement(const QString &code,
                                                            const MaterialBarcodeQuery &query)
{
    SqlStatement statement;
    QList<Json> &args = statement.args;
    // The sources: further codes, unit barcodes and the products' own codes.
    // UNION ALL: the DISTINCT drops the rows that two sources give alike, so
    // a UNION's two temporary b-trees would only repeat its work.
    static const QString s_select =
        QStringLiteral(
            "SELECT DISTINCT A.materialCode, A.materialName, A.materialName2, A.materialName3, "
            "A.materialName4, A.identityCode, A.gstRate, A.model, A.isColor, A.includeGST, "
            "A.openPrice, A.allowDiscount, A.isShelfLife, A.trackingType, A.itemDiscountRate, "
            "A.defaultSalesQty, E.unitCode, E.unitName, E.unitRatio, D.colorCode, D.colorName, "
            "D.matInCode, A.allowCustomeName, A.hsUnitCode, A.hsUnitRatio FROM ("
            "SELECT materialCode, unitCode, matInCode FROM %1 WHERE relationCode = ? "
            "COLLATE NOCASE AND (deptCode = ? OR deptCode IS NULL) AND (stopFlag = 0 OR stopFlag "
            "IS "
            "NULL) UNION ALL SELECT materialCode, unitCode, NULL FROM %2 WHERE barCode = ? "
            "COLLATE NOCASE UNION ALL SELECT materialCode, NULL, NULL FROM %3 WHERE barCode = "
            "? COLLATE NOCASE OR identityCode = ? COLLATE NOCASE) S INNER JOIN %3 A ON "
            "A.materialCode = S.materialCode LEFT JOIN %4 D ON D.materialCode = "
            "A.materialCode AND (IFNULL(S.matInCode, '') = '' OR D.matInCode = S.matInCode) INNER "
            "JOIN %2 E ON E.materialCode = A.materialCode AND (IFNULL(S.unitCode, '') = "
            "'' OR E.unitCode = S.unitCode)")
            .arg(EncodingRelationBrief::tableName(), MaterialUnitBrief::tableName(),
                 MaterialInfoBrief::tableName(), MaterialBrief::tableName());
    statement.sql = s_select;
    args.append(Json(code));
    args.append(textOrNull(query.deptCode));
    args.append(Json(code));
    args.append(Json(code));
    args.append(Json(code));
    statement.sql += channelJoin(query.salesChannels, query.channelIdentityCodes, false, args);
    statement.sql += QStringLiteral(" WHERE A.stopFlag = 0 AND A.isDeleted = 0");
    if (!query.deptCode.value_or(QString()).isEmpty()) {
        statement.sql += QStringLiteral(" AND A.useDeptCode = ?");
        args.append(Json(*query.deptCode));
    }
    statement.sql +=
        QStringLiteral(" ORDER BY A.identityCode, E.unitRatio, E.unitName, D.colorName");
    return statement;
}

QCoro::Task<ApiResponse<QList<MaterialInfoBrief>>>
MaterialInfoDataService::queryMaterialInfos(MaterialInfoFilter filter)
{
    try {
        const SqlStatement statement = buildMaterialInfosStatement(filter);
        // Beside the writer, as the category list is read.
        std::optional<DbDataProvider::ReaderScope> reader{std::in_place};
        auto task = rawQueryListAsync(statement.sql, statement.args);
        reader.reset();
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<MaterialInfoBrief>>::failure(e);
    }
}

QCoro::Task<ApiResponse<MaterialInfoBrief>>
MaterialInfoDataService::queryUniqueMaterialInfo(QString code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        co_return ApiResponse<MaterialInfoBrief>::success();
    auto task = queryOneAsync(QStringLiteral("identityCode = ? COLLATE NOCASE"), std::nullopt,
                              {Json(trimmed)});
    co_return co_await task;
}

QCoro::Task<ApiResponse<QList<MaterialChooseInfoDTO>>>
MaterialInfoDataService::queryMaterialChooseByBarCode(MaterialBarcodeQuery query)
{
    try {
        auto task = commonActionListAsync<MaterialChooseInfoDTO>(s_barCodeAction, query,
                                                                 &MaterialChooseInfoDTO::fromJson);
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ApiResponse<QList<MaterialChooseInfoDTO>>::failure(e);
    }
}

QList<CustomActionHandler> MaterialInfoDataService::registerServerNodeActionHandlers()
{
    return {CustomActionHandler::make<MaterialBarcodeQuery>(
        s_barCodeAction,
        [this](MaterialBarcodeQuery query) {
            return _serverNodeQueryMaterialChooseByBarCode(std::move(query));
        },
        &MaterialBarcodeQuery::fromJson)};
}

QCoro::Task<ApiResponse<ActionData>>
MaterialInfoDataService::_serverNodeQueryMaterialChooseByBarCode(MaterialBarcodeQuery query)
{
    QString code = query.barCode.value_or(QString());
    code.remove(QLatin1Char(' '));
    query.barCode = code;
    auto task = lookUpBarCode(code, query);
    const ApiResponse<QList<MaterialChooseInfoDTO>> rows = co_await task;
    if (!rows.isSuccess())
        co_return ApiResponse<ActionData>::failure(rows.message);
    co_return ApiResponse<ActionData>::success(
        ActionData::ofList(rows.data.value_or(QList<MaterialChooseInfoDTO>())));
}

QCoro::Task<MaterialInfoDataService::ScanMatch>
MaterialInfoDataService::lookUpForScan(MaterialBarcodeQuery query, AlsoRead also)
{
    using Rows = ApiResponse<QList<MaterialChooseInfoDTO>>;
    if (getProviderType(std::nullopt) != ProviderTypes::local) {
        auto task = queryMaterialChooseByBarCode(std::move(query));
        ScanMatch rowsOnly;
        rowsOnly.rows = co_await task;
        co_return rowsOnly;
    }
    std::optional<SqlStatement> first;
    std::optional<SqlStatement> retry;
    RecordReader<MaterialInfoBrief> productReader;
    try {
        // The query as the local action's handler receives it.
        MaterialBarcodeQuery handed = MaterialBarcodeQuery::fromJson(query.toJson());
        QString code = handed.barCode.value_or(QString());
        code.remove(QLatin1Char(' '));
        handed.barCode = code;
        if (code.isEmpty())
            co_return ScanMatch{Rows::failure(InfraErrorCodes::dataNotExists()), std::nullopt, std::nullopt};
        // Kept prepared, as the raw read keeps them.
        first = buildBarCodeStatement(code, handed);
        first->reuse = true;
        // A 12-digit scan may have lost its leading zero.
        if (code.size() == 12) {
            retry = buildBarCodeStatement(QStringLiteral("0") + code, handed);
            retry->reuse = true;
        }
    } catch (const std::exception &e) {
        co_return ScanMatch{Rows::failure(e), std::nullopt, std::nullopt};
    }
    MaterialAttachQuery attachQuery;
    attachQuery.deptCode = query.deptCode;
    MaterialDataService::LocalAttachRead attach;
    std::optional<ApiResponse<MaterialInfoBrief>> unreadable;
    try {
        productReader = getFromJsonMethod();
    } catch (const std::exception &e) {
        unreadable = ApiResponse<MaterialInfoBrief>::failure(e);
    }
    // One snapshot and one transaction for the lookup, the product and its
    // attachment, not one for each of their statements.
    auto task = dbDataProvider().runInReadTransaction<ScanMatch>(
        [first = std::move(*first), retry = std::move(retry), unreadable = std::move(unreadable),
         productReader = std::move(productReader), attach = std::move(attach),
         attachQuery = std::move(attachQuery), also = std::move(also)](SqliteConnection &connection) mutable {
            const auto rowsOf = [&](const SqlStatement &statement) {
                return LocalReads::answer<MaterialChooseInfoDTO>(connection, statement,
                                                                 &MaterialChooseInfoDTO::fromJson);
            };
            ScanMatch match{rowsOf(first), std::nullopt, std::nullopt};
            if (retry && match.rows.isSuccess() && match.rows.data->isEmpty())
                match.rows = rowsOf(*retry);
            if (!match.rows.isSuccess() || match.rows.data->size() != 1)
                return match;
            if (unreadable) {
                match.product = unreadable;
                return match;
            }
            try {
                std::optional<MaterialInfoBrief> product;
                if (const std::optional<TableDefine> define =
                        dbDataProvider().defineOf(MaterialInfoBrief::entityKey()))
                    product = DbOperations::firstOf<MaterialInfoBrief>(
                        connection,
                        DbReadStatements::byId(
                            *define, match.rows.data->first().materialCode.value_or(QString()),
                            std::nullopt),
                        productReader);
                match.product = ApiResponse<MaterialInfoBrief>::success(std::move(product));
            } catch (const std::exception &e) {
                match.product = ApiResponse<MaterialInfoBrief>::failure(e);
            }
            if (match.product->data) {
                attachQuery.materialCode = match.product->data->materialCode;
                match.attach = attach.read(connection, attachQuery);
                if (also)
                    also(connection, match);
            }
            return match;
        });
    try {
        co_return co_await task;
    } catch (const std::exception &e) {
        co_return ScanMatch{Rows::failure(e), std::nullopt, std::nullopt};
    }
}

QCoro::Task<ApiResponse<QList<MaterialChooseInfoDTO>>>
MaterialInfoDataService::lookUpBarCode(QString code, MaterialBarcodeQuery query)
{
    using Answer = ApiResponse<QList<MaterialChooseInfoDTO>>;
    if (code.isEmpty())
        co_return Answer::failure(InfraErrorCodes::dataNotExists());
    const SqlStatement statement = buildBarCodeStatement(code, query);
    // The action runs where the data is: a node whose own type is remote
    // would otherwise send this read back to itself.
    const CallOptions here{.providerType = ProviderTypes::local};
    auto task = rawQueryDataListAsync<MaterialChooseInfoDTO>(
        statement.sql, statement.args, &MaterialChooseInfoDTO::fromJson, here);
    Answer rows = co_await task;
    // A failing statement is a failure, never "not found"; only an empty
    // answer earns the retry of a 12-digit scan with its lost leading zero.
    if (!rows.isSuccess())
        co_return rows;
    if ((!rows.data || rows.data->isEmpty()) && code.size() == 12) {
        auto retry = lookUpBarCode(QStringLiteral("0") + code, query);
        co_return co_await retry;
    }
    co_return Answer::success(rows.data.value_or(QList<MaterialChooseInfoDTO>()));
}
