/*
 * Writes 500 promotions with their condition rules, rewards and scope rows, and turns a priced
 * cart into the request for the promotion step. The caller creates or empties the tables from
 * tableDefines before it calls fill, and opens and commits the transaction itself. fill draws from
 * its own engine, so the same seed and product count give the same rows. requestOf is independent
 * of fill and joins cart lines to their prices by rowId.
 */
#include "promotion_catalogue_generator.h"

#include "data/products/product_among_dto.h"
#include "data/products/sell_promotion_dto.h"
#include "utils/number_extensions.h"

#include "support/sqlite_fill.h"

#include <QHash>

#include <random>

namespace PromotionCatalogueGenerator {

namespace {

using Rows = BenchSqlite::Inserter;

constexpr int s_promotions = 500;
constexpr int s_groups = 10;
// The shop's categories and auxiliary categories (L0..L399, AUX0..AUX8).
constexpr int s_leafSorts = 400;
// Must match the % 9 with which the pricing generator hands out auxiliary codes, or scopes would
// name codes no product has.
constexpr int s_auxSorts = 9;
const char *const s_approved = "2024-01-01T00:00:00";

// The rule or reward a scope row belongs to. The calls below set exactly one of the two, and the
// other column is written as null.
struct Owner {
    std::optional<qint64> rule;
    std::optional<qint64> reward;
};

} // namespace

std::vector<TableDefine> tableDefines()
{
    return {SellPromotionDTO::tableDefine(), SellPromotionConditionRuleDTO::tableDefine(),
            SellPromotionRewardDTO::tableDefine(), SellPromotionAmongItemDTO::tableDefine()};
}

void fill(sqlite3 *db, int products, quint64 seed, const std::function<QString(int)> &productCode)
{
    std::mt19937_64 random(seed);
    // Gives 0 to n - 1, and n must not be 0. A plain remainder of the engine's output gives the
    // same rows with any standard library, which a standard distribution does not promise.
    const auto below = [&random](int n) { return int(random() % quint64(n)); };
    Rows promotions(db, SellPromotionDTO::tableName(),
                    {"sellPromotionID", "sellPromotionCode", "deptCode", "sellPromotionName",
                     "sellOperateType", "effectStartDate", "effectEndDate", "weekCodes", "priority",
                     "promotionGroup", "invalid", "includeTax", "posEnabled", "checkTime",
                     "isDeleted"});
    Rows rules(db, SellPromotionConditionRuleDTO::tableName(),
               {"buzId", "sellPromotionID", "minQuantity", "minAmount"});
    Rows rewards(db, SellPromotionRewardDTO::tableName(),
                 {"buzId", "sellPromotionID", "rewardType", "discountOn", "discountType",
                  "priceValue", "descriptionOnOrder", "multiTimesEnabled", "maxDiscountAmount",
                  "quantityRewarded", "discountRateRewarded"});
    Rows scopes(db, SellPromotionAmongItemDTO::tableName(),
                {"buzId", "sellPromotionID", "conditionRuleBuzId", "rewardBuzId", "amongCode",
                 "amongType", "isExcluded"});
    // Rules and rewards share this counter, so an id is never used by both: two rules and a reward
    // for promotion 1 get 1, 2 and 3.
    qint64 partId = 1;
    qint64 scopeId = 1;
    const auto scope = [&](qint64 promotion, const Owner &owner, int amongType, const QString &code,
                           bool excluded) {
        scopes.integer(scopeId++).integer(promotion);
        owner.rule ? scopes.integer(*owner.rule) : scopes.null();
        owner.reward ? scopes.integer(*owner.reward) : scopes.null();
        scopes.text(code).integer(amongType).integer(excluded ? 1 : 0).row();
    };
    // Mostly 1-3 categories or auxiliary categories, some product lists of
    // up to 50 products, a few exclusions; some owners have no rows.
    const auto scopeOf = [&](qint64 promotion, const Owner &owner) {
        // Of 20 kinds, one leaves the owner without rows, one lists 10 to 50 products, ten pick
        // categories and eight pick auxiliary categories. Codes are drawn independently, so an
        // owner can hold one twice.
        const int kind = below(20);
        if (kind == 0)
            return;
        if (kind == 1) {
            for (int p = 0, n = 10 + below(41); p < n; ++p)
                scope(promotion, owner, 1, productCode(below(products) + 1), false);
        } else if (kind < 12) {
            for (int s = 0, n = 1 + below(3); s < n; ++s)
                scope(promotion, owner, 3, QStringLiteral("L%1").arg(below(s_leafSorts)), false);
        } else {
            for (int s = 0, n = 1 + below(3); s < n; ++s)
                scope(promotion, owner, 4, QStringLiteral("AUX%1").arg(below(s_auxSorts)), false);
        }
        // Adds to the rows above, so an exclusion never stands alone. An owner of kind 0 has
        // already returned.
        if (below(10) == 0)
            scope(promotion, owner, 3, QStringLiteral("L%1").arg(below(s_leafSorts)), true);
    };

    // State is 0 except for ids divisible by 5, which cycle through the six failures: 5 gives 2
    // (not started), 10 gives 3, 25 gives 6 (deleted) and 30 gives 1 (ended).
    for (int id = 1; id <= s_promotions; ++id) {
        // 80 % in force; the others each fail one test of the query.
        const int state = id % 5 == 0 ? id / 5 % 6 + 1 : 0;
        promotions.integer(id).text(QStringLiteral("SP%1").arg(id, 4, 10, QLatin1Char('0')));
        id % 2 ? promotions.text(QStringLiteral("D1")) : promotions.null();
        promotions.text(QStringLiteral("Promotion %1").arg(id))
            .integer(1)
            .text(state == 2 ? QStringLiteral("2099-01-01") : QStringLiteral("2024-01-01"))
            .text(state == 1 ? QStringLiteral("2024-02-01") : QStringLiteral("2099-12-31"));
        // Sundays only, unless today is Sunday.
        state == 3 ? promotions.text(QStringLiteral("0")) : promotions.null();
        promotions.integer(1 + below(5))
            .integer(id % s_groups)
            .integer(0)
            .integer(below(2))
            .integer(state == 5 ? 0 : 1);
        state == 4 ? promotions.null() : promotions.text(QString::fromLatin1(s_approved));
        promotions.integer(state == 6 ? 1 : 0).row();

        for (int r = 0, n = 1 + below(3); r < n; ++r) {
            const qint64 rule = partId++;
            rules.integer(rule).integer(id);
            // Quantity is set in two rules out of three and amount in one out of three,
            // independently, so some rules have both limits and some have neither.
            below(3) ? rules.real(1 + below(4)) : rules.null();
            below(3) ? rules.null() : rules.real(5 + below(50));
            rules.row();
            scopeOf(id, Owner{rule, std::nullopt});
        }
        for (int r = 0, n = 1 + below(2); r < n; ++r) {
            const qint64 reward = partId++;
            // With two rewards, r shifts the type, so they always differ: promotion 3 gets type 1
            // and then type 2.
            const int type = 1 + (id + r) % 3;
            rewards.integer(reward).integer(id).integer(type);
            if (type == 1) {
                // Dividing by 3 and by 12 makes these move at different speeds, so 24 promotions
                // in a row cover all eight pairs among their first rewards of type 1.
                const int on = 1 + (id / 3 + r) % 4;
                const int discountType = 1 + (id / 12 + r) % 2;
                rewards.integer(on)
                    .integer(discountType)
                    .real(discountType == 2 ? 5 + below(30) : 1 + below(500) / 100.0);
            } else {
                rewards.null().null().null();
            }
            rewards.text(QStringLiteral("Reward %1").arg(reward)).integer(below(3) == 0 ? 1 : 0);
            below(4) == 0 ? rewards.real(5 + below(20)) : rewards.null();
            // The reverse of the branch above: type 1 leaves the rewarded quantity and rate null,
            // while types 2 and 3 get 1 or 2 at a rate of 100 or 50.
            type == 1 ? rewards.null().null()
                      : rewards.real(1 + below(2)).real(type == 2 ? 100 : 50);
            rewards.row();
            scopeOf(id, Owner{std::nullopt, reward});
        }
    }
}

SellPromotionOfferDTO requestOf(const SellBillPriceMainReq &cart,
                                const QList<SellPriceOfferDTO> &prices)
{
    // Holds pointers into prices, which stays unchanged during the call; the loop has to go by
    // reference, as pointers to copies would dangle. If a rowId repeats, the last price wins.
    QHash<qint64, const SellPriceOfferDTO *> byRow;
    for (const SellPriceOfferDTO &price : prices)
        byRow.insert(price.rowId.value_or(0), &price);
    QList<SellPromotionOfferItemDTO> lines;
    // The cart must have its items set, since they are read without a check.
    for (const SellBillPriceItemReq &item : *cart.items) {
        SellPromotionOfferItemDTO line;
        line.rowId = item.rowId;
        line.matInCode = item.matInCode;
        // "<product>-V" or "<product>-C<n>".
        line.materialCode = item.matInCode->section(QLatin1Char('-'), 0, 0);
        line.unitRatio = item.unitRatio;
        line.unitCode = item.unitCode;
        // Counts in base units: 2 cartons of 12 make 24.
        line.hsQuantity = item.quantity.value_or(0) * item.unitRatio.value_or(1);
        // A line without a price gets a null pointer here and goes on with amount 0 and no normal
        // price.
        const SellPriceOfferDTO *price = byRow.value(item.rowId.value_or(0));
        const double amount = price ? price->calcFAmount.value_or(0) : 0.0;
        line.fAmount = amount;
        line.billAmount = amount;
        // The rate of 10.0 equals the gstRate the pricing generator writes for its products, so
        // the two must change together.
        line.primeAmount = NumberRounding::toMoney(amount - BrannixNum::toGST(amount, 10.0));
        line.normalPrice = price ? price->calcPrice : std::nullopt;
        lines.append(line);
    }
    SellPromotionOfferDTO request;
    request.offerDate = cart.offerDate;
    request.deptCode = cart.deptCode;
    request.operateType = cart.operateType;
    request.items = lines;
    return request;
}

} // namespace PromotionCatalogueGenerator
