/*
 * Gathers what one pricing call needs through a single connection, each step asking for what the
 * step before it found. loadOn leads: variants give products, products give categories, then come
 * the family, the price lists with their rules, the prepared rule sets and last the product
 * promotions. Answers are kept in the connection's memo under keys that name what they depend on,
 * so a repeated call mostly finds them there. The order matters, as rules are read for lists
 * already found and rule sets are prepared from rules already read. A failed product or category
 * read ends the load, while a failed list, rule, customer or family read leaves its part empty.
 */
#include "pricing_data_loader.h"

#include "common/logging/log_util.h"
#include "common/pos_error.h"
#include "data/products/rule_dates.h"
#include "provider/db_data_provider.h"
#include "services/price_calculator/data/customer_data_local_service.h"
#include "services/price_calculator/data/material_data_local_service.h"
#include "services/price_calculator/data/pricing_rows.h"
#include "services/price_calculator/data/sell_pricing_data_local_service.h"
#include "services/price_calculator/service/pricelist_pricing_calculator.h"
#include "services/price_calculator/service/product_promotion_pricing_calculator.h"

#include <QSet>

#include <algorithm>

namespace {

using Local = SellPricingDataLocalService;

// The codes of some rows or lines as they come, repeats included, pointing
// into them: the kept reads take them once each, and compare a cart priced
// again with the last one without copying a code.
class Codes {
public:
    // Stores the address of the string inside the optional, so the row or line must stay alive and
    // in place for as long as the list is used. An absent code is skipped, an empty one is kept.
    void add(const std::optional<QString> &code)
    {
        if (code)
            m_codes.push_back(&*code);
    }
    const std::vector<const QString *> &list() const { return m_codes; }

private:
    std::vector<const QString *> m_codes;
};

// Each source keeps its own failure rule: a list or rules read that fails
// counts as no rows, and is logged.
template<typename F> void orNothing(const char *what, F read)
{
    // The readers passed in finish reading before they assign to their target, so a throw leaves
    // the target as it was, and the load goes on with the next source.
    try {
        read();
    } catch (const std::exception &e) {
        logE(QStringLiteral("Pricing read of %1 failed").arg(QLatin1String(what)), e);
    }
}

// Lists, rules, customers and families change only when the database does
// (a pull, a write of the node): while it is unchanged, a call takes what an
// earlier call read from the connection's memo. A failed read keeps nothing.
template<typename T, typename Read> T kept(SqliteConnection &connection, const QString &key, Read read)
{
    // The slot holds an optional so that "not read yet" differs from an empty answer. The key must
    // name whatever the read depends on, otherwise one request would get the answer of another.
    const auto slot = connection.memo().slot<std::optional<T>>(key);
    if (!*slot)
        *slot = read();
    // The outer optional is filled at this point: either it was before, or the read above returned
    // without throwing.
    return **slot;
}

// Rows of some lists, each list read once: the ids not read yet are read
// together, in one statement.
template<typename Row> struct KeptByList {
    QHash<qint64, Row> rows;
    // The ids asked so far, with or without a row. An id here that is missing from rows was not
    // found, and is not asked again.
    QSet<qint64> read;
};

// Returns the rows of the asked ids, leaving out those that have none. With list 4 read by an
// earlier call, asking for 4, 7 and 7 reads only 7, once, and returns the rows of 4 and 7.
template<typename Row, typename Read>
QHash<qint64, Row> keptByList(SqliteConnection &connection, const QString &key,
                              const QList<qint64> &ids, Read read)
{
    const auto kept = connection.memo().slot<KeptByList<Row>>(key);
    QList<qint64> missing;
    for (const qint64 id : ids) {
        if (!kept->read.contains(id) && !missing.contains(id))
            missing.append(id);
    }
    if (!missing.isEmpty()) {
        // Read into a local first: if this throws, the slot is unchanged and the same ids are
        // asked again next time.
        const QHash<qint64, Row> fresh = read(missing);
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            kept->rows.insert(it.key(), it.value());
        // Marks the ids asked, not the ids returned, so that a list without rows is remembered
        // too.
        for (const qint64 id : missing)
            kept->read.insert(id);
    }
    // The slot may also hold lists of earlier calls, so only the asked ids are picked from it.
    QHash<qint64, Row> found;
    for (const qint64 id : ids) {
        if (const auto it = kept->rows.constFind(id); it != kept->rows.cend())
            found.insert(id, *it);
    }
    return found;
}

// The rules hang on the list id alone, so lists reached by different requests share the one slot.
QHash<qint64, QList<SellPriceItemBrief>> rulesOf(SqliteConnection &connection,
                                                 const QList<qint64> &ids)
{
    return keptByList<QList<SellPriceItemBrief>>(
        connection, QStringLiteral("pricing.rules"), ids,
        [&](const QList<qint64> &missing) { return Local::readRules(connection, missing); });
}

QHash<qint64, SellPriceMainBrief> listsOf(SqliteConnection &connection, const QList<qint64> &ids)
{
    return keptByList<SellPriceMainBrief>(
        connection, QStringLiteral("pricing.lists"), ids, [&](const QList<qint64> &missing) {
            QHash<qint64, SellPriceMainBrief> lists;
            for (const SellPriceMainBrief &list : Local::readPricelists(connection, missing)) {
                // A row without an id cannot be keyed, and counts as not found.
                if (list.priceID)
                    lists.insert(*list.priceID, list);
            }
            return lists;
        });
}

// Takes pointers to codes from loadProducts and a QStringList from keptAuxSorts; Codes is the
// template parameter here, not the class above.
template<typename Codes>
std::optional<QList<MaterialInfoAuxSortBrief>> keptAuxSortsOf(SqliteConnection &connection,
                                                              const Codes &materialCodes,
                                                              const QString &lastKey = QString())
{
    return PricingRows::keptByCode<MaterialInfoAuxSortBrief>(
        connection, QStringLiteral("pricing.auxSorts"), materialCodes,
        [&](const QStringList &codes) {
            // The department is left unset in the query, so the kept rows do not depend on who
            // asks.
            MaterialRelateKeyQuery query;
            query.materialCodes = codes;
            return MaterialDataLocalService::readMaterialInfoAuxSorts(connection, query);
        },
        [](const MaterialInfoAuxSortBrief &row) -> const auto & { return row.materialCode; },
        lastKey);
}

// Fills the product side of the data set and stops at the first step that finds nothing. The later
// fields then keep their defaults, and loadOn returns early on empty products or categories.
void loadProducts(SqliteConnection &connection, const SellBillPriceMainReq &request,
                  PricingDataSet &data)
{
    Codes matInCodes;
    for (const SellBillPriceItemReq &line : std::as_const(*request.items))
        matInCodes.add(line.matInCode);
    // No answer and no rows are treated alike from here on: both become an empty list and end the
    // chain.
    data.materials = PricingRows::keptByCode<MaterialBrief>(
                         connection, QStringLiteral("pricing.variants"), matInCodes.list(),
                         [&](const QStringList &codes) {
                             return MaterialDataLocalService::readMaterialKeys(connection, codes);
                         },
                         [](const MaterialBrief &row) -> const auto & { return row.matInCode; })
                         .value_or(QList<MaterialBrief>());
    if (data.materials.isEmpty())
        return;
    // Read through const: the lists are shared with the memo, and a
    // detached copy would move the codes pointed at.
    Codes materialCodes;
    for (const MaterialBrief &variant : std::as_const(data.materials))
        materialCodes.add(variant.materialCode);
    data.materialInfos =
        PricingRows::keptByCode<MaterialInfoBrief>(
            connection, PricingDataLoader::pricedProductsKey(), materialCodes.list(),
            [&](const QStringList &codes) {
                return MaterialDataLocalService::readPricedMaterialInfos(connection, codes);
            },
            [](const MaterialInfoBrief &row) -> const auto & { return row.materialCode; })
            .value_or(QList<MaterialInfoBrief>());
    if (data.materialInfos.isEmpty())
        return;
    // The categories come from the products found, while the auxiliary categories and unit prices
    // below are asked by the codes of the variants.
    Codes sortCodes;
    for (const MaterialInfoBrief &product : std::as_const(data.materialInfos))
        sortCodes.add(product.materialSortCode);
    data.materialSorts =
        PricingRows::keptByCode<MaterialSortBrief>(
            connection, QStringLiteral("pricing.sorts"), sortCodes.list(),
            [&](const QStringList &codes) {
                return MaterialDataLocalService::readMaterialSortTrees(connection, codes);
            },
            [](const MaterialSortBrief &row) -> const auto & { return row.materialSortCode; })
            .value_or(QList<MaterialSortBrief>());
    if (data.materialSorts.isEmpty())
        return;
    // materialCodes still points into data.materials here and in the unit price read, so that list
    // must not be changed before both are done.
    data.auxSorts = keptAuxSortsOf(connection, materialCodes.list());
    // The department's rows and those without one: kept per department.
    const QString department = request.deptCode.value_or(QString());
    // The department is part of the key because it is part of the query. An absent department gets
    // a marker character of its own, so it does not share rows with a department whose code is
    // empty.
    data.unitPrices = PricingRows::keptByCode<MaterialUnitPriceBrief>(
        connection,
        QStringLiteral("pricing.unitPrices") + QChar(0x1f) +
            (request.deptCode ? department : QStringLiteral("\x1e")),
        materialCodes.list(),
        [&](const QStringList &codes) {
            MaterialRelateKeyQuery query;
            query.materialCodes = codes;
            query.deptCode = request.deptCode;
            return MaterialDataLocalService::readMaterialUnitPrices(connection, query);
        },
        [](const MaterialUnitPriceBrief &row) -> const auto & { return row.materialCode; });
}

// Leaves customerLists empty when the request names no customer, when the customer is not found
// and when a read fails; pricing then goes on without promotion lists.
void loadCustomerLists(SqliteConnection &connection, const SellBillPriceMainReq &request,
                       PricingDataSet &data)
{
    const auto blank = [](const std::optional<QString> &t) { return !t || t->isEmpty(); };
    if (blank(request.cusCode) && blank(request.clientCusID))
        return;
    std::optional<CustomerBrief> customer;
    orNothing("the customer", [&] {
        // The kept type is itself optional, so a customer who is not found is an answer to keep,
        // not a reason to read again.
        customer = kept<std::optional<CustomerBrief>>(
            connection,
            QStringLiteral("pricing.customer\x1f%1\x1f%2")
                .arg(request.cusCode.value_or(QString()), request.clientCusID.value_or(QString())),
            [&] {
                return CustomerDataLocalService::readCustomer(connection, request.cusCode,
                                                              request.clientCusID);
            });
    });
    if (!customer)
        return;
    // Stays empty if the read below fails; the customer's own lists are still read in that case.
    QList<SellPriceMainBrief> generic;
    orNothing("the generic promotion lists", [&] {
        // Goes into the key as well as the query, so members and other customers keep separate
        // answers.
        const int memberFlag = customer->isMember() ? 1 : 0;
        // The rules' dates are days: the lists hold for the whole day.
        generic = kept<QList<SellPriceMainBrief>>(
            connection,
            QStringLiteral("pricing.generic.%1.%2")
                .arg(memberFlag)
                .arg(data.now.toLocalTime().date().toString(Qt::ISODate)),
            [&] { return Local::readGenericPromotionPricelists(connection, memberFlag, data.now); });
    });
    // The ids in their order form the key below, so the same lists in another order are read and
    // kept separately.
    const QStringList ids = PricelistPricingCalculator::resetPromotionIDs(*customer, generic);
    orNothing("the customer's price lists", [&] {
        data.customerLists = kept<QList<SellPriceMainBrief>>(
            connection, QStringLiteral("pricing.sorted.") + ids.join(QLatin1Char(',')),
            [&] { return Local::readSortedPricelists(connection, ids); });
    });
}

// The based-on lists reachable from the rules read so far, in rounds.
void loadBasedOnLists(SqliteConnection &connection, PricingDataSet &data, QSet<qint64> &asked)
{
    // Each round follows the references one level further. If a rule of list 10 is based on 20 and
    // a rule of 20 on 30, the first round reads 20, the second reads 30, and the third finds
    // nothing new and returns. A chain longer than the limit is cut there.
    for (int round = 0; round < PricingDataLoader::kMaxBaseOnRounds; ++round) {
        QList<qint64> next;
        for (const QList<SellPriceItemBrief> &rules : std::as_const(data.rules)) {
            for (const SellPriceItemBrief &rule : rules) {
                // A list id counts only on a rule whose baseOnType is 1; on other rules it is
                // ignored.
                if (rule.baseOnType == 1 && rule.baseOnPriceID &&
                    !asked.contains(*rule.baseOnPriceID)) {
                    // Marked before the read, so two rules naming one list ask for it once, lists
                    // based on each other do not go round again, and a list not found is not
                    // retried in later rounds.
                    asked.insert(*rule.baseOnPriceID);
                    next.append(*rule.baseOnPriceID);
                }
            }
        }
        if (next.isEmpty())
            return;
        orNothing("the based-on price lists", [&] { data.lists.insert(listsOf(connection, next)); });
        // Rules are read only for lists that were found. If the list read failed, this may stay
        // empty, and the rule read then asks the database for nothing.
        QList<qint64> found;
        for (const qint64 id : next) {
            if (data.lists.contains(id))
                found.append(id);
        }
        orNothing("the based-on price rules",
                  [&] { data.rules.insert(rulesOf(connection, found)); });
    }
}

// Collects the lists from three sources, reads their rules together, then follows the based-on
// references in those rules.
void loadPricelists(SqliteConnection &connection, const SellBillPriceMainReq &request,
                    PricingDataSet &data)
{
    loadCustomerLists(connection, request, data);
    QSet<qint64> asked;
    // An absent id and 0 both mean that the order names no list.
    if (request.priceID.value_or(0) != 0) {
        asked.insert(*request.priceID);
        orNothing("the order's price list",
                  [&] { data.lists.insert(listsOf(connection, {*request.priceID})); });
    }
    orNothing("the default price list", [&] {
        data.defaultList = kept<std::optional<SellPriceMainBrief>>(
            connection, QStringLiteral("pricing.default"),
            [&] { return Local::readDefaultPricelist(connection); });
    });
    // Each list's id once, even if it is at the same time a customer list, the order's list and
    // the default list.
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
    // Must come before the based-on rounds, which start from the rules stored here. After a
    // failure there are no rules to start from, and the rounds end at once.
    orNothing("the price rules", [&] { data.rules = rulesOf(connection, ids); });
    loadBasedOnLists(connection, data, asked);
}

// Each read list's rules converted and prepared once and kept while the
// database is unchanged, for as long as they answer at the call's instant.
void keepRuleSets(SqliteConnection &connection, PricingDataSet &data)
{
    // priceApply belongs to the list but is written into each converted rule, so it is looked up
    // by list id before the rules are converted. An absent value counts as 0.
    QHash<qint64, qint64> priceApplyOf;
    const auto note = [&](const SellPriceMainBrief &list) {
        if (list.priceID)
            priceApplyOf.insert(*list.priceID, list.priceApply.value_or(0));
    };
    for (const SellPriceMainBrief &list : std::as_const(data.customerLists))
        note(list);
    for (const SellPriceMainBrief &list : std::as_const(data.lists))
        note(list);
    if (data.defaultList)
        note(*data.defaultList);
    // One cache for the whole loop, so that the lists share the date texts already read.
    RuleDates::ReadCache reads;
    const qint64 nowMsecs = reads.epochMsecsOf(data.now);
    for (auto it = data.rules.cbegin(); it != data.rules.cend(); ++it) {
        const auto apply = priceApplyOf.constFind(it.key());
        if (apply == priceApplyOf.cend())
            continue;
        // priceApply is in the key because the converted rules carry it: the same list with
        // another value needs another set.
        const auto kept = connection.memo().slot<std::optional<KeptRuleSet>>(
            QStringLiteral("pricing.ruleSet.%1.%2").arg(it.key()).arg(*apply));
        // A kept set is replaced once a publish time lies between its own instant and now, as its
        // rules were prepared against the older instant.
        if (!*kept || !(*kept)->servesAt(nowMsecs))
            *kept = KeptRuleSet::prepare(it.value(), *apply, data.now, reads);
        // The data set gets a copy that shares the rules through a shared_ptr, so replacing the
        // slot's set later does not disturb a call still using this one.
        data.ruleSets.insert(it.key(), **kept);
    }
}

// Product promotions kept per product for one operate type and department,
// the last one asked: each product's headers keep their read order, so a
// line finds the same first promotion of its product.
struct KeptProductPromotions {
    SellOperateTypeEnum operateType = SellOperateTypeEnum::retail;
    std::optional<QString> deptCode;
    // Valid only for the operate type and department above; it is emptied whenever either changes.
    PricingRows::KeptByCode<ProductPromotionMainDTO> byProduct;
};

std::optional<QList<ProductPromotionMainDTO>>
keptProductPromotions(SqliteConnection &connection, SellOperateTypeEnum operateType,
                      const std::vector<const QString *> &materialCodes,
                      const std::optional<QString> &deptCode)
{
    const auto kept = connection.memo().slot<KeptProductPromotions>(
        QStringLiteral("pricing.productPromotions"));
    // Another operate type or department drops the kept products altogether. Going back to the
    // earlier pair therefore reads them again.
    if (kept->operateType != operateType || kept->deptCode != deptCode)
        *kept = KeptProductPromotions{operateType, deptCode, {}};
    // Uses the store inside this slot rather than one with a memo key of its own, so that the
    // reset above also clears it.
    return PricingRows::keptByCodeIn(
        &kept->byProduct, materialCodes,
        [&](const QStringList &codes) {
            return ProductPromotionPricingCalculator::readActiveByMaterialCodesSort(
                connection, operateType, codes, deptCode);
        },
        [](const ProductPromotionMainDTO &row) -> const auto & { return row.materialCode; });
}

} // namespace

QString PricingDataLoader::pricedProductsKey()
{
    return QStringLiteral("pricing.products");
}

std::optional<QList<MaterialInfoAuxSortBrief>>
PricingDataLoader::keptAuxSorts(SqliteConnection &connection, const QStringList &materialCodes)
{
    // The promotions ask for the cart's codes, the pricing of a scan for its
    // line's: each keeps its own last answer over the same rows.
    return keptAuxSortsOf(connection, materialCodes, QStringLiteral("promotion.auxSorts"));
}

// Returns early with only part of the set filled when there is nothing to price: without lines
// only now is set, and without products or categories no list, family or promotion is read.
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

    // An absent id and 0 both mean no family.
    if (request.familyPromotionID.value_or(0) != 0) {
        // A family that cannot be read counts as none.
        const qint64 id = *request.familyPromotionID;
        orNothing("the family promotion", [&] {
            data.family = kept<std::optional<FamilyPromotionMainBrief>>(
                connection, QStringLiteral("pricing.family.%1").arg(id),
                [&]() -> std::optional<FamilyPromotionMainBrief> {
                    const QList<FamilyPromotionMainBrief> rows =
                        PricingRows::select<FamilyPromotionMainBrief>(
                            connection,
                            QStringLiteral("SELECT * FROM %1 WHERE promotionID = ?")
                                .arg(FamilyPromotionMainBrief::tableName()),
                            {Json(id)});
                    // Returning an absent family makes "not found" a kept answer, unlike a throw,
                    // which keeps nothing.
                    if (rows.isEmpty())
                        return std::nullopt;
                    return rows.first();
                });
        });
    }
    loadPricelists(connection, request, data);
    // Needs both the lists and the rules from the call above, the lists for their priceApply.
    keepRuleSets(connection, data);

    // Taken from the products found, so a variant whose product is missing asks for no promotion.
    Codes materialCodes;
    for (const MaterialInfoBrief &product : std::as_const(data.materialInfos))
        materialCodes.add(product.materialCode);
    try {
        // A request without an operate type is read as retail.
        data.productPromotions = keptProductPromotions(
            connection, request.operateType.value_or(SellOperateTypeEnum::retail),
            materialCodes.list(), request.deptCode);
    } catch (const std::exception &e) {
        // Raised only if the compute reaches product promotions.
        data.productPromotionFailure = exceptionText(e);
    }
    return data;
}

// Must compare each request field that loadOn and its helpers read; one left out would let data of
// one request price another. A needless false only costs a new load, as with an absent operate
// type against retail.
bool PricingDataLoader::loadsAlike(const SellBillPriceMainReq &a, const SellBillPriceMainReq &b)
{
    if (a.cusCode != b.cusCode || a.clientCusID != b.clientCusID || a.deptCode != b.deptCode ||
        a.operateType != b.operateType || a.priceID != b.priceID ||
        a.familyPromotionID != b.familyPromotionID || a.items.has_value() != b.items.has_value())
        return false;
    if (!a.items)
        return true;
    // With both ends given, lists of different length are unequal as well. The order counts:
    // variants A, B and B, A are not alike.
    return std::equal(a.items->cbegin(), a.items->cend(), b.items->cbegin(), b.items->cend(),
                      [](const SellBillPriceItemReq &x, const SellBillPriceItemReq &y) {
                          return x.matInCode == y.matInCode;
                      });
}

QCoro::Task<PricingDataSet> PricingDataLoader::load(SellBillPriceMainReq request, QDateTime now)
{
    // The request is moved into the job, which runs on its own copy and needs nothing of the
    // caller's.
    auto task = DbDataProvider::instance().runInReadTransaction<PricingDataSet>(
        [request = std::move(request), now](SqliteConnection &connection) {
            // One transaction: the memo's change check once, not at every lookup.
            const ReadMemo::Hold hold(connection.memo());
            return loadOn(connection, request, now);
        });
    co_return co_await task;
}
