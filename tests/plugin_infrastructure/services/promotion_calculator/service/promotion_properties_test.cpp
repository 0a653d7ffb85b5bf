/*
 * Runs the promotion calculator on 3000 seeded random cases and checks rules that a result must
 * keep, in place of fixed expected amounts. Each seed builds one generator, whose draws give the
 * order, the promotions and the policy, and checkRewards holds the result against that input. The
 * same input is then computed again and must give the same text, and a copy with shuffled lines
 * must give the same facts once orderFree has put aside what line order may change. All draws come
 * from one random engine, so the order of the calls on the generator is part of what a seed means.
 */
#include "plugin_infrastructure/services/promotion_calculator/promotion_fixture.h"

#include "common/json.h"
#include "services/promotion_calculator/service/promotion_calculator.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <map>
#include <random>

namespace {
namespace promotion_properties_test {

using namespace PromotionFixture;
using Policy = SellPromotionActivePolicyEnum;

// A seeded order over products P0..P9 in categories S0..S3, and a seeded
// promotion set over the same codes.
class Seeded {
public:
    explicit Seeded(unsigned seed)
        : m_random(seed)
    {
    }

    // Gives 0 to n - 1, so n must be at least 1. The standard leaves the distribution's algorithm
    // open, so a seed stands for the same case only with the same standard library.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // The bound is in cents and is not reached: amount(5000) gives 0.00 to 49.99.
    double amount(int cents) { return below(cents) / 100.0; }
    QString product() { return QStringLiteral("P%1").arg(below(10)); }

    // Draws nothing from the engine, so the facts are the same for each seed. P5, for example, is
    // in S1 and carries A2.
    QList<SellPromotionOfferMaterialDTO> facts()
    {
        QList<SellPromotionOfferMaterialDTO> facts;
        // P9 has no facts.
        for (int i = 0; i < 9; ++i)
            facts.append(factOf(QStringLiteral("P%1").arg(i), QStringLiteral("S%1").arg(i % 4),
                                {QStringLiteral("A%1").arg(i % 3)}));
        return facts;
    }

    SellPromotionOfferDTO order()
    {
        QList<SellPromotionOfferItemDTO> lines;
        // One to twelve lines. Products are drawn independently, so a product can stand on several
        // lines; row ids start at 10 and stay unique.
        const int count = 1 + below(12);
        for (int i = 0; i < count; ++i) {
            // Quantities in tenths; amounts in cents, never negative.
            const double quantity = below(60) / 10.0;
            SellPromotionOfferItemDTO line = lineOf(10 + i, product(), quantity, amount(5000));
            // The bill amount is at or above fAmount, by at most 2.99.
            line.billAmount = *line.fAmount + amount(300);
            lines.append(line);
        }
        return requestOf(lines);
    }

    // Covers five shapes: no scope, one category, one auxiliary item, two products that may be the
    // same one, and a scope with an empty list. The missing scope and the empty one are separate
    // inputs.
    std::optional<ProductAmongDTO> scope()
    {
        switch (below(5)) {
        case 0:
            return std::nullopt;
        case 1:
            return scopeOf({sortItem(QStringLiteral("S%1").arg(below(4)))});
        case 2:
            return scopeOf({auxItem(QStringLiteral("A%1").arg(below(3)))});
        case 3:
            return scopeOf({productItem(product()), productItem(product())});
        default:
            return scopeOf({});
        }
    }

    QList<SellPromotionDTO> promotions()
    {
        QList<SellPromotionDTO> promotions;
        const int count = 1 + below(8);
        for (int i = 0; i < count; ++i) {
            QList<SellPromotionConditionRuleDTO> rules;
            // n is drawn once, in the loop's initialiser, and r <= n gives one to three rules.
            // Drawing in the condition would change the count while looping.
            for (int r = 0, n = below(3); r <= n; ++r) {
                // Both minimums can be missing or 0.00, so rules without a real threshold occur
                // too.
                const auto minQuantity =
                    below(2) ? std::optional<double>(below(30) / 10.0) : std::nullopt;
                const auto minAmount =
                    below(2) ? std::optional<double>(amount(6000)) : std::nullopt;
                rules.append(ruleOf(r + 1, minQuantity, minAmount, scope(),
                                    below(4) ? std::nullopt : scope()));
            }
            QList<SellPromotionRewardDTO> rewards;
            for (int r = 0, n = below(2); r <= n; ++r) {
                // Keeps reward ids unique across promotions: the third promotion has 300 and 301.
                // checkRewards finds a reward's definition by this id.
                const qint64 buzId = 100 * (i + 1) + r;
                if (below(3)) {
                    SellPromotionRewardDTO reward =
                        discountOf(buzId, 1 + below(5), 1 + below(2), amount(3000), below(2) == 0,
                                   below(3) ? std::nullopt : std::optional<double>(amount(2000)));
                    reward.among = scope();
                    rewards.append(reward);
                } else {
                    rewards.append(grantOf(buzId,
                                           below(2) ? RewardTypeEnum::freeItem
                                                    : RewardTypeEnum::discountedPurchase,
                                           below(4), amount(10000), below(2) == 0, scope()));
                }
            }
            // Three in four promotions get a group from 0 to 2; the others have none.
            std::optional<qint64> group = below(4) ? std::optional<qint64>(below(3)) : std::nullopt;
            promotions.append(promotionOf(i + 1, rules, rewards, group, 1 + below(3)));
        }
        // In query order, as the local query gives them.
        std::stable_sort(
            promotions.begin(), promotions.end(),
            [](const SellPromotionDTO &a, const SellPromotionDTO &b) {
                // Promotions without a group sort as -1 and so come before group 0. The stable
                // sort leaves equal group and priority in order of creation.
                return std::pair(a.promotionGroup.value_or(-1), a.priority.value_or(0)) <
                       std::pair(b.promotionGroup.value_or(-1), b.priority.value_or(0));
            });
        return promotions;
    }

    Policy policy() { return static_cast<Policy>(below(4)); }
    // Lends out the engine itself, so the shuffle in the test also follows from the seed.
    std::mt19937 &random() { return m_random; }

private:
    std::mt19937 m_random;
};

QString rewardsText(const SellPromotionRewardResult &result)
{
    return PosJson::dump(result.toJson());
}

// The pointer leads into the order's own list and holds while that list is unchanged. A row id
// that no line has gives nullptr.
const SellPromotionOfferItemDTO *lineOfRow(const SellPromotionOfferDTO &order, qint64 rowId)
{
    for (const SellPromotionOfferItemDTO &line : *order.items) {
        if (line.rowId == rowId)
            return &line;
    }
    return nullptr;
}

// Checks one result against its input. A failed ASSERT leaves this function but not the calling
// test, which therefore asks HasFailure itself.
void checkRewards(const SellPromotionOfferDTO &order, const QList<SellPromotionDTO> &promotions,
                  Policy policy, const SellPromotionRewardResult &result)
{
    ASSERT_TRUE(result.rewards);
    std::map<qint64, const SellPromotionDTO *> byId;
    for (const SellPromotionDTO &promotion : promotions)
        byId[*promotion.sellPromotionID] = &promotion;
    std::map<qint64, QSet<qint64>> rewardingByGroup;
    std::map<qint64, QSet<qint64>> prioritiesByGroup;
    for (const SellPromotionRewardItemDTO &reward : *result.rewards) {
        const SellPromotionDTO &promotion = *byId.at(*reward.sellPromotionID);
        // Here a promotion without a group counts as group 0, so it shares the limits checked at
        // the end with the promotions of group 0.
        const qint64 group = promotion.promotionGroup.value_or(0);
        rewardingByGroup[group].insert(*reward.sellPromotionID);
        prioritiesByGroup[group].insert(promotion.priority.value_or(0));
        EXPECT_GE(reward.matchTimes.value_or(0), 1);
        for (const qint64 row : reward.getMatchConditionRowIDs() + reward.getMatchRewardRowIDs())
            EXPECT_TRUE(lineOfRow(order, row)) << row;
        // Rewards that are not discounts carry a quantity and name no target rows, so the amount
        // checks below do not apply to them.
        if (reward.rewardType != RewardTypeEnum::discount) {
            EXPECT_GE(reward.quantityRewarded->toDouble(), 0.0);
            EXPECT_TRUE(reward.getMatchRewardRowIDs().isEmpty());
            continue;
        }
        const double discount = reward.amountDiscounted->toDouble();
        EXPECT_GT(discount, 0.0);
        double targets = 0.0;
        for (const qint64 row : reward.getMatchRewardRowIDs())
            targets += lineOfRow(order, row)->fAmount.value_or(0.0);
        // The targets' total bounds the discount only when it is above zero. The 1e-9 absorbs the
        // error of adding doubles.
        if (NumberCompare::greaterThan(targets, 0.0)) {
            EXPECT_LE(discount, targets + 1e-9);
        }
        const SellPromotionRewardDTO *definition = nullptr;
        for (const SellPromotionRewardDTO &r : *promotion.rewards) {
            if (r.buzId == reward.rewardBuzId)
                definition = &r;
        }
        ASSERT_TRUE(definition);
        // A seeded maximum can be 0.00, which sets no limit here.
        if (NumberCompare::greaterThan(definition->maxDiscountAmount, 0.0)) {
            EXPECT_LE(discount, *definition->maxDiscountAmount + 1e-9);
        }
        // A discount of this kind falls on a single row and may pass its unit price by half a cent
        // at most: a price of 3.336 admits 3.34.
        if (definition->discountOn == 2) {
            ASSERT_EQ(reward.getMatchRewardRowIDs().size(), 1);
            const double unitPrice =
                lineOfRow(order, reward.getMatchRewardRowIDs().first())->getCalcHsPrice();
            EXPECT_LE(discount, unitPrice + 0.005 + 1e-9);
        }
    }
    for (const auto &[group, ids] : rewardingByGroup) {
        // The set holds promotion ids, so one promotion may still give several rewards under this
        // policy.
        if (policy == Policy::onlyOnePriorityAvailable) {
            EXPECT_EQ(ids.size(), 1) << "group " << group;
        }
        // Several promotions of a group may reward here, provided that they share one priority.
        if (policy == Policy::multiPriorityAvailable) {
            EXPECT_EQ(prioritiesByGroup[group].size(), 1) << "group " << group;
        }
    }
}

// What must not depend on the order of the lines: amounts, counts,
// quantities and the sets of row ids.
QStringList orderFree(const SellPromotionRewardResult &result)
{
    // Gives one text per reward: its JSON without the row ids, then the sorted ids, as in
    // "10,12|11". The rewards keep their own order, so a result that lists them differently after
    // a shuffle counts as changed.
    QStringList facts;
    for (const SellPromotionRewardItemDTO &reward : *result.rewards) {
        QList<qint64> conditions = reward.getMatchConditionRowIDs();
        QList<qint64> targets = reward.getMatchRewardRowIDs();
        std::sort(conditions.begin(), conditions.end());
        std::sort(targets.begin(), targets.end());
        Json json = reward.toJson();
        json.erase("matchConditionRowIDs");
        json.erase("matchRewardRowIDs");
        QStringList c, t;
        for (const qint64 id : conditions)
            c.append(QString::number(id));
        for (const qint64 id : targets)
            t.append(QString::number(id));
        facts.append(PosJson::dump(json) + c.join(QLatin1Char(',')) + QLatin1Char('|') +
                     t.join(QLatin1Char(',')));
    }
    return facts;
}

// Two lines of equal unit price make the cheapest line depend on their order.
bool hasTiedCheapest(const SellPromotionOfferDTO &order, const QList<SellPromotionDTO> &promotions)
{
    bool cheapestAsked = false;
    for (const SellPromotionDTO &promotion : promotions) {
        for (const SellPromotionRewardDTO &reward : *promotion.rewards)
            cheapestAsked = cheapestAsked || (reward.rewardType == RewardTypeEnum::discount &&
                                              reward.discountOn == 2);
    }
    if (!cheapestAsked)
        return false;
    QList<double> prices;
    for (const SellPromotionOfferItemDTO &line : *order.items) {
        if (line.hsQuantity.value_or(0) > 0)
            prices.append(line.getCalcHsPrice());
    }
    std::sort(prices.begin(), prices.end());
    // Only the two lowest prices matter: 2, 2, 5 is a tie and 2, 5, 5 is not.
    return prices.size() > 1 && prices[0] == prices[1];
}

TEST(PromotionPropertiesTest, SeededOrdersKeepTheRewardRules)
{
    // Stops at the first seed that fails, and the trace names it.
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Seeded s(seed);
        const SellPromotionOfferDTO order = s.order();
        PromotionDataSet data;
        data.promotions = s.promotions();
        data.materials = s.facts();
        const Policy policy = s.policy();
        const SellPromotionRewardResult result = PromotionCalculator::compute(order, data, policy);
        checkRewards(order, data.promotions, policy, result);
        EXPECT_EQ(rewardsText(PromotionCalculator::compute(order, data, policy)),
                  rewardsText(result));

        // The lines move with their row ids, so the ids still name the same goods after the
        // shuffle.
        SellPromotionOfferDTO shuffled = order;
        std::shuffle(shuffled.items->begin(), shuffled.items->end(), s.random());
        if (!hasTiedCheapest(order, data.promotions)) {
            EXPECT_EQ(orderFree(PromotionCalculator::compute(shuffled, data, policy)),
                      orderFree(result));
        }
        if (HasFailure())
            return;
    }
}

} // namespace promotion_properties_test
} // namespace
