/*
 * Follows one demo promotion from the pull into the local database to the reward computed for an
 * order. SetUp seeds the demo data and pulls categories, products and promotions; the test then
 * picks real product codes from the pulled tables, builds lines from them and sends the order
 * through PromotionCalculatorService. One order reaches the needed quantity and one falls short.
 */
#include "plugin_infrastructure/data/application/data_sync/product_pull_fixture.h"

#include "services/promotion_calculator/promotion_calculator_service.h"

#include <gtest/gtest.h>

namespace {
namespace demo_promotion_test {

// The demo's "buy two snacks, get one free", pulled as a terminal pulls it.
class DemoPromotionTest : public ProductPullFixture {
protected:
    void SetUp() override
    {
        ProductPullFixture::SetUp();
        seed();
        // The tables are pulled one after the other, and the first failure ends SetUp. GoogleTest
        // then skips the test body, which could not work on half the data.
        for (const char *table : {"gy_materialsort", "gy_materialinfo", "gy_sellpromotion"})
            ASSERT_TRUE(pull(QString::fromLatin1(table)).isSuccess()) << table;
    }

    static SellPromotionOfferItemDTO line(qint64 rowId, const QString &product, double quantity)
    {
        SellPromotionOfferItemDTO item;
        item.rowId = rowId;
        item.materialCode = product;
        item.unitCode = QStringLiteral("EA");
        item.unitRatio = 1.0;
        item.hsQuantity = quantity;
        // Each unit costs 2.0 net and 2.2 with GST, so a quantity of 5 comes to 10 and 11.
        item.primeAmount = 2.0 * quantity;
        item.billAmount = 2.2 * quantity;
        item.fAmount = 2.2 * quantity;
        return item;
    }

    static ApiResponse<SellPromotionRewardResult> rewardsOf(QList<SellPromotionOfferItemDTO> lines)
    {
        SellPromotionOfferDTO order;
        order.offerDate = QStringLiteral("2024-03-05");
        order.deptCode = QStringLiteral("D001");
        order.operateType = SellOperateTypeEnum::retail;
        order.items = std::move(lines);
        // Waits for the service's task, so the caller gets a finished response and can check it at
        // once.
        return awaitTask(PromotionCalculatorService().calcPromotion(order));
    }
};

TEST_F(DemoPromotionTest, TwoSnacksEarnAFreeOneAndOneSnackNothing)
{
    // Codes are looked up, not written out, so the test depends only on the category having two
    // products. The sort order makes the same pair come back each time.
    const Json snacks = query(
        QStringLiteral("SELECT materialCode FROM gy_materialinfo WHERE materialSortCode = 'S0104' "
                       "ORDER BY materialCode LIMIT 2"));
    ASSERT_EQ(snacks.size(), 2u);
    const QString first = snacks.at(0).at("materialCode").get<QString>();
    const QString second = snacks.at(1).at("materialCode").get<QString>();
    const Json other = query(QStringLiteral(
        "SELECT materialCode FROM gy_materialinfo WHERE materialSortCode <> 'S0104' LIMIT 1"));
    // Guards the at(0) below: without a product outside the category there is no line to prove the
    // scope with.
    ASSERT_EQ(other.size(), 1u);
    // Five units would be enough for the promotion by themselves, twice over. If the category were
    // ignored, the match count and the row ids below would come out differently.
    const SellPromotionOfferItemDTO notASnack =
        line(3, other.at(0).at("materialCode").get<QString>(), 5);

    // One unit each of two different snacks: the quantity is summed over the category, not per
    // product.
    const auto earned = rewardsOf({line(1, first, 1), line(2, second, 1), notASnack});
    // Stops the test before data is dereferenced, and shows the service's message as the reason.
    ASSERT_TRUE(earned.hasSuccessData()) << earned.message.toStdString();
    ASSERT_EQ(earned.data->rewards->size(), 1);
    const SellPromotionRewardItemDTO &free = earned.data->rewards->first();
    EXPECT_EQ(free.rewardType, RewardTypeEnum::freeItem);
    EXPECT_EQ(free.descriptionOnOrder, QStringLiteral("Third snack free"));
    EXPECT_DOUBLE_EQ(free.quantityRewarded->toDouble(), 1.0);
    EXPECT_EQ(free.matchTimes, 1);
    // Row 3 must be missing, because the line outside the category took no part in the match.
    EXPECT_EQ(free.matchConditionRowIDs, QStringLiteral("1,2"));
    // The free item is not yet a line of the order, so no row is named. The scope checked next
    // says which products may be given.
    EXPECT_FALSE(free.matchRewardRowIDs);
    ASSERT_TRUE(free.amongRewarded);
    EXPECT_EQ(free.amongRewarded->json()["items"].size(), 1u);
    EXPECT_EQ(free.amongRewarded->json()["items"][0]["amongCode"], "S0104");

    // One snack beside five other units stays below two. That is a success with an empty list, not
    // an error.
    const auto shortOfIt = rewardsOf({line(1, first, 1), notASnack});
    ASSERT_TRUE(shortOfIt.hasSuccessData()) << shortOfIt.message.toStdString();
    EXPECT_TRUE(shortOfIt.data->rewards->isEmpty());
}

} // namespace demo_promotion_test
} // namespace
