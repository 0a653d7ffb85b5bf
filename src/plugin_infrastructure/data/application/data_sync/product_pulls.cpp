// The product entries of SyncBasicDataService: categories, products with
// their dependent tables, sales channels, the product list and its emptying.
#include "data/application/data_sync/owned_rows.h"
#include "data/application/data_sync/sync_basic_data_service.h"

#include "common/logging/log_util.h"
#include "config/infrastructure_options.h"
#include "data/application/service/generic_pull.h"
#include "data/application/service/material_sync_data_service.h"
#include "data/products/dept_product_sales_channel_brief.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/material_brief.h"
#include "data/products/material_dimensions_brief.h"
#include "data/products/material_info_aux_sort_brief.h"
#include "data/products/material_info_brief.h"
#include "data/products/material_queries.h"
#include "data/products/material_sort_brief.h"
#include "data/products/material_unit_brief.h"
#include "data/products/material_unit_price_brief.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "provider/db_operations.h"
#include "startup/infra_global.h"

#include <vector>

namespace {

using GenericPull::Entry;
using GenericPull::WriteResult;

const QString s_materialCode = QStringLiteral("materialCode");
constexpr qint64 s_productPageSize = 1000;
constexpr qint64 s_salesChannelPageSize = 1000;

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
    const InfrastructureDeviceSettings &device = infraOptions().deviceSettings;
    search.setChannelLists(device.asServerNode, device.bindChannels, device.salesChannels);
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

QCoro::Task<ApiResponse<AnyRecords>> colourVariants(QString deptCode, QStringList variantCodes)
{
    if (variantCodes.isEmpty())
        co_return ApiResponse<AnyRecords>::success(AnyRecords::of(QList<MaterialBrief>()));
    auto task = OwnedRows::fetch<MaterialBrief>(QStringLiteral("datasync/material-attrs"),
                                                relateSearch(deptCode, std::move(variantCodes)));
    co_return co_await task;
}

// A page of products and its five dependent tables, written as one batch
// once every dependent request has answered. A page pulled from a watermark
// replaces its products; a first pull has none to replace. Variants of
// products without colours are made here and replace the stored ones. Each
// dependent table, the colour products' variants among them, is replaced
// only by a successful reply, so a failed request keeps the stored rows; it
// also fails the page, so the watermark stays and the next pull asks for
// these products again.
QCoro::Task<WriteResult> writeMaterialPage(DbDataProvider &db, bool pulledBefore,
                                           QList<MaterialInfoBrief> products)
{
    QStringList codes;
    codes.reserve(products.size());
    QList<MaterialBrief> made;
    made.reserve(products.size());
    Json plainCodes = Json::array();
    QStringList colourAsked;
    Json colourCodes = Json::array();
    for (const MaterialInfoBrief &product : products) {
        const QString code = product.materialCode.value_or(QString());
        codes.append(code);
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
    const int count = int(products.size());

    // In flight together while the page's own rows are made. The four
    // dependent tables ask with the same search.
    const QString dept = currentDeptCode();
    const Json search = relateSearch(dept, codes);
    auto colours = colourVariants(dept, colourAsked);
    auto units =
        OwnedRows::fetch<MaterialUnitBrief>(QStringLiteral("datasync/material-units"), search);
    auto prices = OwnedRows::fetch<MaterialUnitPriceBrief>(
        QStringLiteral("datasync/material-unit-prices"), search);
    auto auxSorts = OwnedRows::fetch<MaterialInfoAuxSortBrief>(
        QStringLiteral("datasync/material-info-auxsorts"), search);
    auto dimensions = OwnedRows::fetch<MaterialDimensionsBrief>(
        QStringLiteral("datasync/material-dimensions"), search);

    // The batch takes the records over, so that they are freed on the
    // database thread once written, not on the event loop.
    std::vector<GenericPull::TableRows> batch;
    const Json owners(codes);
    GenericPull::WriteRule productRule;
    if (pulledBefore) {
        productRule.deleteBy = s_materialCode;
        productRule.deleteKeys = owners;
    }
    batch.push_back(GenericPull::tableRows(std::move(products), std::move(productRule)));
    if (!made.isEmpty())
        batch.push_back(GenericPull::tableRows(
            std::move(made), {.deleteBy = s_materialCode, .deleteKeys = std::move(plainCodes)}));

    auto colourReply = co_await colours;
    auto unitReply = co_await units;
    auto priceReply = co_await prices;
    auto auxSortReply = co_await auxSorts;
    auto dimensionReply = co_await dimensions;
    OwnedRows::addReplacement<MaterialBrief>(batch, colourReply, s_materialCode, colourCodes);
    OwnedRows::addReplacement<MaterialUnitBrief>(batch, unitReply, s_materialCode, owners);
    OwnedRows::addReplacement<MaterialUnitPriceBrief>(batch, priceReply, s_materialCode, owners);
    OwnedRows::addReplacement<MaterialInfoAuxSortBrief>(batch, auxSortReply, s_materialCode,
                                                        owners);
    OwnedRows::addReplacement<MaterialDimensionsBrief>(batch, dimensionReply, s_materialCode,
                                                       owners);
    try {
        auto write = GenericPull::writeBatches(db, std::move(batch));
        co_await write;
    } catch (const std::exception &e) {
        logE(QStringLiteral("the product page was not written: ") + exceptionText(e));
        co_return WriteResult::failure(e);
    }
    if (!colourReply.isSuccess())
        co_return WriteResult::failure(colourReply.message);
    if (!unitReply.isSuccess())
        co_return WriteResult::failure(unitReply.message);
    if (!priceReply.isSuccess())
        co_return WriteResult::failure(priceReply.message);
    if (!auxSortReply.isSuccess())
        co_return WriteResult::failure(auxSortReply.message);
    if (!dimensionReply.isSuccess())
        co_return WriteResult::failure(dimensionReply.message);
    co_return WriteResult::success(count);
}

} // namespace

QList<SyncDataDefine> SyncBasicDataService::listSyncProductDataDefines()
{
    using Pull = QCoro::Task<ApiResponse<int>> (SyncBasicDataService::*)(DbVersion);
    const auto define = [this](QString table, Pull pull, qint64 pageSize = 0) {
        return SyncDataDefine{
            std::move(table), std::nullopt,
            [this, pull](DbVersion version) { return (this->*pull)(std::move(version)); },
            pageSize};
    };
    using S = SyncBasicDataService;
    return {
        define(MaterialSortBrief::tableName(), &S::syncMaterialSortData),
        define(MaterialInfoBrief::tableName(), &S::_syncMaterialInfoData, s_productPageSize),
        define(DeptProductSalesChannelBrief::tableName(), &S::_syncProductSalesChannelData,
               s_salesChannelPageSize),
        define(SellPriceMainBrief::tableName(), &S::_syncSellPricingData),
        define(FamilyPromotionMainBrief::tableName(), &S::_syncFamilyPromotionData),
        define(ProductPromotionMainDTO::tableName(), &S::_syncProductPromotionData),
        define(SellPromotionDTO::tableName(), &S::_syncSellPromotionData),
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
        const QString &versions = DbVersion::tableName();
        if (!DbOperations::tableExists(connection, versions))
            return 0;
        QStringList ids;
        DbOperations::forEachRow(connection, QStringLiteral("SELECT id FROM ") + versions, {},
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
        .endpoint = QStringLiteral("datasync/material-infos"),
        .logText = QStringLiteral("sync material info data dbVersion:"),
        .request = &materialInfoForm,
        .pageSize = s_productPageSize,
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
        .endpoint = QStringLiteral("datasync/dept-product-sales-channels"),
        .logText = QStringLiteral("sync product sales channel data dbVersion:"),
        .request = &salesChannelForm,
        .pageSize = s_salesChannelPageSize,
    };
    auto task = GenericPull::pullPaged(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}
