/*
 * Reads product records by lists of codes. The SQL texts are built once and shared; each static
 * read hands its text and codes to one helper, which drops repeated codes, binds the rest as a
 * single JSON array and maps the rows to records. The asynchronous methods run those same static
 * reads through the database provider, while the narrow reads, which select a few columns, are
 * static only.
 */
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
    // SQLite keeps the order of a CROSS JOIN, so the list is the outer loop and the table is
    // searched once per code. "T.*" keeps the columns of json_each out of the rows. For table X
    // and column matInCode the text is "SELECT T.* FROM json_each(?) J CROSS JOIN X T ON
    // T.matInCode = J.value".
    QString sql =
        QStringLiteral("SELECT %3 FROM json_each(?) J CROSS JOIN %1 T ON T.%2 = J.value")
            .arg(table, QLatin1String(column),
                 qstrcmp(columns, "*") == 0 ? QStringLiteral("T.*") : QLatin1String(columns));
    // The condition follows the join, so its placeholders come after the one of the code list.
    if (condition)
        sql += QStringLiteral(" WHERE ") + QLatin1String(condition);
    return sql;
}

// The columns of each narrow read: those the builder and the promotion
// calculator read of the records.
constexpr const char *s_variantKeys = "matInCode,materialCode";
// These names stand without the "T." prefix, so a column added here must not share a name with one
// of json_each, such as key, value, type or id.
constexpr const char *s_pricedProduct =
    "materialCode,materialSortCode,hsUnitCode,hsUnitRatio,gstRate,includeGST,openPrice,"
    "allowDiscount,itemDiscountRate,familyPromotionID,wholesaleFamilyPromotionID,"
    "consultSalePrice,wholeSalePrice,costPrice";
constexpr const char *s_sortTree = "materialSortCode,treeCode";
constexpr const char *s_productFacts = "materialCode,hsUnitRatio,materialSortCode";

// The texts of the reads by codes, made once.
struct ByCodesStatements {
    QString variantKeys = byCodesSql(MaterialBrief::tableName(), "matInCode", s_variantKeys);
    QString pricedProducts =
        byCodesSql(MaterialInfoBrief::tableName(), "materialCode", s_pricedProduct);
    QString sortTrees = byCodesSql(MaterialSortBrief::tableName(), "materialSortCode", s_sortTree);
    QString productFacts =
        byCodesSql(MaterialInfoBrief::tableName(), "materialCode", s_productFacts);
    // The one text with a second placeholder: the department, bound after the codes.
    QString unitPrices = byCodesSql(MaterialUnitPriceBrief::tableName(), "materialCode", "*",
                                    "(T.deptCode = ? OR T.deptCode IS NULL)");
    QString materials = byCodesSql(MaterialBrief::tableName(), "matInCode");
    QString materialInfos = byCodesSql(MaterialInfoBrief::tableName(), "materialCode");
    QString materialSorts = byCodesSql(MaterialSortBrief::tableName(), "materialSortCode");
    QString auxSorts = byCodesSql(MaterialInfoAuxSortBrief::tableName(), "materialCode");
};

const ByCodesStatements &statements()
{
    // Built at the first call, under the language's guard for local statics, and not changed
    // afterwards, so threads can share the texts.
    static const ByCodesStatements s_statements;
    return s_statements;
}

// Repeats dropped: the join would give a repeated code's rows again.
template<typename T>
std::optional<QList<T>> byCodes(SqliteConnection &connection, const QString &sql,
                                const QStringList &codes, SqlArgs more = {})
{
    // No codes give no answer and run no statement; an empty list, in contrast, means that the
    // read ran and found nothing.
    if (codes.isEmpty())
        return std::nullopt;
    // For the codes A, B, A the bound array is ["A","B"]; with the repeat left in, the rows of A
    // would come twice.
    SqlArgs args{listArg(PricingRows::distinctCodes(codes))};
    // Further values go behind the list, in the order of the placeholders in the text.
    args.append(std::move(more));
    return select<T>(connection, sql, args);
}

// Runs the read on the provider's connection and awaits it. Nothing is caught here, so an
// exception from the read reaches the awaiting caller.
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
    return byCodes<MaterialBrief>(connection, statements().materials, matInCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readMaterialInfos(SqliteConnection &connection,
                                            const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, statements().materialInfos, materialCodes);
}

std::optional<QList<MaterialSortBrief>>
MaterialDataLocalService::readMaterialSorts(SqliteConnection &connection,
                                            const QStringList &materialSortCodes)
{
    return byCodes<MaterialSortBrief>(connection, statements().materialSorts, materialSortCodes);
}

std::optional<QList<MaterialUnitPriceBrief>>
MaterialDataLocalService::readMaterialUnitPrices(SqliteConnection &connection,
                                                 const MaterialRelateKeyQuery &query)
{
    // Without a department NULL is bound: "T.deptCode = NULL" is then true for no row, and only
    // the rows whose deptCode is NULL remain. With department "5" both its own rows and those are
    // returned.
    const Json dept = query.deptCode ? Json(*query.deptCode) : Json(nullptr);
    return byCodes<MaterialUnitPriceBrief>(connection, statements().unitPrices, query.materialCodes,
                                           {dept});
}

std::optional<QList<MaterialInfoAuxSortBrief>>
MaterialDataLocalService::readMaterialInfoAuxSorts(SqliteConnection &connection,
                                                   const MaterialRelateKeyQuery &query)
{
    // Only the codes of the query are passed on, as this text has no placeholder for a department.
    return byCodes<MaterialInfoAuxSortBrief>(connection, statements().auxSorts,
                                             query.materialCodes);
}

std::optional<QList<MaterialBrief>>
MaterialDataLocalService::readMaterialKeys(SqliteConnection &connection,
                                           const QStringList &matInCodes)
{
    // The records are of the same type as those of the full read, but only matInCode and
    // materialCode are filled, so they must not be used where a whole record is expected.
    return byCodes<MaterialBrief>(connection, statements().variantKeys, matInCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readPricedMaterialInfos(SqliteConnection &connection,
                                                  const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, statements().pricedProducts, materialCodes);
}

std::optional<QList<MaterialSortBrief>>
MaterialDataLocalService::readMaterialSortTrees(SqliteConnection &connection,
                                                const QStringList &materialSortCodes)
{
    return byCodes<MaterialSortBrief>(connection, statements().sortTrees, materialSortCodes);
}

std::optional<QList<MaterialInfoBrief>>
MaterialDataLocalService::readMaterialInfoFacts(SqliteConnection &connection,
                                                const QStringList &materialCodes)
{
    return byCodes<MaterialInfoBrief>(connection, statements().productFacts, materialCodes);
}

QStringList MaterialDataLocalService::batchedStatements()
{
    // Returns the very texts the reads run, so a change in byCodesSql shows up here too. A new
    // field of ByCodesStatements has to be added to this list by hand.
    const ByCodesStatements &all = statements();
    return {all.variantKeys,   all.pricedProducts, all.sortTrees,  all.productFacts, all.materials,
            all.materialInfos, all.materialSorts,  all.unitPrices, all.auxSorts};
}

QCoro::Task<std::optional<QList<MaterialBrief>>>
MaterialDataLocalService::listLocalMaterials(QStringList matInCodes)
{
    // The lambda holds its own copy of the codes, so the read does not refer to this coroutine's
    // parameter while it runs elsewhere.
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
    // The whole query is copied, as this read needs the department besides the codes.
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
