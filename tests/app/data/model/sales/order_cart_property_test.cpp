/*
 * Fills carts with seeded random lines, voids, rewards and order discounts, then checks rules that
 * must hold for any of them instead of fixed results. A recipe describes a cart independently of
 * the model, so the same cart can be built again in another line order or with its discount
 * removed. The tests check that discount shares add up and respect their lines, that a single
 * reward is shared out fully or not at all, and that totals ignore line order and voided lines.
 * Sums are taken in Decimal where an exact match is wanted.
 */
#include "data/model/sales/order_view_model.h"

#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
namespace order_cart_property_test {

// A missing number counts as zero, so lines without a deduction or a share can enter the sums
// directly.
Decimal dec(const std::optional<JsonNumber> &value)
{
    return BrannixNum::toDigitDecimal(JsonNumbers::orZero(value));
}

Decimal dec(double value)
{
    return BrannixNum::toDigitDecimal(value);
}

// A seeded cart: two-decimal prices, whole and weighed quantities, refund
// lines, line discounts, voided pairs, rewards over random rows and an order
// discount by rate or by amount.
struct CartRecipe {
    // Voids are kept as indexes into lines, while rewards name rows by number starting at 1;
    // fill() connects the two by numbering a line index + 1.
    QList<SalesOrderItemDTO> lines;
    QList<qsizetype> voided;
    QList<SellPromotionRewardItemDTO> rewards;
    std::optional<double> discountRate;
    double discountAmount = 0;
};

// Everything comes from the caller's generator, so a seed fixes the whole series of carts. An
// extra or missing draw anywhere in here shifts all values after it, in this cart and the
// following ones.
CartRecipe makeRecipe(std::mt19937_64 &rng)
{
    CartRecipe recipe;
    const double rates[] = {0, 10, 15};
    const double deducts[] = {5, 10, 12.5, 50};
    // Gives 20 to 200 lines. Never being zero, it can also serve as the modulus for the reward
    // rows below.
    const int count = 20 + int(rng() % 181);
    for (int i = 0; i < count; ++i) {
        SalesOrderItemDTO line;
        line.billPrice = double(1 + rng() % 30000) / 100;
        line.scalable = rng() % 3 == 0;
        // Weighed lines get 0.001 to 5.000, others whole quantities from 1 to 10. About one line
        // in ten then turns negative and acts as a refund.
        double quantity = line.scalable ? double(1 + rng() % 5000) / 1000 : double(1 + rng() % 10);
        if (rng() % 10 == 0)
            quantity = -quantity;
        line.quantity = quantity;
        line.gstRate = rates[rng() % 3];
        if (rng() % 10 < 3)
            line.deductRate = deducts[rng() % 4];
        // Works out the line's amounts from price, quantity and deduction. It has to come after
        // those fields are set and before the line is copied into the recipe.
        OrderViewModel::calcPriceAndAmount(line, ChangeOrderTypeEnum::quantity);
        recipe.lines.append(line);
        if (rng() % 10 == 0)
            recipe.voided.append(i);
    }
    const int rewards = int(rng() % 11);
    for (int r = 0; r < rewards; ++r) {
        SellPromotionRewardItemDTO reward;
        reward.sellPromotionID = 100 + r;
        QList<qint64> rows;
        const int size = 1 + int(rng() % 8);
        // Rows run from 1 to count and may repeat, or name a line that is later voided, so a
        // reward can end up with fewer lines than rows, or with none.
        for (int k = 0; k < size; ++k)
            rows.append(qint64(1 + rng() % quint64(count)));
        reward.resetMatchRewardRowIDs(rows);
        reward.amountDiscounted = double(1 + rng() % 2000) / 100;
        recipe.rewards.append(reward);
    }
    // A cart has either a rate, from 0 to 49.99, or an amount, from 0 to 199.99. fill() decides
    // between them by whether the rate is set.
    if (rng() % 2)
        recipe.discountRate = double(rng() % 5000) / 100;
    else
        recipe.discountAmount = double(rng() % 20000) / 100;
    return recipe;
}

// Adds the recipe's lines in the given order, then voids, sets rewards and discount, and
// calculates last so the totals cover all of it. The order must contain each recipe index once,
// since voided lines are looked up in it.
void fill(OrderViewModel &model, const CartRecipe &recipe, const QList<qsizetype> &order)
{
    QList<OrderLine> lines;
    for (qsizetype index : order) {
        // Copies the line, so calculations on the model's line leave the recipe unchanged for the
        // next model.
        auto line = std::make_shared<SalesOrderItemDTO>(recipe.lines[index]);
        // The number follows the recipe index and not the position in the cart, so a reward's rows
        // mean the same lines after shuffling.
        line->orderSubID = index + 1;
        model.orderItemList.append(line);
        model.afterAddOrderItem();
        lines.append(line);
    }
    for (qsizetype index : recipe.voided)
        model.removeOrderItem(lines[order.indexOf(index)]);
    model.rewardResult = SellPromotionRewardResult();
    model.rewardResult->rewards = recipe.rewards;
    if (recipe.discountRate)
        model.setOrderDiscountRate(*recipe.discountRate);
    else
        model.setOrderDiscount(recipe.discountAmount);
    model.calcOrderingSummaryInfo();
}

QList<qsizetype> inOrder(const CartRecipe &recipe)
{
    QList<qsizetype> order;
    for (qsizetype i = 0; i < recipe.lines.size(); ++i)
        order.append(i);
    return order;
}

class OrderCartPropertyTest : public ::testing::Test {
protected:
    // The service is registered before a model is built, and the locator is emptied afterwards, so
    // nothing carries over into the next test.
    void SetUp() override { ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>()); }
    void TearDown() override { ServiceLocator::reset(); }
};

TEST_F(OrderCartPropertyTest, OrderDiscountSharesSumToTheDiscountAndStayWithinEachLine)
{
    std::mt19937_64 rng(1301);
    for (int cart = 0; cart < 60; ++cart) {
        SCOPED_TRACE(cart);
        const CartRecipe recipe = makeRecipe(rng);
        OrderViewModel model;
        fill(model, recipe, inOrder(recipe));
        // Read from the model, because a recipe with a rate doesn't know the resulting amount.
        const double discount = model.orderDiscount();
        const QList<OrderLine> visible = model.showOrderItemList();

        // The promotion shares alone, from a second run without the discount.
        OrderViewModel promotionOnly;
        // fill() also sets the recipe's discount, so it is replaced by zero and the shares are
        // calculated again.
        fill(promotionOnly, recipe, inOrder(recipe));
        promotionOnly.setOrderDiscount(0);
        promotionOnly.calcOrderingSummaryInfo();
        const QList<OrderLine> promoted = promotionOnly.showOrderItemList();
        // The loop below pairs the two lists by index, which makes sense only if both show the
        // same number of lines.
        ASSERT_EQ(promoted.size(), visible.size());

        Decimal sum;
        Decimal base;
        QList<std::pair<Decimal, Decimal>> sharesAndRoom;
        for (qsizetype i = 0; i < visible.size(); ++i) {
            // sharedDiscountAmt holds both kinds of share, so the promotion part is subtracted.
            // With a bill amount of 30, a deduction of 3, a promotion share of 2 and a shared
            // total of 6, the order discount's share is 4 and the room is 25.
            const Decimal promotion = dec(promoted[i]->sharedDiscountAmt);
            const Decimal share = dec(visible[i]->sharedDiscountAmt) - promotion;
            const Decimal room = dec(visible[i]->billAmount) - dec(visible[i]->deductAmount) - promotion;
            // Refund lines and fully discounted lines have no room and must not reduce the base.
            if (room.sign() > 0)
                base += room;
            sum += share;
            sharesAndRoom.append({share, room});
        }
        if (recipe.rewards.isEmpty())
            EXPECT_EQ(sum, dec(discount));
        else
            EXPECT_NEAR((sum - dec(discount)).toDouble(), 0, 1e-9);
        // A negative cart's discount, or one above the base, has no range to keep.
        if (dec(discount) > base || discount < 0)
            continue;
        // Neither bound is exact, to allow for binary rounding in the shares. A line without room
        // is capped at zero, so it must get nothing.
        for (const auto &[share, room] : sharesAndRoom) {
            EXPECT_GE(share.toDouble(), -1e-9);
            EXPECT_LE(share.toDouble(), std::max(room.toDouble(), 0.0) + 1e-9);
        }
    }
}

TEST_F(OrderCartPropertyTest, RewardSharesSumToTheirRewardAndNoneIsNegative)
{
    std::mt19937_64 rng(2203);
    for (int cart = 0; cart < 40; ++cart) {
        SCOPED_TRACE(cart);
        CartRecipe recipe = makeRecipe(rng);
        // Without an order discount, sharedDiscountAmt holds the reward's share alone. Rewards are
        // then tried one at a time, so a sum can be matched to its reward.
        recipe.discountRate.reset();
        recipe.discountAmount = 0;
        const QList<SellPromotionRewardItemDTO> rewards = recipe.rewards;
        for (const SellPromotionRewardItemDTO &reward : rewards) {
            recipe.rewards = {reward};
            OrderViewModel model;
            fill(model, recipe, inOrder(recipe));
            const QList<qint64> rows = reward.getMatchRewardRowIDs();
            double sum = 0;
            bool shared = false;
            for (const OrderLine &line : model.showOrderItemList()) {
                const double share = JsonNumbers::orZero(line->sharedDiscountAmt);
                EXPECT_GE(share, 0);
                // A reward finds a taker when a visible line is among its rows and still has
                // something to pay after its deduction. Rows start at 1, so the 0 used for a
                // missing number never matches.
                if (rows.contains(line->orderSubID.value_or(0)) && dec(line->billAmount) > dec(line->deductAmount))
                    shared = true;
                sum += share;
            }
            // All or nothing: the full amount is shared out if any line qualifies, and no share
            // appears otherwise.
            if (shared)
                EXPECT_NEAR(sum, JsonNumbers::orZero(reward.amountDiscounted), 1e-9);
            else
                EXPECT_EQ(sum, 0);
        }
    }
}

TEST_F(OrderCartPropertyTest, TotalsDoNotDependOnLineOrderOrVoidPairsAndTheTotalIsExact)
{
    std::mt19937_64 rng(3307);
    for (int cart = 0; cart < 60; ++cart) {
        SCOPED_TRACE(cart);
        const CartRecipe recipe = makeRecipe(rng);
        OrderViewModel straight;
        fill(straight, recipe, inOrder(recipe));
        QList<qsizetype> order = inOrder(recipe);
        std::shuffle(order.begin(), order.end(), rng);
        OrderViewModel shuffled;
        fill(shuffled, recipe, order);
        // Adds another copy of the first line under the next free number and voids it again. The
        // totals must come out as if it had never been there.
        auto pair = std::make_shared<SalesOrderItemDTO>(recipe.lines[0]);
        pair->orderSubID = shuffled.nextLineNumber();
        shuffled.orderItemList.append(pair);
        shuffled.afterAddOrderItem();
        ASSERT_TRUE(shuffled.removeOrderItem(pair));
        shuffled.calcOrderingSummaryInfo();

        // The first model is compared with itself for the five totals, but it is in the loop so
        // that the closing subtraction is checked for both carts.
        for (const OrderViewModel *model : {&straight, &shuffled}) {
            EXPECT_EQ(model->amountOfSum.value(), straight.amountOfSum.value());
            EXPECT_EQ(model->itemDiscountOfSum.value(), straight.itemDiscountOfSum.value());
            EXPECT_EQ(model->discountOfSum.value(), straight.discountOfSum.value());
            EXPECT_EQ(model->totalOfSum.value(), straight.totalOfSum.value());
            EXPECT_EQ(model->totalQuantityOfSum.value(), straight.totalQuantityOfSum.value());
            // totalOfSum must equal amountOfSum minus discountOfSum to the last digit, so both
            // sides are compared as Decimal and without a tolerance.
            EXPECT_EQ(dec(model->totalOfSum.value()),
                      dec(model->amountOfSum.value()) - dec(model->discountOfSum.value()));
        }
    }
}

} // namespace order_cart_property_test
} // namespace
