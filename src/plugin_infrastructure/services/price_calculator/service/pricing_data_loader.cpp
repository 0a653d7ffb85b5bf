#include "pricing_data_loader.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/customer_data_local_service.h"
#include "services/price_calculator/data/material_data_local_service.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/data/sell_pricing_data_local_service.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/service/product_promotion_pricing_calculator.h"

#include <QSet>

namespace {

using Local = SellPricingDataLocalService;

// Distinct codes in first-seen order; the set spares a search of the list
// for each of a large cart's codes.
class Codes {
public:
    void add(const std::optional<QString> &code)
    {
        if (code && !m_seen.contains(*code)) {
            m_seen.insert(*code);
            m_list.append(*code);
        }
    }
    const QStringList &list() const { return m_list; }

private:
    QSet<QString> m_seen;
    QStringList m_list;
};

// Each source keeps its own failure rule: a list or rules read that fails
// counts as no rows, and is logged.
template<typename F> void orNothing(const char *what, F read)
{
    try {
        read();
    } catch (const std::exception &e) {
        logE(QStringLiteral("Pricing read of %1 failed").arg(QLatin1String(what)), e);
    }
}

void loadProducts(SqliteConnection &connection, const SellBillPriceMainReq &request,
                  PricingDataSet &data)
{
    Codes matInCodes;
    for (const SellBillPriceItemReq &line : *request.items)
        matInCodes.add(line.matInCode);
    data.materials = MaterialDataLocalService::readMaterialKeys(connection, matInCodes.list())
                         .value_or(QList<MaterialBrief>());
    if (data.materials.isEmpty())
        return;
    Codes materialCodes;
    for (const MaterialBrief &variant : data.materials)
        materialCodes.add(variant.materialCode);
    data.materialInfos =
        MaterialDataLocalService::readPricedMaterialInfos(connection, materialCodes.list())
            .value_or(QList<MaterialInfoBrief>());
    if (data.materialInfos.isEmpty())
        return;
    Codes sortCodes;
    for (const MaterialInfoBrief &product : data.materialInfos)
        sortCodes.add(product.materialSortCode);
    data.materialSorts =
        MaterialDataLocalService::readMaterialSortTrees(connection, sortCodes.list())
            .value_or(QList<MaterialSortBrief>());
    if (data.materialSorts.isEmpty())
        return;
    MaterialRelateKeyQuery query;
    query.materialCodes = materialCodes.list();
    query.deptCode = request.deptCode;
    data.auxSorts = MaterialDataLocalService::readMaterialInfoAuxSorts(connection, query);
    data.unitPrices = MaterialDataLocalService::readMaterialUnitPrices(connection, query);
}

void loadCustomerLists(SqliteConnection &connection, const SellBillPriceMainReq &request,
                       PricingDataSet &data)
{
    const auto blank = [](const std::optional<QString> &t) { return !t || t->isEmpty(); };
    if (blank(request.cusCode) && blank(request.clientCusID))
        return;
    std::optional<CustomerBrief> customer;
    orNothing("the customer", [&] {
        customer = CustomerDataLocalService::readCustomer(connection, request.cusCode,
                                                          request.clientCusID);
    });
    if (!customer)
        return;
    QList<SellPriceMainBrief> generic;
    orNothing("the generic promotion lists", [&] {
        generic = Local::readGenericPromotionPricelists(connection, customer->isMember() ? 1 : 0,
                                                        data.now);
    });
    const QStringList ids = PricelistPricingCalculator::resetPromotionIDs(*customer, generic);
    orNothing("the customer's price lists",
              [&] { data.customerLists = Local::readSortedPricelists(connection, ids); });
}

// The based-on lists reachable from the rules read so far, in rounds.
void loadBasedOnLists(SqliteConnection &connection, PricingDataSet &data, QSet<qint64> &asked)
{
    for (int round = 0; round < PricingDataLoader::kMaxBaseOnRounds; ++round) {
        QList<qint64> next;
        for (const QList<SellPriceItemBrief> &rules : std::as_const(data.rules)) {
            for (const SellPriceItemBrief &rule : rules) {
                if (rule.baseOnType == 1 && rule.baseOnPriceID &&
                    !asked.contains(*rule.baseOnPriceID)) {
                    asked.insert(*rule.baseOnPriceID);
                    next.append(*rule.baseOnPriceID);
                }
            }
        }
        if (next.isEmpty())
            return;
        orNothing("the based-on price lists", [&] {
            for (const SellPriceMainBrief &list : Local::readPricelists(connection, next)) {
                if (list.priceID)
                    data.lists.insert(*list.priceID, list);
            }
        });
        QList<qint64> found;
        for (const qint64 id : next) {
            if (data.lists.contains(id))
                found.append(id);
        }
        orNothing("the based-on price rules", [&] {
            const auto rules = Local::readRules(connection, found);
            for (auto it = rules.begin(); it != rules.end(); ++it)
                data.rules.insert(it.key(), it.value());
        });
    }
}

void loadPricelists(SqliteConnection &connection, const SellBillPriceMainReq &request,
                    PricingDataSet &data)
{
    loadCustomerLists(connection, request, data);
    QSet<qint64> asked;
    if (request.priceID.value_or(0) != 0) {
        asked.insert(*request.priceID);
        orNothing("the order's price list", [&] {
            for (const SellPriceMainBrief &list :
                 Local::readPricelists(connection, {*request.priceID}))
                data.lists.insert(*list.priceID, list);
        });
    }
    orNothing("the default price list",
              [&] { data.defaultList = Local::readDefaultPricelist(connection); });
    QList<qint64> ids;
    for (const SellPriceMainBrief &list : std::as_const(data.customerLists)) {
        if (list.priceID && !ids.contains(*list.priceID))
            ids.append(*list.priceID);
    }
    for (auto it = data.lists.cbegin(); it != data.lists.cend(); ++it) {
        if (!ids.contains(it.key()))
            ids.append(it.key());
    }
    if (data.defaultList && data.defaultList->priceID && !ids.contains(*data.defaultList->priceID))
        ids.append(*data.defaultList->priceID);
    for (const qint64 id : ids)
        asked.insert(id);
    orNothing("the price rules", [&] { data.rules = Local::readRules(connection, ids); });
    loadBasedOnLists(connection, data, asked);
}

} // namespace

PricingDataSet PricingDataLoader::loadOn(SqliteConnection &connection,
                                         const SellBillPriceMainReq &request, const QDateTime &now)
{
    PricingDataSet data;
    data.now = now;
    if (!request.items || request.items->isEmpty())
        return data;
    loadProducts(connection, request, data);
    if (data.materialInfos.isEmpty() || data.materialSorts.isEmpty())
        return data;

    if (request.familyPromotionID.value_or(0) != 0) {
        // A family that cannot be read counts as none.
        orNothing("the family promotion", [&] {
            const QList<FamilyPromotionMainBrief> rows =
                PricingRows::select<FamilyPromotionMainBrief>(
                    connection,
                    QStringLiteral("SELECT * FROM %1 WHERE promotionID = ?")
                        .arg(FamilyPromotionMainBrief::tableName()),
                    {Json(*request.familyPromotionID)});
            if (!rows.isEmpty())
                data.family = rows.first();
        });
    }
    loadPricelists(connection, request, data);

    Codes materialCodes;
    for (const MaterialInfoBrief &product : data.materialInfos)
        materialCodes.add(product.materialCode);
    try {
        data.productPromotions = ProductPromotionPricingCalculator::readActiveByMaterialCodesSort(
            connection, request.operateType.value_or(SellOperateTypeEnum::retail),
            materialCodes.list(), request.deptCode);
    } catch (const std::exception &e) {
        // Raised only if the compute reaches product promotions.
        data.productPromotionFailure = exceptionText(e);
    }
    return data;
}

QCoro::Task<PricingDataSet> PricingDataLoader::load(SellBillPriceMainReq request, QDateTime now)
{
    auto task = DbDataProvider::instance().runInTransaction<PricingDataSet>(
        [request = std::move(request), now](SqliteConnection &connection) {
            return loadOn(connection, request, now);
        });
    co_return co_await task;
}
