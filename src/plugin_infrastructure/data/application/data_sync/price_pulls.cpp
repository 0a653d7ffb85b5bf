// The price and promotion entries of SyncBasicDataService: the headers
// changed since the watermark, then the dependent rows of each header.
#include "data/application/data_sync/owned_rows.h"
#include "data/application/data_sync/sync_basic_data_service.h"

#include "config/infrastructure_options.h"
#include "data/application/service/generic_pull.h"
#include "data/products/family_promotion_main_brief.h"
#include "data/products/product_among_dto.h"
#include "data/products/product_promotion_dto.h"
#include "data/products/sell_price_item_brief.h"
#include "data/products/sell_price_item_material_brief.h"
#include "data/products/sell_price_main_brief.h"
#include "data/products/sell_promotion_dto.h"
#include "startup/infra_global.h"

namespace {

using GenericPull::Entry;
using GenericPull::WriteResult;

// An absent id becomes a null Json, so an empty optional is never dereferenced here.
Json idOf(const std::optional<qint64> &id)
{
    return id ? Json(*id) : Json();
}

// The lines and line products of each price list replace its stored ones,
// header by header and one request after the other. A failed request keeps
// that header's rows and the loop goes on; the write then fails, so the
// watermark stays and the headers are asked for again. The headers are
// written first: they are stored as received, whatever their lines do.
QCoro::Task<WriteResult> writeSellPricings(DbDataProvider &db, QList<SellPriceMainBrief> headers)
{
    // The headers are passed as an lvalue, not moved, because the loop and the count at the end
    // still read them.
    auto store = GenericPull::writeRows<SellPriceMainBrief>(db, headers);
    co_await store;
    // Read once, so that all requests of this call ask for the same department; an unset code is
    // sent as an empty string.
    const QString dept = infraOptions().deptCode.value_or(QString());
    std::optional<QString> failure;
    for (const SellPriceMainBrief &header : headers) {
        const qint64 priceID = *header.priceID;
        // One search per price list keeps the request and the replaced rows in step. For price
        // list 7 the search asks for priceIDs [7], and the owner key [7] limits the replacement to
        // that list's rows. A search over several lists would tie the fate of all their rows to
        // one reply.
        PricelistRelateSearch search;
        search.deptCode = dept;
        search.priceIDs = QList<qint64>{priceID};
        const Json owner = Json::array({priceID});
        auto lines = OwnedRows::replace<SellPriceItemBrief>(
            db, QStringLiteral("datasync/item-sell-pricings"), search.toJson(),
            QStringLiteral("priceID"), owner);
        const ApiResponse<int> linesAnswer = co_await lines;
        // Asked for even when the lines above failed, so one table can be brought up to date while
        // the other keeps its stored rows.
        auto products = OwnedRows::replace<SellPriceItemMaterialBrief>(
            db, QStringLiteral("datasync/item-material-sell-pricings"), search.toJson(),
            QStringLiteral("priceID"), owner);
        const ApiResponse<int> productsAnswer = co_await products;
        // Only the first failure is kept, with the lines looked at before the line products. If
        // list 7 fails on its products and list 9 on its lines, the message names list 7, though
        // both have failed.
        for (const ApiResponse<int> *answer : {&linesAnswer, &productsAnswer}) {
            if (!answer->isSuccess() && !failure)
                failure = QStringLiteral("price list %1 not complete: %2")
                              .arg(priceID)
                              .arg(answer->message);
        }
    }
    // Decided after the loop, so every header has had its two requests by now. On success the
    // count is that of the headers; lines and line products are not added to it.
    if (failure)
        co_return WriteResult::failure(*failure);
    co_return WriteResult::success(int(headers.size()));
}

// A promotion's lines come inside its header and replace the stored ones.
QCoro::Task<WriteResult> writeProductPromotions(DbDataProvider &db,
                                                QList<ProductPromotionMainDTO> headers)
{
    // Passed without a move, since the loop below still takes the ids and lines from these
    // headers.
    auto store = GenericPull::writeRows<ProductPromotionMainDTO>(db, headers);
    co_await store;
    QList<ProductPromotionItemDTO> lines;
    Json owners = Json::array();
    for (const ProductPromotionMainDTO &header : headers) {
        // The id is recorded even when the header has no lines, so that a promotion that lost its
        // lines also loses the stored ones. Headers 5 with two lines and 6 with none give two rows
        // to write and the delete keys [5, 6].
        owners.push_back(*header.promotionMainID);
        if (header.items)
            lines.append(*header.items);
    }
    // All headers share a single write. Called with an empty line list it still matters, because
    // the delete keys alone clear the old lines.
    auto replace = GenericPull::writeRows<ProductPromotionItemDTO>(
        db, std::move(lines),
        {.deleteBy = QStringLiteral("promotionMainID"), .deleteKeys = std::move(owners)});
    co_await replace;
    co_return WriteResult::success(int(headers.size()));
}

// Both the scope and its item list are optional; if either is absent, nothing is added. Callers
// pass the included and the excluded scope alike, and both land in the same list.
void appendScope(QList<SellPromotionAmongItemDTO> &scopes,
                 const std::optional<ProductAmongDTO> &scope)
{
    if (scope && scope->items)
        scopes.append(*scope->items);
}

// Rules, rewards and the scope entries of both come inside the header and
// replace the stored ones; the scopes of rules and rewards share one table.
QCoro::Task<WriteResult> writeSellPromotions(DbDataProvider &db, QList<SellPromotionDTO> headers)
{
    auto store = GenericPull::writeRows<SellPromotionDTO>(db, headers);
    co_await store;
    QList<SellPromotionConditionRuleDTO> rules;
    QList<SellPromotionRewardDTO> rewards;
    QList<SellPromotionAmongItemDTO> scopes;
    Json owners = Json::array();
    for (const SellPromotionDTO &header : headers) {
        // As with product promotions, a header without rules or rewards still puts its id here, so
        // its stored rows are cleared in the three tables below.
        owners.push_back(*header.sellPromotionID);
        // value_or returns a temporary list by value, and the range-for keeps it alive for the
        // whole loop. An absent rule list simply gives no rounds.
        for (const SellPromotionConditionRuleDTO &rule :
             header.conditionRules.value_or(QList<SellPromotionConditionRuleDTO>())) {
            rules.append(rule);
            appendScope(scopes, rule.among);
            appendScope(scopes, rule.exceptAmong);
        }
        for (const SellPromotionRewardDTO &reward :
             header.rewards.value_or(QList<SellPromotionRewardDTO>())) {
            rewards.append(reward);
            appendScope(scopes, reward.among);
            appendScope(scopes, reward.exceptAmong);
        }
    }
    const QString byPromotion = QStringLiteral("sellPromotionID");
    // The scopes of rules and rewards must go out in this one write. The delete goes by
    // sellPromotionID, which both kinds carry, so a second write for the same promotion would
    // remove the rows the first had just stored.
    auto scopeWrite = GenericPull::writeRows<SellPromotionAmongItemDTO>(
        db, std::move(scopes), {.deleteBy = byPromotion, .deleteKeys = owners});
    co_await scopeWrite;
    auto ruleWrite = GenericPull::writeRows<SellPromotionConditionRuleDTO>(
        db, std::move(rules), {.deleteBy = byPromotion, .deleteKeys = owners});
    co_await ruleWrite;
    // The last user of the owner keys may move them; the two writes before it have to copy.
    auto rewardWrite = GenericPull::writeRows<SellPromotionRewardDTO>(
        db, std::move(rewards), {.deleteBy = byPromotion, .deleteKeys = std::move(owners)});
    co_await rewardWrite;
    co_return WriteResult::success(int(headers.size()));
}

} // namespace

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncSellPricingData(DbVersion version)
{
    // The write callback captures this reference and not the service itself, so the provider must
    // outlive the pull.
    DbDataProvider &db = m_db;
    Entry<SellPriceMainBrief> entry{
        .endpoint = QStringLiteral("datasync/main-sell-pricings"),
        .logText = QStringLiteral("sync sell pricing data dbVersion:"),
        .keyName = QStringLiteral("priceID"),
        .keyOf = [](const SellPriceMainBrief &header) { return idOf(header.priceID); },
        .write =
            [&db](QList<SellPriceMainBrief> headers) {
                return writeSellPricings(db, std::move(headers));
            },
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncFamilyPromotionData(DbVersion version)
{
    // No key and no write callback are set, as no dependent rows are handled for this table;
    // storing the records is left to GenericPull.
    Entry<FamilyPromotionMainBrief> entry{
        // Misspelled by the cloud; kept.
        .endpoint = QStringLiteral("datasync/family-promption"),
        .logText = QStringLiteral("sync family promotion data dbVersion:"),
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncProductPromotionData(DbVersion version)
{
    DbDataProvider &db = m_db;
    Entry<ProductPromotionMainDTO> entry{
        .endpoint = QStringLiteral("datasync/product-promotions"),
        .logText = QStringLiteral("sync product promotion data dbVersion:"),
        .keyName = QStringLiteral("promotionMainID"),
        .keyOf = [](const ProductPromotionMainDTO &header) { return idOf(header.promotionMainID); },
        .write =
            [&db](QList<ProductPromotionMainDTO> headers) {
                return writeProductPromotions(db, std::move(headers));
            },
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}

QCoro::Task<ApiResponse<int>> SyncBasicDataService::_syncSellPromotionData(DbVersion version)
{
    DbDataProvider &db = m_db;
    Entry<SellPromotionDTO> entry{
        .endpoint = QStringLiteral("datasync/sell-promotions"),
        .logText = QStringLiteral("sync sell promotion data dbVersion:"),
        .keyName = QStringLiteral("sellPromotionID"),
        .keyOf = [](const SellPromotionDTO &header) { return idOf(header.sellPromotionID); },
        .write =
            [&db](QList<SellPromotionDTO> headers) {
                return writeSellPromotions(db, std::move(headers));
            },
    };
    auto task = GenericPull::pullOnce(*this, m_db, std::move(entry), std::move(version));
    co_return co_await task;
}
