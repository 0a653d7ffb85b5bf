#pragma once

#include "data/products/material_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_queries.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "dataservices/data_service_base.h"
#include "provider/sqlite_connection.h"

#include <qcoro/qcorotask.h>

#include <optional>

// The product reads of the pricing builder. Each answers nothing at all when
// given no codes; none has an order, and a failure passes to the caller.
class MaterialDataLocalService : public DataServiceBase {
public:
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialBrief>>>
    listLocalMaterials(QStringList matInCodes);
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialInfoBrief>>>
    listLocalMaterialInfos(QStringList materialCodes);
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialSortBrief>>>
    listLocalMaterialSorts(QStringList materialSortCodes);
    // The department's rows and those without department.
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialUnitPriceBrief>>>
    listLocalMaterialUnitPrices(MaterialRelateKeyQuery query);
    // The department does not restrict the rows.
    [[nodiscard]] QCoro::Task<std::optional<QList<MaterialInfoAuxSortBrief>>>
    listLocalMaterialInfoAuxSorts(MaterialRelateKeyQuery query);

    // The same reads on the database thread.
    static std::optional<QList<MaterialBrief>> readMaterials(SqliteConnection &connection,
                                                             const QStringList &matInCodes);
    static std::optional<QList<MaterialInfoBrief>>
    readMaterialInfos(SqliteConnection &connection, const QStringList &materialCodes);
    static std::optional<QList<MaterialSortBrief>>
    readMaterialSorts(SqliteConnection &connection, const QStringList &materialSortCodes);
    static std::optional<QList<MaterialUnitPriceBrief>>
    readMaterialUnitPrices(SqliteConnection &connection, const MaterialRelateKeyQuery &query);
    static std::optional<QList<MaterialInfoAuxSortBrief>>
    readMaterialInfoAuxSorts(SqliteConnection &connection, const MaterialRelateKeyQuery &query);

    // The engine's loads read only the columns they use: wide product rows
    // are neither copied nor converted, and every other field stays empty.
    // The builder's variant keys, product facts and category trees:
    static std::optional<QList<MaterialBrief>> readMaterialKeys(SqliteConnection &connection,
                                                                const QStringList &matInCodes);
    static std::optional<QList<MaterialInfoBrief>>
    readPricedMaterialInfos(SqliteConnection &connection, const QStringList &materialCodes);
    static std::optional<QList<MaterialSortBrief>>
    readMaterialSortTrees(SqliteConnection &connection, const QStringList &materialSortCodes);
    // What the promotion calculator knows of a product: code, base ratio, category.
    static std::optional<QList<MaterialInfoBrief>>
    readMaterialInfoFacts(SqliteConnection &connection, const QStringList &materialCodes);

    static QStringList batchedStatements();
};
