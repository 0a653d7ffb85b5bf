// The product entries of SyncBasicDataService: categories, products with
// their dependent tables, sales channels, the product list and its emptying.
#include "data/application/data_sync/owned_rows.h"
#include "data/application/data_sync/sync_basic_data_service.h"

#include "common/infra_global.h"
#include "config/infrastructure_options.h"
#include "data/application/data_sync/generic_pull.h"
#include "data/application/service/material_sync_data_service.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_queries.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "provider/db_operations.h"
#include "utils/log_util.h"

#include <array>

namespace {

using GenericPull::Entry;
using GenericPull::WriteResult;

const QString s_materialCode = QStringLiteral("materialCode");

QString currentDeptCode()
{
    return infraOptions().deptCode.value_or(QString());
}

Json relateSearch(const QString &deptCode, QStringList codes)
{
    MaterialRelateSearch search;
    search.deptCode = deptCode;
    search.materialCodes = std::move(codes);
    return search.toJson();
}

MaterialLatestSearch latestFrom(const DbVersion &version, std::optional<qint64> pageIndex,
                                std::optional<qint64> pageSize)
{
    MaterialLatestSearch search;
    if (version.lastEditAt && !version.lastEditAt->isEmpty())
        search.fromUpdateAt = version.lastEditAt;
    search.pageIndex = pageIndex;
    search.pageSize = pageSize;
    return search;
}

Json materialInfoForm(const DbVersion &version, std::optional<qint64> pageIndex,
                      std::optional<qint64> pageSize)
{
    MaterialLatestSearch search = latestFrom(version, pageIndex, pageSize);
    search.withExtendInfo = true;
    return search.toJson();
}

Json salesChannelForm(const DbVersion &version, std::optional<qint64> pageIndex,
                      std::optional<qint64> pageSize)
{
    MaterialLatestSearch search = latestFrom(version, pageIndex, pageSize);
    search.withExtendInfo = false;
    search.setChannelLists(infraOptions().deviceSettings);
    return search.toJson();
}

Json materialCodeOf(const MaterialInfoBrief &product)
{
    return product.materialCode ? Json(*product.materialCode) : Json();
}

// Each category's tree code is carried into its products, one category after
// the other, before the categories are written; a failed update is logged
// by the service and does not stop the pull.
QCoro::Task<QList<MaterialSortBrief>> carryTreeCodes(DbDataProvider &db,
                                                     QList<MaterialSortBrief> categories)
{
    MaterialSyncDataService materials(db);
    for (const MaterialSortBrief &category : categories) {
        auto update = materials.updateMaterialSortTreeCode(category);
        co_await update;
    }
    co_return categories;
}

// Variants of products without colours are made here and replace the stored
// ones at once. Those of colour products come from the cloud and replace the
// stored ones only once it has answered, so that a failed request keeps them.
QCoro::Task<ApiResponse<int>> syncMaterialData(DbDataProvider &db, QString deptCode,
                                               QList<MaterialInfoBrief> products)
{
    try {
        QList<MaterialBrief> made;
        Json plainCodes = Json::array();
        QStringList colourAsked;
        Json colourCodes = Json::array();
        for (const MaterialInfoBrief &product : products) {
            const QString code = product.materialCode.value_or(QString());
            const QString own = product.uniqueMatInCode.value_or(QString());
            const QString variantCode = own.isEmpty() ? code : own;
            if (product.isColor) {
                colourAsked.append(variantCode);
                colourCodes.push_back(code);
                continue;
            }
            MaterialBrief variant;
            variant.matInCode = variantCode;
            variant.materialCode = code;
            variant.serialNo = 0;
            made.append(std::move(variant));
            plainCodes.push_back(code);
        }
        const int madeCount = int(made.size());
        if (madeCount > 0) {
            auto write = GenericPull::writeRows<MaterialBrief>(
                db, std::move(made), {.deleteBy = s_materialCode, .deleteKeys = plainCodes});
            co_await write;
        }
        if (colourAsked.isEmpty())
            co_return ApiResponse<int>::success(madeCount);
        auto fromCloud = OwnedRows::replace<MaterialBrief>(
            db, QStringLiteral("datasync/material-attrs"), relateSearch(deptCode, colourAsked),
            s_materialCode, std::move(colourCodes));
        co_return co_await fromCloud;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the variants were not written: ") + exceptionText(e));
        co_return ApiResponse<int>::failure(e);
    }
}

template<typename R>
QCoro::Task<ApiResponse<int>> syncDependent(DbDataProvider &db, QString endpoint, QString deptCode,
                                            QStringList codes)
{
    Json owners(codes);
    auto task = OwnedRows::replace<R>(db, std::move(endpoint), relateSearch(deptCode, codes),
                                      s_materialCode, std::move(owners));
    co_return co_await task;
}

// A page of products and its five dependent tables. A page pulled from a
// watermark replaces its products; a first pull has none to replace. When
// one dependent request fails the page fails, so the watermark stays and the
// next pull asks for these products again.
QCoro::Task<WriteResult> writeMaterialPage(DbDataProvider &db, bool pulledBefore,
                                           QList<MaterialInfoBrief> products)
{
    QStringList codes;
    codes.reserve(products.size());
    for (const MaterialInfoBrief &product : products)
        codes.append(product.materialCode.value_or(QString()));
    const int count = int(products.size());
    GenericPull::WriteRule rule;
    if (pulledBefore) {
        rule.deleteBy = s_materialCode;
        rule.deleteKeys = Json(codes);
    }
    auto write = GenericPull::writeRows<MaterialInfoBrief>(db, products, std::move(rule));
    co_await write;

    // In flight together; each writes only its own table.
    const QString dept = currentDeptCode();
    std::array<QCoro::Task<ApiResponse<int>>, 5> dependants{
        syncMaterialData(db, dept, std::move(products)),
        syncDependent<MaterialUnitBrief>(db, QStringLiteral("datasync/material-units"), dept,
                                         codes),
        syncDependent<MaterialUnitPriceBrief>(db, QStringLiteral("datasync/material-unit-prices"),
                                              dept, codes),
        syncDependent<MaterialInfoAuxSortBrief>(
            db, QStringLiteral("datasync/material-info-auxsorts"), dept, codes),
        syncDependent<MaterialDimensionsBrief>(db, QStringLiteral("datasync/material-dimensions"),
                                               dept, codes),
    };
    std::optional<QString> failure;
    for (auto &dependant : dependants) {
        const ApiResponse<int> answer = co_await dependant;
        if (!answer.isSuccess() && !failure)
            failure = answer.message;
    }
    if (failure)
        co_return WriteResult::failure(*failure);
    co_return WriteResult::success(count);
}

} // namespace

QList<SyncDataDefine> SyncBasicDataService::listSyncProductDataDefines()
{
    const auto define = [this](const char *table, QCoro::Task<ApiResponse<int>> (
                                                      SyncBasicDataService::*pull)(DbVersion)) {
        return SyncDataDefine{
            QString::fromLatin1(table), std::nullopt,
            [this, pull](DbVersion version) { return (this->*pull)(std::move(version)); }};
    };
    return {
        define("gy_materialsort", &SyncBasicDataService::syncMaterialSortData),
        define("gy_materialinfo", &SyncBasicDataService::_syncMaterialInfoData),
        define("gy_dept_product_channel", &SyncBasicDataService::_syncProductSalesChannelData),
        define("gy_sellpricing_main", &SyncBasicDataService::_syncSellPricingData),
        define("gy_familypromotionmain", &SyncBasicDataService::_syncFamilyPromotionData),
        define("gy_product_promotionmain", &SyncBasicDataService::_syncProductPromotionData),
        define("gy_sellpromotion", &SyncBasicDataService::_syncSellPromotionData),
    };
}

QCoro::Task<> SyncBasicDataService::clearProductDB()
{
    QStringList tables;
    for (const SyncDataDefine &define : listSyncProductDataDefines())
        tables.append(define.tableName);
    // Each table is emptied in the same transaction that empties its
    // watermark: a stop in between can never leave an emptied table behind a
    // watermark that tells the next pull it is up to date.
    auto task = m_db.runInTransaction<int>([tables](SqliteConnection &connection) {
        const QString versions = QStringLiteral("gy_dbversion");
        if (!DbOperations::tableExists(connection, versions))
            return 0;
        QStringList ids;
        DbOperations::forEachRow(connection, QStringLiteral("SELECT id FROM gy_dbversion"), {},
                                 [&ids](Json &&row) {
                                     if (row.contains("id") && row.at("id").is_string())
                                         ids.append(PosJson::toQString(row.at("id")));
                                     return true;
                                 });
        int emptied = 0;
        for (const QString &id : ids) {
            // Only names of the product list reach the statements below.
            const qsizetype index = tables.indexOf(id);
            if (index < 0)
                continue;
            const QString &table = tables.at(index);
            DbOperations::updateRows(connection, versions, Json{{"lastEditAt", ""}},
                                     {QStringLiteral("id = ?"), {Json(table)}});
            if (DbOperations::tableExists(connection, table))
                DbOperations::deleteRows(connection, table, std::nullopt, {});
            ++emptied;
        }
        return emptied;
    });
    const int emptied = co_await task;
    logI(QStringLiteral("product tables emptied for a reload: %1").arg(emptied));
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::syncMaterialSortData(DbVersion version)
{
    DbDataProvider &db = m_db;
    Entry<MaterialSortBrief> entry{
        .tableName = QStringLiteral("gy_materialsort"),
        .endpoint = QStringLiteral("datasync/materialsorts"),
        .logText = QStringLiteral("sync material sort data dbVersion:"),
        .beforeWrite =
            [&db](QList<MaterialSortBrief> categories) {
                return carryTreeCodes(db, std::move(categories));
            },
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncMaterialInfoData(DbVersion version)
{
    DbDataProvider &db = m_db;
    // Also an empty watermark: the table was emptied for a reload.
    const bool pulledBefore = version.lastEditAt.has_value();
    Entry<MaterialInfoBrief> entry{
        .tableName = QStringLiteral("gy_materialinfo"),
        .endpoint = QStringLiteral("datasync/material-infos"),
        .logText = QStringLiteral("sync material info data dbVersion:"),
        .request = &materialInfoForm,
        .pageSize = 1000,
        .keyName = s_materialCode,
        .keyOf = &materialCodeOf,
        .write =
            [&db, pulledBefore](QList<MaterialInfoBrief> products) {
                return writeMaterialPage(db, pulledBefore, std::move(products));
            },
    };
    auto task = GenericPull::pullPaged(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncProductSalesChannelData(DbVersion version)
{
    Entry<DeptProductSalesChannelBrief> entry{
        .tableName = QStringLiteral("gy_dept_product_channel"),
        .endpoint = QStringLiteral("datasync/dept-product-sales-channels"),
        .logText = QStringLiteral("sync product sales channel data dbVersion:"),
        .request = &salesChannelForm,
        .pageSize = 1000,
    };
    auto task = GenericPull::pullPaged(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}
