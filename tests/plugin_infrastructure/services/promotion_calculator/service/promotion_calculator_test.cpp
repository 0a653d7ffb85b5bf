/*
 * Runs PromotionCalculator::compute on orders held in memory and compares the rewards it returns.
 * Most rules are covered by a table: cases() lists orders, product facts, promotions, a policy and
 * the expected rewards, computed() turns a case into a request and a data set, and one test goes
 * through them. Small helpers take a promotion or line by value and return it with one field
 * changed, so a case can wrap what the fixture builds. Two further tests look at the sums and
 * scopes a reward carries and at the codes a data set keeps.
 */
#include "plugin_infrastructure/services/promotion_calculator/promotion_fixture.h"

#include "services/promotion_calculator/service/promotion_calculator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace promotion_calculator_test {

using namespace PromotionFixture;
using Policy = SellPromotionActivePolicyEnum;

// One earned reward: the amount for a discount, the granted quantity for a
// grant; reward rows only for a discount.
struct Earned {
    qint64 promotion;
    qint64 buzId;
    // Discounts are expected after capping. A fixed 30 on lines of 10 and 15 gives 25, or 20 with
    // a maximum of 20. On the cheapest line a fixed discount stops at the unit price: 2 units for
    // 8 cost 4 each, so 5 becomes 4. The cheapest line is found by unit price, but half a unit
    // sold for 3 yields 1.50 at 50 percent, half of its amount and not of its unit price of 6.
    double value;
    // The match count is reported even where it does not multiply the value: 10 percent off 40
    // matched twice is 4.0 with times 2.
    qint64 times;
    // Row ids are joined with commas, and a row shared by two lines is named once.
    QString conditionRows;
    // Unlike conditionRows this names a row once per line. With row 5 used for lines of 10 and 20,
    // a discount on the condition rows covers both, giving "5,5" and 10 percent of 30 = 3.0,
    // although only the first line matched the rule.
    std::optional<QString> rewardRows;
};

struct Case {
    const char *name;
    // Quantities may be negative, as on a refund. An order of such lines alone stays below any
    // positive threshold and earns nothing.
    QList<SellPromotionOfferItemDTO> lines;
    // A line whose product has no entry here cannot satisfy a rule, not even one without a scope.
    // It can still be a target: with "Z" unknown in row 2, a discount with discountOn 1 names rows
    // "1,2", and one on the cheapest line may land on row 2.
    QList<SellPromotionOfferMaterialDTO> facts;
    // The list order is the order in which promotions are tried within a group; compute does not
    // sort them by priority.
    QList<SellPromotionDTO> promotions;
    // Expected in the order compute returns them, since the two lists are compared by position.
    std::vector<Earned> earned;
    // Policies work within one promotion group. onlyOnePriorityAvailable stops the group after the
    // first promotion that rewards; one that earns nothing does not stop it.
    // multiPriorityAvailable goes on while the priority stays the same, and a promotion of another
    // priority ends the walk even if it matches no line: with priorities 1, 2, 1 the third is not
    // reached. allAvailable and none let every promotion try. As the last member with a default,
    // it can be left out of a case.
    Policy policy = Policy::allAvailable;
};

// Leaves the scopes and productCodes of the data set unfilled, so the table also shows that
// compute works without codes kept from a load.
SellPromotionRewardResult computed(const Case &c)
{
    PromotionDataSet data;
    data.promotions = c.promotions;
    data.materials = c.facts;
    return PromotionCalculator::compute(requestOf(c.lines), data, c.policy);
}

// Each kind of reward carries its own fields and no others.
void expectFieldsOfKind(const SellPromotionRewardItemDTO &reward)
{
    EXPECT_TRUE(reward.sellPromotionName);
    EXPECT_TRUE(reward.descriptionOnOrder);
    EXPECT_TRUE(reward.matchConditionRowIDs);
    // Not set for either kind, so it is checked ahead of the split.
    EXPECT_FALSE(reward.quantityDiscounted);
    if (reward.rewardType == RewardTypeEnum::discount) {
        EXPECT_TRUE(reward.amountDiscounted);
        EXPECT_TRUE(reward.matchRewardRowIDs);
        EXPECT_FALSE(reward.quantityRewarded);
        EXPECT_FALSE(reward.discountRateRewarded);
        EXPECT_FALSE(reward.amongRewarded);
        EXPECT_FALSE(reward.exceptAmongRewarded);
    } else {
        // The scopes are not checked in this branch, because a grant may come with a scope or
        // without one.
        EXPECT_TRUE(reward.quantityRewarded);
        EXPECT_FALSE(reward.amountDiscounted);
        EXPECT_FALSE(reward.matchRewardRowIDs);
        // The row text is unset for a grant, and the getter must answer that with an empty list.
        EXPECT_TRUE(reward.getMatchRewardRowIDs().isEmpty());
    }
}

// Has neither threshold nor scope, so it is met by any line with product facts. It counts once: 3
// units with a multiplying discount of 5.0 still give 5.0.
const SellPromotionConditionRuleDTO anyLine = ruleOf(1, std::nullopt, std::nullopt);

QList<SellPromotionDTO> prioritiesOneOneTwo()
{
    return {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)}, 1, 1),
            promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 2.0)}, 1, 1),
            promotionOf(3, {anyLine}, {discountOf(31, 1, 1, 3.0)}, 1, 2)};
}

// A missing group counts as group 0. Under the only-one policy such a promotion therefore shuts
// out a later one with group 0, while one in group 1 still rewards.
SellPromotionDTO withoutGroup(SellPromotionDTO promotion)
{
    promotion.promotionGroup.reset();
    return promotion;
}

// kind may be nullopt. For a retail order a promotion with no kind is skipped just like a
// wholesale one, and neither uses up the group's single reward.
SellPromotionDTO ofKind(SellPromotionDTO promotion, std::optional<SellOperateTypeEnum> kind)
{
    promotion.sellOperateType = kind;
    return promotion;
}

// The code is compared after trimming, so " D1 " serves an order of D1 while "D2" is skipped. A
// promotion without a department, as promotionOf makes it, applies to the order too.
SellPromotionDTO ofDept(SellPromotionDTO promotion, const QString &dept)
{
    promotion.deptCode = dept;
    return promotion;
}

// Switches thresholds from the net amount to the one with GST. For a line of 40 net and 44 with
// GST, a threshold of 22 counts twice with this flag and once without it, so a multiplying
// discount of 1.0 gives 2.0 or 1.0.
SellPromotionDTO withTax(SellPromotionDTO promotion)
{
    promotion.includeTax = true;
    return promotion;
}

// Changes only billAmount. primeAmount and fAmount keep the value from lineOf, which sets the two
// bases apart.
SellPromotionOfferItemDTO taxed(SellPromotionOfferItemDTO line, double billAmount)
{
    line.billAmount = billAmount;
    return line;
}

// The scope cases fix how codes are compared. An exclusion wins over an inclusion, whichever kind
// of code each uses. Codes are trimmed and compared whole with letter case, so "S1" does not meet
// "S10" and "AUX1" does not meet "aux1". An empty category code meets products whose category is
// empty or blank. A scope that holds nothing but variant codes does not narrow anything and lets
// in each line with product facts.
const std::vector<Case> &cases()
{
    // Facts for products A and B, both in category S1. The table below is built on the first call
    // only, so later calls make this list without using it.
    const auto two = QList<SellPromotionOfferMaterialDTO>{factOf("A"), factOf("B")};
    // A rule counts whole multiples of its threshold, and the smallest count of a promotion's
    // rules wins. In the case with two rules, 3 + 2 = 5 units of category X against 2 count 2, and
    // 120 against 50 also counts 2, so a multiplying discount of 10 gives 20 and a plain one 10.
    // Counting has to be decimal: in doubles 0.6 / 0.2 falls just below 3 and would be cut to 2,
    // where the case expects 3.
    static const std::vector<Case> s{
        {"an empty order earns nothing",
         {},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 5.0)})},
         {}},
        {"a promotion without rules gives nothing",
         {lineOf(1, "A", 1, 10)},
         two,
         {promotionOf(1, {}, {discountOf(11, 1, 1, 5.0)})},
         {}},
        {"rules without thresholds reward once",
         {lineOf(1, "A", 3, 30)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 5.0, true)})},
         {{1, 11, 5.0, 1, "1", "1"}}},
        {"the smallest count of two rules, times a fixed discount on the condition lines",
         {lineOf(1, "X1", 3, 9), lineOf(2, "X2", 2, 6), lineOf(3, "P", 1, 120),
          lineOf(4, "A", 1, 1)},
         {factOf("X1", "X"), factOf("X2", "X"), factOf("P"), factOf("A")},
         {promotionOf(1,
                      {ruleOf(1, 2.0, std::nullopt, scopeOf({sortItem("X")})),
                       ruleOf(2, std::nullopt, 50.0, scopeOf({productItem("P")}))},
                      {discountOf(11, 4, 1, 10.0, true)}, 1),
          promotionOf(2,
                      {ruleOf(1, 2.0, std::nullopt, scopeOf({sortItem("X")})),
                       ruleOf(2, std::nullopt, 50.0, scopeOf({productItem("P")}))},
                      {discountOf(21, 4, 1, 10.0, false)}, 2)},
         {{1, 11, 20.0, 2, "1,2,3", "1,2,3"}, {2, 21, 10.0, 2, "1,2,3", "1,2,3"}}},
        {"too little quantity in scope gives nothing",
         {lineOf(1, "A", 2, 20)},
         two,
         {promotionOf(1, {ruleOf(1, 3.0, std::nullopt)}, {discountOf(11, 1, 1, 5.0)})},
         {}},
        {"0.6 units against 0.2 count 3, exactly",
         {lineOf(1, "A", 0.1, 1), lineOf(2, "A", 0.2, 2), lineOf(3, "B", 0.3, 3)},
         two,
         {promotionOf(1, {ruleOf(1, 0.2, std::nullopt)},
                      {grantOf(11, RewardTypeEnum::freeItem, 1.0, 100.0, true)})},
         {{1, 11, 3.0, 3, "1,2,3", std::nullopt}}},
        {"a fixed discount is capped by the lines' amount",
         {lineOf(1, "A", 1, 10), lineOf(2, "B", 1, 15)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 30.0)}, 1),
          promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 30.0, false, 20.0)}, 2)},
         {{1, 11, 25.0, 1, "1,2", "1,2"}, {2, 21, 20.0, 1, "1,2", "1,2"}}},
        {"a percentage off the cheaper of two equal lines goes to the later one",
         {lineOf(1, "A", 1, 4), lineOf(2, "B", 1, 4)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 2, 2, 10.0)})},
         {{1, 11, 0.40, 1, "1,2", "2"}}},
        {"half off a cheapest line of half a unit takes half its amount",
         {lineOf(1, "A", 0.5, 3), lineOf(2, "B", 1, 8)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 2, 2, 50.0)})},
         {{1, 11, 1.50, 1, "1,2", "1"}}},
        {"a fixed discount on the cheapest line stops at its unit price",
         {lineOf(1, "A", 2, 8), lineOf(2, "B", 1, 5)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 2, 1, 5.0)})},
         {{1, 11, 4.0, 1, "1,2", "1"}}},
        {"a percentage is not multiplied by the count",
         {lineOf(1, "A", 4, 40)},
         two,
         {promotionOf(1, {ruleOf(1, 2.0, std::nullopt)}, {discountOf(11, 1, 2, 10.0, true)})},
         {{1, 11, 4.0, 2, "1", "1"}}},
        {"an unknown target gives nothing",
         {lineOf(1, "A", 1, 10)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 5, 1, 1.0)})},
         {}},
        {"the amount with GST when the promotion says so",
         {taxed(lineOf(1, "A", 1, 40), 44)},
         two,
         {withTax(promotionOf(1, {ruleOf(1, std::nullopt, 22.0)}, {discountOf(11, 1, 1, 1.0, true)},
                              1)),
          promotionOf(2, {ruleOf(1, std::nullopt, 22.0)}, {discountOf(21, 1, 1, 1.0, true)}, 2)},
         {{1, 11, 2.0, 2, "1", "1"}, {2, 21, 1.0, 1, "1", "1"}}},
        {"only one: the first rewarding promotion of the group",
         {lineOf(1, "A", 1, 10)},
         two,
         prioritiesOneOneTwo(),
         {{1, 11, 1.0, 1, "1", "1"}},
         Policy::onlyOnePriorityAvailable},
        {"multi priority: the two of priority 1",
         {lineOf(1, "A", 1, 10)},
         two,
         prioritiesOneOneTwo(),
         {{1, 11, 1.0, 1, "1", "1"}, {2, 21, 2.0, 1, "1", "1"}},
         Policy::multiPriorityAvailable},
        {"all available: all three",
         {lineOf(1, "A", 1, 10)},
         two,
         prioritiesOneOneTwo(),
         {{1, 11, 1.0, 1, "1", "1"}, {2, 21, 2.0, 1, "1", "1"}, {3, 31, 3.0, 1, "1", "1"}},
         Policy::allAvailable},
        {"the policy none lets all reward",
         {lineOf(1, "A", 1, 10)},
         two,
         prioritiesOneOneTwo(),
         {{1, 11, 1.0, 1, "1", "1"}, {2, 21, 2.0, 1, "1", "1"}, {3, 31, 3.0, 1, "1", "1"}},
         Policy::none},
        {"a promotion that earns nothing does not stop the walk",
         {lineOf(1, "A", 1, 10)},
         two,
         {promotionOf(1, {ruleOf(1, 5.0, std::nullopt)}, {discountOf(11, 1, 1, 1.0)}, 1, 1),
          promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 2.0)}, 1, 2)},
         {{2, 21, 2.0, 1, "1", "1"}},
         Policy::onlyOnePriorityAvailable},
        {"different groups all reward under only one",
         {lineOf(1, "A", 1, 10)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)}, 1),
          promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 2.0)}, 2),
          promotionOf(3, {anyLine}, {discountOf(31, 1, 1, 3.0)}, 3)},
         {{1, 11, 1.0, 1, "1", "1"}, {2, 21, 2.0, 1, "1", "1"}, {3, 31, 3.0, 1, "1", "1"}},
         Policy::onlyOnePriorityAvailable},
        {"promotions without a group walk as group 0",
         {lineOf(1, "A", 1, 10)},
         two,
         {withoutGroup(promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)})),
          promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 2.0)}, 0),
          promotionOf(3, {anyLine}, {discountOf(31, 1, 1, 3.0)}, 1)},
         {{1, 11, 1.0, 1, "1", "1"}, {3, 31, 3.0, 1, "1", "1"}},
         Policy::onlyOnePriorityAvailable},
        {"another kind of sale or department is skipped without stopping the walk",
         {lineOf(1, "A", 1, 10)},
         two,
         {ofKind(promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)}),
                 SellOperateTypeEnum::wholesale),
          ofKind(promotionOf(2, {anyLine}, {discountOf(21, 1, 1, 1.0)}), std::nullopt),
          ofDept(promotionOf(3, {anyLine}, {discountOf(31, 1, 1, 1.0)}), QStringLiteral("D2")),
          ofDept(promotionOf(4, {anyLine}, {discountOf(41, 1, 1, 4.0)}), QStringLiteral(" D1 "))},
         {{4, 41, 4.0, 1, "1", "1"}},
         Policy::onlyOnePriorityAvailable},
        {"an exclusion by category beats an inclusion by product",
         {lineOf(1, "A", 1, 10), lineOf(2, "B", 1, 10)},
         {factOf("A", "S1"), factOf("B", "S2")},
         {promotionOf(
             1,
             {ruleOf(1, std::nullopt, std::nullopt, scopeOf({productItem("A"), productItem("B")}),
                     scopeOf({sortItem("S1")}))},
             {discountOf(11, 4, 1, 1.0)})},
         {{1, 11, 1.0, 1, "2", "2"}}},
        {"category codes are whole codes, not prefixes",
         {lineOf(1, "A", 1, 10)},
         {factOf("A", "S10")},
         {promotionOf(1, {ruleOf(1, std::nullopt, std::nullopt, scopeOf({sortItem("S1")}))},
                      {discountOf(11, 1, 1, 1.0)})},
         {}},
        {"auxiliary categories and trimmed codes match, letter case counts",
         {lineOf(1, "A", 1, 10), lineOf(2, "B", 1, 10), lineOf(3, "C", 1, 10)},
         {factOf("A", "S1", {"AUX1"}), factOf("B", "S1", {"aux1"}), factOf("C", " S7 ")},
         {promotionOf(
             1,
             {ruleOf(1, std::nullopt, std::nullopt, scopeOf({auxItem(" AUX1"), sortItem("S7")}))},
             {discountOf(11, 4, 1, 1.0)})},
         {{1, 11, 1.0, 1, "1,3", "1,3"}}},
        {"a line without product facts never counts, and gets only order-wide discounts",
         {lineOf(1, "A", 1, 10), lineOf(2, "Z", 1, 10)},
         {factOf("A")},
         {promotionOf(1, {anyLine},
                      {discountOf(11, 1, 1, 1.0), discountOf(12, 3, 1, 1.0),
                       discountOf(13, 4, 1, 1.0), discountOf(14, 2, 1, 1.0)})},
         {{1, 11, 1.0, 1, "1", "1,2"},
          {1, 12, 1.0, 1, "1", "1"},
          {1, 13, 1.0, 1, "1", "1"},
          {1, 14, 1.0, 1, "1", "2"}}},
        {"a line without product facts alone matches nothing",
         {lineOf(1, "Z", 5, 10)},
         {factOf("A")},
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)})},
         {}},
        {"a scope of variants only lets every line with facts in",
         {lineOf(1, "A", 1, 10), lineOf(2, "B", 1, 10)},
         two,
         {promotionOf(1,
                      {ruleOf(1, std::nullopt, std::nullopt,
                              scopeOf({itemOf(ProductAmongTypeEnum::variables, "A-V")}))},
                      {discountOf(11, 4, 1, 1.0)})},
         {{1, 11, 1.0, 1, "1,2", "1,2"}}},
        {"grants: multiplied by the count, zero still given, no reward rows",
         {lineOf(1, "A", 3, 30)},
         two,
         {promotionOf(
             1, {ruleOf(1, 1.0, std::nullopt)},
             {grantOf(11, RewardTypeEnum::freeItem, 2.0, 100.0, true, scopeOf({productItem("A")})),
              grantOf(12, RewardTypeEnum::discountedPurchase, 0.0, 50.0),
              grantOf(13, RewardTypeEnum::freeItem, 2.0, 100.0, false)})},
         {{1, 11, 6.0, 3, "1", std::nullopt},
          {1, 12, 0.0, 3, "1", std::nullopt},
          {1, 13, 2.0, 3, "1", std::nullopt}}},
        {"two lines of one row: the row is named once, both lines are its targets",
         {lineOf(5, "A", 1, 10), lineOf(6, "B", 1, 5), lineOf(5, "B", 2, 20)},
         two,
         {promotionOf(1, {ruleOf(1, 1.0, std::nullopt, scopeOf({productItem("A")}))},
                      {discountOf(11, 4, 2, 10.0)})},
         {{1, 11, 3.0, 1, "5", "5,5"}}},
        {"refund lines only earn nothing",
         {lineOf(1, "A", -3, -30), lineOf(2, "B", -1, -10)},
         two,
         {promotionOf(1, {ruleOf(1, 1.0, std::nullopt)},
                      {grantOf(11, RewardTypeEnum::freeItem, 2.0, 100.0, true)}, 1),
          promotionOf(2, {ruleOf(1, std::nullopt, 5.0)}, {discountOf(21, 1, 1, 50.0)}, 2)},
         {}},
        {"multi priority: a promotion of another priority that meets no line still ends the walk",
         {lineOf(1, "A", 1, 10)},
         two,
         {promotionOf(1, {anyLine}, {discountOf(11, 1, 1, 1.0)}, 1, 1),
          promotionOf(2, {ruleOf(1, std::nullopt, std::nullopt, scopeOf({sortItem("S9")}))},
                      {discountOf(21, 1, 1, 2.0)}, 1, 2),
          promotionOf(3, {anyLine}, {discountOf(31, 1, 1, 3.0)}, 1, 1)},
         {{1, 11, 1.0, 1, "1", "1"}},
         Policy::multiPriorityAvailable},
        {"an empty category code meets empty and blank categories",
         {lineOf(1, "A", 1, 10), lineOf(2, "B", 1, 10), lineOf(3, "C", 1, 10)},
         {factOf("A", ""), factOf("B", " "), factOf("C")},
         {promotionOf(1, {ruleOf(1, std::nullopt, std::nullopt, scopeOf({sortItem("")}))},
                      {discountOf(11, 4, 1, 1.0)})},
         {{1, 11, 1.0, 1, "1,2", "1,2"}}},
    };
    return s;
}

TEST(PromotionCalculatorTest, WorkedExamplesEarnTheirRewards)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const SellPromotionRewardResult result = computed(c);
        // The list must be present even when nothing was earned; an empty list, not an unset one,
        // means no rewards.
        ASSERT_TRUE(result.rewards);
        // Equal sizes are required before the loop indexes both lists. A failure here ends the
        // whole test, so the cases after it are not run.
        ASSERT_EQ(result.rewards->size(), qsizetype(c.earned.size()));
        for (std::size_t i = 0; i < c.earned.size(); ++i) {
            const SellPromotionRewardItemDTO &reward = result.rewards->at(qsizetype(i));
            const Earned &e = c.earned[i];
            SCOPED_TRACE(e.buzId);
            EXPECT_EQ(reward.sellPromotionID, e.promotion);
            EXPECT_EQ(reward.rewardBuzId, e.buzId);
            // Picks the field that holds the number for this kind of reward. A discount leaves
            // quantityRewarded unset, and a grant leaves amountDiscounted unset.
            const auto value = reward.rewardType == RewardTypeEnum::discount
                                   ? reward.amountDiscounted
                                   : reward.quantityRewarded;
            ASSERT_TRUE(value);
            EXPECT_DOUBLE_EQ(value->toDouble(), e.value);
            EXPECT_EQ(reward.matchTimes, e.times);
            EXPECT_EQ(reward.matchConditionRowIDs, e.conditionRows);
            // Both sides are optionals: for a grant, unset must meet unset, and empty text would
            // fail.
            EXPECT_EQ(reward.matchRewardRowIDs, e.rewardRows);
            // Finds the promotion of the case by id, since the expected row does not repeat the
            // kind of sale that the reward has to take over from it.
            for (const SellPromotionDTO &promotion : c.promotions) {
                if (promotion.sellPromotionID == e.promotion) {
                    EXPECT_EQ(reward.sellOperateType, promotion.sellOperateType);
                }
            }
            expectFieldsOfKind(reward);
        }
    }
}

TEST(PromotionCalculatorTest, RewardsCarryTheMatchAndTheRewardsScopes)
{
    // Only the inputs of this case are used. The expected list stays empty because the checks
    // below are written out by hand, on fields the table does not cover.
    const Case c{
        "",
        {lineOf(1, "A", 2, 5), taxed(lineOf(2, "B", 1.5, 3.25), 3.58), lineOf(3, "C", 9, 9)},
        {factOf("A"), factOf("B"), factOf("C", "S2")},
        {promotionOf(1, {ruleOf(1, 1.0, std::nullopt, scopeOf({sortItem("S1")}))},
                     {grantOf(11, RewardTypeEnum::discountedPurchase, 1.0, 30.0, false,
                              scopeOf({productItem("C")}))})},
        {}};
    SellPromotionDTO promotion = c.promotions.first();
    // grantOf has no parameter for an exclusion, so it is set on a copy. For that reason the data
    // set is built here and not by computed(), which would take the unchanged promotion of the
    // case.
    promotion.rewards->first().exceptAmong = scopeOf({sortItem("S9")});
    PromotionDataSet data;
    data.promotions = {promotion};
    data.materials = c.facts;
    const SellPromotionRewardResult result =
        PromotionCalculator::compute(requestOf(c.lines), data, Policy::allAvailable);
    ASSERT_EQ(result.rewards->size(), 1);
    const SellPromotionRewardItemDTO &reward = result.rewards->first();
    // Rows 1 and 2 are in category S1: 2 + 1.5 = 3.5. The 9 units of row 3 are in S2 and stay out,
    // although the grant's own scope names that product.
    EXPECT_DOUBLE_EQ(reward.matchQuantity->toDouble(), 3.5);
    // The sum of the net amounts, 5 + 3.25. With GST on row 2 it would be 8.58, but the promotion
    // does not ask for that.
    EXPECT_DOUBLE_EQ(reward.matchAmount->toDouble(), 8.25);
    EXPECT_DOUBLE_EQ(reward.discountRateRewarded->toDouble(), 30.0);
    // These are the scopes of what may be granted, in JSON form, and not the rule's scope that
    // decided the match.
    EXPECT_EQ(reward.amongRewarded, promotion.rewards->first().among->toJson());
    EXPECT_EQ(reward.exceptAmongRewarded, promotion.rewards->first().exceptAmong->toJson());
    EXPECT_EQ(reward.getMatchConditionRowIDs(), (QList<qint64>{1, 2}));
    EXPECT_EQ(reward.sellPromotionName, QStringLiteral("Promotion 1"));
    EXPECT_EQ(reward.descriptionOnOrder, QStringLiteral("Grant 11"));
}

// A data set carries its promotions' scopes and its products' codes as the
// load keeps them; a compute over promotions or facts changed since must
// not take them: code ids mean nothing outside their own table.
TEST(PromotionCalculatorTest, KeptCodesServeOnlyTheFactsAndScopesTheyWereMadeFor)
{
    // Two equal lines that differ only in product, so the row id in the result shows which
    // category was matched.
    const QList<SellPromotionOfferItemDTO> lines{lineOf(1, "A", 1, 5), lineOf(2, "B", 1, 5)};
    // Makes one promotion whose rule accepts just the given category and whose discount goes to
    // the condition rows.
    const auto inSort = [](const char *sort) {
        return QList<SellPromotionDTO>{promotionOf(
            1, {ruleOf(1, 1.0, std::nullopt, scopeOf({sortItem(QString::fromLatin1(sort))}))},
            {discountOf(11, 4, 1, 1.0)})};
    };
    const QList<SellPromotionOfferMaterialDTO> facts{factOf("A", "S1"), factOf("B", "S2")};
    struct Change {
        const char *name;
        // Alters the data set after its codes were made and leaves those codes in place.
        std::function<void(PromotionDataSet &)> change;
        QString conditionRows;
    };
    // Rows tell old codes from new. Once the facts are swapped, B is in S1 and row 2 must match;
    // the kept product codes would still point to row 1. Once the rule asks for S2, row 2 must
    // match again, while kept product codes read against a new scope table would give row 1. The
    // unchanged case shows that kept codes lead to the same answer as a plain compute.
    const std::vector<Change> changes{
        {"unchanged, the kept codes serve", [](PromotionDataSet &) {}, "1"},
        {"other facts",
         [](PromotionDataSet &data) { data.materials = {factOf("A", "S2"), factOf("B", "S1")}; },
         "2"},
        // S2 takes the id S1 had in the kept table.
        {"other promotions", [&](PromotionDataSet &data) { data.promotions = inSort("S2"); },
         "2"},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        PromotionDataSet data;
        data.promotions = inSort("S1");
        data.materials = facts;
        // Scopes come first, because the product codes are expressed in the ids this table hands
        // out.
        data.scopes = PromotionScopeCodes::Prepared::of(data.promotions);
        data.productCodes = PromotionScopeCodes::ProductCodes::of(data.materials, data.scopes);
        // Must come after both sets of codes are stored. Done earlier, the codes would fit the
        // changed data and the test would prove nothing.
        c.change(data);
        const SellPromotionRewardResult result =
            PromotionCalculator::compute(requestOf(lines), data, Policy::allAvailable);
        // Each variant still earns exactly one reward, so a wrong code shows up as the wrong row
        // or as no reward at all.
        ASSERT_EQ(result.rewards->size(), 1);
        EXPECT_EQ(result.rewards->first().matchConditionRowIDs, c.conditionRows);
    }
}

} // namespace promotion_calculator_test
} // namespace
