#pragma once

#include "common/api_response.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "dataservices/data_service_base.h"
#include "provider/sqlite_connection.h"

#include <QDateTime>
#include <QHash>

#include <qcoro/qcorotask.h>

// The price lists and their rules in the local tables. The asynchronous
// operations answer one list's rows; the batched reads serve a pricing
// call's load, all lists at once, on the database thread.
class SellPricingDataLocalService : public DataServiceBase {
public:
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceItemMaterialBrief>>>
    listByPriceID(qint64 priceID);
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceItemBrief>>>
    listLocalSortedPriceItemsByPriceID(qint64 priceID);
    [[nodiscard]] QCoro::Task<ApiResponse<SellPriceMainBrief>>
    getLocalMaterialPricelist(std::optional<qint64> priceID);
    // With its rules that are not invalid as its items.
    [[nodiscard]] QCoro::Task<ApiResponse<SellPriceMainBrief>> getLocalMaterialDefaultPricelist();
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
    listLocalSortedPricelist(QStringList ids);
    // The promotion lists for every customer, and for every member when the
    // flag is 1, that have a rule in force today.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>>
    listGenericPromotionPrice(int memberFlag);
    // The lists that are not deleted, invalid ones included.
    [[nodiscard]] QCoro::Task<ApiResponse<QList<SellPriceMainBrief>>> listLocalAllPricelist();

    // Batched reads.
    static QList<SellPriceMainBrief> readPricelists(SqliteConnection &connection,
                                                    const QList<qint64> &priceIDs);
    static std::optional<SellPriceMainBrief> readDefaultPricelist(SqliteConnection &connection);
    static QList<SellPriceMainBrief> readSortedPricelists(SqliteConnection &connection,
                                                          const QStringList &ids);
    static QList<SellPriceMainBrief> readGenericPromotionPricelists(SqliteConnection &connection,
                                                                    int memberFlag,
                                                                    const QDateTime &today);
    // The rules of the lists in rule order, each with the products it names;
    // a list without rules has no entry.
    static QHash<qint64, QList<SellPriceItemBrief>> readRules(SqliteConnection &connection,
                                                              const QList<qint64> &priceIDs);
    static QList<SellPriceItemMaterialBrief> readRuleProducts(SqliteConnection &connection,
                                                              const QList<qint64> &priceIDs);
    static QList<SellPriceMainBrief> readAllPricelists(SqliteConnection &connection);

    // The statements, for their query plans.
    static QStringList batchedStatements();
};
