/*
 * Checks what the sales controller sends to the promotion engine and how it applies the rewards
 * that come back. A reward names its condition lines by row id and its reward lines by
 * rewardBuzId, which a reward line carries as text in referBusinessID. Over these two keys the
 * controller ties lines to promotions, cuts reward quantities and flags free items still to be
 * added. Some tests put a result on the order and call one step, others run the whole pass through
 * calculatePromotion or a scan.
 */
#include "support/sales/sales_home_fixture.h"

#include "dataservices/material_info_data_service.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

namespace {
namespace home_promotion_test {

// A missing number reads as 0, so a check against a non-zero amount also proves that the value is
// set.
double number(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

SellPromotionRewardItemDTO rewardOf(qint64 promotion, qint64 buzId, RewardTypeEnum type,
                                    double granted, QList<qint64> conditionRows = {})
{
    SellPromotionRewardItemDTO reward;
    reward.sellPromotionID = promotion;
    reward.rewardBuzId = buzId;
    reward.rewardType = type;
    reward.quantityRewarded = JsonNumber(granted);
    reward.resetMatchConditionRowIDs(conditionRows);
    return reward;
}

class HomePromotionTest : public SalesHomeFixture {
protected:
    // A reward line of the milk for the reward buzId, quantity as given.
    OrderLine rewardLine(qint64 buzId, double quantity)
    {
        // Copies the first line, so something must have been scanned before. The copy needs its
        // own line number, or it would share a row id with the milk, and its amounts are worked
        // out again because the copied ones belong to the old quantity.
        auto line = std::make_shared<SalesOrderItemDTO>(*lines().first());
        line->orderSubID = order().nextLineNumber();
        line->sellKind = 2;
        line->referBusinessID = QString::number(buzId);
        line->setQuantity(quantity);
        OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::quantity);
        // The order and the caller share this object, so a test sees at once when the controller
        // cuts or voids the line.
        order().orderItemList.append(line);
        return line;
    }

    // Stands in for a finished pass: it replaces the stored result but leaves lines, discount and
    // totals as they are.
    void result(QList<SellPromotionRewardItemDTO> rewards)
    {
        SellPromotionRewardResult stored;
        stored.rewards = rewards;
        order().rewardResult = stored;
    }
};

TEST_F(HomePromotionTest, TheRequestCarriesOnlyOrdinaryPricedLines)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("9300000000028"));
    struct Case {
        const char *name;
        std::function<void(SalesOrderItemDTO &)> change;
        bool sent;
    };
    const std::vector<Case> cases{
        {"an ordinary line", [](SalesOrderItemDTO &) {}, true},
        {"a reward line", [](SalesOrderItemDTO &l) { l.sellKind = 2; }, false},
        {"a voided line", [](SalesOrderItemDTO &l) { l.voidFlag = true; }, false},
        {"no internal code", [](SalesOrderItemDTO &l) { l.matInCode = QString(); }, false},
        {"unit ratio 0", [](SalesOrderItemDTO &l) { l.unitRatio = JsonNumber(0.0); }, false},
        {"HS ratio 0", [](SalesOrderItemDTO &l) { l.hsUnitRatio = JsonNumber(0.0); }, false},
        {"no HS ratio counts as 1", [](SalesOrderItemDTO &l) { l.hsUnitRatio.reset(); }, true},
        {"a price by hand", [](SalesOrderItemDTO &l) { l.sellKind = 3; }, true},
    };
    // Each case starts again from this copy, so that one change does not carry over into the next.
    const SalesOrderItemDTO plain = *lines()[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *lines()[0] = plain;
        c.change(*lines()[0]);
        const QList<SellPromotionOfferItemDTO> items = home->promotionRequest().items.value();
        // The carton of 12 is always sent, in base units.
        ASSERT_EQ(items.size(), c.sent ? 2 : 1);
        // Row ids follow the order's lines and not the position in the request: when the milk is
        // left out, the carton is the only item and still has row id 2.
        EXPECT_EQ(items.last().rowId, 2);
        EXPECT_DOUBLE_EQ(items.last().hsQuantity.value(), 12);
        if (c.sent) {
            EXPECT_EQ(items.first().rowId, 1);
            EXPECT_DOUBLE_EQ(items.first().hsQuantity.value(), 1);
        }
    }
    EXPECT_EQ(home->promotionRequest().deptCode, QStringLiteral("D1"));
    EXPECT_EQ(home->promotionRequest().offerDate, QStringLiteral("2024-03-05"));
}

TEST_F(HomePromotionTest, ThePassStoresTheResultAndUntiesLinesItNoLongerNames)
{
    scan(QStringLiteral("9300000000011"));
    // Both lines are tied to promotion 7 as if by an earlier pass, while the new result names
    // neither of them.
    lines()[0]->sellPromotionID = 7;
    const OrderLine reward = rewardLine(5, 1);
    reward->sellPromotionID = 7;
    // Drops whatever the scan asked, so that the list at the end holds the message of this pass
    // alone.
    dialogs->clearAsks();
    dialogs->expect("message", {}, QStringLiteral("promotion_quantity_adjusted"));
    awaitTask(home->calculatePromotion());
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_TRUE(order().rewardResult);
    EXPECT_FALSE(lines()[0]->sellPromotionID);
    // The reward of the line is gone, so the line is voided.
    EXPECT_TRUE(reward->voidFlag);
    // Only the condition line is untied; the voided reward line keeps its promotion id.
    EXPECT_EQ(reward->sellPromotionID, 7);
    EXPECT_EQ(dialogs->asks(), QStringList{QStringLiteral("message promotion_quantity_adjusted")});
}

TEST_F(HomePromotionTest, RewardLinesAreCutToTheirGrant)
{
    scan(QStringLiteral("9300000000011"));
    // Two units are granted under reward 30. The first line uses both, so the second, with 1 more,
    // is voided; the line for reward 31 has no grant at all and goes too. The second call changes
    // nothing, because voided lines no longer use up the grant.
    result({rewardOf(3, 30, RewardTypeEnum::freeItem, 2, {1})});
    const OrderLine first = rewardLine(30, 2);
    const OrderLine second = rewardLine(30, 1);
    const OrderLine orphan = rewardLine(31, 1);
    EXPECT_TRUE(home->adjustRewardQuantity());
    EXPECT_DOUBLE_EQ(number(first->quantity), 2);
    EXPECT_FALSE(first->voidFlag);
    EXPECT_TRUE(second->voidFlag);
    EXPECT_TRUE(orphan->voidFlag);
    // Nothing left to cut.
    EXPECT_FALSE(home->adjustRewardQuantity());
}

TEST_F(HomePromotionTest, TheLaterRewardNamesALineAndSurplusRaisesTheFlag)
{
    scan(QStringLiteral("9300000000011"));
    scan(QStringLiteral("930000000035"));
    result({rewardOf(3, 30, RewardTypeEnum::freeItem, 1, {1, 2}),
            rewardOf(4, 40, RewardTypeEnum::discount, 0, {2})});
    lines()[1]->sellPromotionID = 9;
    const QList<OrderLine> condition = home->tiePromotionLines();
    EXPECT_EQ(condition.size(), 2);
    EXPECT_EQ(lines()[0]->sellPromotionID, 3);
    EXPECT_EQ(lines()[1]->sellPromotionID, 4);
    // One free unit is granted and no reward line uses it, so a surplus of 1 raises the flag.
    awaitTask(home->reCalcRewardItem());
    EXPECT_TRUE(order().promotionFreeItemToAdd.value());

    // The promotion action adds the granted product; it uses the surplus up.
    SalesProductItem item;
    item.materialInfo = *awaitTask(MaterialInfoDataService().getByIdAsync(QStringLiteral("SP1"))).data;
    item.material = MaterialBrief::fromJson(Json{{"matInCode", "SP1-V"}, {"materialCode", "SP1"}});
    item.unit = MaterialUnitBrief::fromJson(
        Json{{"materialCode", "SP1"}, {"unitCode", "EA"}, {"unitRatio", 1.0}, {"isHSUnit", 1}});
    item.sellKind = 2;
    // Has to be the text of rewardBuzId 30; through it the added line counts against the grant, 1
    // of 1 is used and the flag drops.
    item.rewardId = QStringLiteral("30");
    item.promotionId = 3;
    awaitTask(home->addPromotionRewardItem(item));
    settle();
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines().last()->sellKind, 2);
    EXPECT_FALSE(order().promotionFreeItemToAdd.value());
    EXPECT_DOUBLE_EQ(number(order().rewardResult->rewards->first().quantityDiscounted), 1);
}

// A plain function with its arguments by value, because a coroutine keeps its parameters in its
// own frame, whereas the captures of a lambda coroutine live only as long as the lambda object.
// The shared counter can be read by the test afterwards.
QCoro::Task<ApiResponse<SellPromotionRewardResult>> failingEngine(std::shared_ptr<int> asked, SellPromotionOfferDTO)
{
    ++*asked;
    co_return ApiResponse<SellPromotionRewardResult>::failure(QStringLiteral("engine down"));
}

TEST_F(HomePromotionTest, AFailingEngineKeepsThePreviousResultAndStillTotalsTheOrder)
{
    scan(QStringLiteral("9300000000011"));
    result({rewardOf(3, 30, RewardTypeEnum::discount, 0, {1})});
    // Set by hand since result() does not touch the totals; the summary is then worked out so that
    // the total before the scan already includes the discount.
    order().promotionDiscount = 0.5;
    order().calcOrderingSummaryInfo();
    const double before = order().totalOfSum.value();
    auto asked = std::make_shared<int>(0);
    home->setPromotionEngine([asked](SellPromotionOfferDTO request) { return failingEngine(asked, std::move(request)); });
    dialogs->expect("message", {}, QStringLiteral("promotion_calc_fail"));
    // The scan starts the promotion pass by itself, and the engine is asked exactly once for it,
    // with no second try after the failure.
    scan(QStringLiteral("930000000035"));
    settle();
    EXPECT_EQ(*asked, 1);
    EXPECT_TRUE(dialogs->scriptDone());
    ASSERT_TRUE(order().rewardResult);
    ASSERT_EQ(order().rewardResult->rewards->size(), 1);
    EXPECT_EQ(order().rewardResult->rewards->first().sellPromotionID, 3);
    EXPECT_DOUBLE_EQ(order().promotionDiscount.value(), 0.5);
    // The tea is in the totals all the same.
    EXPECT_GT(order().totalOfSum.value(), before);
    // This sum is that of the two lines' bill amounts, without the 0.5 promotion discount taken
    // off.
    EXPECT_DOUBLE_EQ(order().amountOfSum.value(), number(lines()[0]->billAmount) + number(lines()[1]->billAmount));
}

} // namespace home_promotion_test
} // namespace
