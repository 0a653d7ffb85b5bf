#include "material_data_local_service.h"

#include "provider/db_data_provider.h"
#include "services/price_calculator/data/pricing_rows.h"

using PricingRows::listArg;
using PricingRows::select;

namespace {

// The bound list of codes, each once, drives the look-ups by the column's
// index: "IN (SELECT value FROM json_each(?))" would build and drop a
// temporary b-tree of the list at every run, which costs more than the
// look-ups of a scan's one code.
QString byCodesSql(const QString &table, const char *column, const char *columns = "*",
                   const char *condition = nullptr)
{
    QString sql =
        QStringLiteral("SELECT %3 FROM json_each(?) J CROSS JOIN %1 T ON T.%2 = J.value")
            .arg(table, QLatin1String(column),
                 qstrcmp(columns, "*") == 0 ? QStringLiteral("T.*") : QLatin1String(columns));
    if (condition)
        sql += QStringLiteral(" WHERE ") + QLatin1String(condition);
    return sql;
}

// The columns of each narrow read: those the builder and the promotion
// calculator read of the records.
constexpr const char *s_variantKeys = "matInCode,materialCode";
constexpr const char *s_pricedProduct =
    "materialCode,materialSortCode,hsUnitCode,hsUnitRatio,gstRate,includeGST,openPrice,"
    "allowDiscount,itemDiscountRate,familyPromotionID,wholesaleFamilyPromotionID,"
    "consultSalePrice,wholeSalePrice,costPrice";
constexpr const char *s_sortTree = "materialSortCode,treeCode";
constexpr const char *s_productFacts = "materialCode,hsUnitRatio,materialSortCode";

const QString &variantKeysSql()
{
    static const QString s_sql = byCodesSql(MaterialBrief::tableName(), "matInCode", s_variantKeys);
    return s_sql;
}

const QString &pricedProductsSql()
{
    static const QString s_sql =
        byCodesSql(MaterialInfoBrief::tableName(), "materialCode", s_pricedProduct);
    return s_sql;
}

const QString &sortTreesSql()
{
    static const QString s_sql =
        byCodesSql(MaterialSortBrief::tableName(), "materialSortCode", s_sortTree);
    return s_sql;
}

const QString &productFactsSql()
{
    static const QString s_sql =
        byCodesSql(MaterialInfoBrief::tableName(), "materialCode", s_productFacts);
    return s_sql;
}

const QString &unitPricesSql()
{
    static const QString s_sql = byCodesSql(MaterialUnitPriceBrief::tableName(), "materialCode",
                                            "*", "(T.deptCode = ? OR T.deptCode IS NULL)");
    return s_sql;
}

const QString &materialsSql()
{
    static const QString s_sql = byCodesSql(MaterialBrief::tableName(), "matInCode");
    return s_sql;
}

const QString &materialInfosSql()
{
    static const QString s_sql = byCodesSql(MaterialInfoBrief::tableName(), "materialCode");
    return s_sql;
}

const QString &materialSortsSql()
{
    static const QString s_sql = byCodesSql(MaterialSortBrief::tableName(), "materialSortCode");
    return s_sql;
}

const QString &auxSortsSql()
{
    static const QString s_sql = byCodesSql(MaterialInfoAuxSortBrief::tableName(), "materialCode");
    return s_sql;
}

// Repeats dropped: the join would give a repeated code's rows again.
template<typename T>
std::optional<QList<T>> byCodes(SqliteConnection &connection, const QString &sql,
                                const QStringList &codes, SqlArgs more = {})
{
    if (codes.isEmpty())
        return std::nullopt;
    SqlArgs args{listArg(PricingRows::distinctCodes(codes))};
    args.append(std::move(more));
    return select<T>(connection, sql, args);
}

template<typename T, typename F> QCoro::Task<std::optional<QList<T>>> onDatabase(F read)
{
    auto task =
        DbDataProvider::instance().runOnConnection<std::optional<QList<T>>>(std::move(read));
    co_return co_await task;
}

} // namespace

std::optional<QList<MaterialBrief>>
MaterialDataLocalService::readMaterials(SqliteConnection &connection, const QStringList &matInCodes)
{
    return byCodes<MaterialBrief>(connection, materialsSql(), matInCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readMaterialInfos(SqliteConnection &connection,
                                            const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, materialInfosSql(), materialCodes);
}

std::optional<QList<MaterialSortBrief>>
MaterialDataLocalService::readMaterialSorts(SqliteConnection &connection,
                                            const QStringList &materialSortCodes)
{
    return byCodes<MaterialSortBrief>(connection, materialSortsSql(), materialSortCodes);
}

std::optional<QList<MaterialUnitPriceBrief>>
MaterialDataLocalService::readMaterialUnitPrices(SqliteConnection &connection,
                                                 const MaterialRelateKeyQuery &query)
{
    const Json dept = query.deptCode ? Json(*query.deptCode) : Json(nullptr);
    return byCodes<MaterialUnitPriceBrief>(connection, unitPricesSql(), query.materialCodes,
                                           {dept});
}

std::optional<QList<MaterialInfoAuxSortBrief>>
MaterialDataLocalService::readMaterialInfoAuxSorts(SqliteConnection &connection,
                                                   const MaterialRelateKeyQuery &query)
{
    return byCodes<MaterialInfoAuxSortBrief>(connection, auxSortsSql(), query.materialCodes);
}

std::optional<QList<MaterialBrief>>
MaterialDataLocalService::readMaterialKeys(SqliteConnection &connection,
                                           const QStringList &matInCodes)
{
    return byCodes<MaterialBrief>(connection, variantKeysSql(), matInCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readPricedMaterialInfos(SqliteConnection &connection,
                                                  const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, pricedProductsSql(), materialCodes);
}

std::optional<QList<MaterialSortBrief>>
MaterialDataLocalService::readMaterialSortTrees(SqliteConnection &connection,
                                                const QStringList &materialSortCodes)
{
    return byCodes<MaterialSortBrief>(connection, sortTreesSql(), materialSortCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readMaterialInfoFacts(SqliteConnection &connection,
                                                const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, productFactsSql(), materialCodes);
}

QStringList MaterialDataLocalService::batchedStatements()
{
    return {variantKeysSql(),   pricedProductsSql(), sortTreesSql(),
            productFactsSql(),  materialsSql(),      materialInfosSql(),
            materialSortsSql(), unitPricesSql(),     auxSortsSql()};
}

QCoro::Task<std::optional<QList<MaterialBrief>>>
MaterialDataLocalService::listLocalMaterials(QStringList matInCodes)
{
    auto task = onDatabase<MaterialBrief>(
        [matInCodes](SqliteConnection &c) { return readMaterials(c, matInCodes); });
    co_return co_await task;
}

QCoro::Task<std::optional<QList<MaterialInfoBrief>>>
MaterialDataLocalService::listLocalMaterialInfos(QStringList materialCodes)
{
    auto task = onDatabase<MaterialInfoBrief>(
        [materialCodes](SqliteConnection &c) { return readMaterialInfos(c, materialCodes); });
    co_return co_await task;
}

QCoro::Task<std::optional<QList<MaterialSortBrief>>>
MaterialDataLocalService::listLocalMaterialSorts(QStringList materialSortCodes)
{
    auto task = onDatabase<MaterialSortBrief>([materialSortCodes](SqliteConnection &c) {
        return readMaterialSorts(c, materialSortCodes);
    });
    co_return co_await task;
}

QCoro::Task<std::optional<QList<MaterialUnitPriceBrief>>>
MaterialDataLocalService::listLocalMaterialUnitPrices(MaterialRelateKeyQuery query)
{
    auto task = onDatabase<MaterialUnitPriceBrief>(
        [query](SqliteConnection &c) { return readMaterialUnitPrices(c, query); });
    co_return co_await task;
}

QCoro::Task<std::optional<QList<MaterialInfoAuxSortBrief>>>
MaterialDataLocalService::listLocalMaterialInfoAuxSorts(MaterialRelateKeyQuery query)
{
    auto task = onDatabase<MaterialInfoAuxSortBrief>(
        [query](SqliteConnection &c) { return readMaterialInfoAuxSorts(c, query); });
    co_return co_await task;
}
