/*
 * Builds the inputs of a promotion compute from a few arguments: order lines and their request,
 * product facts, scopes, rules, rewards and the promotion that joins them. The pieces nest: items
 * go into a scope, scopes into rules and grants, and promotionOf takes the rules and rewards and
 * stamps its id on them. Each function returns a fresh value and shares no state, so a result can
 * be altered without touching another. Fields that a function does not set keep the record's own
 * defaults.
 */
#pragma once

// Small in-memory promotion sets for the promotion compute: every line's
// product is in category "S1" unless given, and its amounts are equal with
// and without GST unless given.

#include "data/products/sell_promotion_dto.h"
#include "services/promotion_calculator/model/sell_promotion_offer_dto.h"
#include "services/promotion_calculator/service/promotion_data_set.h"

namespace PromotionFixture {

inline SellPromotionOfferItemDTO lineOf(qint64 rowId, const QString &product, double quantity,
                                        double amount)
{
    SellPromotionOfferItemDTO line;
    line.rowId = rowId;
    // The variant code differs from the product code, "A-V" for "A", so a test can tell which of
    // the two a scope was matched against.
    line.matInCode = product + QStringLiteral("-V");
    line.materialCode = product;
    line.unitRatio = 1.0;
    line.unitCode = QStringLiteral("EA");
    line.hsQuantity = quantity;
    // The price per unit, 30 for 3 units giving 10. A line of quantity 0 gets price 0 instead of a
    // division by zero.
    line.normalPrice = quantity != 0.0 ? amount / quantity : 0.0;
    line.primeAmount = amount;
    line.billAmount = amount;
    line.fAmount = amount;
    return line;
}

// Date, department and kind of sale are fixed. A promotion meant to be passed over has to differ
// from department D1 or from retail.
inline SellPromotionOfferDTO requestOf(QList<SellPromotionOfferItemDTO> lines)
{
    SellPromotionOfferDTO request;
    request.offerDate = QStringLiteral("2024-03-05");
    request.deptCode = QStringLiteral("D1");
    request.operateType = SellOperateTypeEnum::retail;
    request.items = std::move(lines);
    return request;
}

inline SellPromotionOfferMaterialDTO factOf(const QString &product,
                                            const QString &sort = QStringLiteral("S1"),
                                            QStringList auxSorts = {})
{
    SellPromotionOfferMaterialDTO fact;
    fact.materialCode = product;
    // One unit of the product is one base unit, in line with the unitRatio of lineOf.
    fact.hsUnitRatio = 1.0;
    fact.materialSortCode = sort;
    fact.auxSortList = std::move(auxSorts);
    return fact;
}

// The type decides which code of a product amongCode is compared with; sortItem, productItem and
// auxItem below fix it for the common kinds.
inline SellPromotionAmongItemDTO itemOf(ProductAmongTypeEnum type, const QString &code)
{
    SellPromotionAmongItemDTO item;
    item.amongType = type;
    item.amongCode = code;
    return item;
}

inline SellPromotionAmongItemDTO sortItem(const QString &code)
{
    return itemOf(ProductAmongTypeEnum::materialSort, code);
}

inline SellPromotionAmongItemDTO productItem(const QString &code)
{
    return itemOf(ProductAmongTypeEnum::materialInfo, code);
}

inline SellPromotionAmongItemDTO auxItem(const QString &code)
{
    return itemOf(ProductAmongTypeEnum::auxSort, code);
}

// Returns an optional so that the result fits straight into the among and exceptAmong parameters,
// where nullopt stands for no scope.
inline std::optional<ProductAmongDTO> scopeOf(QList<SellPromotionAmongItemDTO> items)
{
    ProductAmongDTO among;
    among.items = std::move(items);
    return among;
}

inline SellPromotionConditionRuleDTO
ruleOf(qint64 buzId, std::optional<double> minQuantity, std::optional<double> minAmount,
       std::optional<ProductAmongDTO> among = std::nullopt,
       std::optional<ProductAmongDTO> exceptAmong = std::nullopt)
{
    // Both thresholds may be left unset. Such a rule asks only for a line in scope and counts
    // once, however much is bought.
    SellPromotionConditionRuleDTO rule;
    rule.buzId = buzId;
    rule.minQuantity = minQuantity;
    rule.minAmount = minAmount;
    rule.among = std::move(among);
    rule.exceptAmong = std::move(exceptAmong);
    return rule;
}

// discountType 2 is a percentage, any other a money amount.
inline SellPromotionRewardDTO discountOf(qint64 buzId, qint64 discountOn, qint64 discountType,
                                         double value, bool multiTimes = false,
                                         std::optional<double> maxDiscount = std::nullopt)
{
    SellPromotionRewardDTO reward;
    reward.buzId = buzId;
    reward.rewardType = RewardTypeEnum::discount;
    reward.discountOn = discountOn;
    reward.discountType = discountType;
    // Read according to discountType: 10.0 takes 4.0 off an amount of 40 as a percentage, and 10.0
    // off it as money.
    reward.priceValue = value;
    reward.descriptionOnOrder = QStringLiteral("Discount %1").arg(buzId);
    // With multiTimes a money discount is multiplied by the match count, so 10.0 matched twice
    // gives 20.0. A percentage stays the same.
    reward.multiTimesEnabled = multiTimes;
    // Without a maximum, a money discount is still held to the amount of the lines it applies to.
    reward.maxDiscountAmount = maxDiscount;
    return reward;
}

// Covers the rewards that hand out goods, free or at a reduced price. quantity is what one match
// earns and grows with the match count only if multiTimes is set: 2.0 at three matches gives 6.0,
// otherwise 2.0. among limits which products may be given.
inline SellPromotionRewardDTO grantOf(qint64 buzId, RewardTypeEnum type, double quantity,
                                      double rate, bool multiTimes = false,
                                      std::optional<ProductAmongDTO> among = std::nullopt)
{
    SellPromotionRewardDTO reward;
    reward.buzId = buzId;
    reward.rewardType = type;
    reward.quantityRewarded = quantity;
    reward.discountRateRewarded = rate;
    reward.descriptionOnOrder = QStringLiteral("Grant %1").arg(buzId);
    reward.multiTimesEnabled = multiTimes;
    reward.among = std::move(among);
    return reward;
}

// The default group and priority are the same for each promotion, so several of them compete
// within one group unless a test says otherwise. deptCode and includeTax are not set here.
inline SellPromotionDTO promotionOf(qint64 id, QList<SellPromotionConditionRuleDTO> rules,
                                    QList<SellPromotionRewardDTO> rewards,
                                    std::optional<qint64> group = 1, qint64 priority = 1)
{
    SellPromotionDTO promotion;
    promotion.sellPromotionID = id;
    promotion.sellPromotionCode = QStringLiteral("SP%1").arg(id);
    promotion.sellPromotionName = QStringLiteral("Promotion %1").arg(id);
    promotion.sellOperateType = SellOperateTypeEnum::retail;
    promotion.promotionGroup = group;
    promotion.priority = priority;
    promotion.posEnabled = true;
    promotion.checkTime = QStringLiteral("2024-03-01T09:00:00");
    // rules and rewards are the function's own copies, so one constant rule can serve many
    // promotions. The ids must be set before the lists are moved into the promotion, since
    // afterwards there is nothing dependable left to loop over.
    for (SellPromotionRewardDTO &reward : rewards)
        reward.sellPromotionID = id;
    for (SellPromotionConditionRuleDTO &rule : rules)
        rule.sellPromotionID = id;
    promotion.conditionRules = std::move(rules);
    promotion.rewards = std::move(rewards);
    return promotion;
}

} // namespace PromotionFixture
