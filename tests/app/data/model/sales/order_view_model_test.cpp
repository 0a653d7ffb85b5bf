/*
 * Exercises OrderViewModel as a cart: pricing a line, voiding and removing lines, selection,
 * customer data, and sharing discounts over the lines. Customer lookups go to a function that the
 * fixture passes in, which answers from a CustomerAnswer and records the queries. Lines are shared
 * pointers, so a test keeps hold of the same object that the model changes and reads the results
 * from it. Tests that change discounts or rewards call calcOrderingSummaryInfo() before they look
 * at shares and tax.
 */
#include "data/model/sales/order_view_model.h"

#include "support/await_task.h"
#include "common/service_locator.h"
#include "config/config_x_service.h"
#include "support/log_capture.h"
#include "utils/number_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
namespace order_view_model_test {

// An unset number reads as 0, so checks against 0 also pass for a field that was never filled.
double num(const std::optional<JsonNumber> &value)
{
    return JsonNumbers::orZero(value);
}

// Returns a priced line that belongs to no order yet: it has no row number until the fixture's
// add() gives it one.
OrderLine makeLine(double billPrice, double quantity, double gstRate = 0, double deductRate = 0,
                   bool scalable = false)
{
    auto line = std::make_shared<SalesOrderItemDTO>();
    line->billPrice = billPrice;
    line->quantity = quantity;
    line->gstRate = gstRate;
    line->deductRate = deductRate;
    line->scalable = scalable;
    OrderViewModel::calcPriceAndAmount(*line, ChangeOrderTypeEnum::quantity);
    return line;
}

// Shared between the test and the model's lookup. A test sets the customer to be found and
// afterwards reads the queries. Left unset, the lookup succeeds without a customer.
struct CustomerAnswer {
    std::optional<CustomerBrief> customer;
    QList<CustomerUniqueQuery> queries;
};

// Takes its parameters by value because a coroutine keeps copies of them in its frame. References
// could dangle once the caller has returned.
QCoro::Task<ApiResponse<CustomerBrief>> answerCustomer(std::shared_ptr<CustomerAnswer> answer,
                                                        CustomerUniqueQuery query)
{
    answer->queries.append(query);
    co_return ApiResponse<CustomerBrief>::success(answer->customer);
}

class OrderViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_config = ServiceLocator::put<ConfigXService>(std::make_shared<ConfigXService>());
        // Set before the model is built, since a new model shows this customer straight away.
        m_config->defaultCustomerCode = QStringLiteral("WALK-IN");
        m_config->defaultCustomerName = QStringLiteral("Walk-in");
        m_answer = std::make_shared<CustomerAnswer>();
        auto answer = m_answer;
        // The lambda is no coroutine itself. It hands its captured pointer on, so the running task
        // doesn't depend on the lambda staying alive.
        m_model = std::make_unique<OrderViewModel>(
            [answer](CustomerUniqueQuery query) { return answerCustomer(answer, std::move(query)); });
    }
    void TearDown() override
    {
        m_model.reset();
        m_config.reset();
        ServiceLocator::reset();
    }

    // Follows the order in which a line enters a cart: number, append, then notify the model.
    // Numbers start at 1, and the reward tests refer to lines by them.
    OrderLine add(const OrderLine &line)
    {
        line->orderSubID = m_model->nextLineNumber();
        m_model->orderItemList.append(line);
        m_model->afterAddOrderItem();
        return line;
    }

    std::shared_ptr<ConfigXService> m_config;
    std::shared_ptr<CustomerAnswer> m_answer;
    std::unique_ptr<OrderViewModel> m_model;
};

// The first row of numbers is the input and the second the expected result. The cases fill both by
// position, so the field order matters.
struct PricingCase {
    const char *name;
    double billPrice, gstRate, quantity, deductRate;
    double primePrice, primeAmount, billAmount, deductAmount, fAmount, gstAmount, price;
};

TEST(OrderLinePricingTest, AQuantityChangePricesTheLineOnTheDecimalValues)
{
    const PricingCase cases[] = {
        {"tax and discount", 11, 10, 3, 10, 10, 30, 33, 3.3, 29.7, 2.7, 9.9},
        // The text 1.005 rounds up, its binary value would round down.
        {"decimal half", 1.005, 0, 1, 0, 1.005, 1.01, 1.01, 0, 1.01, 0, 1.01},
        {"refund", 9.99, 15, -2, 0, 8.687, -17.37, -19.98, 0, -19.98, -2.61, 9.99},
        {"quantity zero", 4.5, 10, 0, 10, 4.0909, 0, 0, 0, 0, 0, 0},
    };
    for (const PricingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const OrderLine line = makeLine(c.billPrice, c.quantity, c.gstRate, c.deductRate);
        EXPECT_EQ(num(line->primePrice), c.primePrice);
        EXPECT_EQ(num(line->primeAmount), c.primeAmount);
        EXPECT_EQ(num(line->billAmount), c.billAmount);
        EXPECT_EQ(num(line->deductAmount), c.deductAmount);
        EXPECT_EQ(num(line->fAmount), c.fAmount);
        EXPECT_EQ(num(line->gstAmount), c.gstAmount);
        EXPECT_EQ(num(line->price), c.price);
    }
}

// For these two kinds of change the new billPrice is ignored and the stored bill amount of 33
// stays the base. The discount is 10 % of 33 = 3.3. The new quantity counts just for the price per
// piece: 29.7 / 7 = 4.2429.
TEST(OrderLinePricingTest, PricingAndRateChangesKeepThePricesAndTheBillAmount)
{
    for (ChangeOrderTypeEnum kind : {ChangeOrderTypeEnum::pricing, ChangeOrderTypeEnum::discountRate}) {
        const OrderLine line = makeLine(11, 3, 10);
        line->billPrice = 50;
        line->quantity = 7;
        line->deductRate = 10;
        OrderViewModel::calcPriceAndAmount(*line, kind);
        EXPECT_EQ(num(line->primePrice), 10);
        EXPECT_EQ(num(line->primeAmount), 30);
        EXPECT_EQ(num(line->billAmount), 33);
        EXPECT_EQ(num(line->deductAmount), 3.3);
        EXPECT_EQ(num(line->fAmount), 29.7);
        EXPECT_EQ(num(line->price), 4.2429);
    }
}

TEST_F(OrderViewModelTest, ANewModelShowsTheDefaultCustomerAndNoSelection)
{
    EXPECT_EQ(m_model->cusCode.value(), "WALK-IN");
    EXPECT_EQ(m_model->cusName.value(), "Walk-in");
    EXPECT_TRUE(m_model->isDefaultCustomer.value());
    // 9999 stands for no selection, so the current item is null.
    EXPECT_EQ(m_model->orderItemSelectedIndex.value(), 9999);
    EXPECT_EQ(m_model->getCurrentOrderItem(), nullptr);
}

// Voiding doesn't delete: the list grows to the line and its negated copy. With no visible line
// left the index becomes -1, and a second call finds no current item, so the list stays at 2.
TEST_F(OrderViewModelTest, VoidingTheOnlyLineLeavesNothingSelectedAndASecondVoidDoesNothing)
{
    add(makeLine(5, 1));
    m_model->removeCurrentOrderItem();
    EXPECT_EQ(m_model->orderItemSelectedIndex.value(), -1);
    EXPECT_EQ(m_model->visibleItemCount.value(), 0);
    EXPECT_EQ(m_model->getCurrentOrderItem(), nullptr);
    EXPECT_EQ(m_model->totalOfSum.value(), 0);
    m_model->removeCurrentOrderItem();
    EXPECT_EQ(m_model->orderItemList.size(), 2);
}

TEST_F(OrderViewModelTest, VoidingTheSecondOfThreeAppendsANegatedCopyAndSelectsTheLastVisible)
{
    add(makeLine(1, 1));
    const OrderLine second = add(makeLine(2.5, 4, 10));
    add(makeLine(3, 1));
    m_model->orderItemSelectedIndex = 1;
    m_model->removeCurrentOrderItem();

    ASSERT_EQ(m_model->orderItemList.size(), 4);
    EXPECT_EQ(m_model->orderItemList[1], second);
    EXPECT_TRUE(second->voidFlag);
    EXPECT_EQ(second->voidReason, QStringLiteral("Void Item"));
    const OrderLine copy = m_model->orderItemList[3];
    EXPECT_TRUE(copy->voidFlag);
    EXPECT_EQ(copy->voidReason, QStringLiteral("Void Item"));
    EXPECT_EQ(copy->orderSubID, 4);
    EXPECT_EQ(num(copy->quantity), -4);
    EXPECT_EQ(num(copy->billAmount), -10);
    EXPECT_EQ(num(copy->fAmount), -10);
    EXPECT_EQ(num(copy->gstAmount), -0.91);
    EXPECT_EQ(num(copy->sourceQuantity), 0);
    EXPECT_EQ(m_model->visibleItemCount.value(), 2);
    // The index counts visible lines, so 1 is the last of the two that remain.
    EXPECT_EQ(m_model->orderItemSelectedIndex.value(), 1);
    EXPECT_EQ(m_model->amountOfSum.value(), 4);
}

// The flag true takes the second line out of the list without a copy, which leaves rows 1 and 3. A
// number derived from the list size would give the new copy 3 again, the row number of the line
// being voided. It has to be 4, as rewards find their lines by row number.
TEST_F(OrderViewModelTest, AVoidCopyAfterAHardRemovalTakesAFreshRowNumber)
{
    add(makeLine(1, 1));
    const OrderLine second = add(makeLine(2, 1));
    const OrderLine third = add(makeLine(3, 1));
    EXPECT_TRUE(m_model->removeOrderItem(second, true));
    EXPECT_TRUE(m_model->removeOrderItem(third));
    ASSERT_EQ(m_model->orderItemList.size(), 3);
    EXPECT_TRUE(third->voidFlag);
    EXPECT_EQ(m_model->orderItemList.last()->orderSubID, 4);
    EXPECT_EQ(num(m_model->orderItemList.last()->billAmount), -3);
    EXPECT_EQ(m_model->visibleItemCount.value(), 1);
    EXPECT_EQ(m_model->amountOfSum.value(), 1);
}

// Lines are matched by object and not by content: the passed line has the same price and quantity
// as the stored one but is another object. The call returns false and writes no log, while
// removing the stored line returns true and does log.
TEST_F(OrderViewModelTest, RemovingALineOfAnotherOrderChangesAndLogsNothing)
{
    add(makeLine(1, 1));
    const LogCapture logs;
    EXPECT_FALSE(m_model->removeOrderItem(makeLine(1, 1)));
    EXPECT_EQ(m_model->orderItemList.size(), 1);
    EXPECT_EQ(logs.joined(), QString());
    EXPECT_TRUE(m_model->removeOrderItem(m_model->orderItemList[0]));
    EXPECT_TRUE(logs.joined().contains(" =========isRemove:false"));
}

// Rates above 100 or below 0 are refused and the old 10 % stays. The line is still repriced with
// the quantity set just before: 10 x 3 = 30, with 3 off. The summary must be announced exactly
// once.
TEST_F(OrderViewModelTest, ARefusedDeductRateStillRepricesTheLineAndRecomputes)
{
    for (double rate : {120.0, -5.0}) {
        SCOPED_TRACE(rate);
        const OrderLine line = add(makeLine(10, 2, 0, 10));
        line->quantity = 3;
        int summaries = 0;
        const auto connection =
            QObject::connect(m_model.get(), &OrderViewModel::summaryChanged, [&] { ++summaries; });
        m_model->changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withDeductRate(rate));
        // The slot refers to a counter that lives for one round, so it has to be disconnected
        // before that round ends.
        QObject::disconnect(connection);
        EXPECT_EQ(num(line->deductRate), 10);
        EXPECT_EQ(num(line->billAmount), 30);
        EXPECT_EQ(num(line->deductAmount), 3);
        EXPECT_EQ(summaries, 1);
        awaitTask(m_model->newOrder());
    }
}

// 1.23456 becomes 1.235 on a weighed line and 1.23 on another. The bill amount is built from the
// rounded quantity, so it is 2.47 and 2.46.
TEST_F(OrderViewModelTest, AQuantityIsRoundedToGramsOnWeighedLinesAndToCentsOtherwise)
{
    const struct {
        bool scalable;
        double stored;
    } cases[] = {{true, 1.235}, {false, 1.23}};
    for (const auto &c : cases) {
        const OrderLine line = add(makeLine(2, 1, 0, 0, c.scalable));
        m_model->changeOrderItem(line, ChangeOrderTypeEnum::quantity, OrderViewModel::LineChange().withQty(1.23456));
        EXPECT_EQ(num(line->quantity), c.stored);
        EXPECT_EQ(num(line->billAmount), NumberRounding::toMoney(c.stored * 2));
    }
}

// The refresh moves the index to 9999 and back to 1. A property doesn't notify when it is given
// the value it already has, so without the detour a refresh with an unchanged selection would go
// unnoticed.
TEST_F(OrderViewModelTest, RefreshingTheListNotifiesAlsoWhenTheSelectionStays)
{
    add(makeLine(1, 1));
    add(makeLine(2, 1));
    QList<int> seen;
    // The returned notifier must be kept, as the callback is removed when it is destroyed.
    const auto notifier =
        m_model->orderItemSelectedIndex.addNotifier([&] { seen.append(m_model->orderItemSelectedIndex.value()); });
    m_model->refreshOrderItemListUI();
    EXPECT_EQ(seen, (QList<int>{9999, 1}));
    seen.clear();
    m_model->refreshOrderItemListUI();
    EXPECT_EQ(seen, (QList<int>{9999, 1}));
}

// The stored customer has a code and a price group but no name, so the name falls back to "Default
// Customer". Setting the default customer resets the id to "0" and the member discount to 0 but
// leaves the email alone. clearCusMessage() then empties the id and the email and sets priceID to
// 0. clientCusID survives both calls.
TEST_F(OrderViewModelTest, TheDefaultCustomerIsAskedForByItsIdentityAndClearedDetailsFollow)
{
    CustomerBrief stored;
    stored.cusCode = QStringLiteral("C-0001");
    stored.priceID = 3;
    m_answer->customer = stored;
    m_model->email = QStringLiteral("a@b.example");
    m_model->clientCusID = QStringLiteral("client-7");
    m_model->memberDiscountRate = 5;

    awaitTask(m_model->setDefaultCustomer());
    ASSERT_EQ(m_answer->queries.size(), 1);
    EXPECT_EQ(m_answer->queries[0].identityCode, QStringLiteral("POS-DEFAULT-USER"));
    EXPECT_EQ(m_config->defaultCustomerCode, "C-0001");
    EXPECT_EQ(m_config->defaultCustomerName, "Default Customer");
    EXPECT_EQ(m_model->cusCode.value(), "C-0001");
    EXPECT_EQ(m_model->customerId.value(), "0");
    EXPECT_EQ(m_model->priceID.value(), 3);
    EXPECT_EQ(m_model->memberDiscountRate.value(), 0);
    EXPECT_EQ(m_model->email.value(), "a@b.example");

    awaitTask(m_model->clearCusMessage());
    EXPECT_EQ(m_model->customerId.value(), QString());
    EXPECT_EQ(m_model->email.value(), QString());
    EXPECT_EQ(m_model->priceID.value(), 0);
    EXPECT_EQ(m_model->clientCusID.value(), "client-7");
}

// Fills order-level state of several kinds, then expects newOrder() to bring back the starting
// values, including order type 1 and no selection. What a new order must add to this reset is any
// new per-order field, or its value leaks into the next sale.
TEST_F(OrderViewModelTest, ANewOrderKeepsNothingOfTheLastOrder)
{
    AccInformationSetting settings;
    // Set after the model was built, so the 4 checked at the end shows that newOrder() takes the
    // limit from the settings.
    settings.voidItemFrequency = 4;
    m_config->accSettings = settings;
    add(makeLine(1, 1));
    m_model->setOrderDiscount(0.5);
    m_model->rewardResult = SellPromotionRewardResult();
    m_model->rewardResult->rewards = QList<SellPromotionRewardItemDTO>();
    m_model->creditSaleFlag = 1;
    m_model->originalEntityCode = QStringLiteral("AR-1");
    m_model->orderCode = QStringLiteral("S-1");
    m_model->orderType = 5;
    m_model->couponId = QStringLiteral("CP");

    awaitTask(m_model->newOrder());
    EXPECT_TRUE(m_model->orderItemList.isEmpty());
    EXPECT_FALSE(m_model->rewardResult.has_value());
    EXPECT_EQ(m_model->creditSaleFlag.value(), 0);
    EXPECT_FALSE(m_model->originalEntityCode.has_value());
    EXPECT_FALSE(m_model->orderCode.has_value());
    EXPECT_EQ(m_model->orderType, 1);
    EXPECT_EQ(m_model->couponId.value(), QString());
    EXPECT_EQ(m_model->orderDiscount(), 0);
    EXPECT_EQ(m_model->orderItemSelectedIndex.value(), 9999);
    EXPECT_EQ(m_model->voidItemFrequency, 4);
}

// Lines with nets 10 and 20 at 10 % tax.
class OrderSharingTest : public OrderViewModelTest {
protected:
    // Nets of 10 and 20 give a base of 30, so shares split one third to two thirds. The lines get
    // row numbers 1 and 2.
    void addTenAndTwenty()
    {
        m_first = add(makeLine(10, 1, 10));
        m_second = add(makeLine(20, 1, 10));
    }
    OrderLine m_first;
    OrderLine m_second;
};

// A discount of 10 on 30 gives shares of 3.33 and 6.67. Tax is then worked out on what is left:
// 6.67 holds 0.61 and 13.33 holds 1.21. Voided pairs and a free line in the cart must not change
// this split.
TEST_F(OrderSharingTest, AnOrderDiscountIsSharedByNetAmountAndTheTaxFollows)
{
    const struct {
        const char *name;
        bool voidPairs;
        bool freeLine;
    } cases[] = {{"plain", false, false}, {"void pairs", true, false}, {"free line", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(m_model->newOrder());
        m_first = add(makeLine(10, 1, 10));
        OrderLine voided;
        if (c.voidPairs) {
            voided = add(makeLine(7, 2, 10));
            m_model->removeOrderItem(voided);
        }
        const OrderLine free = c.freeLine ? add(makeLine(0, 1, 10)) : nullptr;
        m_second = add(makeLine(20, 1, 10));
        // This pair comes after the second line, so voided lines sit both between and behind the
        // two that share the discount.
        if (c.voidPairs)
            m_model->removeOrderItem(add(makeLine(4, 1)));

        m_model->setOrderDiscount(10);
        EXPECT_EQ(m_model->orderDiscountRate(), 33.33);
        m_model->calcOrderingSummaryInfo();
        EXPECT_EQ(num(m_first->sharedDiscountAmt), 3.33);
        EXPECT_EQ(num(m_second->sharedDiscountAmt), 6.67);
        EXPECT_EQ(num(m_first->gstAmount), 0.61);
        EXPECT_EQ(num(m_second->gstAmount), 1.21);
        // The rate comes from the order: the rounded share of 3.33 on a net of 10 would give 33.3
        // instead.
        EXPECT_EQ(num(m_first->sharedDiscountRate), 33.33);
        if (free) {
            EXPECT_EQ(num(free->sharedDiscountAmt), 0);
        }
        if (voided) {
            EXPECT_EQ(num(voided->billAmount), 14);
            // An unset share and a share of 0 are both accepted for a voided line.
            EXPECT_FALSE(voided->sharedDiscountAmt && num(voided->sharedDiscountAmt) != 0);
        }
        EXPECT_EQ(m_model->amountOfSum.value(), 30);
        EXPECT_EQ(m_model->discountOfSum.value(), 10);
        EXPECT_EQ(m_model->totalOfSum.value(), 20);
    }
}

// Shares and tax must be computed from the line's own amount each time. If the reduced tax were
// the starting point, setting the discount to 0 would not bring back 0.91 and 1.82.
TEST_F(OrderSharingTest, TakingTheOrderDiscountBackRestoresTheLinesTax)
{
    addTenAndTwenty();
    const double taxBefore = m_model->totalIncludesGstOfSum.value();
    EXPECT_DOUBLE_EQ(taxBefore, 0.91 + 1.82);
    m_model->setOrderDiscount(10);
    m_model->calcOrderingSummaryInfo();
    EXPECT_DOUBLE_EQ(m_model->totalIncludesGstOfSum.value(), 0.61 + 1.21);
    m_model->setOrderDiscount(0);
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 0);
    EXPECT_EQ(num(m_first->gstAmount), 0.91);
    EXPECT_EQ(num(m_second->gstAmount), 1.82);
    // Compared exactly, since the same two numbers are added up again.
    EXPECT_EQ(m_model->totalIncludesGstOfSum.value(), taxBefore);
}

// Makes a promotion reward of the given amount for the lines with these row numbers.
SellPromotionRewardItemDTO reward(qint64 id, double amount, const QList<qint64> &rows)
{
    SellPromotionRewardItemDTO item;
    item.sellPromotionID = id;
    item.amountDiscounted = amount;
    item.resetMatchRewardRowIDs(rows);
    return item;
}

// Replaces the whole result, so earlier rewards are gone. It leaves promotionDiscount alone, so a
// test that checks order totals has to set that as well.
void setRewards(OrderViewModel &model, const QList<SellPromotionRewardItemDTO> &rewards)
{
    model.rewardResult = SellPromotionRewardResult();
    model.rewardResult->rewards = rewards;
}

// 5 is split over 10 and 20 without rounding to cents, unlike an order discount. Both lines also
// take on the promotion's id.
TEST_F(OrderSharingTest, ARewardIsSharedUnroundedOverItsRows)
{
    addTenAndTwenty();
    setRewards(*m_model, {reward(77, 5, {1, 2})});
    m_model->promotionDiscount = 5;
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 1.6666666666666667);
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 3.333333333333333);
    EXPECT_EQ(m_first->sellPromotionID, 77);
    EXPECT_EQ(m_second->sellPromotionID, 77);
    // Without an order discount: item discounts plus the promotion.
    EXPECT_EQ(m_model->discountOfSum.value(), 5);
    EXPECT_EQ(m_model->totalOfSum.value(), 25);
}

TEST_F(OrderSharingTest, ALineWhosePromotionShareIsGoneOwesTheTaxOfItsOwnAmountAgain)
{
    addTenAndTwenty();
    setRewards(*m_model, {reward(1, 6, {1, 2})});
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 2);
    EXPECT_EQ(num(m_first->gstAmount), 0.73);
    // The first line loses its share, the second takes another.
    setRewards(*m_model, {reward(1, 3, {2})});
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 0);
    EXPECT_EQ(num(m_first->gstAmount), 0.91);
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 3);
    EXPECT_EQ(num(m_second->gstAmount), 1.55);
    m_model->rewardResult.reset();
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 0);
    EXPECT_EQ(num(m_second->gstAmount), 1.82);
}

// The two kinds of discount add up in one field: the first line gets 15 + 10 x 5 / 15 = 18.33, the
// second 10 x 10 / 15 = 6.67.
TEST_F(OrderSharingTest, TheOrderDiscountGoesOnWhatThePromotionLeaves)
{
    // Net 20 of which the promotion takes 15, net 10, discount 10: shared on
    // the 5 and the 10 that are left.
    m_first = add(makeLine(20, 1));
    m_second = add(makeLine(10, 1));
    setRewards(*m_model, {reward(1, 15, {1})});
    m_model->setOrderDiscount(10);
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 18.33);
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 6.67);
}

// The reward uses up the first line's net of 10, so its tax is 0 and it drops out of the base. The
// order discount of 10 is split over 20 and 30, which gives 4 and 6.
TEST_F(OrderSharingTest, ALineTheRewardCoversWhollyTakesNoOrderDiscount)
{
    addTenAndTwenty();
    const OrderLine third = add(makeLine(30, 1, 10));
    setRewards(*m_model, {reward(1, 10, {1})});
    m_model->setOrderDiscount(10);
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 10);
    EXPECT_EQ(num(m_first->gstAmount), 0);
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 4);
    EXPECT_EQ(num(third->sharedDiscountAmt), 6);
}

// A refund line has a negative net and stays out of the base although the reward names its row.
// With it the base would be 24 and the first share 2.5 instead of 6 x 10 / 30 = 2.
TEST_F(OrderSharingTest, ARewardRowWithNothingToDiscountTakesNoShare)
{
    addTenAndTwenty();
    const OrderLine refund = add(makeLine(6, -1));
    setRewards(*m_model, {reward(1, 6, {1, 2, 3})});
    m_model->calcOrderingSummaryInfo();
    EXPECT_EQ(num(refund->sharedDiscountAmt), 0);
    EXPECT_EQ(num(m_first->sharedDiscountAmt), 2);
    EXPECT_EQ(num(m_second->sharedDiscountAmt), 4);
}

// 12.5 % of 30 is 3.75. A discount derived from a rate isn't rounded to cents, as 9.9999 shows. On
// an empty order there is no net to divide by, and a discount of 5 reads as a rate of 500.
TEST_F(OrderSharingTest, TheDiscountSettersDeriveEachOther)
{
    addTenAndTwenty();
    m_model->setOrderDiscountRate(12.5);
    EXPECT_EQ(m_model->orderDiscount(), 3.75);
    m_model->setOrderDiscountRate(33.333);
    EXPECT_EQ(m_model->orderDiscount(), 9.9999);
    awaitTask(m_model->newOrder());
    m_model->setOrderDiscount(5);
    EXPECT_EQ(m_model->orderDiscountRate(), 500);
}

// 10 counts once because it has no multiplier set, and 20 x 1.5 = 30, which makes 40. The line of
// 100 doesn't allow points and adds nothing.
TEST_F(OrderSharingTest, PointsAreEarnedOnTheNetOfLinesThatAllowThem)
{
    addTenAndTwenty();
    m_first->allowRewardPoint = true;
    m_second->allowRewardPoint = true;
    m_second->rewardPointsMultiplier = 1.5;
    add(makeLine(100, 1));
    EXPECT_EQ(m_model->calPointRewardBaseTotalAmount(), 40);
}

} // namespace order_view_model_test
} // namespace
